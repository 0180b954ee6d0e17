/*
 * Relays static calls to the one implementation the shell has installed, so callers need no
 * knowledge of the window behind them. Each call fetches the installed pointer anew and passes its
 * arguments and result through unchanged.
 */
#include "framework/ProjectSession.h"

#include <QtGlobal>

#include <atomic>
#include <utility>

namespace orvella {

namespace {
// Atomic because calls may read it on threads other than the one that installs it.
std::atomic<ProjectSession::Calls *> installedCalls{nullptr};

ProjectSession::Calls &shellCalls()
{
    ProjectSession::Calls *calls = installedCalls.load();
    // install must have run before any other call; the assertion checks this only in builds that
    // have assertions on.
    Q_ASSERT_X(calls, "ProjectSession", "the shell installs its session at its start");
    return *calls;
}
} // namespace

void ProjectSession::install(Calls *calls)
{
    installedCalls.store(calls);
}

QString ProjectSession::open(std::shared_ptr<ImageProject> project)
{
    return shellCalls().openInWindow(std::move(project));
}

bool ProjectSession::close()
{
    return shellCalls().closeInWindow();
}

std::shared_ptr<ImageProject> ProjectSession::owner()
{
    return shellCalls().openProjectOwner();
}

void ProjectSession::useLab(std::shared_ptr<OrvelLab> lab)
{
    shellCalls().makeLabCurrent(std::move(lab));
}

bool ProjectSession::showsCompositeDesigner()
{
    return shellCalls().showsCompositeDesigner();
}

void ProjectSession::exitProgram()
{
    shellCalls().endProgram();
}

void ProjectSession::editOrder(Order &order)
{
    shellCalls().editOrderInWindow(order);
}

} // namespace orvella
