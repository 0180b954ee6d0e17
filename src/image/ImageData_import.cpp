#include "image/ImageData.h"

#include "image/ImageUtils.h"
#include "image/ImportedFileFacts.h"
#include "base/Console.h"
#include "base/settings/ImagePreferences.h"
#include "base/SystemResources.h"

namespace orvella {

std::unique_ptr<ImageData> ImageData::fromImportedFile(const QString &projectFolder,
                                                       const QString &name,
                                                       const QString &originalFile,
                                                       qint64 importTimeStamp,
                                                       ImageProject *project)
{
    return fromImportedFile(
        projectFolder, name, originalFile, importTimeStamp, project, ImportedFileFacts::read(originalFile));
}

std::unique_ptr<ImageData> ImageData::fromImportedFile(const QString &projectFolder,
                                                       const QString &name,
                                                       const QString &originalFile,
                                                       qint64 importTimeStamp,
                                                       ImageProject *project,
                                                       const ImportedFileFacts &facts)
{
    auto record = std::make_unique<ImageData>(projectFolder, name, originalFile, importTimeStamp, project);
    getExifData(*record, originalFile, facts);
    record->setOriginalImage(originalFile);
    record->loadFileThumb(originalFile, facts);
    return record;
}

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
        exif.insert(filterExifText(name), filterExifText(value));
    record.setExifData(exif);
}

int ImageData::getOrientationQuarterTurns(const QString &orientation)
{
    const qsizetype blank = orientation.indexOf(QLatin1Char(' '));
    const QString text = blank < 0 ? orientation : orientation.mid(blank + 1);
    if (text == QLatin1String("right-top"))
        return 1;
    if (text == QLatin1String("bottom-right"))
        return 2;
    if (text == QLatin1String("left-bottom"))
        return 3;
    return 0;
}

int ImageData::importQuarterTurns(const ImportedFileFacts &facts)
{
    return ImagePreferences::getRotateOnImport() ? facts.cameraQuarterTurns() : 0;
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
    if (!preview.isNull()) {
        m_thumbnail = facts.thumbnail;
    } else {
        const QImage placeholder = SystemResources::getImageIcon(QStringLiteral("NoPreviewAvailableThumb.gif"));
        if (placeholder.isNull())
            Console::log(QStringLiteral(" COULD NOT MAKE THE IMPORT THUMBNAIL OF ") + file);
        else
            m_thumbnail = ImportedFileFacts::importThumbnail(placeholder);
    }

    // The camera's orientation, as quarter turns; a project's record takes them in memory and
    // the thumbnail is written once, turned, while an old project's turns go to its event file.
    const int turns = ImagePreferences::getRotateOnImport()
                          ? getOrientationQuarterTurns(getExif(QStringLiteral("Orientation")))
                          : 0;
    const std::optional<QSize> &size = facts.size;
    // Without a size nothing is turned.
    const bool turnInMemory = !isLegacyProject() && size;
    // The readers of an import turn and encode the camera's preview ahead.
    const bool prepared = turnInMemory && !preview.isNull() && !facts.turnedThumbnailJpeg.isEmpty()
                          && facts.preparedTurns == turns;
    if (prepared) {
        m_thumbnail = facts.turnedThumbnail;
    } else if (turnInMemory) {
        for (int i = 0; i < turns && !m_thumbnail.isNull(); ++i)
            m_thumbnail = ImageUtils::rotate(m_thumbnail, true);
    }
    if (prepared && !facts.writtenThumbnail.isEmpty() && facts.writtenThumbnail == getThumbFile())
        m_proxyVersion.store(nextProxyVersion(), std::memory_order_release);
    else if (!m_thumbnail.isNull())
        writeThumbnail(prepared ? facts.turnedThumbnailJpeg : QByteArray());

    if (!size) {
        Console::log(QStringLiteral(" COULD NOT READ THE IMAGE SIZE OF ") + file);
        return;
    }
    m_highResSize = size;
    m_originalSize = size;
    if (isLegacyProject()) {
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
        m_rotationCount += turns;
        if (turns % 2 != 0)
            m_highResSize = m_highResSize->transposed();
        if (turns != 0)
            m_lowResSize.reset();
    } else {
        for (int i = 0; i < turns; ++i)
            rotateRight();
    }
}

} // namespace orvella
