/*
 * Writes an accepted login into the storefront preferences, in the order load, change, save.
 */
#include "account/StoredLogin.h"

#include "base/Console.h"
#include "storefront/WebAlbumPreferences.h"

namespace orvella {

void StoredLogin::store(const QString &userName, const std::optional<QString> &digest)
{
    // If the preferences cannot be loaded, nothing is set or saved.
    if (!WebAlbumPreferences::loadPrefs())
        return;
    WebAlbumPreferences::setUserName(userName);
    if (digest)
        WebAlbumPreferences::setUserPassword(*digest);
    WebAlbumPreferences::setRememberLogin(true);
    const IoStatus saved = WebAlbumPreferences::saveWebAlbumPreferences();
    if (!saved)
        Console::log(QStringLiteral("The storefront login could not be stored: ") + saved.errorMessage());
}

} // namespace orvella
