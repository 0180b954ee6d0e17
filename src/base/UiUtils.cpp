/*
 * Carries work, messages and questions to the GUI thread and brings the outcome back. invokeLater
 * and invokeAndWait post a task to the application's event loop; the message calls build on them,
 * and present hands modal messages to the presenter kept in a shared slot. A parent widget goes
 * through followParent before the hand-off, and the resulting function is called for the parent
 * when the message is about to show, because the widget may be destroyed in between. The presenter
 * has to be set before the first message.
 */
#include "base/UiUtils.h"

#include "base/AppState.h"
#include "base/BackgroundWorker.h"
#include "base/Console.h"
#include "base/Question.h"
#include "base/UserDialogs.h"
#include "base/settings/MessageSwitches.h"

#include <QCoreApplication>
#include <QIcon>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace orvella {

namespace {

// Qt cannot wake a waiting thread when it is asked to stop, so the wait looks this often.
constexpr std::chrono::milliseconds kInterruptionCheck(50);

const QString kWaitFailed = QStringLiteral(" COULD NOT WAIT TO SHOW A MESSAGE IN THE UiUtils CLASS ");

// The text of what the task threw; null when it ran to its end.
QString runCatching(const std::function<void()> &task)
{
    // Qt does not support exceptions leaving an event handler, so whatever a posted task throws is
    // turned into text here.
    try {
        task();
        // Callers recognise success by isNull, so this has to stay a null string; a merely empty
        // one would read as a failure.
        return QString();
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("an error of an unknown kind");
    }
}

// Process-wide settings behind one mutex. Readers copy what they need and release the lock before
// calling it, so a presenter or a watch may itself call back into UiUtils without a deadlock.
struct PresenterSlot
{
    std::mutex mutex;
    std::shared_ptr<UserDialogs> dialogs;
    UiUtils::ParentWatch parentWatch;
};

PresenterSlot &presenterSlot()
{
    // A function-local static is built on first use, once even when threads race for it, so no
    // caller depends on the order of static initialisation.
    static PresenterSlot slot;
    return slot;
}

// The parent as the watch follows it while the message waits for the GUI thread.
std::function<QWidget *()> followParent(QWidget *parent)
{
    // Answers with a function even for a null parent, so callers can call the result without
    // testing it.
    if (!parent)
        return [] {
            return nullptr;
        };
    UiUtils::ParentWatch watch;
    {
        PresenterSlot &slot = presenterSlot();
        const std::lock_guard lock(slot.mutex);
        watch = slot.parentWatch;
    }
    if (!watch)
        return [parent] {
            return parent;
        };
    // Called with the lock released and while the caller's parent is still there to be watched;
    // the function it returns is the part kept for later.
    return watch(parent);
}

// The presenter set at start-up; a message without one is a programming error.
std::shared_ptr<UserDialogs> presenter()
{
    // Where Qt's assertions are compiled out, a missing presenter comes back as null, which is why
    // the users of this function still test the result.
    std::shared_ptr<UserDialogs> dialogs = UiUtils::userDialogs();
    Q_ASSERT_X(dialogs, "UiUtils", "a presenter of messages is set at start-up");
    return dialogs;
}

// A hand-off to the GUI thread that the waiting thread and the posted task share.
struct Handoff
{
    // Guards done and failure, which the task writes and the waiting thread reads.
    std::mutex mutex;
    std::condition_variable ran;
    bool done = false;
    QString failure;
};

UserDialogs::Message makeMessage(QWidget *parent, const QString &text, const QString &title, int messageKind)
{
    UserDialogs::Message message;
    // Runs on the GUI thread in each use, so the main window stands in both for a parent that was
    // null from the start and for one that vanished while the message was queued.
    message.parent = parent ? parent : AppState::getDialogParent();
    message.title = title;
    message.text = text;
    message.messageKind = messageKind;
    return message;
}

// GUI thread.
UserDialogs::Answer present(const UserDialogs::Message &message)
{
    const std::shared_ptr<UserDialogs> dialogs = presenter();
    // Without a presenter nothing is shown and the caller gets a default answer.
    return dialogs ? dialogs->showModal(message) : UserDialogs::Answer();
}

// The wait of showMessageAndWait, run on a thread of its own.
class MessageWait final : public BackgroundWorker
{
public:
    explicit MessageWait(std::function<bool()> wait)
        : m_wait(std::move(wait))
    {}

protected:
    // A bool always makes a non-null QVariant, so a null one seen by the waiting caller can only
    // mean that no result arrived.
    QVariant construct() override { return m_wait(); }

private:
    std::function<bool()> m_wait;
};

} // namespace

bool UiUtils::isGuiThread()
{
    // Without an application object the answer is false, even on the main thread.
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

void UiUtils::invokeLater(std::function<void()> task)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application) {
        Console::log(QStringLiteral(" NO GUI THREAD TO RUN A TASK ON "));
        return;
    }
    // Queued even when the caller is on the GUI thread, so the task does not run inside the
    // caller's own call and cannot re-enter it.
    QMetaObject::invokeMethod(
        application,
        [task = std::move(task)] {
            const QString failure = runCatching(task);
            if (!failure.isNull())
                Console::log(QStringLiteral(" EXCEPTION IN A TASK OF THE GUI THREAD ") + failure);
        },
        Qt::QueuedConnection);
}

