#include "labproducts/AllLabTemplatesGroup.h"

#include "base/FileUtils.h"
#include "base/PathContainment.h"
#include "base/settings/DataHome.h"

#include <QDir>

namespace orvella {

AllLabTemplatesGroup::AllLabTemplatesGroup(const QString &labId)
    : AllTemplatesGroup(labId, getLabTemplateDir(labId))
{}

QString AllLabTemplatesGroup::getLabFolderName(const QString &labId)
{
    return QStringLiteral("LID") + labId + QStringLiteral("_Templates");
}

QString AllLabTemplatesGroup::getLabTemplateDir(const QString &labId)
{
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
