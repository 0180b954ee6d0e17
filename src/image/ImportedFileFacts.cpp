#include "image/ImportedFileFacts.h"

#include "image/ImageData.h"
#include "image/ImageDimensions.h"
#include "image/ImageUtils.h"

#include <algorithm>
#include <new>

namespace orvella {

ImportedFileFacts ImportedFileFacts::read(const QString &file)
{
    ImportedFileFacts facts;
    try {
        facts.exif = ImageMetadata::readExif(file);
        facts.embeddedThumb = ImageUtils::getEmbeddedThumb(file);
        if (facts.embeddedThumb && !facts.embeddedThumb->isNull())
            facts.thumbnail = importThumbnail(facts.embeddedThumb.value());
        facts.size = ImageDimensions::getImageDimensions(file);
    } catch (const std::bad_alloc &failure) {
        facts.outOfMemory = QStringLiteral("std::bad_alloc: ") + QString::fromLocal8Bit(failure.what());
    }
    return facts;
}

int ImportedFileFacts::cameraQuarterTurns() const
{
    if (!exif)
        return 0;
    // The last entry of the name counts, as in the record's table.
    QString orientation;
    for (const auto &[name, value] : exif.value()) {
        if (ImageData::filterExifText(name) == QLatin1String("Orientation"))
            orientation = ImageData::filterExifText(value);
    }
    return ImageData::getOrientationQuarterTurns(orientation);
}

void ImportedFileFacts::prepareThumbnail()
{
    if (thumbnail.isNull() || !outOfMemory.isEmpty())
        return;
    try {
        const int turns = ImageData::importQuarterTurns(*this);
        QImage turned = thumbnail;
        for (int i = 0; i < turns; ++i)
            turned = ImageUtils::rotate(turned, true);
        ImageResult<QByteArray> encoded = ImageData::encodeThumbnail(turned);
        if (!encoded)
            return;
        preparedTurns = turns;
        turnedThumbnail = std::move(turned);
        turnedThumbnailJpeg = std::move(encoded).value();
    } catch (const std::bad_alloc &) {
        // The record makes the thumbnail itself.
        turnedThumbnail = QImage();
        turnedThumbnailJpeg.clear();
    }
}

QImage ImportedFileFacts::importThumbnail(const QImage &preview)
{
    constexpr int kSide = 125;
    const int w = preview.width();
    const int h = preview.height();
    const QSize side = h < w ? QSize(kSide, std::max(1, int(qint64(h) * kSide / w)))
                             : QSize(std::max(1, int(qint64(w) * kSide / h)), kSide);
    return ImageUtils::imageToBufferedImage(
        preview.scaled(side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

} // namespace orvella
