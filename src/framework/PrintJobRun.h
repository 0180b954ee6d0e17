#pragma once

#include "base/IoResult.h"
#include "base/Question.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QPrinter;

namespace orvella {

class Pageable;
class ProgressBarDialog;

// What a print job running on a worker thread does around its pages: it asks for the printer, shows
// the "Please Wait..." progress whose close box asks whether to cancel, prints, and tells how the
// print ended. Every window goes through the GUI thread.
//
// Threads: made on the GUI thread; the other calls come from the job's one worker thread. The
// parent is watched: once it is gone the main window stands in.
class PrintJobRun
{
public:
    struct Texts
    {
        QString documentName; // the printer's name of the job
        QString success;      // the "Success!" message
        QString errorIntro;   // the "Error Printing" message before the failure's text
        int cancelQuestionKind = UserDialogs::WARNING_MESSAGE; // of "Cancel Printing"
    };

    // A null parent stands for the main window.
    PrintJobRun(QWidget *parent, Texts texts);
    ~PrintJobRun();
    PrintJobRun(const PrintJobRun &) = delete;
    PrintJobRun &operator=(const PrintJobRun &) = delete;

    // Shows the question over the parent, on the GUI thread, and answers the reply.
    IoResult<UserDialogs::Answer> ask(Question question);
    // The print dialog for the printer; false when it was cancelled (or could not be shown).
    bool choosePrinter(QPrinter &printer);
    // The progress over the parent, modal when the parent is a dialog. Closing it (or Escape) asks
    // "Cancel Printing"; "Yes" calls cancel, on the GUI thread, while the progress is still there.
    // The print may end, and its job go, while the question is open: cancel holds the job itself
    // (BackgroundWorker::whileAlive).
    void showProgress(int maximum, std::function<void()> cancel);
    // Null until shown; its progress calls are accepted from any thread.
    ProgressBarDialog *progress() const { return m_progress.get(); }
    // Prints every page until cancelled answers true, closes the progress and, unless the job was
    // cancelled, shows "Success!" or "Error Printing" (the failure also goes to the log).
    void print(QPrinter &printer, const Pageable &document, const std::function<bool()> &cancelled);
    // Hides the progress for good (it goes with closeProgress); any thread.
    void hideProgress();
    void closeProgress();

private:
    void tellEnd(const IoStatus &printed);

    QPointer<QWidget> m_parent; // not owned; followed on the GUI thread only
    Texts m_texts;
    // Made and destroyed through the GUI thread; told from the job's thread.
    std::unique_ptr<ProgressBarDialog> m_progress;
};

} // namespace orvella
