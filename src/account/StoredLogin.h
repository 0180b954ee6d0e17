#pragma once

#include <QString>

#include <optional>

namespace orvella {

// The login that the storefront settings remember once the service accepted it: the login name,
// the password digest (which goes to the credential store) and remember-login "true". Any
// thread: the settings take their own lock.
class StoredLogin
{
public:
    StoredLogin() = delete;

    // Without a digest the stored one stays. A failed write is logged.
    static void store(const QString &userName, const std::optional<QString> &digest);
};

} // namespace orvella
