#pragma once

#include <QString>

namespace orvella {

// The credentials a login prompt expects: an optional user name and a password, compared exactly.
// A plain value; used on one thread at a time.
class PasswordModel
{
public:
    PasswordModel(const QString &userName, const QString &password);
    explicit PasswordModel(const QString &password);

    // Both must match (the user name only when one is expected; a null one then fails). The result
    // is also the logged-in state.
    bool login(const QString &userName, const QString &password);
    bool login(const QString &password);
    bool isLoggedIn() const { return mIsLoggedIn; }
    void logout() { mIsLoggedIn = false; }
    bool isUserNameRequired() const { return !mLoginUserName.isNull(); }
    bool isPasswordRequired() const { return !mLoginPassword.isNull(); }

private:
    QString mLoginUserName;
    QString mLoginPassword;
    bool mIsLoggedIn = false;
};

} // namespace orvella
