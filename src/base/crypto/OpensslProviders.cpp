#include "base/crypto/OpensslProviders.h"

#include "base/Console.h"

#include <openssl/provider.h>

#include <mutex>

namespace orvella {

bool OpensslProviders::load()
{
    static std::once_flag once;
    static bool loaded = false;
    std::call_once(once, [] {
        // Loading "legacy" explicitly unloads the implicit default, so both are named.
        const bool defaultLoaded = OSSL_PROVIDER_load(nullptr, "default") != nullptr;
        const bool legacyLoaded = OSSL_PROVIDER_load(nullptr, "legacy") != nullptr;
        loaded = defaultLoaded && legacyLoaded;
        if (!loaded)
            Console::errorLog(QStringLiteral("The OpenSSL providers \"default\" and \"legacy\" could not be loaded"));
    });
    return loaded;
}

} // namespace orvella
