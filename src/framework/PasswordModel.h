#pragma once

#include <QString>

#include <functional>

namespace orvella {

// The credentials a login prompt expects: an optional user name and a password, compared exactly,
// or a password that only a verifier can judge (one kept as a hash). A plain value; used on one
// thread at a time.
class PasswordModel
{
public:
    using Verifier = std::function<bool(const QString &password)>;

    PasswordModel(const QString &userName, const QString &password);
    explicit PasswordModel(const QString &password);
    explicit PasswordModel(Verifier verifier);

    // Both must match (the user name only when one is expected; a null one then fails). The result
    // is also the logged-in state.
    bool login(const QString &userName, const QString &password);
    bool login(const QString &password);
    bool isLoggedIn() const { return mIsLoggedIn; }
    void logout() { mIsLoggedIn = false; }
    bool isUserNameRequired() const { return !mLoginUserName.isNull(); }
    bool isPasswordRequired() const { return !mLoginPassword.isNull() || bool(mVerifier); }

private:
    QString mLoginUserName;
    QString mLoginPassword;
    Verifier mVerifier;
    bool mIsLoggedIn = false;
};

} // namespace orvella
