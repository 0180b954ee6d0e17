/*
 * Decides which paths a file chooser shows and builds the text for its type list. Extensions are
 * lower-cased when added and when read from a path, so the comparison ignores case. The
 * description is built on first request and kept; each change to the extensions, the description
 * or the list setting drops it.
 */
#include "base/ExampleFileFilter.h"

#include <QFileInfo>

namespace orvella {

ExampleFileFilter::ExampleFileFilter(const QString &extension)
{
    addExtension(extension);
}

ExampleFileFilter::ExampleFileFilter(const QString &extension, const QString &description)
{
    addExtension(extension);
    setDescription(description);
}

ExampleFileFilter::ExampleFileFilter(const QStringList &extensions)
{
    for (const QString &extension : extensions)
        addExtension(extension);
}

ExampleFileFilter::ExampleFileFilter(const QStringList &extensions, const QString &description)
    : ExampleFileFilter(extensions)
{
    setDescription(description);
}

void ExampleFileFilter::addExtension(const QString &extension)
{
    const QString lowerCased = extension.toLower();
    // Adding "JPG" after "jpg" changes nothing and keeps the first one's place in the description.
    if (!m_extensions.contains(lowerCased))
        m_extensions.append(lowerCased);
    m_fullDescription.reset();
}

void ExampleFileFilter::setDescription(const QString &description)
{
    m_description = description;
    m_fullDescription.reset();
}

void ExampleFileFilter::setExtensionListInDescription(bool shown)
{
    m_extensionListInDescription = shown;
    m_fullDescription.reset();
}

bool ExampleFileFilter::accept(const QString &path) const
{
    if (path.isNull())
        return false;
    // Folders pass before the extension is looked at, so the user can still browse into them.
    if (QFileInfo(path).isDir())
        return true;
    const QString extension = getExtension(path);
    return !extension.isNull() && m_extensions.contains(extension);
}

QString ExampleFileFilter::getExtension(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "a.tar.gz" gives "gz"; ".profile" and "name." give null.
    if (dot <= 0 || dot == name.size() - 1)
        return QString();
    return name.mid(dot + 1).toLower();
}

QString ExampleFileFilter::getDescription() const
{
    if (m_fullDescription)
        return *m_fullDescription;

    QString full;
    // Without a description the list is shown even when it is turned off: "(.jpg, .png)".
    if (!m_description.isNull() && !m_extensionListInDescription) {
        full = m_description;
    } else {
        full = m_description.isNull() ? QStringLiteral("(") : m_description + QStringLiteral(" (");
        for (qsizetype i = 0; i < m_extensions.size(); ++i)
            full += (i == 0 ? QStringLiteral(".") : QStringLiteral(", .")) + m_extensions.at(i);
        full += QLatin1Char(')');
    }
    m_fullDescription = full;
    return full;
}

} // namespace orvella
