#pragma once

namespace orvella {

// OpenSSL's "default" provider and its "legacy" one, which alone holds DES and Blowfish, the
// ciphers of the card-data formats. Loaded once per process, on the first call from any thread.
class OpensslProviders
{
public:
    OpensslProviders() = delete;

    // Whether both providers are loaded; a failure is not retried.
    static bool load();
};

} // namespace orvella
