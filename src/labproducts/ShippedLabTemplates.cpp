#include "labproducts/ShippedLabTemplates.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "labproducts/AllLabTemplatesGroup.h"
#include "templates/StarterTemplates.h"

#include <QFileInfo>

namespace orvella {

bool ShippedLabTemplates::installFrom(const QString &archive, const QString &labId)
{
    const QString folder = AllLabTemplatesGroup::getLabTemplateDir(labId);
    if (folder.isEmpty() || !QFileInfo(archive).isFile() || StarterTemplates::holdsTemplate(folder))
        return false;
    // The entries keep their folder, so they land in the lab's template folder.
    const QString prefix = AllLabTemplatesGroup::getLabFolderName(labId) + QLatin1Char('/');
    FileUtils::UnzipOptions options(ArchiveKind::LabZip);
    options.entries = [prefix](const QString &name) { return name.startsWith(prefix); };
    const IoResult<QStringList> written = FileUtils::unzip(archive, QFileInfo(folder).path(), options);
    if (!written) {
        Console::log(QStringLiteral(" COULD NOT INSTALL THE LAB'S TEMPLATES ") + written.errorMessage());
        return false;
    }
    return !written.value().isEmpty();
}

} // namespace orvella
