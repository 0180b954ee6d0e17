#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace orvella {

// One widget event as the framework's listeners receive it: action, change, document and focus
// events alike. Dialogs switch on the source's object name or on the action command.
struct WindowEvent
{
    QPointer<QWidget> source; // not owned; the widget that raised the event
    QString sourceName;       // the source's object name when the event was raised
    QString command;          // action events: the widget's action command; otherwise null
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    // Document events: where the text changed and how many characters were inserted or removed.
    int offset = -1;
    int length = 0;
};

} // namespace orvella