IoStatus UiUtils::invokeAndWait(const std::function<void()> &task)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return IoStatus::failure(QStringLiteral("there is no GUI thread"));
    // Waiting here for a queued task would block the very event loop that has to run it, so the
    // task runs directly.
    if (isGuiThread()) {
        const QString failure = runCatching(task);
        return failure.isNull() ? IoStatus::success() : IoStatus::failure(failure);
    }

    // Held by both sides, and the lambda copies the task as well, because an interrupted caller
    // returns while the lambda is still queued; references to the caller's stack would dangle.
    auto handoff = std::make_shared<Handoff>();
    QMetaObject::invokeMethod(
        application,
        [handoff, task] {
            const QString failure = runCatching(task);
            {
                // done and failure change under one lock, so the waiting thread cannot see done
                // without the failure text that belongs to it.
                const std::lock_guard lock(handoff->mutex);
                handoff->done = true;
                handoff->failure = failure;
            }
            handoff->ran.notify_all();
        },
        Qt::QueuedConnection);

    QThread *caller = QThread::currentThread();
    std::unique_lock lock(handoff->mutex);
    // Testing done before each sleep covers a task that finished before the wait began as well as
    // spurious wake-ups. It also comes before the interruption test, so a finished task is
    // reported even to a caller asked to stop. The timed wait bounds how late a request is
    // noticed, at about 50 ms.
    while (!handoff->done) {
        if (caller->isInterruptionRequested())
            return IoStatus::failure(QStringLiteral("the wait was interrupted"));
        handoff->ran.wait_for(lock, kInterruptionCheck);
    }
    return handoff->failure.isNull() ? IoStatus::success() : IoStatus::failure(handoff->failure);
}

IoResult<UserDialogs::Answer> UiUtils::askAndWait(const UserDialogs::Message &message, NullParent nullParent)
{
    const bool mainWindowForNull = nullParent == NullParent::MainWindow;
    if (isGuiThread()) {
        // A copy, since the caller's message is const and the parent may have to be filled in.
        UserDialogs::Message shown = message;
        if (!shown.parent && mainWindowForNull)
            shown.parent = AppState::getDialogParent();
        return present(shown);
    }
    const std::function<QWidget *()> parent = followParent(message.parent);
    // On the heap because, after an interrupted wait, the queued task still writes its answer when
    // this call has long returned.
    auto answer = std::make_shared<UserDialogs::Answer>();
    const IoStatus waited = invokeAndWait([shown = message, parent, mainWindowForNull, answer]() mutable {
        // Replaces the copied raw pointer, which may point to a destroyed widget by now, before
        // anything uses it.
        shown.parent = parent();
        if (!shown.parent && mainWindowForNull)
            shown.parent = AppState::getDialogParent();
        *answer = present(shown);
    });
    if (!waited)
        return waited;
    // Needs no lock of its own: the task wrote the answer before it set done under the hand-off's
    // mutex, and this thread saw done under that same mutex.
    return *answer;
}

std::shared_ptr<UserDialogs> UiUtils::userDialogs()
{
    PresenterSlot &slot = presenterSlot();
    const std::lock_guard lock(slot.mutex);
    return slot.dialogs;
}

void UiUtils::setUserDialogs(std::shared_ptr<UserDialogs> dialogs)
{
    PresenterSlot &slot = presenterSlot();
    const std::lock_guard lock(slot.mutex);
    slot.dialogs = std::move(dialogs);
}

void UiUtils::setParentWatch(ParentWatch watch)
{
    PresenterSlot &slot = presenterSlot();
    const std::lock_guard lock(slot.mutex);
    slot.parentWatch = std::move(watch);
}

void UiUtils::showMessageLater(QWidget *parent, const QString &message, const QString &title, int messageKind)
{
    const std::function<QWidget *()> owner = followParent(parent);
    invokeLater(
        [owner, message, title, messageKind] { present(makeMessage(owner(), message, title, messageKind)); });
}

void UiUtils::showMessageLater(
    QWidget *parent, const QString &message, const QString &title, int messageKind, const QRect &screen)
{
    const std::function<QWidget *()> owner = followParent(parent);
    // The rectangle is captured by value along with the texts, as the caller's arguments are gone
    // when the queued task runs.
    invokeLater([owner, message, title, messageKind, screen] {
        UserDialogs::Message shown = makeMessage(owner(), message, title, messageKind);
        shown.screen = screen;
        present(shown);
    });
}

