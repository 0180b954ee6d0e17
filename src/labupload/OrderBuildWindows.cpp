/*
 * Forwards to the shared InstalledInstance slot for this type, so callers reach whichever windows
 * were last installed through one pointer.
 */
#include "labupload/OrderBuildWindows.h"

#include "base/InstalledInstance.h"

namespace orvella {

std::shared_ptr<OrderBuildWindows> OrderBuildWindows::installed()
{
    return InstalledInstance<OrderBuildWindows>::get();
}

void OrderBuildWindows::install(std::shared_ptr<OrderBuildWindows> windows)
{
    InstalledInstance<OrderBuildWindows>::set(std::move(windows));
}

} // namespace orvella
