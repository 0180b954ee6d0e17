#pragma once

#include <QObject>
#include <QString>

class QAbstractButton;
class QAbstractSpinBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace orvella {

class WindowViewListener;

// Connects a widget's Qt notifications to a form's WindowViewListener as framework events. Every
// connection lives as long as its widget. A null listener, or a null command where one is asked for,
// connects nothing. The listener is not owned and must outlive the widget's events (the pane or
// dialog that owns the form owns its listener too). GUI thread only.
class WindowEventBridge : public QObject
{
    Q_OBJECT

public:
    // Clicks (and Enter on a line edit, a changed choice of a combo box) as action events under the
    // command.
    static void connectAction(QAbstractButton *button, const QString &command, WindowViewListener *listener);
    static void connectAction(QLineEdit *field, const QString &command, WindowViewListener *listener);
    static void connectAction(QComboBox *box, const QString &command, WindowViewListener *listener);
    // A button's checked state or a spin box's value as change events.
    static void connectChange(QAbstractButton *button, WindowViewListener *listener);
    static void connectChange(QAbstractSpinBox *box, WindowViewListener *listener);
    // The text's insertions and removals, with their offset and length, as document events.
    static void connectDocument(QLineEdit *field, WindowViewListener *listener);
    // Keyboard focus gained and lost as focus events. A widget whose focus another widget takes for
    // it (a combo box for its editor) is watched through that one: pass it as the watched widget.
    static void connectFocus(QWidget *widget, WindowViewListener *listener);
    static void connectFocus(QWidget *watched, QWidget *source, WindowViewListener *listener);

    // The command a widget's action events carry; null when it has none.
    static QString actionCommand(const QObject *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowEventBridge(QWidget *watched, QWidget *source, WindowViewListener *listener);

    QWidget *m_source;              // not owned; the watched widget or a child of it
    WindowViewListener *m_listener; // not owned
};

} // namespace orvella
