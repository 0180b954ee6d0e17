/*
 * Holds where an import's images came from and when, and converts that to and from XML. A record
 * built from a path works out folder, label and writeable flag through the static helpers, which
 * look at the disk; one built from an element takes the stored values as they are. toXML writes
 * the elements that the element constructor reads back.
 */
#include "project/ImportInstance.h"

#include "base/NumberText.h"
#include "base/XmlUtils.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <pugixml.hpp>

#include <cstring>

namespace orvella {

ImportInstance::ImportInstance(const QString &file, qint64 timeStamp)
    : m_originalFolder(getFolder(file)), m_timeStamp(timeStamp), m_label(getLabel(file)),
      m_writeable(isWriteable(file))
{
}

ImportInstance::ImportInstance(const QString &file) : ImportInstance(file, QDateTime::currentMSecsSinceEpoch())
{
}

ImportInstance::ImportInstance(const pugi::xml_node &element)
{
    // The first original-folder at any depth, in document order.
    const pugi::xml_node folder = element.find_node([](const pugi::xml_node &node) {
        return node.type() == pugi::node_element && std::strcmp(node.name(), "original-folder") == 0;
    });
    // Without such an element the label stays null and the flag keeps its default of true.
    if (folder) {
        m_label = XmlUtils::toQString(folder.attribute("label").value());
        m_writeable = QString::fromUtf8(folder.attribute("writeable").value()) == QLatin1String("true");
    }
    m_originalFolder = XmlUtils::getNodeValue(element, QStringLiteral("original-folder"));
    const QString stamp = XmlUtils::getNodeValue(element, QStringLiteral("time-stamp"));
    // A missing or empty stamp counts as 0 and leaves ok() true; text that does not parse also
    // gives 0 but clears ok().
    if (stamp.isEmpty()) {
        m_timeStamp = 0;
        return;
    }
    const std::optional<qint64> read = NumberText::toLong(stamp, NumberText::Whole::BlanksAround);
    m_timeStamp = read.value_or(0);
    if (!read)
        m_ok = false;
}

QString ImportInstance::getFolder(const QString &file)
{
    if (file.isEmpty())
        return QString();
    const QFileInfo info(file);
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

bool ImportInstance::isWriteable(const QString &file)
{
    const QString folder = getFolder(file);
    // getFolder gives null only for an empty path, which therefore counts as not writeable.
    return !folder.isNull() && QFileInfo(folder).isWritable();
}

QString ImportInstance::getLabel(const QString &file)
{
    if (file.isEmpty())
        return QString();
    const QString path = QDir::fromNativeSeparators(file);
    // An absolute path gives an empty but non-null label, unlike the null for an empty path. A
    // relative "photos/a.jpg" gives "photos".
    if (path.startsWith(QLatin1Char('/')))
        return QString("");
    return path.section(QLatin1Char('/'), 0, 0);
}

pugi::xml_node ImportInstance::toXML(pugi::xml_node parent) const
{
    pugi::xml_node element = parent.append_child("import-instance");
    pugi::xml_node folder = element.append_child("original-folder");
    folder.append_attribute("writeable").set_value(m_writeable ? "true" : "false");
    folder.append_attribute("label").set_value(m_label.toUtf8().constData());
    // A null folder adds no text node; the element still carries flag and label.
    if (!m_originalFolder.isNull())
        folder.append_child(pugi::node_pcdata).set_value(m_originalFolder.toUtf8().constData());
    XmlUtils::createNode(element, QStringLiteral("time-stamp"), QString::number(m_timeStamp));
    return element;
}

} // namespace orvella
