/*
 * Carries a dialog from construction to deletion, with one course for a Mac and a plainer one
 * elsewhere. The dispose call marks a gate shared with any waiting caller, wakes that caller, and
 * leaves the widget work to finishDispose on the GUI thread. A caller in showUntilDisposed waits
 * on the same gate, through a nested event loop on the GUI thread or a condition variable on
 * another thread. On a Mac the first showing builds the title bar, and eventFilter then makes it
 * close and drag the dialog.
 */
#include "framework/DisposableDialog.h"

#include "base/OrderedHandoff.h"
#include "base/SystemResources.h"
#include "base/UiUtils.h"
#include "base/settings/SystemPlatform.h"
#include "framework/GuiThreadCheck.h"
#include "framework/MinimizableWindow.h"
#include "framework/TableLayout.h"
#include "framework/WidgetUtils.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace orvella {

// What a caller waiting in showUntilDisposed shares with dispose; it outlives the dialog.
struct DisposableDialog::DisposeGate
{
    // Held while disposed is set, so a waiter that has just found the flag false cannot miss the
    // wake-up before it sleeps.
    std::mutex mutex;
    std::condition_variable released;
    std::atomic<bool> disposed{false};
    // Points at a local of showUntilDisposed, so it is valid only during that call.
    QEventLoop *loop = nullptr; // the GUI thread's wait, while it runs
};

bool DisposableDialog::onMac()
{
    // Asked once; the initialisation of a local static is thread-safe, which matters because
    // showUntilDisposed calls this from other threads too.
    static const bool mac = SystemPlatform::isMac();
    return mac;
}

DisposableDialog::DisposableDialog(
    QWidget *minimizeOwner, QWidget *owner, const QString &title, bool modal, bool nativeModal)
    : QDialog(owner)
    , m_gate(std::make_shared<DisposeGate>())
    , m_modalWanted(modal)
    , m_nativeModal(nativeModal)
{
    GuiThreadCheck::assertGuiThread("DisposableDialog");
    // The cast gives null for a null widget or one of another type, and then both members stay
    // null. Later code can therefore test either one for both.
    m_minimizeListeners = dynamic_cast<MinimizableWindow *>(minimizeOwner);
    if (m_minimizeListeners)
        m_minimizeOwner = minimizeOwner;
    // The base class is named because this class's own setModal only records the wish and never
    // changes the platform's modality.
    QDialog::setModal(onMac() ? nativeModal : modal);
    if (onMac())
        m_innerPanel = new QWidget(this);
    setTitle(title);
    if (!onMac())
        return;
    if (m_minimizeOwner) {
        m_minimizeListeners->addMinimizedListener(this);
        if (m_modalWanted) {
            m_minimizeOwner->setEnabled(false);
            m_ownerDisabled = true;
        }
    }
    WidgetUtils::setDialogUndecorated(this, true);
}

DisposableDialog::~DisposableDialog()
{
    // Deleted with its owner before dispose: the main window must not stay disabled.
    if (m_minimizeOwner && onMac()) {
        // Skipped after a normal dispose, because finishDispose has already cleared
        // m_minimizeOwner.
        m_minimizeListeners->removeMinimizedListener(this);
        if (m_ownerDisabled)
            m_minimizeOwner->setEnabled(true);
    }
    {
        // Frees a thread still waiting when the dialog is deleted without dispose. The waiter
        // holds its own reference to the gate, so it can finish after this object is gone.
        std::lock_guard lock(m_gate->mutex);
        m_gate->disposed = true;
    }
    m_gate->released.notify_all();
}

QWidget *DisposableDialog::getContentPane()
{
    GuiThreadCheck::assertGuiThread("DisposableDialog::getContentPane");
    return onMac() ? m_innerPanel : this;
}

void DisposableDialog::setTitle(const QString &title)
{
    GuiThreadCheck::assertGuiThread("DisposableDialog::setTitle");
    if (!onMac()) {
        setWindowTitle(title);
        return;
    }
    if (!m_titleLabel) {
        m_titleLabel = new QLabel(this);
        m_titleLabel->setTextFormat(Qt::RichText);
    }
    // Escaped because the label reads rich text: a title such as "A < B" would otherwise be taken
    // as markup.
    m_titleLabel->setText(QStringLiteral("<html><font size=3><b>") + title.toHtmlEscaped());
}

void DisposableDialog::setSize(int width, int height)
{
    GuiThreadCheck::assertGuiThread("DisposableDialog::setSize");
    // Asking for 400 by 300 makes the dialog 400 by 322, which leaves the content its 300 below
    // the title bar.
    if (onMac())
        height += TITLE_BAR_HEIGHT;
    if (m_resizable) {
        // An earlier setFixedSize leaves equal minimum and maximum sizes behind, and resize would
        // be held to them.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(width, height);
    } else {
        setFixedSize(width, height);
    }
}

void DisposableDialog::setSize(const QSize &size)
{
    setSize(size.width(), size.height());
}

void DisposableDialog::setResizable(bool resizable)
{
    GuiThreadCheck::assertGuiThread("DisposableDialog::setResizable");
    m_resizable = resizable;
    if (resizable) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        setFixedSize(size());
    }
}

void DisposableDialog::setVisible(bool visible)
{
    GuiThreadCheck::assertGuiThread("DisposableDialog::setVisible");
    // The flag keeps a dialog that is hidden and shown again with the main window from getting a
    // second title bar.
    if (visible && onMac() && !m_decorationsPlaced) {
        buildOwnTitleBar();
        m_decorationsPlaced = true;
    }
    QDialog::setVisible(visible);
}

