/*
 * Checks a portfolio's name and builds its canvases path from it, giving a null path rather than
 * one from a refused name.
 */
#include "proofing/PortfolioWorkFolder.h"

#include "base/FileUtils.h"
#include "base/PathContainment.h"
#include "project/ImageProject.h"

#include <QDir>
#include <QRegularExpression>

namespace orvella {

bool PortfolioWorkFolder::isValidName(const QString &name)
{
    // \w takes a letter, a digit or an underscore, so a name of dots or dashes alone is refused.
    static const QRegularExpression wordCharacter(QStringLiteral("\\w"));
    return !name.isEmpty() && PathContainment::isSafeName(name) && !FileUtils::containsSpecialCharacter(name)
           && name.contains(wordCharacter);
}

QString PortfolioWorkFolder::canvasesOf(const ImageProject *project, const QString &name)
{
    if (!project || !isValidName(name))
        return QString();
    return QDir(project->getProjectDir())
        .filePath(QStringLiteral("layouts/") + name + QStringLiteral("/canvases"));
}

} // namespace orvella
