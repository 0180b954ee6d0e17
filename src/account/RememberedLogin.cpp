/*
 * Looks up the account id that belongs to the remembered login name and hands it to
 * PhotographerAccount, either on the calling thread or through a background task that makes the
 * same call.
 */
#include "account/RememberedLogin.h"

#include "base/BackgroundWorker.h"
#include "base/Console.h"
#include "base/settings/PhotographerAccount.h"
#include "storefront/WebAlbumPreferences.h"
#include "storefront/WebAlbumUtils.h"

#include <memory>

namespace orvella {

namespace {

class RememberedLoginTask final : public BackgroundWorker
{
protected:
    QVariant construct() override
    {
        RememberedLogin::restoreAccountId();
        // The id is delivered through PhotographerAccount, so the task has no result to hand back.
        return {};
    }
};

} // namespace

void RememberedLogin::restoreAccountId()
{
    // These checks come before getUserID, so no request goes out unless the login is remembered
    // and both its name and its password are non-empty.
    if (!WebAlbumPreferences::getRememberLogin())
        return;
    const QString loginName = WebAlbumPreferences::getUserName();
    if (loginName.isEmpty() || WebAlbumPreferences::getUserPassword().isEmpty())
        return;
    const IoResult<QString> accountId = WebAlbumUtils::getUserID(loginName);
    if (!accountId) {
        Console::log(QLatin1String("Could not restore the account id: ") + accountId.errorMessage());
        return;
    }
    // A login made while the request ran has the last word.
    if (!accountId.value().isEmpty() && PhotographerAccount::getPhotographerID().isEmpty())
        PhotographerAccount::setPhotographerID(accountId.value());
}

void RememberedLogin::startRestoringAccountId()
{
    std::make_shared<RememberedLoginTask>()->start();
}

} // namespace orvella
