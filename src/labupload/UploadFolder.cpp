/*
 * Deletes an upload's folder after checking where it really lies, and logs when it is kept or
 * cannot be removed.
 */
#include "labupload/UploadFolder.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/settings/DataHome.h"

#include <QDir>
#include <QFileInfo>

namespace orvella {

void UploadFolder::deleteUploadFolder(const QString &folder)
{
    const QFileInfo info(folder);
    const QFileInfo uploads(QDir(DataHome::getOrvellaHome()).filePath(QStringLiteral("Uploads")));
    // Canonical paths are compared, so links further up cannot disguise the location. Uploads/a
    // goes; Uploads itself and Uploads/a/b stay.
    if (!info.isSymLink() && info.isDir() && uploads.exists()
        && QFileInfo(info.canonicalFilePath()).absolutePath() == uploads.canonicalFilePath()) {
        if (!FileUtils::deleteFile(info.absoluteFilePath()))
            Console::log(QStringLiteral("Could not delete the upload folder ") + info.absoluteFilePath());
    } else {
        Console::log(QStringLiteral("Kept the folder of an order file outside Uploads: ")
                     + info.absoluteFilePath());
    }
}

} // namespace orvella
