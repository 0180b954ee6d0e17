#include "account/RememberedLogin.h"

#include "storefront/StorefrontServiceTest.h"

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

class RememberedLoginTest : public StorefrontServiceTest
{
};

TEST_F(RememberedLoginTest, ARememberedLoginWithItsDigestGetsItsAccountIdOnceAndNothingElseDoes)
{
    const struct
    {
        const char *name;
        bool remember;
        QString loginName;
        QString digest;
        QString idBefore;
        QStringList reply;
        bool asked;
        QString idAfter;
    } cases[] = {
        {"a remembered login", true, "me@studio.example", kDigest, "", {"accept", "77"}, true, "77"},
        {"an unknown name", true, "me@studio.example", kDigest, "", {"decline"}, true, ""},
        {"login not remembered", false, "me@studio.example", kDigest, "", {"accept", "77"}, false, ""},
        {"no name", true, "", kDigest, "", {"accept", "77"}, false, ""},
        {"no digest", true, "me@studio.example", "", "", {"accept", "77"}, false, ""},
        {"an id set meanwhile", true, "me@studio.example", kDigest, "12", {"accept", "77"}, true, "12"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WebAlbumPreferences::setRememberLogin(c.remember);
        WebAlbumPreferences::setUserName(c.loginName);
        WebAlbumPreferences::setUserPassword(c.digest);
        PhotographerAccount::setPhotographerID(c.idBefore);
        answer(kAlbumReview, "get_user_id", c.reply);
        const qsizetype before = server.requests(kAlbumReview).size();
        RememberedLogin::restoreAccountId();
        const QList<FakeWebServer::Request> asked = server.requests(kAlbumReview).mid(before);
        ASSERT_EQ(asked.size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(asked.front().queryValue("function"), "get_user_id");
            EXPECT_EQ(asked.front().queryValue("parameters"), "me@studio.example");
        }
        EXPECT_EQ(PhotographerAccount::getPhotographerID(), c.idAfter);
    }
}

} // namespace
} // namespace orvella::test
