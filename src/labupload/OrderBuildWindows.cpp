#include "labupload/OrderBuildWindows.h"

#include <mutex>

namespace orvella {

namespace {

std::mutex &windowsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<OrderBuildWindows> &windowsSlot()
{
    static std::shared_ptr<OrderBuildWindows> windows;
    return windows;
}

} // namespace

std::shared_ptr<OrderBuildWindows> OrderBuildWindows::installed()
{
    std::lock_guard lock(windowsMutex());
    return windowsSlot();
}

void OrderBuildWindows::install(std::shared_ptr<OrderBuildWindows> windows)
{
    std::lock_guard lock(windowsMutex());
    windowsSlot() = std::move(windows);
}

} // namespace orvella
