/*
 * Deletes one template folder, given its template.xml, after checking the folder's place in the
 * library, and only then runs the callback.
 */
#include "templates/CompositeUtils.h"

#include "base/FileUtils.h"
#include "base/settings/DataHome.h"

#include <QDir>
#include <QFileInfo>

namespace orvella {

IoStatus CompositeUtils::deleteTemplate(const QString &templateFile,
                                        const std::function<void()> &removeFromLibrary)
{
    const QFileInfo file(templateFile);
    const QFileInfo folder(file.absolutePath());
    const QString library = QFileInfo(DataHome::getDigitalTemplateDir()).canonicalFilePath();
    // Only the parent is resolved to its canonical path, so a library reached through a link still
    // matches, while the template folder itself needs its own link test.
    if (folder.isSymLink() || !file.isFile() || library.isEmpty()
        || QFileInfo(folder.absolutePath()).canonicalFilePath() != library)
        return IoStatus::failure(folder.filePath(), QStringLiteral("is no template of the library"));
    if (!FileUtils::deleteDir(folder.filePath()))
        return IoStatus::failure(folder.filePath(), QStringLiteral("could not be deleted"));
    if (removeFromLibrary)
        removeFromLibrary();
    return IoStatus::success();
}

} // namespace orvella
