#include "image/ImportedFileFacts.h"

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
