#pragma once

#include "base/WorkProgress.h"
#include "labupload/UploadSender.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace orvella {

// The small progress dialog of a lab upload; its window owns the upload's questions and messages.
using UploadProgress = WorkProgress;

// What the person sees of a lab upload: its progress dialog, the questions it asks (whether to go
// on without the Internet, whether to try an unreachable lab again, whether to cancel the order)
// and its closing messages. Every question and message is put to the GUI thread through UiUtils;
// the upload only waits for the answer.
//
// Threads: made on the GUI thread (the dialog is made there at once). askWhetherToCancel is called
// on the GUI thread and only queues its question; the other calls come on the upload's thread and
// return once the person has answered (a message that does not wait returns at once).
class UploadPresenter : public UploadSender::Display
{
public:
    // Makes the progress dialog over the owner (null: the main window), showing it, whose close box
    // does nothing but call closeRequested (on the GUI thread) until it is closed. The views register
    // theirs at the program's start-up, the tests a stand-in; none gives no dialog. Called on the GUI
    // thread.
    using ProgressMaker = std::function<std::unique_ptr<UploadProgress>(
        QWidget *owner, std::function<void()> closeRequested)>;
    static void setProgressMaker(ProgressMaker maker);

    // The progress dialog made over the parent window (not owned) with the maker, its bar at 100.
    UploadPresenter(QWidget *parentWindow, std::function<void()> closeRequested);
    // Reports to the progress given (may be null); its window owns the questions and messages.
    explicit UploadPresenter(std::unique_ptr<UploadProgress> progress);
    ~UploadPresenter() override;

    // Whether a message waits until the person closed it; false posts it and the upload goes on.
    void setMessagesWait(bool wait) { m_messagesWait = wait; }
    // The owner of the upload's questions and messages: the progress dialog's window, or none.
    QWidget *messageParent() const { return m_progressWindow; }

    void setProgressTitle(const QString &title) override;
    void setProgressMaximum(qint64 fileLength) override;
    void setProgressValue(int kilobytes) override;
    void setProgressString(const QString &text) override;
    // "Lab server offline"; a wait that fails cancels, since nobody can answer any more.
    bool tryAgainWhileLabOffline() override;

    // "Please connect to internet" until the Internet answers (true) or the person cancels.
    bool waitForInternet();
    // "Cancel Order", queued over the window the progress window stands over, so it stays when the
    // upload's end takes the progress away. answered gets true for "Yes", false for any other end.
    void askWhetherToCancel(std::function<void(bool cancel)> answered) const;
    void tellSuccess();
    void tellTerminated();
    void tellConnectionLost();
    // Disposes of the progress dialog; nothing is shown afterwards.
    void closeProgress();

    // Shows or posts the message over the progress window, as m_messagesWait says: the way an
    // uploader of its own protocol tells the person its own outcomes.
    void tell(const QString &text, const QString &title, int messageKind);

private:
    QWidget *m_parentWindow = nullptr; // not owned
    std::unique_ptr<UploadProgress> m_progress;
    QWidget *m_progressWindow = nullptr; // the progress dialog's window; not owned
    bool m_messagesWait = true;
};

} // namespace orvella
