#include "base/crypto/OpensslProviders.h"

#include "base/Console.h"

#include <openssl/provider.h>

#include <cstdlib>
#include <mutex>

namespace orvella {

bool OpensslProviders::load()
{
    static std::once_flag once;
    static bool loaded = false;
    std::call_once(once, [] {
        // Loading "legacy" explicitly unloads the implicit default, so both are named.
        static OSSL_PROVIDER *defaultProvider = OSSL_PROVIDER_load(nullptr, "default");
        static OSSL_PROVIDER *legacyProvider = OSSL_PROVIDER_load(nullptr, "legacy");
        // Unloaded at exit before the library's own clean-up, which runs after this (registered
        // earlier, at the library's first use) and would otherwise leave what they hold.
        std::atexit([] {
            if (legacyProvider)
                OSSL_PROVIDER_unload(legacyProvider);
            if (defaultProvider)
                OSSL_PROVIDER_unload(defaultProvider);
        });
        loaded = defaultProvider && legacyProvider;
        if (!loaded)
            Console::errorLog(QStringLiteral("The OpenSSL providers \"default\" and \"legacy\" could not be loaded"));
    });
    return loaded;
}

} // namespace orvella
