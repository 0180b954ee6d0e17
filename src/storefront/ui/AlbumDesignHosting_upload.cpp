/*
 * Takes an album design from its set-up values to a running upload. uploadAlbum() refuses a blank
 * title, checkPhotographerStatus() looks up the storefront homepage name in the background, and
 * startUpload() makes the job and starts it on a HostingUploadRun worker. An UploadDisplay opens
 * the run's windows on the GUI thread, either queued or with the run waiting for them. The worker
 * holds the requests, the display and the upload by shared pointer, so they stay until the run
 * lets go of them.
 */
#include "storefront/ui/AlbumDesignHosting.h"

#include "account/ui/RegistrationManager.h"
#include "base/BackgroundCall.h"
#include "base/BackgroundWorker.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "framework/CloseToQuestion.h"
#include "framework/ThreadDialog.h"
#include "storefront/HostedAlbumUpload.h"
#include "storefront/WebAlbumPreferences.h"
#include "storefront/ui/WebAlbumManager.h"

#include <atomic>

namespace orvella {

namespace {

// Runs one upload on its own thread.
class HostingUploadRun final : public BackgroundWorker
{
public:
    HostingUploadRun(std::shared_ptr<HostedAlbumRequests> requests,
                     std::shared_ptr<HostedAlbumUpload::Display> display,
                     std::shared_ptr<HostedAlbumUpload> upload,
                     HostedAlbumUpload::Job job)
        : m_requests(std::move(requests))
        , m_display(std::move(display))
        , m_upload(std::move(upload))
        , m_job(std::move(job))
    {}

protected:
    // The result is empty because the upload reports its progress and outcome through the display.
    QVariant construct() override
    {
        m_upload->run(m_job);
        return {};
    }

private:
    // Kept alive for the run: the upload refers to both.
    std::shared_ptr<HostedAlbumRequests> m_requests;
    std::shared_ptr<HostedAlbumUpload::Display> m_display;
    // Declared after the two objects it refers to: members are destroyed in reverse order, so the
    // run lets go of the upload first.
    std::shared_ptr<HostedAlbumUpload> m_upload;
    HostedAlbumUpload::Job m_job;
};

} // namespace

// The run's windows: each call comes on the run's thread and is handed to the GUI thread, where
// it reaches the panel only while the panel lives.
class AlbumDesignHosting::UploadDisplay : public HostedAlbumUpload::Display
{
public:
    UploadDisplay(AlbumDesignHosting *panel, QWidget *mainWindow)
        : m_panel(panel)
        , m_mainWindow(mainWindow)
    {}
    // Takes down a progress window that is still up when the last owner lets go of the display.
    ~UploadDisplay() override { closeProgress(); }

    // Called after construction because the upload itself needs the display to be built.
    void setUpload(std::weak_ptr<HostedAlbumUpload> upload) { m_upload = std::move(upload); }

    void showUploadStarted() override
    {
        // The queued call captures this copy and not the display, which may be gone by the time
        // the GUI thread gets to it.
        const QPointer<AlbumDesignHosting> panel = m_panel;
        UiUtils::invokeLater([panel] {
            if (panel)
                panel->showUploadStarted();
        });
    }

