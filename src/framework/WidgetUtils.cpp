/*
 * Carries out small chores on widgets and windows: building a wait dialog, closing on Escape,
 * switching whole widget trees on or off, and sizing and placing windows. The public helpers keep
 * no state and do not call one another; hot keys go to GlobalHotkeyManager, thread changes and
 * centring to UiUtils.
 */
#include "framework/WidgetUtils.h"

#include "base/Console.h"
#include "base/UiUtils.h"
#include "base/settings/SystemPlatform.h"
#include "framework/GlobalHotkeyManager.h"
#include "framework/TableLayout.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace orvella {

namespace {

// GUI thread.
QDialog *makePleaseWaitDialog(QWidget *owner)
{
    // An owner that is not a window is passed over; the dialog then has no parent to delete it.
    auto *dialog = new QDialog(owner && owner->isWindow() ? owner : nullptr);
    dialog->setWindowTitle(QStringLiteral("Updating"));
    dialog->setModal(false);
    auto *layout = new TableLayout({TableLayout::FILL}, {TableLayout::FILL}, dialog);
    layout->addWidget(new QLabel(QStringLiteral("<html><font size=4><b><align=center>Please Wait...")),
                      QStringLiteral("0,0,c,c"));
    dialog->setFixedSize(SystemPlatform::isMac() ? 250 : 175, 50);
    return dialog;
}

} // namespace

QDialog *WidgetUtils::buildPleaseWaitDialog(QWidget *owner)
{
    if (UiUtils::isGuiThread())
        return makePleaseWaitDialog(owner);
    // Shared with the posted task, which may still run after a failed wait: it then builds nothing.
    struct Build
    {
        // Guards both fields below: after a failed wait the task can run at the same time as the
        // caller.
        std::mutex mutex;
        bool abandoned = false;
        QDialog *dialog = nullptr;
    };
    auto build = std::make_shared<Build>();
    // Turns null if the owner is destroyed before the task runs; the dialog is then built without
    // a parent.
    const QPointer<QWidget> window = owner;
    const IoStatus built = UiUtils::invokeAndWait([build, window] {
        const std::lock_guard lock(build->mutex);
        if (!build->abandoned)
            build->dialog = makePleaseWaitDialog(window);
    });
    const std::lock_guard lock(build->mutex);
    // Under the lock either the task has already built a dialog, which is discarded here, or it
    // has yet to build and will find abandoned set. deleteLater leaves the deletion to the
    // dialog's own thread.
    if (!built) {
        build->abandoned = true;
        if (build->dialog)
            build->dialog->deleteLater();
        return nullptr;
    }
    return build->dialog;
}

void WidgetUtils::addEscCloseListener(QWidget *window)
{
    GlobalHotkeyManager &manager = GlobalHotkeyManager::getInstance();
    const QString name = QLatin1String(GlobalHotkeyManager::CLOSE_WINDOW);
    // Escape leads to a name and the name to an action, so both maps must use the same name.
    manager.getInputMap(window)->insert(KeyStroke::pressed(Qt::Key_Escape), name);
    // Held weakly, so an action that runs after the window is gone does nothing.
    const QPointer<QWidget> target = window;
    manager.getActionMap(window)->insert(name, HotKeyAction::create([target](const HotKeyAction::Event &) {
                                             if (target)
                                                 target->close();
                                         }));
}

void WidgetUtils::setDialogUndecorated(QDialog *dialog, bool undecorated)
{
    if (!dialog)
        return;
    // Changing the frame of a window that has a native window would hide it and make it anew.
    if (dialog->testAttribute(Qt::WA_WState_Created)) {
        Console::log(QStringLiteral("COULD NOT SET DIALOG TO UNDECORATED the dialog has been shown already"));
        return;
    }
    dialog->setWindowFlag(Qt::FramelessWindowHint, undecorated);
}

bool WidgetUtils::enableEntireComponent(QWidget *container, bool enabled)
{
    for (QObject *child : container->children()) {
        if (!child->isWidgetType())
            continue;
        auto *widget = static_cast<QWidget *>(child);
        if (!widget->isWindow())
            enableEntireComponent(widget, enabled);
    }
    // A child enabled above while this container is still disabled stays grey until this call,
    // which then reaches it too.
    container->setEnabled(enabled);
    return true;
}

bool WidgetUtils::componentOrChildHasFocus(const QWidget *component)
{
    if (component->hasFocus())
        return true;
    const QWidget *focus = QApplication::focusWidget();
    return focus && component->isAncestorOf(focus);
}

QPoint WidgetUtils::getLocationRelativeTo(const QWidget *toPlace, const QWidget *reference)
{
    // Frame sizes are used, so title bar and border count in the centring.
    return UiUtils::getLocationRelativeTo(toPlace->frameGeometry().size(), reference->frameGeometry());
}

void WidgetUtils::setDimensionToPercentageOfScreen(QWidget *window, double fraction)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // Halves round up: 1366 * 0.75 = 1024.5 gives 1025.
    const int width = int(std::floor(area.width() * fraction + 0.5));
    const int height = int(std::floor(area.height() * fraction + 0.5));
    // On a 1920 x 1080 screen 0.8 gives 1536 x 864 and offsets of 192 and 108. A fraction above
    // 1.0 would make them negative, so they stop at 0.
    const int dx = std::max(0, int(area.width() / 2.0 - width / 2.0));
    const int dy = std::max(0, int(area.height() / 2.0 - height / 2.0));
    window->resize(width, height);
    window->move(area.x() + dx, area.y() + dy);
}

void WidgetUtils::keepOnScreen(QWidget *window)
{
    if (!window)
        return;
    const QRect frame = window->frameGeometry();
    // Null when the frame's centre lies on no screen; the window's own screen then decides.
    const QScreen *screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // right() is the last column inside, hence the + 1. In an area from 0 to 1919 an 800 wide
    // frame at 1500 goes to 1120. The max is applied last, so an oversized frame starts at the
    // left edge.
    const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    // Only the frame's shift is added, so a window already inside stays where it is.
    window->move(window->pos() + QPoint(x, y) - frame.topLeft());
}

} // namespace orvella
