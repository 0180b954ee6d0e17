/*
 * Fetches one archive into a temporary file and unpacks it, all inside the constructor, so
 * isSuccess holds the final result once the object exists.
 */
#include "update/ZipUncompress.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/settings/DataHome.h"
#include "update/UpdateDownload.h"
#include "update/UpdateInstaller.h"

namespace orvella {

ZipUncompress::ZipUncompress(const QString &source, const QString &destination)
{
    const UpdateDownload::Downloaded archive
        = UpdateDownload::download(source, DataHome::getDigitalTemplateDir(), QStringLiteral("tempTemplate.zip"), QString());
    if (!archive.ok()) {
        Console::log(archive.error);
        return;
    }
    const IoStatus unpacked = UpdateInstaller::unpack(archive.file, destination, ArchiveKind::UpdateArchive);
    // Deleted before the result is looked at, so the temporary archive goes after a failed
    // unpacking too.
    FileUtils::deleteFile(archive.file);
    if (!unpacked)
        Console::log(unpacked.errorMessage());
    m_success = unpacked.ok();
}

} // namespace orvella