    void showProgress(int maximum) override
    {
        // The run waits here, so m_dialog is set before the run goes on to report progress, and
        // capturing this is sound for the length of the call.
        UiUtils::invokeAndWait([this, maximum] {
            // Without a panel the main window's frame is used, and without either an empty
            // rectangle.
            const QRect bounds = m_panel ? m_panel->getMainComponentBounds()
                                         : (m_mainWindow ? m_mainWindow->frameGeometry() : QRect());
            auto *dialog = new ThreadDialog(m_mainWindow, 100, bounds, false);
            dialog->setObjectName(QStringLiteral("hostingProgress"));
            dialog->setStringPainted(true);
            dialog->setMaximum(maximum);
            dialog->setString(QStringLiteral("Connecting..."));
            dialog->setTitle(QStringLiteral("Uploading..."));
            // For a page at 200,150 of 600 by 500 the centre is 499,399, and the dialog is moved
            // to 337,349.
            const QPoint centre = bounds.center();
            dialog->move(centre.x() - 162, centre.y() - 50);
            // The close handler can fire at any time while the dialog exists, so it gets guarded
            // copies: one turns null with the dialog, the other does not keep a finished upload
            // alive.
            const QPointer<ThreadDialog> shown = dialog;
            const std::weak_ptr<HostedAlbumUpload> upload = m_upload;
            // Closing the progress hides it and asks, once the close is over, whether to cancel.
            dialog->installEventFilter(new CloseToQuestion(dialog, [shown, upload] {
                if (shown)
                    shown->hide();
                UiUtils::invokeLater([shown, upload] { askToCancel(shown, upload); });
            }));
            dialog->show();
            m_dialog = dialog;
        });
    }

    void setProgress(int value, const QString &text) override
    {
        if (ThreadDialog *dialog = m_dialog.load()) {
            dialog->setValue(value);
            dialog->setString(text);
        }
    }

    void setProgressText(const QString &text) override
    {
        if (ThreadDialog *dialog = m_dialog.load())
            dialog->setString(text);
    }

    void closeProgress() override
    {
        // The exchange hands the dialog to one caller only, so a close by the run followed by the
        // destructor's close disposes of it once.
        if (ThreadDialog *dialog = m_dialog.exchange(nullptr))
            dialog->dispose();
    }

    QList<int> choosePanoramas(const QList<std::shared_ptr<ImageData>> &images) override
    {
        QList<int> chosen;
        const QPointer<AlbumDesignHosting> panel = m_panel;
        // Capturing by reference works because the run is blocked until the choice is made. If the
        // panel is gone, the list stays empty.
        UiUtils::invokeAndWait([&] {
            if (panel)
                chosen = panel->getImgsThatAre2Pages(images);
        });
        return chosen;
    }

    void showUploadSuccess() override
    {
        const QPointer<AlbumDesignHosting> panel = m_panel;
        UiUtils::invokeLater([panel] {
            if (panel)
                panel->showUploadSuccess();
        });
    }

    void showConnectionError(const QString &description) override
    {
        const QPointer<AlbumDesignHosting> panel = m_panel;
        UiUtils::invokeLater([panel, description] {
            if (panel)
                panel->m_calls.showConnectionError(description);
        });
    }

private:
    // "Cancel Upload" stops the run after its current item; "Continue" shows the progress again,
    // so the question stays within reach while the run goes on.
    static void askToCancel(const QPointer<ThreadDialog> &dialog,
                            const std::weak_ptr<HostedAlbumUpload> &upload)
    {
        // The option is the index of the button: 0 cancels, 1 is "Continue" and the default. A
        // failed question counts as "Continue" too, so only an explicit choice stops the run.
        const IoResult<UserDialogs::Answer> answer
            = Question(dialog,
                       QStringLiteral("Cancel Upload?"),
                       QStringLiteral("<html><b>Do you want to cancel this upload?"))
                  .kind(UserDialogs::WARNING_MESSAGE)
                  .buttons({QStringLiteral("Cancel Upload"), QStringLiteral("Continue")})
                  .defaultButton(1)
                  .ask();
        if (answer && answer.value().option == 0) {
            // The lock fails once the upload has gone, and then there is nothing left to cancel.
            // The progress window stays hidden after this choice.
            if (const std::shared_ptr<HostedAlbumUpload> running = upload.lock())
                running->cancel();
            return;
        }
        if (dialog)
            dialog->show();
    }

