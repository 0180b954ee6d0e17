/*
 * Keeps two process-wide pointers, the main window and the shell's session, and turns the static
 * calls into calls on them. The window may be absent, so the panel lookups then answer null. The
 * session has no such fallback: installSession must run before the first session call, which goes
 * through shellSession.
 */
#include "framework/MainWindowServices.h"

#include <QtGlobal>

#include <atomic>
#include <utility>

namespace orvella {

namespace {
// Atomic because instance() may be asked from other threads while the window is installed or
// removed. This covers the pointer alone, not the lifetime of the object behind it.
std::atomic<MainWindowServices *> installedMainWindow{nullptr};
std::atomic<MainWindowServices::Session *> installedSession{nullptr};

MainWindowServices::Session &shellSession()
{
    MainWindowServices::Session *session = installedSession.load();
    // Qt drops this check in builds without assertions, so the installed session is a precondition
    // of each caller.
    Q_ASSERT_X(session, "MainWindowServices", "the shell installs its session at its start");
    return *session;
}
} // namespace

MainWindowServices *MainWindowServices::instance()
{
    return installedMainWindow.load();
}

void MainWindowServices::install(MainWindowServices *window)
{
    installedMainWindow.store(window);
}

QWidget *MainWindowServices::windowOf(MainWindowServices *window)
{
    return window ? window->asWidget() : nullptr;
}

LightTablePanel *MainWindowServices::lightTablePanel()
{
    // Read once, so the test and the call use the same pointer.
    const MainWindowServices *window = instance();
    return window ? window->getLightTable() : nullptr;
}

ImageEditor *MainWindowServices::imageEditorPanel()
{
    const MainWindowServices *window = instance();
    return window ? window->getEditor() : nullptr;
}

void MainWindowServices::installSession(Session *session)
{
    installedSession.store(session);
}

QString MainWindowServices::openProject(std::shared_ptr<ImageProject> project)
{
    return shellSession().openProject(std::move(project));
}

bool MainWindowServices::closeProject()
{
    return shellSession().closeProject();
}

std::shared_ptr<ImageProject> MainWindowServices::getProjectOwner()
{
    return shellSession().getProjectOwner();
}

void MainWindowServices::setLab(std::shared_ptr<OrvelLab> lab)
{
    shellSession().setLab(std::move(lab));
}

bool MainWindowServices::isCompositeDesignerShown()
{
    return shellSession().isCompositeDesignerShown();
}

void MainWindowServices::systemExit()
{
    shellSession().systemExit();
}

void MainWindowServices::showOrderOnEditPanel(Order &order)
{
    shellSession().showOrderOnEditPanel(order);
}

} // namespace orvella
