/*
 * Reads back and builds files on disk for tests. Both JPEG writers draw their pixels from one
 * seeded noise generator: one saves a picture of the given dimensions straight to the path, the
 * other encodes in memory and touches the disk only once the bytes reach the minimum.
 */
#include "FileFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>

#include <cmath>

namespace orvella::test {

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                  QDir::Name);
}

QString leftoverStage(const QString &target)
{
    // A process id that was in use and is no longer: that of a child that has just ended.
    QProcess child;
    child.start(QStringLiteral("true"), {});
    child.waitForStarted(10000);
    // The id must be read between the two waits: QProcess reports 0 once it has noticed the
    // child's end, and only the second wait collects the child.
    const qint64 ended = child.processId();
    child.waitForFinished(10000);
    const QFileInfo info(target);
    return QDir(info.absolutePath())
        .filePath(QStringLiteral(".staging-") + QString::number(ended) + QLatin1Char('-') + info.fileName());
}

namespace {

QImage noisePicture(const QSize &pixels, quint32 seed)
{
    QImage image(pixels, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        // RGB32 expects its top byte to be 0xff, so only the lower 24 bits stay random.
        for (int x = 0; x < image.width(); ++x)
            line[x] = random.generate() | 0xff000000u;
    }
    return image;
}

} // namespace

bool writeNoiseJpeg(const QString &path, const QSize &pixels, quint32 seed)
{
    return QDir().mkpath(QFileInfo(path).absolutePath()) && noisePicture(pixels, seed).save(path, "JPEG", 95);
}

bool writeNoiseJpeg(const QString &path, qint64 minimumBytes, quint32 seed)
{
    // Noise hardly compresses, in JPEG or deflate, so the file's size follows the pixel count.
    int side = static_cast<int>(std::sqrt(static_cast<double>(minimumBytes) / 2.0)) + 1;
    // The first side assumes two bytes per pixel: a minimum of 20000 starts at 101.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QImage image = noisePicture(QSize(side, side), seed);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "JPEG", 95))
            return false;
        if (bytes.size() >= minimumBytes) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        }
        // Bytes grow with the area, so the side grows by the square root of the shortfall, plus
        // 2%: side 101 giving 10000 of 20000 bytes becomes 146.
        side = static_cast<int>(side * std::sqrt(static_cast<double>(minimumBytes) / bytes.size()) * 1.02) + 1;
    }
    return false;
}

} // namespace orvella::test
