#include "framework/GlobalHotkeyManager.h"

#include "base/AppState.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "framework/MainWindowHotKeyTarget.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace orvella {

namespace {

// The window itself, or the child it keeps its hot keys' target in.
MainWindowHotKeyTarget *globalHotkeyTargetOf(QWidget *window)
{
    if (!window)
        return nullptr;
    if (auto *target = dynamic_cast<MainWindowHotKeyTarget *>(window))
        return target;
    for (QObject *child : window->children()) {
        if (auto *target = dynamic_cast<MainWindowHotKeyTarget *>(child))
            return target;
    }
    return nullptr;
}

} // namespace

GlobalHotkeyManager::GlobalHotkeyManager(QObject *parent)
    : QObject(parent)
{
    parent->installEventFilter(this);
}

GlobalHotkeyManager::~GlobalHotkeyManager() = default;

GlobalHotkeyManager &GlobalHotkeyManager::getInstance()
{
    // Owned by the application, which outlives every window the manager serves.
    static QPointer<GlobalHotkeyManager> instance;
    Q_ASSERT_X(QCoreApplication::instance()
                   && QThread::currentThread() == QCoreApplication::instance()->thread(),
               "GlobalHotkeyManager::getInstance",
               "used on the GUI thread once the application exists");
    if (!instance)
        instance = new GlobalHotkeyManager(QCoreApplication::instance());
    instance->registerMainWindowKeys();
    return *instance;
}

void GlobalHotkeyManager::registerMainWindowKeys()
{
    QWidget *mainWindow = AppState::getDialogParent();
    if (!mainWindow || mainWindow == m_mainWindowWithKeys)
        return;
    m_mainWindowWithKeys = mainWindow;
    const std::shared_ptr<WindowHotKeys> keys = getHotKeys(mainWindow);
    keys->inputMap->insert(KeyStroke::pressed(Qt::CTRL | Qt::Key_A), QLatin1String(CONTROL_A));
    keys->inputMap->insert(KeyStroke::pressed(Qt::Key_Delete), QLatin1String(DELETE_IM));
    // A window without the light table has nothing to select or delete.
    const QPointer<QWidget> window = mainWindow;
    keys->actionMap->insert(QLatin1String(CONTROL_A),
                            HotKeyAction::create([window](const HotKeyAction::Event &) {
                                MainWindowHotKeyTarget *target = globalHotkeyTargetOf(window.data());
                                if (target && target->isLightTableSelected())
                                    target->selectAllOnLightTable();
                            }));
    keys->actionMap->insert(
        QLatin1String(DELETE_IM), HotKeyAction::create([window](const HotKeyAction::Event &) {
            MainWindowHotKeyTarget *target = globalHotkeyTargetOf(window.data());
            if (target && target->isImageEditorSelected()) {
                // A quantity field takes the key itself.
                if (target->isEditorQuantityFieldSelected() || !target->hasEditorImage())
                    return;
                // Trashing an ordered image, or one in an album, asks the Trash's own question.
                if (target->isEditorImageOrderedOrInAlbum()) {
                    target->editorDeletePressed();
                    return;
                }
                const IoResult<UserDialogs::Answer> answer = Question(window,
                                                                      QStringLiteral("Select an Option"),
                                                                      QStringLiteral("Delete this Image?"))
                                                                 .kind(UserDialogs::QUESTION_MESSAGE)
                                                                 .options(UserDialogs::YES_NO_OPTION)
                                                                 .ask();
                if (answer.ok() && answer.value().option == 0 && window)
                    target->editorDeletePressed();
                return;
            }
            if (!target || !target->isLightTableSelected())
                return;
            const std::size_t count = target->lightTableSelectionCount();
            if (count == 0)
                return;
            const IoResult<UserDialogs::Answer> answer
                = Question(window,
                           QStringLiteral("Select an Option"),
                           count == 1 ? QStringLiteral("Delete this image?")
                                      : QStringLiteral("Delete these images?"))
                      .kind(UserDialogs::QUESTION_MESSAGE)
                      .options(UserDialogs::YES_NO_OPTION)
                      .ask();
            if (answer.ok() && answer.value().option == 0 && window)
                target->deleteLightTableSelection();
        }));
}

std::shared_ptr<GlobalHotkeyManager::InputMap> GlobalHotkeyManager::getInputMap(QWidget *widget)
{
    return getHotKeys(widget)->inputMap;
}

std::shared_ptr<GlobalHotkeyManager::ActionMap> GlobalHotkeyManager::getActionMap(QWidget *widget)
{
    return getHotKeys(widget)->actionMap;
}

