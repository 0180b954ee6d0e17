#pragma once

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QSize>
#include <QString>

namespace orvella::test {

// A JPEG of random pixels: noise barely compresses, so its length on disk grows with its pixel
// count, and the seed tells two files of one size apart. The folder is made when missing.
inline bool writeNoiseJpeg(const QString &file, const QSize &pixels, quint32 seed = 1)
{
    QImage picture(pixels, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = random.generate() | 0xff000000u;
    }
    return QDir().mkpath(QFileInfo(file).absolutePath()) && picture.save(file, "JPEG", 95);
}

} // namespace orvella::test
