/*
 * Looks a project up by its id and makes it the open one. run() checks the project already open,
 * searches the hosts under a wait dialog, closes the old project and opens the found one, in that
 * order. The search tells its outcomes apart by the kind and message of one OpenResult, the
 * opening by the state of one lock string. Both end in reload() or showError(), which hand their
 * work to the GUI thread.
 */
#include "browser/ProjectLoader.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/DataHome.h"
#include "base/settings/LocalHost.h"
#include "base/settings/RemoteHost.h"
#include "base/settings/SystemPreferences.h"
#include "browser/Browser.h"
#include "browser/OvHTMLEditorKit.h"
#include "framework/ProgressBarDialog.h"
#include "framework/ProjectSession.h"
#include "project/ImageProject.h"
#include "project/PassiveImageImporter.h"
#include "project/ui/ProjectOpening.h"
#include "storefront/ui/WebAlbumManager.h"

#include <memory>

namespace orvella {

namespace {

const QString kErrorLoadingProject = QStringLiteral("Error Loading Project");

} // namespace

ProjectLoader::ProjectLoader(Browser &panel,
                             WebAlbumManager &owner,
                             const QString &projectId,
                             const QString &address)
    : m_panel(&panel)
    , m_owner(owner)
    , m_projectId(projectId)
    , m_address(address)
{}

ProjectLoader::~ProjectLoader() = default;

void ProjectLoader::reload(const QString &address) const
{
    // The lambda holds copies, not this, because it may run after the worker is gone. The panel is
    // tested inside it, since it can disappear between the posting and the run.
    UiUtils::invokeLater([panel = m_panel, address] {
        if (panel)
            panel->getKit().loadPage(address);
    });
}

void ProjectLoader::showError(const QString &text) const
{
    UiUtils::invokeLater([panel = m_panel, text] {
        UiUtils::showMessageLater(panel.data(), text, kErrorLoadingProject, UserDialogs::ERROR_MESSAGE);
    });
}

QVariant ProjectLoader::construct()
{
    run();
    return QVariant();
}

void ProjectLoader::run()
{
    ImageProject *open = AppState::getProject();
    if (open && open->getProjectID() == m_projectId) {
        reload(m_address);
        return;
    }

    std::unique_ptr<ProgressBarDialog> waiting;
    // Capturing the local pointer by reference works only because this call blocks until the
    // dialog is made.
    UiUtils::invokeAndWait([this, &waiting] {
        QWidget *screen = m_owner.getMainPanel();
        waiting = std::make_unique<ProgressBarDialog>(
            AppState::getDialogParent(), kProgressSteps, screen ? screen->geometry() : QRect(), false);
        waiting->setTitle(QStringLiteral("Please wait..."));
        waiting->setVisible(true);
    });
    // The dialog is a widget, so it must be destroyed on the GUI thread. Each return after its
    // creation has to come after this call, or the unique_ptr would delete it on the worker's
    // thread.
    const auto closeWaiting = [&waiting] { UiUtils::invokeAndWait([&waiting] { waiting.reset(); }); };

    // Read before the first switchHost(), which would otherwise overwrite the host to go back to.
    const Host previous = DataHome::getCurrentHost();
    ProjectOpening::switchHost(DataHome::LOCAL_HOST());
    ImageProject::OpenResult found
        = ImageProject::getProject(ImageProject::ProjectId{m_projectId}, waiting.get());
    // A failure with an empty message stands for "not on this host" and is the one result that
    // continues the search. A locked project or a failure with a message ends it, as the project
    // was found.
    if (!found && found.kind == ImageProject::OpenResult::Kind::Failed && found.message.isEmpty()) {
        for (const RemoteHost &host : SystemPreferences::getRemoteHosts()) {
            if (!ProjectOpening::switchHost(host))
                continue;
            found = ImageProject::getProject(ImageProject::ProjectId{m_projectId}, waiting.get());
            if (found || found.kind != ImageProject::OpenResult::Kind::Failed || !found.message.isEmpty())
                break;
        }
    }
    const bool nowhere = !found && found.kind == ImageProject::OpenResult::Kind::Failed && found.message.isEmpty();
    if (!found && !nowhere) {
        // Found but not read: the computer that holds it stays current, as for an opened one.
        closeWaiting();
        if (found.kind == ImageProject::OpenResult::Kind::Locked)
            showError(ProjectOpening::inUseText(found.message));
        else if (found.kind == ImageProject::OpenResult::Kind::Failed && !found.shown)
            showError(ProjectOpening::loadErrorText(found.message));
        return;
    }
    if (nowhere)
        ProjectOpening::switchHost(previous);
    closeWaiting();
    if (nowhere) {
        reload(m_address + QStringLiteral("&error_loading_project=maybe"));
        return;
    }

    std::shared_ptr<ImageProject> project(std::move(found.project));
    // Closing drops the screen's panel (its page-loading thread stops before the project goes);
    // the reload below then finds no panel and the screen shows its home page.
    bool closed = false;
    UiUtils::invokeAndWait([&closed] { closed = ProjectSession::close(); });
    if (!closed)
        return;
    QString lock;
    // The no-reload flag is set just around the opening, so that the one page read is the reload()
    // chosen below.
    UiUtils::invokeAndWait([this, &lock, &project] {
        m_owner.setNoReload(true);
        lock = ProjectSession::open(project);
        m_owner.setNoReload(false);
    });
    // A null lock means opened, an empty one opened with a lock warning, and any other text names
    // the use that kept the project from opening.
    if (lock.isNull()) {
        reload(m_address);
    } else if (lock.isEmpty()) {
        ProjectOpening::showLockWarning();
        reload(m_address);
    } else {
        // The project was not opened and is released when run() returns, so a running importer is
        // told to stop first.
        if (PassiveImageImporter *importer = project->getRunningImageImporter())
            importer->terminate();
        showError(ProjectOpening::inUseText(lock));
    }
}

} // namespace orvella