void DisposableDialog::setModal(bool modal)
{
    GuiThreadCheck::assertGuiThread("DisposableDialog::setModal");
    m_modalWanted = modal;
    if (onMac() && modal && m_minimizeOwner) {
        m_minimizeOwner->setEnabled(false);
        m_ownerDisabled = true;
    }
}

void DisposableDialog::dispose()
{
    {
        std::lock_guard lock(m_gate->mutex);
        // The exchange returns the earlier value, so only the first of several calls, from
        // whichever threads, goes on to the clean-up.
        if (m_gate->disposed.exchange(true))
            return;
    }
    // Comes before the GUI work, so a waiting thread need not stay blocked until the dialog is
    // hidden.
    m_gate->released.notify_all();
    if (UiUtils::isGuiThread())
        finishDispose();
    else
        OrderedHandoff::post(this, [this] { finishDispose(); });
}

void DisposableDialog::finishDispose()
{
    if (onMac() && m_minimizeOwner) {
        m_minimizeListeners->removeMinimizedListener(this);
        if (m_ownerDisabled)
            m_minimizeOwner->setEnabled(true);
        m_ownerDisabled = false;
    }
    // Cleared so that the destructor, which runs later, does not undo the same things again.
    m_minimizeOwner = nullptr;
    m_minimizeListeners = nullptr;
    // Goes to the base class directly, since hiding needs none of the title bar work in the
    // override.
    QDialog::setVisible(false);
    if (m_gate->loop)
        m_gate->loop->quit();
    // Deferred because this may run inside one of the dialog's own event handlers or under the
    // loop in showUntilDisposed.
    deleteLater();
}

void DisposableDialog::frameIsMinimized(bool minimized)
{
    // A restore can arrive after dispose but before finishDispose has removed the listener; it
    // must not bring the dialog back.
    if (!m_gate->disposed)
        setVisible(!minimized);
}

void DisposableDialog::showUntilDisposed()
{
    // A copy of its own, since the dialog may be deleted before this call returns.
    const std::shared_ptr<DisposeGate> gate = m_gate;
    // On a Mac a dialog without the native-modal flag is made modal by the disabled main window
    // and so never blocks its caller.
    const bool wait = m_modalWanted && (!onMac() || m_nativeModal);
    if (UiUtils::isGuiThread()) {
        if (gate->disposed)
            return;
        setVisible(true);
        if (!wait)
            return;
        QEventLoop loop;
        // Set before the flag is tested: a dispose that came earlier is caught by the test, and a
        // later one finds the loop and ends it.
        gate->loop = &loop;
        if (!gate->disposed)
            loop.exec();
        // Reached through the local gate, not through the dialog, and cleared before the loop goes
        // out of scope.
        gate->loop = nullptr;
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Tested when the queued call runs, as dispose may have come since it was posted.
            if (!m_gate->disposed)
                setVisible(true);
        },
        Qt::QueuedConnection);
    if (!wait)
        return;
    std::unique_lock lock(gate->mutex);
    // The predicate covers both a dispose that came before the wait began and a wake-up without
    // cause.
    gate->released.wait(lock, [&gate] { return gate->disposed.load(); });
}

void DisposableDialog::buildOwnTitleBar()
{
    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("disposableTitleBar"));
    // Selected by object name so that the border stays off the labels inside the bar.
    m_titleBar->setStyleSheet(
        QStringLiteral("#disposableTitleBar { border: 1px solid gray; border-radius: 4px; }"));
    // Columns come first, then rows: cell 1,1 is the column 13 wide after a gap of 9, in the row
    // 15 high under a gap of 3.
    auto *barLayout
        = new TableLayout({9, 13, TableLayout::FILL, 13, 3}, {3, 15, TableLayout::FILL}, m_titleBar);
    m_closeButton = new QLabel(m_titleBar);
    m_closeButton->setPixmap(
        QPixmap::fromImage(SystemResources::getImageIcon(QStringLiteral("mac_close.gif"))));
    m_closeButton->installEventFilter(this);
    barLayout->addWidget(m_closeButton, QStringLiteral("1,1"));
    if (m_titleLabel)
        barLayout->addWidget(m_titleLabel, QStringLiteral("2,1,c,c"));
    m_titleBar->installEventFilter(this);

    auto *content = new TableLayout({TableLayout::FILL}, {TITLE_BAR_HEIGHT, TableLayout::FILL});
    content->addWidget(m_titleBar, QStringLiteral("0,0"));
    content->addWidget(m_innerPanel, QStringLiteral("0,1"));
    // A widget refuses a second layout while it has one, so any existing layout goes first.
    delete layout();
    setLayout(content);
}

bool DisposableDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_closeButton) {
        const char *picture = nullptr;
        if (event->type() == QEvent::Enter)
            picture = "mac_close_hover.gif";
        else if (event->type() == QEvent::Leave)
            picture = "mac_close.gif";
        if (picture)
            m_closeButton->setPixmap(
                QPixmap::fromImage(SystemResources::getImageIcon(QLatin1String(picture))));
        if (event->type() == QEvent::MouseButtonPress) {
            // The same as the platform's close box: the close event decides what happens.
            close();
            return true;
        }
    } else if (watched == m_titleBar) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_lastPoint = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            const QPoint point = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            // Global positions are used because the bar moves along with the dialog. A press at
            // (100, 50) and a move to (104, 53) shift the dialog by (4, 3), and the new point
            // becomes the base for the next move.
            move(pos() + point - m_lastPoint);
            m_lastPoint = point;
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace orvella
