#include "labproducts/ShippedLabTemplates.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/StagedFolder.h"
#include "labproducts/AllLabTemplatesGroup.h"
#include "templates/StarterTemplates.h"

#include <QFileInfo>

namespace orvella {

IoResult<bool> ShippedLabTemplates::installFrom(const QString &archive, const QString &labId)
{
    const QString folder = AllLabTemplatesGroup::getLabTemplateDir(labId);
    if (folder.isEmpty() || !QFileInfo(archive).isFile() || StarterTemplates::holdsTemplate(folder))
        return false;
    // Extracted beside the lab's (empty) template folder and swapped with it whole, so a kill
    // midway leaves no half template in it.
    IoResult<StagedFolder> staged = StagedFolder::begin(folder, StagedFolder::Existing::Replaced);
    IoStatus installed = staged.status();
    if (staged) {
        // The entries keep their folder, which becomes the lab's template folder.
        const QString name = AllLabTemplatesGroup::getLabFolderName(labId);
        const QString prefix = name + QLatin1Char('/');
        FileUtils::UnzipOptions options(ArchiveKind::LabZip);
        options.entries = [prefix](const QString &entry) { return entry.startsWith(prefix); };
        const IoResult<QStringList> written = FileUtils::unzip(archive, staged.value().path(), options);
        if (written && written.value().isEmpty())
            return false;
        installed = written ? staged.value().publishExtracted(name) : written.status();
    }
    if (!installed) {
        Console::log(QStringLiteral(" COULD NOT INSTALL THE LAB'S TEMPLATES ") + installed.errorMessage());
        return installed;
    }
    return true;
}

QString ShippedLabTemplates::refusalText(const IoStatus &failure)
{
    return QStringLiteral("The lab's product templates could not be installed from the installation's "
                          "lab archive:\n") + failure.errorMessage();
}

} // namespace orvella
