// Opening and closing a project in the main window, and the program's exit.
//
// openProject and closeProject run on the workers of the project commands or on the exit thread;
// each widget step they take is one hand-off to the GUI thread.

#include "framework/MainWindowRoles.h"
#include "project/ProjectSaving.h"
#include "shell/ImageMain.h"

#include "albumbuilder/AlbumMain.h"
#include "base/Console.h"
#include "base/SystemUtils.h"
#include "base/UiUtils.h"
#include "base/settings/RememberedFolders.h"
#include "canvas/TemplateDesigner.h"
#include "designer/FullScreenDesignerWindow.h"
#include "editor/ImageEditor.h"
#include "framework/WidgetUtils.h"
#include "lab/OrvelLab.h"
#include "labproducts/ui/DesignerPreferencesWindow.h"
#include "labproducts/ui/LabTemplateDesignerContainer.h"
#include "lighttable/ImageCompare.h"
#include "lighttable/LightTablePanel.h"
#include "lighttable/SlideShow.h"
#include "orderentry/InvoiceMain.h"
#include "project/ImageProject.h"
#include "project/ProjectLock.h"
#include "project/ProjectWork.h"
#include "project/group/TrashDeletion.h"
#include "project/ui/ImageFiling.h"
#include "projection/ui/FullScreenProjection.h"
#include "proofing/ui/ProofDesignTool.h"
#include "shell/ImageMainLab.h"
#include "shell/ImageMainMenus.h"
#include "shell/ImageMainState.h"
#include "shell/ImageMainTools.h"
#include "storefront/ui/WebAlbumManager.h"
#include "templates/CompositeSaveManager.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <functional>

