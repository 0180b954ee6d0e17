#pragma once

#include <QString>

#include <memory>

namespace orvella {

class ImageData;
class ImageProject;
struct ImportedFileFacts;

// The record of a newly imported image file: the EXIF values, a new id, the thumbnail from the
// preview embedded in the file (or the placeholder) written to thumbs/<id> (the id and the written
// thumbnail may come with the facts, made ahead by the import's readers), the pixel size from the
// file's header, the turned-preview mark and, when the setting asks, the camera's orientation as
// quarter turns. Never decodes the image itself; every failure is printed and the record is made
// in any case. Serves the project's import and the opening of projects whose records lack files.
//
// Threads: any; the record it makes is seen by no other thread yet.
class ImageImport
{
public:
    static std::unique_ptr<ImageData> fromImportedFile(const QString &projectFolder,
                                                       const QString &name,
                                                       const QString &originalFile,
                                                       qint64 importTimeStamp,
                                                       ImageProject *project);
    // The same from the facts already read of the file.
    static std::unique_ptr<ImageData> fromImportedFile(const QString &projectFolder,
                                                       const QString &name,
                                                       const QString &originalFile,
                                                       qint64 importTimeStamp,
                                                       ImageProject *project,
                                                       const ImportedFileFacts &facts);
};

} // namespace orvella
