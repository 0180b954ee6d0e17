#include "storefront/StorefrontUploadWindows.h"

#include <mutex>

namespace orvella {

namespace {

std::mutex &storefrontWindowsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<StorefrontUploadWindows> &storefrontWindowsSlot()
{
    static std::shared_ptr<StorefrontUploadWindows> windows;
    return windows;
}

} // namespace

std::shared_ptr<StorefrontUploadWindows> StorefrontUploadWindows::installed()
{
    const std::lock_guard lock(storefrontWindowsMutex());
    return storefrontWindowsSlot();
}

void StorefrontUploadWindows::install(std::shared_ptr<StorefrontUploadWindows> windows)
{
    const std::lock_guard lock(storefrontWindowsMutex());
    storefrontWindowsSlot() = std::move(windows);
}

} // namespace orvella