std::shared_ptr<GlobalHotkeyManager::WindowHotKeys> GlobalHotkeyManager::getHotKeys(QWidget *widget)
{
    const auto found = m_entries.constFind(widget->window());
    if (found != m_entries.constEnd())
        return found->hotKeys;
    return createHotKeys(widget);
}

std::shared_ptr<GlobalHotkeyManager::WindowHotKeys> GlobalHotkeyManager::createHotKeys(QWidget *widget)
{
    QWidget *window = widget->window();
    removeHotKeys(window);

    Entry entry;
    entry.hotKeys = std::make_shared<WindowHotKeys>();
    entry.hotKeys->window = window;
    entry.hotKeys->inputMap = std::make_shared<InputMap>();
    entry.hotKeys->actionMap = std::make_shared<ActionMap>();
    entry.hotKeys->manager = this;
    entry.connections.append(
        connect(window, &QObject::destroyed, this, [this, window] { removeHotKeys(window); }));
    if (auto *dialog = qobject_cast<QDialog *>(window))
        entry.connections.append(
            connect(dialog, &QDialog::finished, this, [this, window] { removeHotKeys(window); }));
    m_entries.insert(window, entry);
    return entry.hotKeys;
}

bool GlobalHotkeyManager::hasHotKeys(const QWidget *widget) const
{
    return m_entries.contains(widget->window());
}

QWidget *GlobalHotkeyManager::getParentWindow(QWidget *component)
{
    QWidget *top = component;
    // A window's parent widget is the window that owns it.
    while (top && top->parentWidget())
        top = top->parentWidget();
    return top;
}

// The filter sees every object of the program, the web engine's too, whose classes are built
// without run-time type information: the undefined-behaviour sanitizer's type check cannot tell
// them from a wrong type and stops at the first call on them. AddressSanitizer still checks every
// access here.
__attribute__((no_sanitize("vptr"))) bool GlobalHotkeyManager::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (isFirstDelivery(widget, event)) {
            const bool stopped = dispatchEvent(widget, static_cast<QKeyEvent *>(event));
            // The action may have opened a dialog that took keys of its own; the event that goes
            // on to the widget's parents is still this one.
            if (!stopped)
                rememberDelivery(widget, event);
            return stopped;
        }
        break;
    case QEvent::Close:
        if (widget->isWindow() && m_entries.contains(widget))
            windowClosing(widget);
        break;
    default:
        break;
    }
    return false;
}

bool GlobalHotkeyManager::isFirstDelivery(QWidget *receiver, const QEvent *event)
{
    // Only a strict ancestor of the last receiver sees the same event again: two events made one
    // after the other at one address (a modifier's press, then the key's) may reach one widget.
    const bool passedOn = event == m_lastKeyEvent && event->type() == m_lastKeyType && m_lastKeyReceiver
                          && receiver != m_lastKeyReceiver && receiver->isAncestorOf(m_lastKeyReceiver);
    rememberDelivery(receiver, event);
    return !passedOn;
}

void GlobalHotkeyManager::rememberDelivery(QWidget *receiver, const QEvent *event)
{
    m_lastKeyEvent = event;
    m_lastKeyType = event->type();
    m_lastKeyReceiver = receiver;
}

bool GlobalHotkeyManager::dispatchEvent(QWidget *receiver, QKeyEvent *event)
{
    QPointer<QWidget> window = receiver->window();
    const auto found = m_entries.constFind(window.data());
    if (found == m_entries.constEnd())
        return false;
    // Held here: an action may drop the window's entry while it runs.
    const std::shared_ptr<WindowHotKeys> keys = found->hotKeys;
    const QPointer<QWidget> target = receiver;
    const bool wasVisible = window->isVisible();

    for (const KeyStroke &stroke : KeyStroke::fromEvent(*event)) {
        const QString name = keys->inputMap->value(stroke);
        if (name.isNull())
            continue;
        const std::shared_ptr<HotKeyAction> action = keys->actionMap->value(name);
        if (!action || !action->isEnabled())
            continue;
        action->actionPerformed({receiver, event->type(), name, event->modifiers()});
        if (!target || !window || (wasVisible && !window->isVisible()))
            return true;
    }
    return false;
}

void GlobalHotkeyManager::windowClosing(QWidget *window)
{
    // The close event reaches the filter before the window decides; whether it stays open is
    // known once the event has been handled.
    QTimer::singleShot(0, window, [this, window] {
        if (!window->isVisible())
            removeHotKeys(window);
    });
}

void GlobalHotkeyManager::removeHotKeys(QWidget *window)
{
    const auto found = m_entries.find(window);
    if (found == m_entries.end())
        return;
    for (const QMetaObject::Connection &connection : std::as_const(found->connections))
        disconnect(connection);
    m_entries.erase(found);
}

} // namespace orvella
