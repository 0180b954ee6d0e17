/*
 * Decides whether a name or path stays within a folder. resolve takes the relative path apart step
 * by step and refuses links on the way, and isContained only asks whether resolve gave a path.
 * isInside works differently: it follows links and compares the resulting forms.
 */
#include "base/PathContainment.h"

#include <QDir>
#include <QFileInfo>

namespace orvella {

namespace {

// The canonical form of an existing path, else its cleaned absolute form.
QString pathContainmentCanonical(const QString &path)
{
    const QFileInfo info(path);
    // Qt gives an empty canonical path for something that does not exist, hence the fallback,
    // which resolves no links.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

bool PathContainment::isInside(const QString &folder, const QString &file)
{
    if (folder.isEmpty())
        return false;
    const QString root = pathContainmentCanonical(folder);
    // The added slash keeps siblings out: /a/bc starts with /a/b but not with /a/b/. The folder
    // itself does not count as inside either.
    return pathContainmentCanonical(file).startsWith(root + QLatin1Char('/'));
}

bool PathContainment::isSafeName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QChar(0));
}

bool PathContainment::isContained(const QString &folder, const QString &relativePath)
{
    return !resolve(folder, relativePath).isNull();
}

QString PathContainment::resolve(const QString &folder, const QString &relativePath)
{
    if (folder.isEmpty() || relativePath.isEmpty() || relativePath.contains(QChar(0))
        || relativePath.startsWith(QLatin1Char('/')) || QDir::isAbsolutePath(relativePath))
        return QString();

    QStringList steps;
    for (const QString &step : relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("."))
            continue;
        if (step == QLatin1String("..")) {
            // For a/../../b the first step back removes a, the second finds nothing left and the
            // path is refused.
            if (steps.isEmpty())
                return QString();
            steps.removeLast();
            continue;
        }
        steps.append(step);
    }
    // A path such as a/.. names the folder itself, which is refused too.
    if (steps.isEmpty())
        return QString();

    // Every part that already exists is checked, so a link planted inside the folder cannot
    // redirect a write to somewhere outside it.
    QString path = QDir(folder).absolutePath();
    for (const QString &step : std::as_const(steps)) {
        path += QLatin1Char('/') + step;
        if (QFileInfo(path).isSymLink())
            return QString();
    }
    return path;
}

} // namespace orvella
