#include "framework/MainWindowRoles.h"

#include "framework/MessageParent.h"

#include <mutex>

namespace orvella {

namespace {
std::mutex runningMutex;
MainWindowRoles runningRoles;
} // namespace

MainWindowRoles MainWindowRoles::running()
{
    const std::lock_guard lock(runningMutex);
    return runningRoles;
}

void MainWindowRoles::install(const MainWindowRoles &roles)
{
    const std::lock_guard lock(runningMutex);
    runningRoles = roles;
}

QWidget *MainWindowRoles::windowForMessages() const
{
    return messages ? messages->windowForMessages() : nullptr;
}

} // namespace orvella
