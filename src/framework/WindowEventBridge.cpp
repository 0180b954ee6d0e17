/*
 * Turns Qt signals and focus events into WindowEvent values and hands them to a
 * WindowViewListener. Actions, changes and text edits go through lambdas connected with the widget
 * as context, so they end with it; QWidget has no focus signal, so an event filter object does
 * that part. Each event is filled in as the notification arrives, and the listener runs before the
 * signal or filter returns.
 */
#include "framework/WindowEventBridge.h"

#include "framework/WindowEvent.h"
#include "framework/WindowViewListener.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSpinBox>

#include <memory>

namespace orvella {
namespace {

// Dynamic property in which connectAction leaves the command for actionCommand to read back.
const char *const kCommandProperty = "orvellaActionCommand";

// The source is held weakly but its name is copied, so a listener that keeps the event can still
// read the name after the widget is gone.
WindowEvent eventFrom(QWidget *source)
{
    WindowEvent event;
    event.source = source;
    event.sourceName = source->objectName();
    event.modifiers = QGuiApplication::keyboardModifiers();
    return event;
}

WindowEvent actionEventFrom(QWidget *source, const QString &command)
{
    WindowEvent event = eventFrom(source);
    event.command = command;
    return event;
}

} // namespace

// The watched widget is the parent and deletes the bridge with itself, so connectFocus keeps no
// pointer to it.
WindowEventBridge::WindowEventBridge(QWidget *watched, QWidget *source, WindowViewListener *listener)
    : QObject(watched)
    , m_source(source)
    , m_listener(listener)
{
    watched->installEventFilter(this);
}

QString WindowEventBridge::actionCommand(const QObject *widget)
{
    const QVariant command = widget ? widget->property(kCommandProperty) : QVariant();
    return command.isValid() ? command.toString() : QString();
}

void WindowEventBridge::connectAction(QAbstractButton *button,
                                      const QString &command,
                                      WindowViewListener *listener)
{
    if (!button || command.isNull() || !listener)
        return;
    button->setProperty(kCommandProperty, command);
    // Every call adds a connection: a button connected twice sends two events per click, each
    // under its own command, while the property holds the latest one.
    QObject::connect(button, &QAbstractButton::clicked, button, [button, command, listener] {
        listener->actionPerformed(actionEventFrom(button, command));
    });
}

void WindowEventBridge::connectAction(QLineEdit *field, const QString &command, WindowViewListener *listener)
{
    if (!field || command.isNull() || !listener)
        return;
    field->setProperty(kCommandProperty, command);
    QObject::connect(field, &QLineEdit::returnPressed, field, [field, command, listener] {
        listener->actionPerformed(actionEventFrom(field, command));
    });
}

void WindowEventBridge::connectAction(QComboBox *box, const QString &command, WindowViewListener *listener)
{
    if (!box || command.isNull() || !listener)
        return;
    box->setProperty(kCommandProperty, command);
    // Sent for an index set by code as well as by the user, but not when the current one is chosen
    // again.
    QObject::connect(box, &QComboBox::currentIndexChanged, box, [box, command, listener] {
        listener->actionPerformed(actionEventFrom(box, command));
    });
}

void WindowEventBridge::connectChange(QAbstractButton *button, WindowViewListener *listener)
{
    if (!button || !listener)
        return;
    // Only a checkable button toggles; a state set by code is reported too.
    QObject::connect(button, &QAbstractButton::toggled, button, [button, listener] {
        listener->stateChanged(eventFrom(button));
    });
}

void WindowEventBridge::connectChange(QAbstractSpinBox *box, WindowViewListener *listener)
{
    if (!box || !listener)
        return;
    const auto changed = [box, listener] { listener->stateChanged(eventFrom(box)); };
    // QAbstractSpinBox has no signal for a changed value, so the concrete type picks one.
    // QDateEdit and QTimeEdit derive from QDateTimeEdit and take the second branch.
    if (auto *spin = qobject_cast<QSpinBox *>(box))
        QObject::connect(spin, &QSpinBox::valueChanged, spin, changed);
    else if (auto *dates = qobject_cast<QDateTimeEdit *>(box))
        QObject::connect(dates, &QDateTimeEdit::dateTimeChanged, dates, changed);
}

void WindowEventBridge::connectDocument(QLineEdit *field, WindowViewListener *listener)
{
    if (!field || !listener)
        return;
    // A line edit reports only its new text, so the change is found against the text before it:
    // a replacement is a removal followed by an insertion, as a document reports it.
    auto previous = std::make_shared<QString>(field->text());
    QObject::connect(field, &QLineEdit::textChanged, field, [field, listener, previous](const QString &text) {
        // The stored text is replaced before the listener runs, so if the listener edits the
        // field, that change is measured against the text just received.
        const QString before = *previous;
        *previous = text;
        int prefix = 0;
        const int shorter = int(std::min(before.size(), text.size()));
        while (prefix < shorter && before.at(prefix) == text.at(prefix))
            ++prefix;
        // The common end must not overlap the common start. From "aa" to "aaa" the prefix is 2,
        // which leaves no room for a suffix, and one character counts as inserted at 2.
        int suffix = 0;
        while (suffix < shorter - prefix
               && before.at(before.size() - 1 - suffix) == text.at(text.size() - 1 - suffix))
            ++suffix;
        const int removed = int(before.size()) - prefix - suffix;
        const int inserted = int(text.size()) - prefix - suffix;
        // "abcd" to "abXd" has prefix 2 and suffix 1, so one character is removed and one
        // inserted, both at offset 2. The field already shows the new text during both calls.
        if (removed > 0) {
            WindowEvent event = eventFrom(field);
            event.offset = prefix;
            event.length = removed;
            listener->removeUpdate(event);
        }
        if (inserted > 0) {
            WindowEvent event = eventFrom(field);
            event.offset = prefix;
            event.length = inserted;
            listener->insertUpdate(event);
        }
    });
}

void WindowEventBridge::connectFocus(QWidget *widget, WindowViewListener *listener)
{
    connectFocus(widget, widget, listener);
}

void WindowEventBridge::connectFocus(QWidget *watched, QWidget *source, WindowViewListener *listener)
{
    if (!watched || !source || !listener)
        return;
    new WindowEventBridge(watched, source, listener);
}

bool WindowEventBridge::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        m_listener->focusGained(eventFrom(m_source));
    else if (event->type() == QEvent::FocusOut)
        m_listener->focusLost(eventFrom(m_source));
    // The base filter returns false, so the widget still handles the focus event, after the
    // listener has seen it.
    return QObject::eventFilter(watched, event);
}

} // namespace orvella
