#pragma once

#include "framework/HotKeyAction.h"
#include "framework/KeyStroke.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QKeyEvent;
class QWidget;

namespace orvella {

// Every top-level window's own table of keyboard shortcuts, working wherever the focus is inside
// that window. A window registers a key by name in the usual pair of maps: its input map from key
// stroke to action name and its action map from action name to action.
//
// The one manager watches every event of the GUI thread through an application-wide event
// filter, installed when it is first used. A key event belongs to the window of the widget it is
// sent to (a dialog is its own window); its strokes are looked up in that window's maps and an
// enabled bound action runs before the widget gets the event, which it still does, unless the
// action destroyed that widget or closed its window. A window's tables are dropped when it is
// closed (a close it refuses keeps them), when a dialog is done, and when it is destroyed; shown
// again, it starts with empty tables.
//
// On the main window the manager itself binds Ctrl+A to "CONTROL_A" (select all) and Delete to
// "DELETE_IM" (delete images), once, at its first use after the main window exists.
//
// GUI thread only, the first call of getInstance included (a QApplication must exist).
class GlobalHotkeyManager : public QObject
{
public:
    static constexpr char CLOSE_WINDOW[] = "CLOSE_WINDOW";
    static constexpr char CONTROL_A[] = "CONTROL_A";
    static constexpr char DELETE_IM[] = "DELETE_IM";

    using InputMap = QHash<KeyStroke, QString>;
    using ActionMap = QHash<QString, std::shared_ptr<HotKeyAction>>;

    // One window's tables. The maps stay usable after the window's entry is dropped, but no
    // longer act.
    struct WindowHotKeys
    {
        QWidget *window = nullptr; // not owned
        std::shared_ptr<InputMap> inputMap;
        std::shared_ptr<ActionMap> actionMap;
        GlobalHotkeyManager *manager = nullptr;
    };

    static GlobalHotkeyManager &getInstance();

    // The tables of the window that holds the widget, made when it has none yet.
    std::shared_ptr<InputMap> getInputMap(QWidget *widget);
    std::shared_ptr<ActionMap> getActionMap(QWidget *widget);
    std::shared_ptr<WindowHotKeys> getHotKeys(QWidget *widget);
    // Always new, empty tables for the window that holds the widget, replacing any it had.
    std::shared_ptr<WindowHotKeys> createHotKeys(QWidget *widget);
    // Whether the window that holds the widget has tables; never makes them.
    bool hasHotKeys(const QWidget *widget) const;

    // The outermost owner: from the widget up through parents and from each window to the
    // window that owns it, until nothing is above.
    static QWidget *getParentWindow(QWidget *component);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry
    {
        std::shared_ptr<WindowHotKeys> hotKeys;
        QList<QMetaObject::Connection> connections;
    };

    explicit GlobalHotkeyManager(QObject *parent);
    ~GlobalHotkeyManager() override;

    void registerMainWindowKeys();
    // True when the event must go no further: the action destroyed the receiver or closed its window.
    bool dispatchEvent(QWidget *receiver, QKeyEvent *event);
    // A key event travels from the focused widget up to its window until one accepts it; the
    // bound action runs for its first receiver only.
    bool isFirstDelivery(QWidget *receiver, const QEvent *event);
    void rememberDelivery(QWidget *receiver, const QEvent *event);
    void windowClosing(QWidget *window);
    void removeHotKeys(QWidget *window);

    QHash<const QWidget *, Entry> m_entries;
    QPointer<QWidget> m_mainWindowWithKeys;
    const QEvent *m_lastKeyEvent = nullptr; // compared, never read
    QEvent::Type m_lastKeyType = QEvent::None;
    QPointer<QWidget> m_lastKeyReceiver;
};

} // namespace orvella
