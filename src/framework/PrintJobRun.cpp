/*
 * Lets a worker thread run a print with its windows on the GUI thread. Calls whose result the
 * worker needs block in invokeAndWait and may therefore capture locals by reference; the closing
 * messages are queued with invokeLater and carry copies, because the run may be gone when they
 * show. The usual path is choosePrinter, showProgress and print, which draws the pages on the
 * worker thread, queues the outcome and closes the progress.
 */
#include "framework/PrintJobRun.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "framework/CloseToQuestion.h"
#include "framework/Pageable.h"
#include "framework/PrintPreview.h"
#include "framework/ProgressBarDialog.h"

#include <QDialog>
#include <QPointer>
#include <QPrinter>

#include <algorithm>

namespace orvella {

namespace {

// "Cancel Printing" over the progress; "Yes" cancels while the progress is still there. The print
// may end while the question is open, and the run and its progress go with it: only what the
// call was given is used.
void askToCancelPrinting(const QPointer<QDialog> &progress, int kind, const std::function<void()> &cancel)
{
    const IoResult<UserDialogs::Answer> answer
        = Question(progress.data(),
                   QStringLiteral("Cancel Printing"),
                   QStringLiteral("<html><b>Do you want to cancel printing?"))
              .kind(kind)
              .buttons({QStringLiteral("Yes"), QStringLiteral("No")})
              .ask();
    // Without an answer the print simply goes on.
    if (!answer.ok()) {
        Console::log(QStringLiteral("COULD NOT WAIT ") + answer.errorMessage());
        return;
    }
    // Option 0 is "Yes", the first button in the list; "No" is 1 and changes nothing.
    if (answer.value().option == 0 && progress)
        cancel();
}

} // namespace

PrintJobRun::PrintJobRun(QWidget *parent, Texts texts)
    : m_parent(parent)
    , m_texts(std::move(texts))
{
}

PrintJobRun::~PrintJobRun() = default;

IoResult<UserDialogs::Answer> PrintJobRun::ask(Question question)
{
    IoResult<UserDialogs::Answer> answer = IoStatus::failure(QStringLiteral("The question was not asked."));
    // The parent is read inside the call, on the GUI thread, where widgets are destroyed, so it
    // cannot vanish between the read and its use.
    const IoStatus asked = UiUtils::invokeAndWait(
        [this, &question, &answer] { answer = question.over(m_parent.data()).ask(); });
    if (!asked)
        return asked;
    return answer;
}

bool PrintJobRun::choosePrinter(QPrinter &printer)
{
    printer.setDocName(m_texts.documentName);
    // Stays false if the call never reaches the GUI thread, so a dialog that could not be shown
    // counts as a cancelled one.
    bool confirmed = false;
    const IoStatus asked = UiUtils::invokeAndWait([this, &printer, &confirmed] {
        QWidget *parent = m_parent ? m_parent.data() : AppState::getDialogParent();
        confirmed = PrintPreview::runPrintDialog(printer, parent);
    });
    return asked && confirmed;
}

void PrintJobRun::showProgress(int maximum, std::function<void()> cancel)
{
    UiUtils::invokeAndWait([this, maximum, cancel = std::move(cancel)] {
        QWidget *owner = m_parent ? m_parent.data() : AppState::getDialogParent();
        QWidget *reference = owner ? owner->window() : nullptr;
        // The maximum is at least 1, so a job of 0 steps still gets a valid range. The last
        // argument makes the progress modal when its owner is itself a dialog.
        m_progress = std::make_unique<ProgressBarDialog>(owner, std::max(1, maximum),
                                                         reference ? reference->frameGeometry() : QRect(),
                                                         qobject_cast<QDialog *>(owner) != nullptr);
        m_progress->setTitle(QStringLiteral("Please Wait..."));
        m_progress->setStringPainted(true);
        // The event filter keeps this watched pointer and copies of the kind and cancel, not the
        // run, which may end while the question is open.
        const QPointer<QDialog> progress = m_progress->dialog();
        const int kind = m_texts.cancelQuestionKind;
        progress->installEventFilter(new CloseToQuestion(
            progress, [progress, kind, cancel] { askToCancelPrinting(progress, kind, cancel); }));
        m_progress->setVisible(true);
    });
}

void PrintJobRun::print(QPrinter &printer, const Pageable &document, const std::function<bool()> &cancelled)
{
    // A cancelled print also comes back as a success, so the status alone cannot tell the two
    // apart. That is why cancelled is asked again afterwards; a cancel during the last page
    // suppresses the message as well.
    const IoStatus printed = PrintPreview::printDocument(printer, document, cancelled);
    // The message is queued before the progress closes, so that it shows as soon as the progress
    // is gone.
    if (!cancelled())
        tellEnd(printed);
    closeProgress();
}

void PrintJobRun::tellEnd(const IoStatus &printed)
{
    const QString success = m_texts.success;
    if (printed) {
        // The parent and text are copied into the call, since it runs after tellEnd has returned.
        UiUtils::invokeLater([parent = m_parent, success] {
            UiUtils::showMessageLater(parent.data(), success, QStringLiteral("Success!"),
                                      UserDialogs::INFORMATION_MESSAGE);
        });
        return;
    }
    Console::log(QStringLiteral(" printer exceptoion ") + printed.errorMessage());
    // The message is shown as HTML, so the failure's text is escaped: a "<" in it becomes "&lt;"
    // and is not read as a tag. The log gets the plain text.
    const QString error = m_texts.errorIntro + printed.errorMessage().toHtmlEscaped();
    UiUtils::invokeLater([parent = m_parent, error] {
        UiUtils::showMessageLater(parent.data(), error, QStringLiteral("Error Printing"),
                                  UserDialogs::ERROR_MESSAGE);
    });
}

void PrintJobRun::hideProgress()
{
    // The object is kept, so a pointer taken from progress() stays valid until closeProgress.
    if (m_progress)
        m_progress->dispose();
}

void PrintJobRun::closeProgress()
{
    // Widgets must be destroyed on the GUI thread; since the worker waits, progress() is null once
    // this returns.
    UiUtils::invokeAndWait([this] { m_progress.reset(); });
}

} // namespace orvella
