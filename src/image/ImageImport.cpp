/*
 * Makes the record of an image file in fixed steps: construction, EXIF values, original file,
 * thumbnail. The shorter overload reads the facts itself and passes them to the longer one, so
 * both follow the same path. The caller owns the record that comes back.
 */
#include "image/ImageImport.h"

#include "image/ImageData.h"
#include "image/ImportedFileFacts.h"

namespace orvella {

std::unique_ptr<ImageData> ImageImport::fromImportedFile(const QString &projectFolder,
                                                         const QString &name,
                                                         const QString &originalFile,
                                                         qint64 importTimeStamp,
                                                         ImageProject *project)
{
    return fromImportedFile(
        projectFolder, name, originalFile, importTimeStamp, project, ImportedFileFacts::read(originalFile));
}

std::unique_ptr<ImageData> ImageImport::fromImportedFile(const QString &projectFolder,
                                                         const QString &name,
                                                         const QString &originalFile,
                                                         qint64 importTimeStamp,
                                                         ImageProject *project,
                                                         const ImportedFileFacts &facts)
{
    auto record = std::make_unique<ImageData>(projectFolder, name, originalFile, importTimeStamp, project);
    // The same facts serve this step and the thumbnail below, so they must have been read from
    // originalFile. No step's outcome is tested here: the record is returned in any case.
    ImageData::getExifData(*record, originalFile, facts);
    record->setOriginalImage(originalFile);
    record->loadFileThumb(originalFile, facts);
    return record;
}

} // namespace orvella
