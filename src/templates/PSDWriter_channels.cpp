#include "templates/PSDWriter.h"

#include "base/Console.h"
#include "base/OutOfMemoryText.h"
#include "base/ParallelRuns.h"
#include "canvas/CanvasRenderer.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/FrameLayer.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageAreaShape.h"
#include "canvas/ImageFrame.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/TextImage.h"
#include "canvas/TextLayer.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "templates/PsdOutput.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <semaphore>

namespace orvella {

namespace {

// A picture file read as it stands; null when missing or unreadable.
QImage readPicture(const QString &file)
{
    if (file.isEmpty() || !QFileInfo::exists(file))
        return QImage();
    ImageResult<QImage> read = ImageUtils::getImage(file);
    return read ? std::move(read).value() : QImage();
}

// Each pixel's blue component, or 255 minus it.
QByteArray blueBytes(const QImage &picture, bool inverted)
{
    // A grey picture's blue is its grey: no copy of the picture in colour.
    const QImage rgb = picture.format() == QImage::Format_Grayscale8 ? picture
                                                                       : picture.convertToFormat(QImage::Format_RGB32);
    const bool grey = rgb.format() == QImage::Format_Grayscale8;
    const int width = rgb.width();
    QByteArray bytes(qsizetype(width) * rgb.height(), Qt::Uninitialized);
    char *to = bytes.data();
    for (int y = 0; y < rgb.height(); ++y) {
        if (grey) {
            const uchar *line = rgb.constScanLine(y);
            for (int x = 0; x < width; ++x)
                *to++ = char(inverted ? 255 - line[x] : line[x]);
        } else {
            const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
            for (int x = 0; x < width; ++x)
                *to++ = char(inverted ? 255 - qBlue(line[x]) : qBlue(line[x]));
        }
    }
    return bytes;
}

// The bytes that layers encoded ahead of their turn may hold at once; the layer whose turn it is
// always goes on, however large.
constexpr qint64 kEncodedAheadBytes = qint64(256) << 20;

// Hands the file to the layers in their order while workers encode later layers ahead, within a
// budget of bytes held. Layers are taken in order, so the one whose turn it is is always being
// worked on and never waits on the budget: the queue cannot stall.
//
// Thread-safe: one mutex guards the turn and the bytes held.
class PsdChannelTurns
{
public:
    explicit PsdChannelTurns(qint64 budget)
        : m_budget(budget)
    {}

    // Waits until the layer's bytes fit the budget or its turn has come, then holds them.
    void reserve(qsizetype layer, qint64 bytes)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return layer == m_turn || m_held + bytes <= m_budget; });
        m_held += bytes;
    }

    void waitForTurn(qsizetype layer)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return layer == m_turn; });
    }

    // The layer whose turn it was lets its bytes go and gives the turn to the next.
    void done(qint64 bytes)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_held -= bytes;
            ++m_turn;
        }
        m_changed.notify_all();
    }

private:
    // Standard ones: a thread sanitizer sees their waits, not those of Qt's.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    qsizetype m_turn = 0;
    qint64 m_held = 0;
    const qint64 m_budget;
};

QImage scaledTo(const QImage &picture, const QSize &size)
{
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0 || size.isEmpty())
        return QImage();
    return ImageUtils::scaleImage(picture, double(size.width()) / picture.width(),
                                  double(size.height()) / picture.height());
}

// The w x h top-left pixels, transparent where the picture does not reach.
QImage cutTo(const QImage &picture, const QSize &size)
{
    QImage out(size, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, picture.convertToFormat(QImage::Format_ARGB32));
    return out;
}

} // namespace

QImage PSDWriter::scaledPicture(const LayerInfo &record, QImage picture)
{
    const QRect &location = record.location;
    if (record.imageRotation != 0.0)
        picture = ImageUtils::rotateImage(picture, float(record.imageRotation));
    QImage scaled = scaledTo(picture, location.size());
    if (scaled.isNull())
        return scaled;
    Console::log(QStringLiteral("============================\nPSDWriter.writeChannelImageData(): ")
                 + QString::number(double(location.width()) / picture.width()) + QLatin1Char(' ')
                 + QString::number(double(location.height()) / picture.height())
                 + QStringLiteral("\n================================="));
    if (record.angle != 0.0)
        scaled = ImageUtils::rotateImage(scaled, float(record.angle));
    return scaled;
}

QImage PSDWriter::layerPixels(const LayerInfo &record)
{
    const QSize size = record.rect.size();
    QImage picture;
    if (record.kind != LayerInfo::Kind::Picture) {
        picture = readPicture(record.pictureFile);
    } else if (record.image) {
        ImageResult<QImage> read = record.image->getImage();
        if (read)
            picture = std::move(read).value();
    }
    if (!picture.isNull()) {
        QImage scaled = scaledPicture(record, std::move(picture));
        if (record.kind == LayerInfo::Kind::Picture && !scaled.isNull()) {
            // The lab's black-and-white and sepia services of the area.
            if (record.blackAndWhite)
                scaled = ImageUtils::toBlackAndWhite(scaled);
            else if (record.sepia)
                scaled = ImageUtils::toSepia(scaled);
        }
        return cutTo(scaled, size);
    }
    // A text or frame layer whose file is missing shows nothing; a picture area without a
    // picture is a block of the layer's colour.
    QColor colour = record.color;
    if (record.kind != LayerInfo::Kind::Picture)
        colour.setAlpha(0);
    else
        colour.setAlpha(255);
    if (record.angle == 0.0) {
        QImage block(size, QImage::Format_ARGB32);
        block.fill(colour);
        return block;
    }
    QImage block(record.position.size(), QImage::Format_ARGB32);
    block.fill(colour);
    QImage turned(size, QImage::Format_ARGB32);
    turned.fill(Qt::transparent);
    QPainter painter(&turned);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(size.width() / 2.0, size.height() / 2.0);
    painter.rotate(record.angle);
    painter.drawImage(QPointF(-block.width() / 2.0, -block.height() / 2.0), block);
    return turned;
}

