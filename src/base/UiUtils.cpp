#include "base/UiUtils.h"

#include "base/AppState.h"
#include "framework/TableLayout.h"
#include "base/BackgroundWorker.h"
#include "framework/GlobalHotkeyManager.h"
#include "framework/QtUserDialogs.h"
#include "base/Console.h"
#include "base/settings/SystemPreferences.h"
#include "base/UserDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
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
    try {
        task();
        return QString();
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("an error of an unknown kind");
    }
}

struct PresenterSlot
{
    std::mutex mutex;
    std::shared_ptr<UserDialogs> dialogs;
};

PresenterSlot &presenterSlot()
{
    static PresenterSlot slot;
    return slot;
}

// A hand-off to the GUI thread that the waiting thread and the posted task share.
struct Handoff
{
    std::mutex mutex;
    std::condition_variable ran;
    bool done = false;
    QString failure;
};

UserDialogs::Message makeMessage(QWidget *parent, const QString &text, const QString &title, int messageKind)
{
    UserDialogs::Message message;
    message.parent = parent ? parent : AppState::getDialogParent();
    message.title = title;
    message.text = text;
    message.messageKind = messageKind;
    return message;
}

// GUI thread.
UserDialogs::Answer present(const UserDialogs::Message &message)
{
    const std::shared_ptr<UserDialogs> dialogs = UiUtils::userDialogs();
    return dialogs->showModal(message);
}

// Shows the message on the GUI thread, from whichever thread asks; a failed wait is logged and
// answers as a closed dialog.
UserDialogs::Answer ask(const UserDialogs::Message &message)
{
    IoResult<UserDialogs::Answer> answer = UiUtils::askAndWait(message);
    if (!answer) {
        Console::log(kWaitFailed + answer.errorMessage());
        return UserDialogs::Answer();
    }
    return answer.value();
}

// GUI thread.
QDialog *makePleaseWaitDialog(QWidget *owner)
{
    auto *dialog = new QDialog(owner && owner->isWindow() ? owner : nullptr);
    dialog->setWindowTitle(QStringLiteral("Updating"));
    dialog->setModal(false);
    auto *layout = new TableLayout({TableLayout::FILL}, {TableLayout::FILL}, dialog);
    layout->addWidget(new QLabel(QStringLiteral("<html><font size=4><b><align=center>Please Wait...")),
                      QStringLiteral("0,0,c,c"));
    dialog->setFixedSize(SystemPreferences::isMac() ? 250 : 175, 50);
    return dialog;
}

// The wait of showMessageAndWait, run on a thread of its own.
class MessageWait final : public BackgroundWorker
{
public:
    explicit MessageWait(std::function<bool()> wait)
        : m_wait(std::move(wait))
    {}

protected:
    QVariant construct() override { return m_wait(); }

private:
    std::function<bool()> m_wait;
};

} // namespace

bool UiUtils::isGuiThread()
{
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
    if (isGuiThread()) {
        const QString failure = runCatching(task);
        return failure.isNull() ? IoStatus::success() : IoStatus::failure(failure);
    }

    auto handoff = std::make_shared<Handoff>();
    QMetaObject::invokeMethod(
        application,
        [handoff, task] {
            const QString failure = runCatching(task);
            {
                const std::lock_guard lock(handoff->mutex);
                handoff->done = true;
                handoff->failure = failure;
            }
            handoff->ran.notify_all();
        },
        Qt::QueuedConnection);

    QThread *caller = QThread::currentThread();
    std::unique_lock lock(handoff->mutex);
    while (!handoff->done) {
        if (caller->isInterruptionRequested())
            return IoStatus::failure(QStringLiteral("the wait was interrupted"));
        handoff->ran.wait_for(lock, kInterruptionCheck);
    }
    return handoff->failure.isNull() ? IoStatus::success() : IoStatus::failure(handoff->failure);
}

IoResult<UserDialogs::Answer> UiUtils::askAndWait(const UserDialogs::Message &message)
{
    if (isGuiThread()) {
        UserDialogs::Message shown = message;
        if (!shown.parent)
            shown.parent = AppState::getDialogParent();
        return present(shown);
    }
    const QPointer<QWidget> parent = message.parent;
    const bool hadParent = message.parent != nullptr;
    auto answer = std::make_shared<UserDialogs::Answer>();
    const IoStatus waited = invokeAndWait([shown = message, parent, hadParent, answer]() mutable {
        shown.parent = hadParent && parent ? parent.data() : AppState::getDialogParent();
        *answer = present(shown);
    });
    if (!waited)
        return waited;
    return *answer;
}

std::shared_ptr<UserDialogs> UiUtils::userDialogs()
{
    PresenterSlot &slot = presenterSlot();
    const std::lock_guard lock(slot.mutex);
    if (!slot.dialogs)
        slot.dialogs = std::make_shared<QtUserDialogs>();
    return slot.dialogs;
}

void UiUtils::setUserDialogs(std::shared_ptr<UserDialogs> dialogs)
{
    PresenterSlot &slot = presenterSlot();
    const std::lock_guard lock(slot.mutex);
    slot.dialogs = std::move(dialogs);
}

void UiUtils::showMessageLater(QWidget *parent, const QString &message, const QString &title, int messageKind)
{
    const QPointer<QWidget> owner = parent;
    invokeLater(
        [owner, message, title, messageKind] { present(makeMessage(owner, message, title, messageKind)); });
}

