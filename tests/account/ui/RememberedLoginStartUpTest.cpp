/*
 * Checks that start-up fetches the account id for a login remembered in the preferences, asking
 * the storefront once. The reply and the stored login are in place before start(), which sets off
 * the request.
 */
#include "shell/MainWindowFixture.h"
#include "support/FakeStorefront.h"
#include "support/StorefrontReplies.h"

#include "base/settings/PhotographerAccount.h"
#include "storefront/WebAlbumPreferences.h"

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

class RememberedLoginStartUpTest : public MainWindowFixture
{
};

TEST_F(RememberedLoginStartUpTest, StartUpSetsTheAccountIdOfARememberedLogin)
{
    FakeStorefront store;
    store.server.setFunctionReply(
        "/album_review_api.php", "get_user_id", StorefrontReplies::body({"accept", "77"}));
    ASSERT_TRUE(FakeStorefront::storeLogin("", "me@studio.example", "5ebe2294ecd0e0f08eab7690d2a6ee69"));
    WebAlbumPreferences::reloadPreferences();

    start();
    // The id may arrive after start() has returned, so it is awaited before the requests are
    // counted.
    ASSERT_TRUE(waitUntil([] { return PhotographerAccount::getPhotographerID() == "77"; }));
    EXPECT_EQ(store.functionRequests("/album_review_api.php", "get_user_id").size(), 1);
    stop();
    PhotographerAccount::setPhotographerID(QStringLiteral(""));
}

} // namespace
} // namespace orvella::test