namespace orvella {

namespace {

// How long a wait on the GUI thread for the Trash's deletions holds the events back at a time.
constexpr int kImageMainDeletionPollMs = 20;

// One project command at a time. A command running on a worker hands its widget steps to the GUI
// thread and waits for them, so a command asked for on the GUI thread waits with the events
// running; blocked there it would wait for ever on a worker that waits for it.
std::unique_lock<std::mutex> imageMainCommandLock()
{
    std::unique_lock lock(ImageMainState::get().commandMutex, std::defer_lock);
    if (!UiUtils::isGuiThread()) {
        lock.lock();
        return lock;
    }
    while (!lock.try_lock()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(2);
    }
    return lock;
}

void imageMainPrintCurrentLab(const OrvelLab &lab)
{
    const QString dashes(41, QLatin1Char('-'));
    Console::log(dashes);
    Console::log(QStringLiteral("Current Lab: Name = ") + lab.getLabName() + QStringLiteral(", ID = ")
                 + lab.getLabID());
    Console::log(dashes);
}

// A step on the GUI thread for the window, when there is one; false when the step could not run.
bool imageMainWindowStep(const std::function<void(ImageMain &)> &step)
{
    const IoStatus ran = UiUtils::invokeAndWait([step] {
        if (ImageMain *window = ImageMainState::window())
            step(*window);
    });
    if (!ran)
        Console::log(QStringLiteral("The main window could not take its part in the project command: ")
                     + ran.errorMessage());
    return ran.ok();
}

// The please-wait dialog over the main window while the work the wait waits for ends. On the GUI
// thread no dialog could paint while the wait holds it, so none is shown there.
// Waits for the end that the call waits for (at most the time it is given; negative: without a
// limit), serving the GUI thread's events meanwhile when called there.
void imageMainWaitServing(bool (*waitUntil)(int timeoutMs))
{
    if (!UiUtils::isGuiThread()) {
        waitUntil(-1);
        return;
    }
    while (!waitUntil(kImageMainDeletionPollMs))
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void imageMainPleaseWait(const std::function<void()> &wait)
{
    if (UiUtils::isGuiThread()) {
        wait();
        return;
    }
    // Touched on the GUI thread only; shared so that a step that runs late finds it.
    auto dialog = std::make_shared<QPointer<QDialog>>();
    imageMainWindowStep([dialog](ImageMain &window) {
        QDialog *pleaseWait = WidgetUtils::buildPleaseWaitDialog(&window);
        *dialog = pleaseWait;
        if (pleaseWait) {
            pleaseWait->move(UiUtils::getLocationRelativeTo(pleaseWait->size(), window.frameGeometry()));
            pleaseWait->show();
        }
    });
    wait();
    imageMainWindowStep([dialog](ImageMain &window) {
        if (QDialog *pleaseWait = *dialog) {
            pleaseWait->unsetCursor();
            SystemUtils::hideAndRemoveDialog(pleaseWait);
        }
        window.unsetCursor();
    });
}

// The GUI-thread half of opening: the window and its modules take the project.
void imageMainTakeProject(ImageMain &window, ImageProject *project, const QString &title)
{
    window.setWindowTitle(title);
    window.tools().dropDesignerWindow();
    window.disableStandaloneTDComponents();
    const ImageMain::Panels panels = window.panels();
    if (!panels.tabs)
        return;
    window.showBuildAlbum(false);
    panels.albumMain->closeAlbumFile();
    if (window.menus().areProjCompsDisabled())
        window.enableProjComps();
    window.showLightTable();
    window.enableProjComps();

    panels.editor->setProject(project);
    panels.lightTable->setProject(project);
    panels.filing->setProject(project);
    panels.storefront->setProject(project);
    panels.digitalProducts->setProject(project);
    panels.editor->update();
    window.updateLayout();
    window.update();
}

// The GUI-thread half of closing that may refuse: the modules let go of the project, or one says
// why it cannot yet.
bool imageMainAskModulesToLetGo(ImageMain &window)
{
    // The project stays open, with nothing lost, until the work is over and the person closes again.
    if (ProjectWork::isRunning()) {
        UiUtils::showMessageLater(
            &window,
            QStringLiteral("<html>Images of this project are still being renamed, exported "
                           "or printed.<p>Please close the project again when that is done."),
            QStringLiteral("Project Busy"),
            UserDialogs::WARNING_MESSAGE);
        return false;
    }
    // The portfolio designer goes first: its task is told to stop before the project goes.
    window.tools().dropProofDesigner();
    if (!window.tools().closeDesignerWindow())
        return false;
    FullScreenProjection::closeShown();
    window.setCursor(Qt::WaitCursor);
    const ImageMain::Panels panels = window.panels();
    if (panels.digitalProducts && !panels.digitalProducts->closeDesigner()) {
        window.unsetCursor();
        return false;
    }
    if (!panels.tabs)
        return true;
    panels.albumMain->closeAlbumFile();
    window.showFilingColumn(false);
    window.showBuildAlbum(false);
    window.showLightTable();
    return true;
}

// The GUI-thread half of closing once the modules let go: every module drops the project.
void imageMainDropProject(ImageMain &window)
{
    window.setWindowTitle(QLatin1String(ImageMain::PROGRAM_NAME));
    window.disableProjComps();
    window.disableStandaloneTDComponents();
    // Every module lets go of the project, which is gone once closing ends.
    ImageCompare::closeAll();
    SlideShow::stopAll();
    const ImageMain::Panels panels = window.panels();
    if (panels.tabs) {
        panels.editor->setProject(nullptr);
        panels.lightTable->setProject(nullptr);
        panels.filing->setProject(nullptr);
        panels.storefront->setProject(nullptr);
        panels.digitalProducts->setProject(nullptr);
        panels.invoices->listenTo(nullptr);
        panels.invoices->clearInvoice();
    }
    window.unsetCursor();
}

// How closing the open project ended: closed, refused by a module (the project stays open), or
// closed with a lock that could not be released.
enum class ImageMainCloseOutcome { Closed, Refused, LockNotReleased };

ImageMainCloseOutcome imageMainCloseOpenProject()
{
    ImageMainState &state = ImageMainState::get();
    const std::unique_lock command = imageMainCommandLock();

    ImageProject *project = nullptr;
    std::shared_ptr<ImageProject> owner; // keeps an opened project alive to the end of closing
    {
        const std::lock_guard lock(state.mutex);
        project = AppState::getProject();
        owner = state.openProject;
    }
    if (!project)
        return ImageMainCloseOutcome::Closed;

    // A step that could not run counts as a refusal: nothing is lost by keeping the project.
    auto letGo = std::make_shared<std::atomic<bool>>(ImageMainState::window() == nullptr);
    imageMainWindowStep([letGo](ImageMain &window) { letGo->store(imageMainAskModulesToLetGo(window)); });
    if (!letGo->load())
        return ImageMainCloseOutcome::Refused;

    if (project->isProjectSaving())
        imageMainPleaseWait([project] { project->waitForSaves(); });
    // A deletion, or the task of the portfolio designer dropped above, may still ask its question
    // on the GUI thread, which a wait there keeps serving.
    if (TrashDeletion::isRunning())
        imageMainPleaseWait([] { imageMainWaitServing(&TrashDeletion::waitUntilNoneRuns); });
    if (ProofDesignTool::isTaskRunning())
        imageMainPleaseWait([] { imageMainWaitServing(&ProofDesignTool::waitUntilNoTaskRuns); });
    if (UiUtils::isGuiThread())
        CompositeSaveManager::getSaveManager().waitForSaveFinish(ImageMainState::window());
    else
        CompositeSaveManager::getSaveManager().waitForSaveFinish();
    project->terminateImport();

    std::unique_ptr<ProjectLock> projectLock;
    {
        const std::lock_guard lock(state.mutex);
        AppState::setProject(nullptr);
        state.openProject.reset();
        projectLock = std::move(state.projectLock);
    }
    imageMainWindowStep([](ImageMain &window) { imageMainDropProject(window); });

    const IoResult<std::shared_ptr<OrvelLab>> ownLab = OrvelLab::loadLab();
    ImageMain::setLab(ownLab ? ownLab.value() : nullptr);
    if (projectLock && !projectLock->release())
        return ImageMainCloseOutcome::LockNotReleased;
    return ImageMainCloseOutcome::Closed;
}

} // namespace

QString ImageMain::openProject(std::shared_ptr<ImageProject> project)
{
    ImageMainState &state = ImageMainState::get();
    const std::unique_lock command = imageMainCommandLock();

    // An opened project holds the lock its opening took; a created one takes it now.
    std::optional<ProjectLock::Attempt> taken = project->takeOpeningLock();
    ProjectLock::Attempt attempt = taken ? std::move(*taken) : ProjectLock::acquire(project->getProjectDir());
    if (!attempt.holder.isEmpty())
        return attempt.holder;

    if (const std::shared_ptr<OrvelLab> lab = getLab())
        imageMainPrintCurrentLab(*lab);
    const QString title = ImageMainLab::titlePrefix() + QStringLiteral(": ") + project->getProjectName();

    ImageProject *opened = project.get();
    {
        const std::lock_guard lock(state.mutex);
        state.projectLock = std::move(attempt.lock);
        state.openProject = std::move(project);
        AppState::setProject(opened);
    }
    imageMainWindowStep([opened, title](ImageMain &window) { imageMainTakeProject(window, opened, title); });
    return attempt.holder;
}

bool ImageMain::closeProject()
{
    return imageMainCloseOpenProject() == ImageMainCloseOutcome::Closed;
}

QWidget *ImageMain::getTemplateDesigner() const
{
    return m_tools->designerWindow();
}

void ImageMain::showTemplateDesigner()
{
    m_tools->showDesignerWindow();
}

void ImageMain::systemExit()
{
    QThread *exitThread = QThread::create([] {
        // A lock that could not be released is no reason to keep the program open.
        if (imageMainCloseOpenProject() == ImageMainCloseOutcome::Refused)
            return;
        UiUtils::invokeLater([] {
            ImageMainState &state = ImageMainState::get();
            // Before the event loop runs a quit would be lost: the start-up ends with the status.
            if (state.startingUp.load())
                state.exitStatus.store(0);
            QCoreApplication::exit(0);
        });
    });
    exitThread->setObjectName(QStringLiteral("ImageMain exit"));
    // Deleted by the GUI thread's loop: a worker that asks for the exit has none to run the deletion.
    exitThread->moveToThread(QCoreApplication::instance()->thread());
    QObject::connect(exitThread, &QThread::finished, exitThread, &QObject::deleteLater);
    exitThread->start();
}

QString ImageMain::getFileLastAccessed()
{
    return RememberedFolders::getAddImagesDirectory();
}

void ImageMain::setFileLastAccessed(const QString &fileOrFolder)
{
    RememberedFolders::setAddImagesDirectory(fileOrFolder);
}

} // namespace orvella
