/*
 * Passes both calls on to InstalledInstance, which keeps the shared windows object; install gives
 * up its own reference by moving it there.
 */
#include "storefront/StorefrontUploadWindows.h"

#include "base/InstalledInstance.h"

namespace orvella {

std::shared_ptr<StorefrontUploadWindows> StorefrontUploadWindows::installed()
{
    return InstalledInstance<StorefrontUploadWindows>::get();
}

void StorefrontUploadWindows::install(std::shared_ptr<StorefrontUploadWindows> windows)
{
    InstalledInstance<StorefrontUploadWindows>::set(std::move(windows));
}

} // namespace orvella