    QPointer<AlbumDesignHosting> m_panel;
    QWidget *m_mainWindow;
    // Weak, so a question left open does not prolong the upload.
    std::weak_ptr<HostedAlbumUpload> m_upload;
    // Atomic because the GUI thread sets it in showProgress() while the run's thread reads it to
    // report progress.
    std::atomic<ThreadDialog *> m_dialog{nullptr};
};

void AlbumDesignHosting::uploadAlbum(bool reupload, const QString &name, const QString &type)
{
    const QString title = m_setup.title();
    // A title counts as blank if it holds nothing but characters up to the space, which takes in
    // tabs and control characters. Two spaces and an "A" stop at index 2 of 3 and pass; three
    // spaces reach 3 of 3 and are refused. The title itself is not trimmed here.
    qsizetype first = 0;
    while (first < title.size() && title.at(first).unicode() <= 0x20)
        ++first;
    if (first == title.size()) {
        m_calls.warn(QStringLiteral("Please enter a title for your album design."),
                     QStringLiteral("Enter Title"));
        return;
    }
    // The arguments are captured by value, since this method returns before the lookup has
    // answered.
    checkPhotographerStatus([this, reupload, name, type] { startUpload(reupload, name, type); });
}

// Calls start once the homepage question is settled. A known name is stored in the status page
// first; a failed lookup shows the connection error and then calls start as well. A null name
// means no homepage has been chosen, so the account dialog is opened and the name looked up a
// second time.
void AlbumDesignHosting::checkPhotographerStatus(std::function<void()> start)
{
    // The background task works on its own shared pointer and so does not touch the panel from its
    // thread.
    const std::shared_ptr<HostedAlbumRequests> requests = m_requests;
    BackgroundCall::start<IoResult<QString>>(
        this,
        [requests] { return requests->getHomepageName(); },
        [this, requests, start](IoResult<QString> name) {
            if (!name) {
                m_calls.showConnectionError(name.errorMessage());
                start();
                return;
            }
            if (!name.value().isNull()) {
                m_status.setHomepageName(name.value());
                start();
                return;
            }
            Question(
                m_currentPage,
                QStringLiteral("Setup Storefront Homepage"),
                QStringLiteral("<html>We have detected that you have not yet chosen a web <p>address for "
                               "your Orvella Storefront Homepage. Your <p>Storefront Homepage is where your "
                               "album designs will <p>be hosted so your customer can find them. Please use "
                               "<p>the following screen to setup your Storefront Homepage."))
                .kind(UserDialogs::INFORMATION_MESSAGE)
                .buttons({QStringLiteral("Continue")})
                .ask();
            m_manager.openAccountDialog(
                m_currentPage,
                QString::fromLatin1(RegistrationManager::PARTIAL_PROCESS_CHOOSE_STOREFRONT_HOMEPAGE));
            // The dialog may have been left without choosing an address, so the name is requested
            // again. If it is still null, start is not called and the upload ends here without a
            // further message.
            BackgroundCall::start<IoResult<QString>>(
                this,
                [requests] { return requests->getHomepageName(); },
                [this, start](IoResult<QString> again) {
                    if (!again) {
                        m_calls.showConnectionError(again.errorMessage());
                        start();
                    } else if (!again.value().isNull()) {
                        m_status.setHomepageName(again.value());
                        start();
                    }
                });
        });
}

void AlbumDesignHosting::startUpload(bool reupload, const QString &name, const QString &type)
{
    // The job is a value taken before the reset, so whatever the reset changes in the set-up
    // cannot alter what is uploaded.
    const HostedAlbumUpload::Job job = m_setup.job(reupload, name, type);
    resetComponetVals();

    auto display = std::make_shared<UploadDisplay>(this, m_mainWindow);
    auto upload = std::make_shared<HostedAlbumUpload>(
        *m_requests, *display, WebAlbumPreferences::getUserPassword(), m_smallSize);
    // Has to come before the run starts: until then the display's pointer is empty and "Cancel
    // Upload" would find no upload to cancel.
    display->setUpload(upload);
    std::make_shared<HostingUploadRun>(m_requests, display, upload, job)->start();
}

} // namespace orvella
