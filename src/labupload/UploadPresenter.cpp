/*
 * Puts a lab upload in front of the person: a progress dialog that follows the sender, questions
 * whose answers steer it, and closing messages. A maker shared by the whole process builds the
 * dialog; each presenter made from it owns the dialog returned and keeps its window as the parent
 * of the messages and the waiting questions. The cancel question stands over the window beneath
 * instead. With no dialog, or after closeProgress, the progress calls do nothing and the messages
 * go out with a null parent.
 */
#include "labupload/UploadPresenter.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/Question.h"
#include "base/SystemUtils.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"

#include <mutex>

namespace orvella {

namespace {

// The mutex keeps a maker being replaced on one thread from being copied half-changed on another.
struct ProgressMakerSetting
{
    std::mutex mutex;
    UploadPresenter::ProgressMaker maker;
};

// A function-local static is built at its first use, so a registration made while other static
// objects are still being constructed finds it ready.
ProgressMakerSetting &progressMakerSetting()
{
    static ProgressMakerSetting setting;
    return setting;
}

} // namespace

void UploadPresenter::setProgressMaker(ProgressMaker maker)
{
    ProgressMakerSetting &setting = progressMakerSetting();
    const std::lock_guard lock(setting.mutex);
    setting.maker = std::move(maker);
}

UploadPresenter::UploadPresenter(QWidget *parentWindow, std::function<void()> closeRequested)
    : m_parentWindow(parentWindow)
{
    // The maker is copied under the lock but called after its release, so building a dialog holds
    // up no other thread, and a maker that itself called setProgressMaker would not deadlock.
    ProgressMaker maker;
    {
        ProgressMakerSetting &setting = progressMakerSetting();
        const std::lock_guard lock(setting.mutex);
        maker = setting.maker;
    }
    // Both progress pointers stay null here, which the other methods take as having no dialog.
    if (!maker)
        return;
    m_progress = maker(m_parentWindow, std::move(closeRequested));
    m_progressWindow = m_progress ? m_progress->window() : nullptr;
    if (m_progress)
        m_progress->setMaximum(100);
}

// m_parentWindow stays null on this path, so askWhetherToCancel falls back to the application's
// dialog parent, and the bar keeps whatever maximum it came with.
UploadPresenter::UploadPresenter(std::unique_ptr<UploadProgress> progress)
    : m_progress(std::move(progress))
{
    m_progressWindow = m_progress ? m_progress->window() : nullptr;
}

// Covers an upload that ends without closeProgress; after that call the pointer is null, so the
// dialog is not closed a second time.
UploadPresenter::~UploadPresenter()
{
    if (m_progress)
        m_progress->close();
}

void UploadPresenter::setProgressTitle(const QString &title)
{
    if (m_progress)
        m_progress->setTitle(title);
}

void UploadPresenter::setProgressMaximum(qint64 fileLength)
{
    // These are the thousand-byte units UploadSender::upload reports its values in: a file of
    // 2,500,000 bytes gives a maximum of 2500, which the last piece reaches exactly.
    if (m_progress)
        m_progress->setMaximum(int(fileLength / 1000));
}

void UploadPresenter::setProgressValue(int kilobytes)
{
    if (m_progress)
        m_progress->setValue(kilobytes);
}

void UploadPresenter::setProgressString(const QString &text)
{
    if (m_progress)
        m_progress->setString(text);
}

void UploadPresenter::closeProgress()
{
    if (m_progress) {
        m_progress->close();
        m_progress.reset();
    }
    // The window goes with the dialog just released, so the pointer must not outlive it.
    m_progressWindow = nullptr;
}

bool UploadPresenter::waitForInternet()
{
    const QString text = QStringLiteral(
        "<html>Please make sure you are connected to the internet and <p>then press the continue button. If "
        "you "
        "cannot connect <p>and wish to cancel creating and upload this order press <p>the \"Cancel\" button");
    return SystemUtils::waitForConnection(
        [] { return SystemUtils::checkInternetConnection(0); }, text, messageParent(), std::nullopt);
}

bool UploadPresenter::tryAgainWhileLabOffline()
{
    const IoResult<UserDialogs::Answer> answer
        = Question(messageParent(),
                   QStringLiteral("Lab server offline"),
                   QStringLiteral("<html>We could not create a connection with your labs server. <p>There "
                                  "are several reasons why this "
                                  "might "
                                  "happen but the <p>most likely reason is that your labs server is not "
                                  "<p>currently connected to the "
                                  "Internet. Please try again in <p>a few seconds. If this problem persists, "
                                  "please contact <p>your "
                                  "lab and "
                                  "make them aware of the problem. Press the <p>\"Cancel\" button to stop "
                                  "the process of creating and "
                                  "<p>uploading a lab order."))
              .kind(UserDialogs::WARNING_MESSAGE)
              .buttons({QStringLiteral("Cancel"), QStringLiteral("Try again")})
              .defaultButton(1)
              .ask();
    if (!answer) {
        // Nobody can answer any more: trying again would never end.
        Console::log(QStringLiteral(" COULD NOT WAIT! ") + answer.errorMessage());
        return false;
    }
    // Options follow the order of the button list: 0 is Cancel and 1 is Try again. On false,
    // UploadSender::getLabConnection sets its cancel flag and the whole upload ends.
    return answer.value().option != 0;
}

void UploadPresenter::askWhetherToCancel(std::function<void(bool cancel)> answered) const
{
    const Question question
        = Question(m_parentWindow ? m_parentWindow : AppState::getDialogParent(),
                   QStringLiteral("Cancel Order"),
                   QStringLiteral("<html><b>Do you want to cancel this order?</b><p>Pressing Yes will "
                                  "cancel the order, and pressing <p>No "
                                  "will continue creating the order."))
              .kind(UserDialogs::QUESTION_MESSAGE)
              .buttons({QStringLiteral("Yes"), QStringLiteral("No")})
              .defaultButton(1);
    // The lambda holds its own copies of the question and the callback and does not capture this,
    // so the presenter may already be gone when it runs. Whatever the callback refers to must
    // still exist then.
    UiUtils::invokeLater([question, answered = std::move(answered)] {
        const IoResult<UserDialogs::Answer> answer = question.ask();
        if (!answer)
            Console::log(QStringLiteral("COULD NOT WAIT ") + answer.errorMessage());
        // Runs after a failed question too; the short circuit then gives false, so only option 0,
        // Yes, cancels the order.
        answered(answer && answer.value().option == 0);
    });
}

// The closing messages below all pass through here, so setMessagesWait decides for them as well.
void UploadPresenter::tell(const QString &text, const QString &title, int messageKind)
{
    if (m_messagesWait)
        UiUtils::showMessageAndWait(messageParent(), text, title, messageKind);
    else
        UiUtils::showMessageLater(messageParent(), text, title, messageKind);
}

void UploadPresenter::tellSuccess()
{
    tell(QStringLiteral("Upload Completed Successfully!"),
         QStringLiteral("Upload Successful"),
         UserDialogs::INFORMATION_MESSAGE);
}

void UploadPresenter::tellTerminated()
{
    tell(QStringLiteral("Your upload was terminated."),
         QStringLiteral("Upload Terminated"),
         UserDialogs::INFORMATION_MESSAGE);
}

void UploadPresenter::tellConnectionLost()
{
    tell(QStringLiteral(
             "<html>The connection to the lab was lost. This could <p>be caused by network problems or by "
             "your lab taking it's <p>server off-line. Please try again in a couple of minutes. <p>If this "
             "problem persists please contact your lab."),
         QStringLiteral("Connection lost"),
         UserDialogs::ERROR_MESSAGE);
}

} // namespace orvella
