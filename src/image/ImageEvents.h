#pragma once

#include <QString>
#include <QStringList>

#include <utility>

namespace pugi {
class xml_node;
}

namespace orvella {

// The events one image record keeps: the last size event ("size <width> <height>", written when
// the proxies were built) and the signed count of the user's quarter turns, never reduced modulo
// 4. Knows their texts and the record file's events element; the record saves after a change and
// keeps the legacy event file of projects below 1.3.
//
// Threads: none of its own; the record's lock guards it like the record's other fields.
class ImageEvents
{
public:
    int rotationCount() const { return m_rotationCount; }
    const QString &sizeEvent() const { return m_sizeEvent; }

    // "size" sets the size event to "size " and the value; "rotate" with "90" or "-90" counts a
    // quarter turn; anything else is ignored.
    void add(const QString &name, const QString &value);
    // Turns counted without an event text of their own.
    void addTurns(int quarterTurns) { m_rotationCount += quarterTurns; }
    void setRotationCount(int count) { m_rotationCount = count; }
    void clear();

    // The size event when there is one, then one "rotate 90" or "rotate -90" a turn.
    QStringList texts() const;
    // The events element: the size event (empty text when none), then one event a turn.
    void appendXml(pugi::xml_node root) const;
    // Counts the element's events in and answers their texts, in document order.
    QStringList readXml(const pugi::xml_node &element);

    // The texts of an events element, each run of whitespace made one blank, empty ones left out.
    static QStringList elementTexts(const pugi::xml_node &element);
    // The signed quarter turns the lines of a legacy event file count; 0 without the file, and
    // with a message when it cannot be read.
    static int legacyFileTurns(const QString &file);
    // Each line of a legacy event file split at its first blank; nothing without the file, and
    // with a message when it cannot be read.
    static QList<std::pair<QString, QString>> legacyFileEvents(const QString &file);

private:
    int m_rotationCount = 0;
    QString m_sizeEvent = QString("");
};

} // namespace orvella
