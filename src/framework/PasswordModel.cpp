#include "framework/PasswordModel.h"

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

bool PasswordModel::login(const QString &userName, const QString &password)
{
    bool accepted = !mLoginPassword.isNull() && !password.isNull() && password == mLoginPassword;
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
