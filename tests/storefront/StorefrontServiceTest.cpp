/*
 * Starts the fake maker's services, then swaps in a new credential store and clears the account id
 * before the web album preferences are read again.
 */
#include "StorefrontServiceTest.h"

#include "base/settings/SystemPreferences.h"

namespace orvella::test {

void StorefrontServiceTest::SetUp()
{
    TempHomeTest::SetUp();
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    server.serveMakerServices();
    credentials = std::make_shared<MemoryCredentialStore>();
    SystemPreferences::setCredentialStore(credentials);
    PhotographerAccount::setPhotographerID(QString(""));
    WebAlbumPreferences::reloadPreferences();
}

} // namespace orvella::test
