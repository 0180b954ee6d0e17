/*
 * Holds the expected credentials and judges attempts against them; each attempt overwrites the
 * logged-in state, so a failed one also ends an earlier login.
 */
#include "framework/PasswordModel.h"

#include <utility>

namespace orvella {

PasswordModel::PasswordModel(const QString &userName, const QString &password)
    : mLoginUserName(userName)
    , mLoginPassword(password)
{
}

PasswordModel::PasswordModel(const QString &password)
    : mLoginPassword(password)
{
}

PasswordModel::PasswordModel(Verifier verifier)
    : mVerifier(std::move(verifier))
{
}

bool PasswordModel::login(const QString &userName, const QString &password)
{
    // A verifier replaces the comparison with the stored password. A null password fails before
    // either is consulted.
    bool accepted = !password.isNull()
                    && (mVerifier ? mVerifier(password) : !mLoginPassword.isNull() && password == mLoginPassword);
    if (isUserNameRequired())
        accepted = accepted && !userName.isNull() && userName == mLoginUserName;
    mIsLoggedIn = accepted;
    return accepted;
}

bool PasswordModel::login(const QString &password)
{
    return login(QString(), password);
}

} // namespace orvella
