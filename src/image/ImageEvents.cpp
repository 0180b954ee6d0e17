/*
 * Keeps an image's events in reduced form: one size text and a signed count of quarter turns,
 * positive for clockwise. Opposite turns cancel out, so the order and number of the original
 * events are not preserved. The state is filled by single events or from XML, and is written back
 * as one event for each remaining turn. The legacy file readers are separate: they return what
 * they find and leave the state alone.
 */
#include "image/ImageEvents.h"

#include "base/Console.h"
#include "base/XmlUtils.h"

#include <QFile>
#include <QRegularExpression>

#include <pugixml.hpp>

#include <cstdlib>

namespace orvella {

namespace {

const QString kUnreadableEventFile = QStringLiteral(
    "THERE WAS AN ERROR READING THE EVENT FILES FOR AN IMAGE AND DETERMINING IMAGE ROTATION! ");

// Only the sign of the count matters. Zero would give the text for -90, but both callers loop up
// to the absolute count and so do not ask for it.
QString turnText(int count)
{
    return count > 0 ? QStringLiteral("rotate 90") : QStringLiteral("rotate -90");
}

} // namespace

// A new size replaces the old one, while turns add up: 90, 90 and -90 leave a count of 1. Other
// names and values are ignored.
void ImageEvents::add(const QString &name, const QString &value)
{
    if (name == QLatin1String("size"))
        m_sizeEvent = QStringLiteral("size ") + value;
    else if (name == QLatin1String("rotate") && value == QLatin1String("90"))
        ++m_rotationCount;
    else if (name == QLatin1String("rotate") && value == QLatin1String("-90"))
        --m_rotationCount;
}

void ImageEvents::clear()
{
    m_sizeEvent = QString("");
    m_rotationCount = 0;
}

QStringList ImageEvents::texts() const
{
    QStringList events;
    if (!m_sizeEvent.isEmpty())
        events << m_sizeEvent;
    for (int i = 0; i < std::abs(m_rotationCount); ++i)
        events << turnText(m_rotationCount);
    return events;
}

// Writes the size event even when it is empty, unlike texts(); elementTexts skips empty entries on
// reading, so the state survives the round trip.
void ImageEvents::appendXml(pugi::xml_node root) const
{
    pugi::xml_node events = root.append_child("events");
    XmlUtils::createNode(events, QStringLiteral("event"), m_sizeEvent);
    for (int i = 0; i < std::abs(m_rotationCount); ++i)
        XmlUtils::createNode(events, QStringLiteral("event"), turnText(m_rotationCount));
}

// Turns are added to the current count, so clear() must come first when the element is meant to
// replace the state. The returned list also holds texts that were not recognised.
QStringList ImageEvents::readXml(const pugi::xml_node &element)
{
    const QStringList texts = elementTexts(element);
    for (const QString &text : texts) {
        if (text.startsWith(QLatin1String("size")))
            m_sizeEvent = text;
        else if (text == QLatin1String("rotate 90"))
            ++m_rotationCount;
        else if (text == QLatin1String("rotate -90"))
            --m_rotationCount;
    }
    return texts;
}

QStringList ImageEvents::elementTexts(const pugi::xml_node &element)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    QStringList texts;
    for (const pugi::xml_node &node : element.child("events").children("event")) {
        QString text = XmlUtils::getNodeValue(node);
        if (text.isEmpty())
            continue;
        // Runs of blanks and line breaks become one space, because readXml compares the turn texts
        // exactly.
        texts.append(text.replace(whitespace, QStringLiteral(" ")));
    }
    return texts;
}

// Gives the net turns: two of 90 and one of -90 make 1. A missing file is a plain 0, while one
// that cannot be opened gives 0 with a log entry.
int ImageEvents::legacyFileTurns(const QString &path)
{
    int count = 0;
    QFile file(path);
    if (!file.exists())
        return count;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Console::log(kUnreadableEventFile + file.errorString());
        return 0;
    }
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line == QLatin1String("rotate 90"))
            ++count;
        else if (line == QLatin1String("rotate -90"))
            --count;
    }
    return count;
}

QList<std::pair<QString, QString>> ImageEvents::legacyFileEvents(const QString &path)
{
    QList<std::pair<QString, QString>> events;
    QFile file(path);
    if (!file.exists())
        return events;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Console::log(kUnreadableEventFile + file.errorString());
        return events;
    }
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        // Splits at the first blank only, so "crop 0.1 0.2 0.5 0.5" keeps its four numbers
        // together as the value. Empty lines and single words have no blank and are skipped.
        if (blank > 0)
            events.append({line.left(blank), line.mid(blank + 1)});
    }
    return events;
}

} // namespace orvella
