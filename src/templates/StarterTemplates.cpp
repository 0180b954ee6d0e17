/*
 * Fills a library that has no templates from a folder of starter templates. A sub-folder counts as
 * a template when it directly holds a template.xml file, and the same test decides both whether
 * the library is still empty and what gets copied. Templates are copied first, each through a
 * staged folder, and group files follow only if at least one template arrived. A failed copy is
 * logged and the loop goes on with the next.
 */
#include "templates/StarterTemplates.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/StagedFolder.h"
#include "base/settings/DataHome.h"

#include <QDir>
#include <QFileInfo>

namespace orvella {

namespace {

const QString kTemplateFile = QStringLiteral("template.xml");
const QString kGroupsFolder = QStringLiteral("Groups");

QStringList starterTemplateFolders(const QString &folder)
{
    QStringList templates;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (QFileInfo(QDir(dir.filePath(name)).filePath(kTemplateFile)).isFile())
            templates.append(name);
    }
    return templates;
}

} // namespace

QString StarterTemplates::getSourceFolder()
{
    return QDir(DataHome::getInstallDirectory()).filePath(QStringLiteral("Digital Templates"));
}

bool StarterTemplates::holdsTemplate(const QString &folder)
{
    return !starterTemplateFolders(folder).isEmpty();
}

bool StarterTemplates::installInto(const QString &library, const QString &sourceFolder)
{
    // Empty paths are refused first, because QDir takes an empty path as the working directory.
    if (library.isEmpty() || sourceFolder.isEmpty() || holdsTemplate(library))
        return false;
    const QDir source(sourceFolder);
    const QDir target(library);
    bool installed = false;
    for (const QString &name : starterTemplateFolders(sourceFolder)) {
        const QString copy = target.filePath(name);
        // exists() follows links and is false for a dangling one, so the link itself is tested
        // too. A folder of that name blocks the copy even when it holds no template.
        if (QFileInfo::exists(copy) || QFileInfo(copy).isSymLink())
            continue;
        // Copied beside the library's templates and renamed in whole, as a saved template is.
        IoResult<StagedFolder> staged = StagedFolder::begin(copy);
        // One status runs through begin, copy and publish; each step runs only if the one before
        // succeeded, so a partial copy is never published.
        IoStatus copied = staged.status();
        if (copied)
            copied = FileUtils::copyDirectory(source.filePath(name), staged.value().path());
        if (copied)
            copied = staged.value().publish();
        if (!copied) {
            Console::log(QStringLiteral(" COULD NOT INSTALL THE STARTER TEMPLATE ") + copied.errorMessage());
            continue;
        }
        installed = true;
    }
    const QDir groups(source.filePath(kGroupsFolder));
    const QStringList groupFiles = groups.entryList(QDir::Files, QDir::Name);
    // Without a newly copied template the library's group files stay as they are.
    if (!installed || groupFiles.isEmpty())
        return installed;
    const QDir targetGroups(FileUtils::makeDirExist(target.filePath(kGroupsFolder)));
    for (const QString &file : groupFiles) {
        const QString copy = targetGroups.filePath(file);
        if (QFileInfo::exists(copy) || QFileInfo(copy).isSymLink())
            continue;
        // A failed group file does not change the answer, which speaks of templates only.
        const IoStatus copied = FileUtils::copyFile(groups.filePath(file), copy);
        if (!copied)
            Console::log(QStringLiteral(" COULD NOT INSTALL THE STARTER TEMPLATE GROUP ") + copied.errorMessage());
    }
    return installed;
}

} // namespace orvella
