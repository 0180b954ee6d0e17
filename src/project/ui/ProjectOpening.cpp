/*
 * Switches to the computer of a listed project, reads the project, hands it to the session and
 * touches its registry file, with an Outcome as the result. The background starters wrap these
 * steps in a worker: construct() runs them and stores m_outcome, and finished() then passes it to
 * the callback. The steps run in a fixed order, and the first that fails ends the opening, apart
 * from the registry touch, whose failure is only logged. The history route closes the open project
 * first and keeps a progress dialog up around the same steps.
 */
#include "project/ui/ProjectOpening.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/TaskbarListener.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/DataHome.h"
#include "base/settings/Host.h"
#include "base/settings/LocalHost.h"
#include "framework/ProjectSession.h"
#include "framework/ThreadDialogWithMessage.h"
#include "lan/FileDispatcher.h"
#include "project/ImageProject.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <exception>
#include <utility>

namespace orvella {

namespace {

// Shared by load failures and the in-use message, so that both appear under the same title.
const QString kErrorLoadingProject = QStringLiteral("Error Loading Project");

// One piece of work on a thread of its own.
class ProjectOpeningBackgroundWork final : public BackgroundWorker
{
public:
    explicit ProjectOpeningBackgroundWork(std::function<void()> work)
        : m_work(std::move(work))
    {}

protected:
    QVariant construct() override
    {
        m_work();
        return {};
    }

private:
    std::function<void()> m_work;
};

// Makes the main window the project's owner and tells the person when that did not go as asked;
// true when the project is open.
bool handOver(std::unique_ptr<ImageProject> opened)
{
    // Shared ownership, because the project is still needed here after the session was offered it:
    // on a refusal its import is terminated through this pointer.
    std::shared_ptr<ImageProject> project(std::move(opened));
    const QString holder = ProjectSession::open(project);
    // The returned text tells three cases apart. A null string means opened with the lock, an
    // empty but non-null one means opened without it, and any other text names the holder. A null
    // QString also counts as empty, so isNull() must be tested first.
    if (holder.isNull())
        return true;
    if (holder.isEmpty()) {
        ProjectOpening::showLockWarning();
        return true;
    }
    // Another installation holds it: the generator its reading started must not go on.
    project->terminateImport();
    ProjectOpening::showInUse(holder);
    return false;
}

void showLoadError(const QString &failure)
{
    UiUtils::showMessageLater(
        nullptr, ProjectOpening::loadErrorText(failure), kErrorLoadingProject, UserDialogs::ERROR_MESSAGE);
}

// Turns a std::exception from the steps into a log line, a queued message and NotOpened, so that
// the worker still reaches its normal end and reports an outcome.
ProjectOpening::Outcome openCatching(const OrvellaHistory::Entry &entry, TaskbarListener *progress)
{
    try {
        return ProjectOpening::openEntry(entry, progress);
    } catch (const std::exception &failure) {
        const QString text = QString::fromLocal8Bit(failure.what());
        Console::log(QStringLiteral(" error loading project ") + text);
        showLoadError(text);
        return ProjectOpening::Outcome::NotOpened;
    }
}

} // namespace

ProjectOpening::ProjectOpening(std::shared_ptr<const OrvellaHistory::Entry> entry,
                               TaskbarListener *progress,
                               Done done,
                               bool fromHistory)
    : m_entry(std::move(entry))
    , m_progress(progress)
    , m_done(std::move(done))
    , m_fromHistory(fromHistory)
{}

ProjectOpening::~ProjectOpening() = default;

void ProjectOpening::openInBackground(std::shared_ptr<const OrvellaHistory::Entry> entry,
                                      TaskbarListener *progress,
                                      Done done)
{
    // The constructor is private and out of reach for std::make_shared, hence the explicit new.
    std::shared_ptr<ProjectOpening> task(
        new ProjectOpening(std::move(entry), progress, std::move(done), false));
    task->start();
}

void ProjectOpening::openHistoryEntryInBackground(std::shared_ptr<const OrvellaHistory::Entry> entry)
{
    // No listener and no callback are needed: openFromHistory() makes its own progress dialog, and
    // the person learns of a failure from the queued messages.
    std::shared_ptr<ProjectOpening> task(new ProjectOpening(std::move(entry), nullptr, {}, true));
    task->start();
}

void ProjectOpening::runInBackground(std::function<void()> work)
{
    std::make_shared<ProjectOpeningBackgroundWork>(std::move(work))->start();
}

// The outcome travels in m_outcome, not in the returned value, which stays empty. A missing entry
// ends as NotOpened without a message.
QVariant ProjectOpening::construct()
{
    if (!m_entry)
        m_outcome = Outcome::NotOpened;
    else if (m_fromHistory)
        m_outcome = openFromHistory();
    else
        m_outcome = openCatching(*m_entry, m_progress);
    return {};
}

void ProjectOpening::finished()
{
    if (m_done)
        m_done(m_outcome);
}

ProjectOpening::Outcome ProjectOpening::openFromHistory()
{
    // Closing comes before everything else, so a refusal leaves the host unswitched and no dialog
    // on screen.
    if (!ProjectSession::close())
        return Outcome::NotClosed;

    QPointer<ThreadDialogWithMessage> dialog;
    const QString text = QStringLiteral("Opening ") + m_entry->getProjectName();
    // Widgets must be created on the GUI thread. The worker waits until the lambda has run, which
    // is what lets it capture the locals by reference.
    UiUtils::invokeAndWait([&dialog, &text] {
        QWidget *owner = AppState::getDialogParent();
        const QRect reference = owner ? owner->frameGeometry() : QRect();
        dialog = new ThreadDialogWithMessage(owner, reference, false, 325, 95, text, text);
    });
    // Not modal: it shows and the reading goes on at once.
    if (dialog)
        dialog->run();
    // The catching variant matters here: an exception that escaped would skip the dispose step
    // below and leave the progress dialog standing.
    const Outcome outcome = openCatching(*m_entry, dialog.data());
    UiUtils::invokeAndWait([&dialog] {
        if (dialog)
            dialog->dispose();
    });
    return outcome;
}

// Runs the steps in their required order. The host comes first because touchRegistryFile() looks
// in the registry of the current host, and the touch comes last so that only a project that really
// opened moves up in the lists.
ProjectOpening::Outcome ProjectOpening::openEntry(const OrvellaHistory::Entry &entry,
                                                  TaskbarListener *progress)
{
    if (!switchHost(entry.getHost()))
        return Outcome::NotOpened;

    const QString folder = entry.getProjectFile();
    // A null path means that the entry's folder name was refused as not plain, so there is nothing
    // to read.
    if (folder.isNull()) {
        showLoadError(QStringLiteral("The project folder \"") + entry.getFolderName()
                      + QStringLiteral("\" is not a plain name."));
        return Outcome::NotOpened;
    }
    ImageProject::OpenResult result = ImageProject::getProject(folder, progress);
    switch (result.kind) {
    case ImageProject::OpenResult::Kind::Halted:
        return Outcome::Halted;
    case ImageProject::OpenResult::Kind::Locked:
        showInUse(result.message);
        return Outcome::NotOpened;
    case ImageProject::OpenResult::Kind::Failed:
        // The reading may already have told the person itself; a second message for the same
        // failure is left out then.
        if (!result.shown)
            showLoadError(result.message);
        return Outcome::NotOpened;
    case ImageProject::OpenResult::Kind::Opened:
        break;
    }
    // Ownership leaves the result here. When another machine holds the project, handOver() has
    // already shown the message.
    if (!handOver(std::move(result.project)))
        return Outcome::NotOpened;
    // The project is open by now, so a failed touch is only logged and costs no more than its
    // place in the lists.
    if (!touchRegistryFile(folder))
        Console::log(QStringLiteral(" COULD NOT TOUCH THE REGISTRY FILE OF ") + folder);
    return Outcome::Opened;
}

bool ProjectOpening::switchHost(const Host &host)
{
    if (host == DataHome::LOCAL_HOST()) {
        FileDispatcher::setLocalHost();
    } else if (!FileDispatcher::setRemoteHost(host.getHostName())) {
        UiUtils::showMessageLater(nullptr,
                                  connectErrorText(host.getHostName()),
                                  QStringLiteral("Connect Error"),
                                  UserDialogs::WARNING_MESSAGE);
        return false;
    }
    // Recorded only after the dispatcher has accepted the computer, which keeps the previous host
    // current when a connection fails.
    DataHome::setCurrentHost(host);
    return true;
}

bool ProjectOpening::touchRegistryFile(const QString &projectFolder)
{
    // The registry file bears the folder's last path component: a project folder ending in
    // "/projects/Harbour" leads to a file named "Harbour". A path that ends in a slash has an
    // empty file name and is refused.
    const QString name = QFileInfo(projectFolder).fileName();
    if (name.isEmpty())
        return false;
    // ExistingOnly below makes the opening fail for an unknown project, where a plain write mode
    // would create an empty registry file.
    QFile file(QDir(DataHome::getProjectNameFileDirectory()).filePath(name));
    // Opened for writing without truncation: only its time changes.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return false;
    // QFile can change the time only while the file is open, so this happens before the destructor
    // closes it.
    return file.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
}

QString ProjectOpening::lockWarningText()
{
    return QStringLiteral(
        "<html>We were unable to acquire a lock on the project. This is most <p>likely because "
        "the operating system does not support the type <p>of file lock we are trying to "
        "acquire. <p><p>Before continuing, please make sure all open instances of this "
        "<p>project are closed (including on other computers if this computer <p>is being "
        "used as a server), as this can potentially corrupt the <p>project.");
}

QString ProjectOpening::inUseText(const QString &holder)
{
    return QStringLiteral("<html>This project file is already in use on the <p>following machine: "
                          "<center><p><p>")
           + holder.toHtmlEscaped() + QStringLiteral("</center><p><p>")
           + QStringLiteral("In order to open the project, you need to close <p> ")
           + QStringLiteral("the open instance first.<p>");
}

QString ProjectOpening::connectErrorText(const QString &hostName)
{
    return QStringLiteral("<html>Unable to find computer ") + hostName.toHtmlEscaped()
           + QStringLiteral(". <p>");
}

QString ProjectOpening::loadErrorText(const QString &failure)
{
    return QStringLiteral(
               "<html>There was an error loading your project. Please try <p>to load the project "
               "again. If the problem persists <p>please notify Orvella of the following error: <p>")
           + failure.toHtmlEscaped();
}

void ProjectOpening::showLockWarning()
{
    const QString title = QStringLiteral("Unable to Lock Project");
    // This holds up the calling worker, so handOver() reports the project as open only after the
    // person has dealt with the warning.
    if (!UiUtils::showMessageAndWait(nullptr, lockWarningText(), title, UserDialogs::WARNING_MESSAGE))
        UiUtils::showMessageLater(nullptr, lockWarningText(), title, UserDialogs::WARNING_MESSAGE);
}

void ProjectOpening::showInUse(const QString &holder)
{
    UiUtils::showMessageLater(nullptr, inUseText(holder), kErrorLoadingProject, UserDialogs::WARNING_MESSAGE);
}

} // namespace orvella
