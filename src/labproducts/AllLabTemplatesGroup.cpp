/*
 * Works out a lab's template folders from its id and hands the template folder to the base group.
 * The constructor clears leftovers beside that folder before the base class receives its path. For
 * id 42 the templates are in 42/LID42_Templates and the groups in LID42_Templates/Groups, both
 * under the labs folder.
 */
#include "labproducts/AllLabTemplatesGroup.h"

#include "base/FileUtils.h"
#include "base/PathContainment.h"
#include "base/StagedFolder.h"
#include "base/settings/DataHome.h"

#include <QDir>
#include <QFileInfo>

namespace orvella {

namespace {

// The lab's template folder, once what a kill during a lab update left beside it is gone.
QString labTemplateDirWithoutLeftovers(const QString &labId)
{
    const QString folder = AllLabTemplatesGroup::getLabTemplateDir(labId);
    // A null folder means the id was refused, so there is no parent folder to clean.
    if (!folder.isNull())
        StagedFolder::removeLeftovers(QFileInfo(folder).absolutePath());
    return folder;
}

} // namespace

AllLabTemplatesGroup::AllLabTemplatesGroup(const QString &labId)
    : AllTemplatesGroup(labId, labTemplateDirWithoutLeftovers(labId))
{}

QString AllLabTemplatesGroup::getLabFolderName(const QString &labId)
{
    return QStringLiteral("LID") + labId + QStringLiteral("_Templates");
}

QString AllLabTemplatesGroup::getLabTemplateDir(const QString &labId)
{
    // The id becomes part of a path, so an empty or refused one gives a null string before any
    // folder is touched.
    if (labId.isEmpty() || !PathContainment::isSafeName(labId))
        return QString();
    const QDir labs(DataHome::getOrvellaLabDirs());
    return FileUtils::makeDirExist(QDir(labs.filePath(labId)).filePath(getLabFolderName(labId)));
}

QString AllLabTemplatesGroup::getLabGroupsDir(const QString &labId)
{
    if (labId.isEmpty() || !PathContainment::isSafeName(labId))
        return QString();
    const QDir labs(DataHome::getOrvellaLabDirs());
    return FileUtils::makeDirExist(QDir(labs.filePath(getLabFolderName(labId))).filePath(QStringLiteral("Groups")));
}

} // namespace orvella