bool UiUtils::showMessageAndWait(QWidget *parent,
                                 const QString &message,
                                 const QString &title,
                                 int messageKind)
{
    if (isGuiThread()) {
        // The reply is dropped: true says that the call ran through, not which button was pressed.
        // An exception from the presenter reaches the caller here, whereas from another thread it
        // becomes a logged failure and false.
        present(makeMessage(parent, message, title, messageKind));
        return true;
    }
    const std::function<QWidget *()> owner = followParent(parent);
    const IoStatus waited = invokeAndWait(
        [owner, message, title, messageKind] { present(makeMessage(owner(), message, title, messageKind)); });
    if (!waited) {
        Console::log(kWaitFailed + waited.errorMessage());
        return false;
    }
    return true;
}

bool UiUtils::showMessageAndWait(
    QWidget *parent, const QString &message, const QString &title, int messageKind, bool throughWorker)
{
    // On the GUI thread a worker would wait for the very thread that waits for it.
    if (!throughWorker || isGuiThread())
        return showMessageAndWait(parent, message, title, messageKind);
    const std::function<QWidget *()> owner = followParent(parent);
    auto wait = std::make_shared<MessageWait>([owner, message, title, messageKind] {
        return showMessageAndWait(owner(), message, title, messageKind);
    });
    // From here two waits are nested: this thread waits for the worker, and the worker waits for
    // the GUI thread to close the message.
    wait->start();
    const QVariant shown = wait->get();
    // Null separates an interrupted wait, logged here, from a false result, which the inner
    // showMessageAndWait has already logged.
    if (shown.isNull()) {
        Console::log(kWaitFailed + QStringLiteral("the wait was interrupted"));
        return false;
    }
    return shown.toBool();
}

UiUtils::CheckBoxAnswer UiUtils::showMessageWithCheckBox(QWidget *parent,
                                                         const QString &message,
                                                         const QString &title,
                                                         int optionKind,
                                                         int messageKind,
                                                         const QIcon &icon,
                                                         const QStringList &buttonTexts,
                                                         int initialButton,
                                                         const QString &checkBoxCaption)
{
    const UserDialogs::Answer answer = Question(parent, title, message)
                                           .kind(messageKind)
                                           .options(optionKind)
                                           .icon(icon)
                                           .buttons(buttonTexts)
                                           .defaultButton(initialButton)
                                           .checkBox(checkBoxCaption)
                                           .answer();
    // Only the option and the tick are passed on; the rest of the answer is dropped.
    return {answer.option, answer.ticked};
}

int UiUtils::showNoRotationWarning(QWidget *parent,
                                   const QString &message,
                                   const QString &title,
                                   int optionKind,
                                   int messageKind,
                                   const QIcon &icon,
                                   const QStringList &buttonTexts,
                                   int initialButton)
{
    const CheckBoxAnswer answer = showMessageWithCheckBox(parent,
                                                          message,
                                                          title,
                                                          optionKind,
                                                          messageKind,
                                                          icon,
                                                          buttonTexts,
                                                          initialButton,
                                                          QStringLiteral("Don't show this message again"));
    // The tick alone decides, whichever option closed the dialog; an unticked box leaves the
    // setting as it was rather than turning it on.
    if (answer.ticked)
        MessageSwitches::setShowNoRotateWarning(false);
    return answer.option;
}

// The message kind comes before the option kind here, the reverse of showMessageWithCheckBox. Both
// are plain int, so the compiler does not notice a swap.
QString UiUtils::showGetInputText(QWidget *parent,
                                  const QString &prompt,
                                  const QString &title,
                                  int messageKind,
                                  int optionKind,
                                  const QIcon &icon,
                                  const QStringList &buttonTexts,
                                  int initialButton,
                                  const QString &initialText)
{
    return Question(parent, title, prompt)
        .kind(messageKind)
        .options(optionKind)
        .icon(icon)
        .buttons(buttonTexts)
        .defaultButton(initialButton)
        .field(initialText)
        .answer()
        .text;
}

void UiUtils::showNonModalMessage(QWidget *owner, const QString &message, const QString &title)
{
    const std::function<QWidget *()> window = followParent(owner);
    const auto show = [window, message, title] {
        // Built without makeMessage, so a null or vanished owner stays null and the main window
        // does not stand in.
        UserDialogs::Message note;
        note.parent = window();
        note.title = title;
        note.text = message;
        if (const std::shared_ptr<UserDialogs> dialogs = presenter())
            dialogs->showNonModal(note);
    };
    if (isGuiThread())
        show();
    else
        invokeLater(show);
}

QPoint UiUtils::getLocationRelativeTo(const QSize &size, const QRect &reference)
{
    // A size of 300 x 200 over a rectangle at (100, 50) measuring 800 x 600 gives left 100 + 400 -
    // 150 = 350 and top 50 + 300 - 100 = 250. With a width of 1200, left would be -100 and becomes
    // 0.
    const int left = int(reference.x() + reference.width() / 2.0 - size.width() / 2.0);
    const int top = int(reference.y() + reference.height() / 2.0 - size.height() / 2.0);
    return QPoint(std::max(0, left), std::max(0, top));
}

} // namespace orvella
