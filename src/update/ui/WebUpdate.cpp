/*
 * Takes an update from the check through the offer to the installation and the restart. The
 * automatic, manual and forced first-run entries share one checker and one install step; they
 * differ in the flags they set on the checker and in the dialogs they show. Downloading and
 * replacing run in WebUpdateTask workers, while dialog work is handed to the GUI thread. Each task
 * started here captures a shared pointer to the run, which keeps the run alive between steps.
 * Closing or cancelling the dialog clears messagesShown, which later steps read in order to end
 * quietly.
 */
#include "update/ui/WebUpdate.h"

#include "base/AppState.h"
#include "base/BackgroundWorker.h"
#include "base/Console.h"
#include "base/ProgressReceiver.h"
#include "base/Question.h"
#include "base/SystemUtils.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/PreferencesFile.h"
#include "base/settings/ServiceAddresses.h"
#include "base/settings/SystemPlatform.h"
#include "framework/CloseSynchronizer.h"
#include "framework/OpenLab.h"
#include "framework/ProjectSession.h"
#include "framework/ThreadDialogWithMessage.h"
#include "framework/ThreadSafeProgressBar.h"
#include "framework/WindowScreens.h"
#include "lab/OrvelLab.h"
#include "update/FileReplacement.h"
#include "update/MaskFileUpdateCompare.h"
#include "update/RestartProgram.h"
#include "update/TemplateUpdateCompare.h"
#include "update/ui/ConnectingDialog.h"
#include "update/ui/WebUpdateOffer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QThread>

#include <climits>

namespace orvella {

namespace {

// One step of an update run on a thread of its own.
class WebUpdateTask final : public BackgroundWorker
{
public:
    explicit WebUpdateTask(std::function<void()> body)
        : m_body(std::move(body))
    {
    }

