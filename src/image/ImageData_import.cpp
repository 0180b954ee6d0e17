#include "image/ImageData.h"

#include "base/Console.h"
#include "base/SystemResources.h"
#include "base/settings/ImagePreferences.h"
#include "image/ImageEvents.h"
#include "image/ImageFileNames.h"
#include "image/ImageProxies.h"
#include "image/ImageUtils.h"
#include "image/ImportedFileFacts.h"

namespace orvella {

void ImageData::getExifData(ImageData &record, const QString &file, const ImportedFileFacts &facts)
{
    record.m_exif.clear();
    const ImageResult<ImageMetadata::ExifEntries> &entries = facts.exif;
    if (!entries) {
        Console::log(QStringLiteral(" COULD NOT READ THE EXIF DATA OF ") + file + QLatin1Char(' ')
                     + entries.errorMessage());
        return;
    }
    QMap<QString, QString> exif;
    for (const auto &[name, value] : entries.value())
        exif.insert(ImportedFileFacts::filterExifText(name), ImportedFileFacts::filterExifText(value));
    record.m_exif = ImportedFileFacts::filterExif(exif);
}

void ImageData::loadFileThumb(const QString &file, const ImportedFileFacts &facts)
{
    m_imageId = facts.imageId.isEmpty() ? generateImageID() : facts.imageId;

    QImage preview;
    const ImageResult<QImage> &embedded = facts.embeddedThumb;
    if (embedded)
        preview = embedded.value();
    else
        Console::log(QStringLiteral(" COULD NOT READ THE EMBEDDED THUMBNAIL ") + embedded.errorMessage());
    // Only a preview the camera wrote can disagree with the image's orientation.
    const QSize previewSize = preview.size();
    QImage thumbnail;
    if (!preview.isNull()) {
        thumbnail = facts.thumbnail;
    } else {
        const QImage placeholder = SystemResources::getImageIcon(QStringLiteral("NoPreviewAvailableThumb.gif"));
        if (placeholder.isNull())
            Console::log(QStringLiteral(" COULD NOT MAKE THE IMPORT THUMBNAIL OF ") + file);
        else
            thumbnail = ImportedFileFacts::importThumbnail(placeholder);
    }

    // The camera's orientation, as quarter turns; a project's record takes them in memory and
    // the thumbnail is written once, turned, while an old project's turns go to its event file.
    const int turns = ImagePreferences::getRotateOnImport()
                          ? ImportedFileFacts::orientationQuarterTurns(getExif(QStringLiteral("Orientation")))
                          : 0;
    const std::optional<QSize> &size = facts.size;
    // Without a size nothing is turned.
    const bool turnInMemory = !ImageFileNames(*this).isLegacyProject() && size;
    // The readers of an import turn and encode the camera's preview ahead.
    const bool prepared = turnInMemory && !preview.isNull() && !facts.turnedThumbnailJpeg.isEmpty()
                          && facts.preparedTurns == turns;
    if (prepared) {
        thumbnail = facts.turnedThumbnail;
    } else if (turnInMemory) {
        for (int i = 0; i < turns && !thumbnail.isNull(); ++i)
            thumbnail = ImageUtils::rotate(thumbnail, true);
    }
    const bool hasThumbnail = !thumbnail.isNull();
    ImageProxies proxies(*this);
    proxies.setThumbnail(std::move(thumbnail));
    if (prepared && !facts.writtenThumbnail.isEmpty() && facts.writtenThumbnail == getThumbFile())
        proxies.markWritten();
    else if (hasThumbnail)
        proxies.writeThumbnail(prepared ? facts.turnedThumbnailJpeg : QByteArray());

    if (!size) {
        Console::log(QStringLiteral(" COULD NOT READ THE IMAGE SIZE OF ") + file);
        return;
    }
    m_highResSize = size;
    m_originalSize = size;
    if (ImageFileNames(*this).isLegacyProject()) {
        saveHighResSize(false);
        loadHighResSize();
        saveHighResOriginalSize();
    }

    const int w = size->width();
    const int h = size->height();
    const int pw = previewSize.width();
    const int ph = previewSize.height();
    m_rotatedOnImport = (w > h && pw < ph) || (w < h && ph < pw);

    if (turnInMemory) {
        // As rotateRight records each turn, with nothing written: the record's file is first
        // written when the pass saves the project.
        m_events->addTurns(turns);
        if (turns % 2 != 0)
            m_highResSize = m_highResSize->transposed();
        if (turns != 0)
            proxies.forgetLowResSize();
    } else {
        for (int i = 0; i < turns; ++i)
            rotateRight();
    }
}

} // namespace orvella