void UiUtils::showMessageLater(
    QWidget *parent, const QString &message, const QString &title, int messageKind, const QRect &screen)
{
    const QPointer<QWidget> owner = parent;
    invokeLater([owner, message, title, messageKind, screen] {
        UserDialogs::Message shown = makeMessage(owner, message, title, messageKind);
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
        present(makeMessage(parent, message, title, messageKind));
        return true;
    }
    const QPointer<QWidget> owner = parent;
    const IoStatus waited = invokeAndWait(
        [owner, message, title, messageKind] { present(makeMessage(owner, message, title, messageKind)); });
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
    const QPointer<QWidget> owner = parent;
    auto wait = std::make_shared<MessageWait>([owner, message, title, messageKind] {
        return showMessageAndWait(owner, message, title, messageKind);
    });
    wait->start();
    const QVariant shown = wait->get();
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
    UserDialogs::Message question = makeMessage(parent, message, title, messageKind);
    question.optionKind = optionKind;
    question.icon = icon;
    question.buttonTexts = buttonTexts;
    question.initialButton = initialButton;
    question.checkBoxCaption = checkBoxCaption.isNull() ? QString("") : checkBoxCaption;
    const UserDialogs::Answer answer = ask(question);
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
    if (answer.ticked)
        SystemPreferences::setShowNoRotateWarning(false);
    return answer.option;
}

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
    UserDialogs::Message question = makeMessage(parent, prompt, title, messageKind);
    question.optionKind = optionKind;
    question.icon = icon;
    question.buttonTexts = buttonTexts;
    question.initialButton = initialButton;
    question.inputText = initialText.isNull() ? QString("") : initialText;
    return ask(question).text;
}

void UiUtils::showNonModalMessage(QWidget *owner, const QString &message, const QString &title)
{
    const QPointer<QWidget> window = owner;
    const auto show = [window, message, title] {
        UserDialogs::Message note;
        note.parent = window;
        note.title = title;
        note.text = message;
        UiUtils::userDialogs()->showNonModal(note);
    };
    if (isGuiThread())
        show();
    else
        invokeLater(show);
}

QDialog *UiUtils::buildPleaseWaitDialog(QWidget *owner)
{
    if (isGuiThread())
        return makePleaseWaitDialog(owner);
    // Shared with the posted task, which may still run after a failed wait: it then builds nothing.
    struct Build
    {
        std::mutex mutex;
        bool abandoned = false;
        QDialog *dialog = nullptr;
    };
    auto build = std::make_shared<Build>();
    const QPointer<QWidget> window = owner;
    const IoStatus built = invokeAndWait([build, window] {
        const std::lock_guard lock(build->mutex);
        if (!build->abandoned)
            build->dialog = makePleaseWaitDialog(window);
    });
    const std::lock_guard lock(build->mutex);
    if (!built) {
        build->abandoned = true;
        if (build->dialog)
            build->dialog->deleteLater();
        return nullptr;
    }
    return build->dialog;
}

void UiUtils::addEscCloseListener(QDialog *dialog)
{
    GlobalHotkeyManager &manager = GlobalHotkeyManager::getInstance();
    const QString name = QLatin1String(GlobalHotkeyManager::CLOSE_WINDOW);
    manager.getInputMap(dialog)->insert(KeyStroke::pressed(Qt::Key_Escape), name);
    const QPointer<QDialog> target = dialog;
    manager.getActionMap(dialog)->insert(name, HotKeyAction::create([target](const HotKeyAction::Event &) {
                                             if (target)
                                                 target->close();
                                         }));
}

bool UiUtils::enableEntireComponent(QWidget *container, bool enabled)
{
    for (QObject *child : container->children()) {
        if (!child->isWidgetType())
            continue;
        auto *widget = static_cast<QWidget *>(child);
        if (!widget->isWindow())
            enableEntireComponent(widget, enabled);
    }
    container->setEnabled(enabled);
    return true;
}

bool UiUtils::componentOrChildHasFocus(const QWidget *component)
{
    if (component->hasFocus())
        return true;
    const QWidget *focus = QApplication::focusWidget();
    return focus && component->isAncestorOf(focus);
}

QPoint UiUtils::getLocationRelativeTo(const QSize &size, const QRect &reference)
{
    const int left = int(reference.x() + reference.width() / 2.0 - size.width() / 2.0);
    const int top = int(reference.y() + reference.height() / 2.0 - size.height() / 2.0);
    return QPoint(std::max(0, left), std::max(0, top));
}

QPoint UiUtils::getLocationRelativeTo(const QWidget *toPlace, const QWidget *reference)
{
    return getLocationRelativeTo(toPlace->frameGeometry().size(), reference->frameGeometry());
}

void UiUtils::setDimensionToPercentageOfScreen(QWidget *window, double fraction)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const int width = int(std::floor(area.width() * fraction + 0.5));
    const int height = int(std::floor(area.height() * fraction + 0.5));
    const int dx = std::max(0, int(area.width() / 2.0 - width / 2.0));
    const int dy = std::max(0, int(area.height() / 2.0 - height / 2.0));
    window->resize(width, height);
    window->move(area.x() + dx, area.y() + dy);
}

} // namespace orvella