    static void start(int priority, std::function<void()> body)
    {
        auto task = std::make_shared<WebUpdateTask>(std::move(body));
        // A priority of 0 means that none is set and the worker keeps its default.
        if (priority > 0)
            task->setPriority(priority);
        // The base class must be named here, because the static start of this class hides the
        // inherited one.
        task->BackgroundWorker::start();
    }

protected:
    QVariant construct() override
    {
        m_body();
        return QVariant();
    }

private:
    // Holds whatever the step captured, usually the shared run, for as long as the task exists.
    std::function<void()> m_body;
};

// A download's progress on the bar, whose range is an int: large files count in kibibytes.
class WebUpdateBarProgress final : public ProgressReceiver
{
public:
    explicit WebUpdateBarProgress(QPointer<ThreadSafeProgressBar> bar)
        : m_bar(std::move(bar))
    {
    }
    void configProgressTick(qint64 maximum) override
    {
        // A maximum of 3 GiB, 3,221,225,472 bytes, does not fit an int; shifted by 10 it becomes
        // 3,145,728. Smaller files keep a shift of 0 and count in bytes. A negative maximum is
        // passed on as 0.
        m_shift = maximum > INT_MAX ? 10 : 0;
        if (m_bar)
            m_bar->setProgressMaximum(maximum < 0 ? 0 : int(maximum >> m_shift));
    }
    void updateProgressTick(qint64 value) override
    {
        // Uses the shift chosen for the maximum, so value and range stay in the same unit;
        // configProgressTick therefore has to come first for each file.
        if (m_bar)
            m_bar->setProgressValue(int(value >> m_shift));
    }
    void updateProgressText(const QString &text) override
    {
        if (m_bar)
            m_bar->setProgressText(text);
    }

private:
    // Read on the install thread; the bar's calls are thread-safe and the dialog outlives the run.
    QPointer<ThreadSafeProgressBar> m_bar;
    int m_shift = 0;
};

// "Updating..." cannot be closed: a close by its frame warns instead.
class WebUpdateCloseRefusal final : public QObject
{
public:
    // The dialog becomes the parent and deletes the filter with itself, so whoever creates one
    // need not keep the pointer.
    explicit WebUpdateCloseRefusal(QWidget *dialog)
        : QObject(dialog)
        , m_dialog(dialog)
    {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_dialog && event->type() == QEvent::Close) {
            // Ignoring the event tells Qt that the close was refused, and returning true below
            // keeps it from reaching the dialog. Only close events are caught, so closeProgress
            // can still hide the dialog.
            event->ignore();
            UiUtils::showMessageLater(
                m_dialog,
                QStringLiteral("<html>You cannot exit out of the first-time update process. <p>Please allow the "
                               "program to update its files to ensure you <p>are using the most recent version "
                               "of the software."),
                QStringLiteral("Warning"),
                UserDialogs::WARNING_MESSAGE);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_dialog; // not owned: the filter is its child
};

// The text has to begin with "D": install cuts that first letter off for a forced update and puts
// "The d" in its place.
const QString kSuccessText = QStringLiteral(
    "Download of the new files was Successful! <p>Orvella will now close and update the existing system files. "
    "<p>Once the update is complete, the program will be restarted automatically.");

} // namespace

WebUpdate::WebUpdate(QWidget *mainWindow, bool startedWithoutLab)
    : m_mainWindow(mainWindow)
    , m_startedWithoutLab(startedWithoutLab)
    , m_checker(startedWithoutLab)
{
}

std::shared_ptr<WebUpdate> WebUpdate::create(QWidget *mainWindow, bool startedWithoutLab)
{
    // The run must be owned by a shared pointer from the start, because later steps call
    // shared_from_this and weak_from_this.
    return std::shared_ptr<WebUpdate>(new WebUpdate(mainWindow, startedWithoutLab));
}

void WebUpdate::runAutoUpdate(QWidget *mainWindow, const std::shared_ptr<OpenLab> &lab)
{
    // No lab object at all counts the same as a missing lab.
    const std::shared_ptr<WebUpdate> run = create(mainWindow, lab ? lab->labIsMissing() : true);
    WebUpdateTask::start(1, [run] { run->autoRun(); });
}

void WebUpdate::runManualUpdate()
{
    // The captured pointer lets the caller drop its own reference while the run goes on.
    WebUpdateTask::start(0, [run = shared_from_this()] { run->manualRun(); });
}

void WebUpdate::silentAlbumUpdate()
{
    if (AppState::getLabID().isNull())
        return;
    QList<UpdateFile> albums;
    m_checker.checkForAlbumUpdates(albums, nullptr);
    // Only album packs may be installed without asking, so entries for any other location are
    // dropped.
    albums.removeIf([](const UpdateFile &file) { return file.fileLocation != QLatin1String("album-co-dir"); });
    // This installer is a temporary apart from m_installer, so the dialogs' cancel does not reach
    // it. It works on the calling thread, reports no progress, and its outcome is not looked at.
    if (!albums.isEmpty())
        UpdateInstaller(m_startedWithoutLab, nullptr).install(albums);
}

void WebUpdate::autoRun()
{
    silentAlbumUpdate();
    const UpdateChecker::Check check = m_checker.checkForUpdates();
    // A result marked notFound is not logged as an error.
    if (!check.error.isNull() && !check.notFound)
        Console::log(QStringLiteral("COULD NOT RUN UPDATE ") + check.error);
    // A list with a version that is not a number ends the run before the offer.
    const bool programUpdate = !check.files.isEmpty();
    // Both comparisons must agree before an offer is made. When the first returns false, the
    // second does not run.
    if (!TemplateUpdateCompare().run(programUpdate) || !MaskFileUpdateCompare().run(programUpdate))
        return;
    if (programUpdate)
        showUpdateMessage(check.files);
}

void WebUpdate::manualRun()
{
    // Set before any other step, since showUpdateMessage reads it to decide whether to wait for
    // the main window.
    m_checker.manual.store(true);
    const auto testConnection = [this] {
        UiUtils::invokeAndWait([this] {
            if (m_mainWindow)
                m_mainWindow->setCursor(Qt::WaitCursor);
        });
        // The check itself stays on this worker; only the two cursor changes go to the GUI thread,
        // so the window is not blocked while the network is tried.
        const bool connected = SystemUtils::checkInternetConnection();
        UiUtils::invokeAndWait([this] {
            if (m_mainWindow)
                m_mainWindow->unsetCursor();
        });
        return connected;
    };
    // Repeats until a connection is found or the person gives up; each "OK" leads to a new test.
    while (!testConnection()) {
        const IoResult<UserDialogs::Answer> answer
            = Question(
                  m_mainWindow,
                  QStringLiteral("Connect to Internet"),
                  QStringLiteral(
                      "<html>Please make sure you are connected to the Internet and <p>then press "
                      "\"OK\".<p><p>If you feel that you have received this message in error please <p>check "
                      "to see if your firewall is blocking the connection, then <p>restart the program."))
                  .kind(UserDialogs::WARNING_MESSAGE)
                  .buttons({QStringLiteral("Cancel"), QStringLiteral("OK")})
                  .defaultButton(1)
                  .ask();
        // Option 0 is "Cancel", the first entry of the button list. A question that yields no
        // answer ends the run as well, otherwise the loop would go on asking.
        if (!answer || answer->option == 0)
            return;
    }

    UiUtils::invokeAndWait([this] {
        setupDialog(false);
        m_connecting->addRow(new QLabel(QStringLiteral("<html><font size=+1>  Checking for updates. Please wait...")));
        m_connecting->show();
    });
    const UpdateChecker::Check check = m_checker.checkForUpdates();
    UiUtils::invokeAndWait([this] {
        if (m_connecting) {
            // Hiding does not run the dialog's close callback, so the normal end of a check is not
            // taken for a cancel.
            m_connecting->hide();
            m_connecting->deleteLater();
        }
    });

    // The person closed the dialog during the check. The callback has already reported the
    // incomplete update, so neither a result nor an error is shown on top of it.
    if (!m_checker.messagesShown.load())
        return;
    if (!check.error.isNull() && !check.notFound) {
        // Permissions are no reason when the service never answered.
        const QString reason
            = check.unreachable
                  ? QStringLiteral("<html>PLEASE NOTE: The update service could not be reached. Please make sure you "
                                   "are connected <p>to the Internet, then try again later. If this problem persists, "
                                   "please report the <p>following error to Orvella :<p><p>")
                  : QStringLiteral("<html>PLEASE NOTE: There was an error when checking for updates. Please make sure "
                                   "you are logged <p>into this computer as a user who has permissions to modify "
                                   "program files (the computer's <p>administrator). If this problem persists, please "
                                   "report the following error to Orvella :<p><p>");
        // The error goes into an HTML message, so it is escaped to keep its characters from being
        // read as markup.
        UiUtils::showMessageLater(m_mainWindow,
                                  reason + check.error.toHtmlEscaped(),
                                  QStringLiteral("Error Checking For Updates"),
                                  UserDialogs::WARNING_MESSAGE);
        return;
    }
    if (!check.files.isEmpty())
        showUpdateMessage(check.files);
    else
        UiUtils::showMessageLater(m_mainWindow,
                                  QStringLiteral("<html>No update necessary. You have the most current version!"),
                                  QStringLiteral("No update necessary"),
                                  UserDialogs::INFORMATION_MESSAGE);
}

void WebUpdate::setupDialog(bool modal)
{
    // The manual check and the installation each set up a dialog of their own, so one left from an
    // earlier step is released first.
    if (m_connecting)
        m_connecting->deleteLater();
    // The dialog may outlive the run; a close then has nothing left to end.
    m_connecting = new ConnectingDialog(m_mainWindow, modal, [weakRun = weak_from_this()] {
        const std::shared_ptr<WebUpdate> run = weakRun.lock();
        if (!run)
            return;
        // The flag is cleared before anything is cancelled, so a worker that stops because of the
        // cancel already finds that it must stay quiet. During the check there is no installer
        // yet, hence the test below.
        run->m_checker.messagesShown.store(false);
        run->m_checker.cancelled.store(true);
        if (run->m_installer)
            run->m_installer->cancel();
        run->notUpdated();
    });
}

void WebUpdate::showUpdateMessage(const QList<UpdateFile> &list)
{
    // The wait below may last as long as the main window stays hidden, so it needs a worker of its
    // own and must not run on the GUI thread.
    WebUpdateTask::start(0, [run = shared_from_this(), list] {
        if (!run->m_checker.manual.load()) {
            bool shown = false;
            while (!shown) {
                // Visibility is asked on the GUI thread, once a second. A main window that has
                // gone also ends the wait, and the step after it then offers nothing.
                UiUtils::invokeAndWait([&] { shown = !run->m_mainWindow || run->m_mainWindow->isVisible(); });
                if (!shown)
                    QThread::msleep(1000);
            }
        }
        UiUtils::invokeLater([run, list] {
            // A program whose window has gone is ending: nothing is offered any more.
            if (!run->m_mainWindow)
                return;
            auto *offer = new WebUpdateOffer(run->m_mainWindow,
                                             run->m_checker.getUrgency(),
                                             run->m_checker.getDescription(),
                                             run->m_checker.getDownloadSizeText(),
                                             [run, list] { run->startInstall(list); });
            offer->setAttribute(Qt::WA_DeleteOnClose);
            offer->show();
        });
    });
}

void WebUpdate::notUpdated()
{
    UiUtils::showMessageLater(m_mainWindow,
                              QStringLiteral("<html>Update incomplete."),
                              QStringLiteral("Update terminated"),
                              UserDialogs::WARNING_MESSAGE);
    // Queued with a shared pointer, because the run could otherwise end before the GUI thread gets
    // to it.
    UiUtils::invokeLater([run = shared_from_this()] {
        if (run->m_connecting)
            run->m_connecting->hide();
    });
}

void WebUpdate::startInstall(const QList<UpdateFile> &list)
{
    setupDialog(true);
    auto *bar = new ThreadSafeProgressBar(100);
    bar->setProgressTextPainted(true);
    m_connecting->addRow(bar);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    m_connecting->addRow(cancel);
    m_progress = std::make_unique<WebUpdateBarProgress>(bar);
    // The installer keeps only a bare pointer to the progress, so m_progress is made first and has
    // to stay in place while the installer works.
    m_installer = std::make_shared<UpdateInstaller>(m_startedWithoutLab, m_progress.get());
    QObject::connect(cancel, &QPushButton::clicked, m_connecting, [run = shared_from_this()] {
        // Cleared first, as in the close callback: install reads it once the cancelled installer
        // returns and then skips its success and error messages.
        run->m_checker.messagesShown.store(false);
        run->notUpdated();
        run->m_installer->cancel();
    });
    // Started only after the installer is set, because install uses m_installer straight away.
    WebUpdateTask::start(10, [run = shared_from_this(), list] { run->install(list); });
    m_connecting->show();
}

void WebUpdate::forceUpdate(const QList<UpdateFile> &list)
{
    m_checker.forced.store(true);
    // Without a main window the rectangle is null, and the dialog is then placed around that
    // rectangle's centre.
    const QRect reference = m_mainWindow ? m_mainWindow->frameGeometry() : QRect();
    m_forcedDialog = new ThreadDialogWithMessage(
        m_mainWindow,
        reference,
        false,
        SystemPlatform::isMac() ? 480 : FORCED_WIDTH,
        FORCED_HEIGHT,
        QStringLiteral("Updating..."),
        QStringLiteral("<html>Your software is now being updated with the latest features and <p>enhancements from "
                       "Orvella. For more details on all Orvella <p>products and services, including our popular "
                       "online storefronts, <p>visit us at ")
            + ServiceAddresses::getMakerSiteAddress().toHtmlEscaped()
            + QStringLiteral(". <p><p>Your program will restart itself automatically upon completion of <p>this "
                             "update. Thank you for choosing Orvella."));
    m_forcedDialog->move(reference.center() - QPoint(m_forcedDialog->width() / 2, m_forcedDialog->height() / 2));
    m_forcedDialog->setStringPainted(true);
    // The text's own line breaks are set for this width at a smaller type than the dialogs' own.
    if (QLabel *text = m_forcedDialog->messageLabel()) {
        QFont small = text->font();
        small.setPointSizeF(small.pointSizeF() * 0.8);
        text->setFont(small);
    }
    // No pointer is kept: the filter lives and dies as the dialog's child.
    new WebUpdateCloseRefusal(m_forcedDialog);
    m_progress = std::make_unique<WebUpdateBarProgress>(m_forcedDialog->progressBar());
    m_installer = std::make_shared<UpdateInstaller>(m_startedWithoutLab, m_progress.get());
    WebUpdateTask::start(10, [run = shared_from_this(), list] { run->install(list); });
    m_forcedDialog->show();
}

void WebUpdate::closeProgress()
{
    // Waits for the GUI thread, so the progress dialog is hidden before install shows its
    // messages. An ordinary run uses m_connecting and a forced one m_forcedDialog, hence both
    // tests.
    UiUtils::invokeAndWait([this] {
        if (m_connecting)
            m_connecting->hide();
        if (m_forcedDialog)
            m_forcedDialog->hide();
    });
}

void WebUpdate::install(const QList<UpdateFile> &list)
{
    const bool forced = m_checker.forced.load();
    const UpdateInstaller::Outcome outcome = m_installer->install(list);
    closeProgress();
    // Read after the installer returns, so a cancel made during the download counts.
    const bool shown = m_checker.messagesShown.load();
    const UpdateInstaller::Table replacements = m_installer->replacementTable();
    // For a forced update, mid(1) leaves "ownload of the new files...", which joins to "<html>The
    // download of the new files...".
    const QString success = forced ? QStringLiteral("<html>The d") + kSuccessText.mid(1)
                                   : QStringLiteral("<html>") + kSuccessText;
    // Saved to the preferences at once, because on the replacement path the program exits right
    // afterwards.
    const auto markDone = [] {
        ServiceAddresses::setHasUserRunForcedHotFix(true);
        PreferencesFile::saveSystemPreferences();
    };

    // Catalogues and archives are already in place by now, while the replacement table holds files
    // still to be swapped. Any of the three leads to the message, the replacement and the restart.
    if ((outcome.archiveUnpacked || outcome.catalogueInstalled || !replacements.isEmpty()) && shown) {
        UiUtils::showMessageAndWait(m_mainWindow, success, QStringLiteral("Download Complete!"), UserDialogs::INFORMATION_MESSAGE);
        // The window is hidden, and the wait makes sure of it, before the program's own files are
        // exchanged.
        UiUtils::invokeAndWait([this] {
            if (m_mainWindow)
                m_mainWindow->hide();
        });
        const FileReplacement::Result replaced = FileReplacement::replaceFiles(replacements, m_installer->versionTable());
        // Both failures end the program inside their error methods, so a forced update is not
        // marked as done and the restart below is not started.
        if (replaced == FileReplacement::Result::RestoreFailed) {
            showOutOfLuckError();
            return;
        }
        if (replaced == FileReplacement::Result::NotUpdated) {
            showNotUpdatedError();
            return;
        }
        if (forced)
            markDone();
        moveVersion5TempFiles(true);
    } else if (outcome.downloadError && shown) {
        UiUtils::showMessageLater(m_mainWindow,
                                  QStringLiteral("<html>Please Note: There was a problem downloading the <p>update files "
                                                 "from the server. Please try again later."),
                                  QStringLiteral("Update Incomplete"),
                                  UserDialogs::WARNING_MESSAGE);
    } else if ((outcome.albumPackInstalled || outcome.templateSetInstalled) && shown) {
        UiUtils::showMessageAndWait(m_mainWindow, success, QStringLiteral("Albums Updated"), UserDialogs::INFORMATION_MESSAGE);
        moveVersion5TempFiles(false);
    } else if (forced && !outcome.downloadError) {
        markDone();
        UiUtils::invokeLater([screens = m_screens] {
            if (screens)
                screens->showWelcomeAgain();
        });
    }
    m_checker.forced.store(false);
}

void WebUpdate::moveVersion5TempFiles(bool cleanUp)
{
    // The restart has to be set going before exitProgram, which ends this program.
    RestartProgram::start(cleanUp);
    ProjectSession::exitProgram();
}

namespace {

// A failed installation leaves the program files in doubt: the person is told, and the program ends.
void showUpdateFailureAndExit(const QString &title, const QString &text)
{
    // Asked without an owner window, as the main window has been hidden by then; the exit follows
    // once the question returns.
    Question(nullptr, title, text).kind(UserDialogs::ERROR_MESSAGE).withoutWindow().ask();
    ProjectSession::exitProgram();
}

} // namespace

void WebUpdate::showNotUpdatedError()
{
    showUpdateFailureAndExit(
        QStringLiteral("Update incomplete"),
        QStringLiteral("<html>PLEASE NOTE: There was a problem updating your system files. <p>Your program should not "
                       "be affected, but in the off chance <p>you cannot restart the program, please try and "
                       "reinstall it <p>using your CD. NOTE: Your projects will not be deleted or <p>affected in any "
                       "way."));
}

void WebUpdate::showOutOfLuckError()
{
    showUpdateFailureAndExit(
        QStringLiteral("Error Updating"),
        QStringLiteral("<html>PLEASE NOTE: There was a problem updating your system files. <p>There is a chance that "
                       "when you try to restart the program, <p>nothing will happen. If if this is the case, please "
                       "try and <p>reinstall the program using your CD. NOTE: Your projects will <p>not be deleted or "
                       "affected in any way."));
}

bool WebUpdate::runFirstRunCheck(QWidget *mainWindow,
                                 bool startedWithoutLab,
                                 std::shared_ptr<WindowScreens> screens)
{
    // With no current lab, the first one in the list is borrowed for the length of the check. If
    // there is none, the check is skipped and false is returned.
    const bool borrowedLab = AppState::getLabID().isNull();
    if (borrowedLab) {
        const QList<std::shared_ptr<OrvelLab>> labs = OrvelLab::getLabList();
        if (labs.isEmpty())
            return false;
        makeLabCurrent(labs.first());
    }
    const std::shared_ptr<WebUpdate> run = create(mainWindow, startedWithoutLab);
    run->m_screens = std::move(screens);
    // Set before the worker starts, so the checker sees it from the beginning of the request.
    run->m_checker.forced.store(true);
    // The request runs on a worker while the events run here: the window already shown answers.
    const auto checked = std::make_shared<CloseSynchronizer>();
    // Shared with the worker, because this function may return before the request has ended and
    // the result must still have a place to go.
    const auto check = std::make_shared<UpdateChecker::Check>();
    WebUpdateTask::start(0, [run, check, checked] {
        *check = run->m_checker.checkForUpdates();
        // Closed only after the result is written, so whoever finds it closed can read the whole
        // result.
        checked->close();
    });
    checked->waitForClose();
    // Only the program's exit ends the wait early; its request then ends too.
    const bool answered = checked->isClosed();
    if (!answered)
        run->m_checker.cancelled.store(true);
    // The lab is given back before either way out, so a borrowed lab does not remain current after
    // the check.
    if (borrowedLab)
        makeLabCurrent(nullptr);
    // A failed request counts as nothing to update: the program starts as usual.
    if (!answered || check->files.isEmpty()) {
        run->m_checker.forced.store(false);
        return false;
    }
    // Returns as soon as the worker is started and the dialog shown; true therefore means that an
    // update is under way, not that it has finished.
    run->forceUpdate(check->files);
    return true;
}

} // namespace orvella
