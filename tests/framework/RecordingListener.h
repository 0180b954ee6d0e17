#pragma once

#include "framework/WindowEvent.h"
#include "framework/WindowViewListener.h"

#include <QString>
#include <QStringList>

#include <ostream>

// Readable QStrings in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace orvella::test {

// A form listener that writes down every event it hears, one line each: "action:<command>",
// "change", "document", "insert:<offset>+<length>", "remove:<offset>+<length>", "focusIn",
// "focusOut", each followed by "@<source name>" when the source has a name.
class RecordingListener : public WindowViewListener
{
public:
    void actionPerformed(const WindowEvent &event) override { record("action:" + event.command, event); }
    void stateChanged(const WindowEvent &event) override { record("change", event); }
    void changedUpdate(const WindowEvent &event) override { record("document", event); }
    void insertUpdate(const WindowEvent &event) override
    {
        record(QStringLiteral("insert:%1+%2").arg(event.offset).arg(event.length), event);
    }
    void removeUpdate(const WindowEvent &event) override
    {
        record(QStringLiteral("remove:%1+%2").arg(event.offset).arg(event.length), event);
    }
    void focusGained(const WindowEvent &event) override { record("focusIn", event); }
    void focusLost(const WindowEvent &event) override { record("focusOut", event); }

    QStringList events;

private:
    void record(const QString &line, const WindowEvent &event)
    {
        events.append(event.sourceName.isEmpty() ? line : line + "@" + event.sourceName);
    }
};

} // namespace orvella::test
