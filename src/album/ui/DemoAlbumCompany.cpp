/*
 * Fills a catalogue folder that has no subfolder yet by copying in the company folders found in
 * the source, one at a time.
 */
#include "album/ui/DemoAlbumCompany.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/settings/DataHome.h"

#include <QDir>

namespace orvella {

QString DemoAlbumCompany::getSourceFolder()
{
    return QDir(DataHome::getInstallDirectory()).filePath(QStringLiteral("AlbumCompanies"));
}

bool DemoAlbumCompany::installInto(const QString &catalogueFolder, const QString &sourceFolder)
{
    if (catalogueFolder.isEmpty() || sourceFolder.isEmpty())
        return false;
    const QDir target(catalogueFolder);
    // Hidden folders count as content too, plain files do not: a catalogue holding just a loose
    // file is still filled.
    if (!target.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        return false;
    const QStringList companies = QDir(sourceFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    bool installed = false;
    for (const QString &company : companies) {
        const IoStatus copied
            = FileUtils::copyDirectory(QDir(sourceFolder).filePath(company), target.filePath(company));
        if (!copied) {
            Console::log(QStringLiteral(" COULD NOT INSTALL THE DEMO ALBUM COMPANY ")
                         + copied.errorMessage());
            // One failed folder does not stop the others: with three folders and one failure the
            // result is still true.
            continue;
        }
        installed = true;
    }
    return installed;
}

} // namespace orvella