QByteArray PSDWriter::layerMask(const LayerInfo &record)
{
    const QSize size = record.mask.size();
    if (size.isEmpty())
        return QByteArray();
    if (record.kind != LayerInfo::Kind::Picture) {
        const QImage mask = scaledTo(readPicture(record.maskFile), size);
        if (mask.isNull())
            return QByteArray(qsizetype(size.width()) * size.height(), char(255));
        return blueBytes(mask, true);
    }
    QImage user;
    if (!record.userMask.isEmpty()) {
        user = readPicture(record.userMask);
        if (!user.isNull() && record.userMaskRotation != 0.0f)
            user = ImageUtils::rotateImage(user, record.userMaskRotation);
    }
    if (record.angle == 0.0 && !user.isNull())
        return blueBytes(scaledTo(user, size), false);

    // The shape (or the user mask) over the layer before rotation, turned about its centre and
    // shifted so that it starts at the mask's corner.
    QImage mask(size, QImage::Format_Grayscale8);
    mask.fill(0);
    QPainter painter(&mask);
    const QRectF box(QPointF(0, 0), QSizeF(record.angle == 0.0 ? size : record.position.size()));
    QTransform turn;
    turn.translate(box.center().x(), box.center().y()).rotate(record.angle).translate(-box.center().x(), -box.center().y());
    const QRectF bounds = turn.mapRect(box);
    painter.translate(-std::round(bounds.x()), -std::round(bounds.y()));
    painter.setTransform(turn, true);
    if (!user.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(box, scaledTo(user, box.size().toSize()));
    } else {
        painter.setRenderHint(QPainter::Antialiasing, record.angle != 0.0);
        QPainterPath path;
        if (record.shapeType == QLatin1String(ImageAreaShape::ELLIPSE))
            path.addEllipse(box);
        else
            path.addRect(box);
        painter.fillPath(path, Qt::white);
    }
    painter.end();
    return blueBytes(mask, false);
}

std::optional<QByteArray> PSDWriter::channelData(const LayerInfo &record)
{
    const QImage pixels = layerPixels(record);
    const QByteArray mask = layerMask(record);
    const qint64 count = qint64(record.rect.width()) * record.rect.height();
    if (pixels.size() != record.rect.size() || mask.size() != qint64(record.mask.width()) * record.mask.height())
        return std::nullopt;
    QByteArray bytes(4 * (2 + count) + 2 + mask.size(), Qt::Uninitialized);
    char *to = bytes.data();
    for (int c = 0; c < 4; ++c) {
        *to++ = 0;
        *to++ = 0;
        const int shift = 24 - 8 * c;
        const int width = pixels.width();
        for (int y = 0; y < pixels.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
            for (int x = 0; x < width; ++x)
                *to++ = char((line[x] >> shift) & 0xff);
        }
    }
    *to++ = 0;
    *to++ = 0;
    std::memcpy(to, mask.constData(), size_t(mask.size()));
    return bytes;
}

IoStatus PSDWriter::writeChannels()
{
    PsdOutput &out = *m_out;
    PsdChannelTurns turns(kEncodedAheadBytes);
    // Set by the layer whose turn it is; once set, no later layer is encoded or written.
    std::atomic<bool> stopped = out.failed();
    std::optional<QRect> unfit;
    const qsizetype shadows = qsizetype(m_shadows.size());
    // The merged image needs every shadow: they come first, each one long step, then its render;
    // the layers' turns wait for none of them.
    std::counting_semaphore<> shadowsMade(0);
    runOnThreads(shadows + 1 + qsizetype(m_records.size()), QThread::idealThreadCount(), [&](qsizetype step) {
        if (step < shadows) {
            try {
                m_shadows[size_t(step)]->updateDropShadow();
            } catch (const std::bad_alloc &) {
                // A shadow that does not fit into memory is left out of the merged image.
            }
            shadowsMade.release();
            return;
        }
        if (step == shadows) {
            for (qsizetype made = 0; made < shadows; ++made)
                shadowsMade.acquire();
            m_merged = CanvasRenderer(*m_canvas).generateImageFromHeldPictures();
            return;
        }
        const qsizetype i = step - shadows - 1;
        const LayerInfo &record = m_records[size_t(i)];
        // What the layer holds while it waits for its turn: its picture and its channels.
        const qint64 held = 2 * (qint64(record.rect.width()) * record.rect.height() * 4
                                 + qint64(record.mask.width()) * record.mask.height());
        turns.reserve(i, held);
        std::optional<QByteArray> bytes;
        if (!stopped) {
            try {
                bytes = channelData(record);
            } catch (const std::bad_alloc &) {
                bytes.reset();
            }
        }
        turns.waitForTurn(i);
        if (!stopped) {
            if (bytes)
                out.writeBytes(*bytes);
            else
                unfit = record.rect;
            stopped = out.failed() || unfit.has_value();
        }
        bytes.reset();
        turns.done(held);
    });
    if (unfit)
        return IoStatus::failure(QStringLiteral("A layer of %1 x %2 pixels does not fit into memory.")
                                     .arg(unfit->width())
                                     .arg(unfit->height())
                                 + OutOfMemoryText::allocateMoreMemory());
    return IoStatus::success();
}

} // namespace orvella
