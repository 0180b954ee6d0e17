/*
 * Checks how the account and album requests of WebAlbumUtils are put together and how their
 * replies are read. Each test gives the fake server a reply for one function of the album review
 * script, makes the call and looks at the result, and in some cases at the request that arrived.
 * The calls read replies differently: some return text, some a yes or no, some fail with the
 * server's word, and one hands the lines back as they came. The tests keep these kinds apart.
 */
#include "storefront/WebAlbumUtils.h"

#include "StorefrontServiceTest.h"

#include "support/LogCapture.h"

#include <functional>

namespace orvella {
namespace {

using test::FakeWebServer;

// The order counts: the fields are sent joined with "|*|" just as they stand here.
const QStringList kAccountFields
    = {"Ann", "Lee", "a@b.c", "Studio", "555", "1 Road", "Town", "ST", "12345", "web"};

class WebAlbumAccountRequestsTest : public test::StorefrontServiceTest
{
protected:
    // Parameters of the latest request to the album review script. Without a request it answers a
    // null string, so a comparison fails instead of the read from an empty list going wrong.
    QString parameters() const
    {
        const QList<FakeWebServer::Request> received = server.requests(kAlbumReview);
        return received.isEmpty() ? QString() : received.constLast().queryValue("parameters");
    }
};

TEST_F(WebAlbumAccountRequestsTest, TextAnswersFollowTheStatusWord)
{
    using Call = std::function<IoResult<QString>()>;
    struct Case
    {
        const char *name;
        const char *function;
        QStringList reply;
        Call call;
        // Three outcomes have to be told apart: no value means that the call fails, a null string
        // that it works but the server refused, and text that it was accepted.
        std::optional<QString> expected; // none: the call fails
    };
    const Call userId = [] {
        return WebAlbumUtils::getUserID("a@b.c");
    };
    const Call created = [] {
        return WebAlbumUtils::createPhotographerAccountNoEmail(false, kAccountFields);
    };
    const Call updated = [] {
        return WebAlbumUtils::updatePhotographerAccount("42", kAccountFields);
    };
    const std::vector<Case> cases = {
        {"id after accept", "get_user_id", {"accept", "42"}, userId, QString("42")},
        {"accept without an id", "get_user_id", {"accept"}, userId, std::nullopt},
        {"declined", "get_user_id", {"decline", "42"}, userId, QString()},
        {"user exists, a second line after it",
         "create_photographer_account_no_email",
         {"user_exists", "9"},
         created,
         QString("user_exists")},
        {"created", "create_photographer_account_no_email", {"accept", "77"}, created, QString("77")},
        {"creation failed", "create_photographer_account_no_email", {"failure"}, created, QString()},
        {"updated answers accept, not line 2",
         "update_photographer_account",
         {"accept", "77"},
         updated,
         QString("accept")},
        {"update refused", "update_photographer_account", {"decline"}, updated, QString()},
        {"name of the account",
         "get_user_name",
         {"accept", "me@b.c"},
         [] { return WebAlbumUtils::getUserName("42"); },
         QString("me@b.c")},
        {"album created",
         "create_album",
         {"accept", "900"},
         [] { return WebAlbumUtils::createAlbum("42", "1700000000000"); },
         QString("900")},
        {"album value",
         "get_review_album_val",
         {"accept", "active"},
         [] { return WebAlbumUtils::getReviewAlbumVal("900", "status"); },
         QString("active")},
        {"album setting refused",
         "get_review_album_settings_val",
         {"decline", "x"},
         [] { return WebAlbumUtils::getReviewAlbumSettingsVal("900", "album_type"); },
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        answer(kAlbumReview, c.function, c.reply);
        const IoResult<QString> result = c.call();
        ASSERT_EQ(result.ok(), c.expected.has_value()) << result.errorMessage().toStdString();
        if (!c.expected)
            continue;
        EXPECT_EQ(result.value(), *c.expected);
        // Qt treats a null and an empty string as equal, so the comparison above would let an
        // empty text pass for a refusal.
        EXPECT_EQ(result.value().isNull(), c.expected->isNull());
    }
}

TEST_F(WebAlbumAccountRequestsTest, YesNoAnswersCountOnlyTheirOwnWord)
{
    using Call = std::function<IoResult<bool>()>;
    struct Case
    {
        const char *function;
        // The one word that counts as yes for this function; is_existing_user waits for "true" and
        // the others for "accept".
        const char *word;
        Call call;
    };
    const std::vector<Case> cases = {
        {"verify_login",
         "accept",
         [] {
             return WebAlbumUtils::isLoginCorrect("42", kDigest);
         }},
        {"is_existing_user",
         "true",
         [] {
             return WebAlbumUtils::isExistingUser("a@b.c");
         }},
        {"validate_event_name",
         "accept",
         [] {
             return WebAlbumUtils::isEventNameValid("shop");
         }},
        {"update_review_album",
         "accept",
         [] {
             return WebAlbumUtils::updateReviewAlbum("900", "status", "expired");
         }},
        {"update_review_album_settings",
         "accept",
         [] {
             return WebAlbumUtils::updateReviewAlbumSettings("900", "allow_comments", "yes");
         }},
        {"check_if_comments_exist",
         "accept",
         [] {
             return WebAlbumUtils::checkIfCommentsExist("42", "900");
         }},
        {"delete_online_album_images",
         "accept",
         [] {
             return WebAlbumUtils::deleteOnlineAlbumImages("42", "900");
         }},
        {"clear_comments",
         "accept",
         [] {
             return WebAlbumUtils::clearComments("42", "900");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.function);
        // The extra line must not disturb the answer, as only the first one is examined.
        answer(kAlbumReview, c.function, {c.word, "more"});
        EXPECT_TRUE(c.call().value());
        // The word that means yes elsewhere is sent here: "accept" to is_existing_user and "true"
        // to the rest. It must give a plain false, so one shared list of positive words would not
        // pass. The texts need qstrcmp, because == would compare their addresses.
        answer(kAlbumReview, c.function, {qstrcmp(c.word, "true") == 0 ? "accept" : "true"});
        EXPECT_FALSE(c.call().value());
    }
}

TEST_F(WebAlbumAccountRequestsTest, TheLoginNameTravelsEncodedAndTheCreationFlagFirst)
{
    answer(kAlbumReview, "get_user_id", {"decline"});
    ASSERT_TRUE(WebAlbumUtils::getUserID("a@b.c").ok());
    // The raw query is compared so that the encoding itself is seen: "@" travels as %40.
    EXPECT_EQ(server.requests().constLast().query, "function=get_user_id&parameters=a%40b.c");

    answer(kAlbumReview, "create_photographer_account_no_email", {"accept", "77"});
    ASSERT_TRUE(WebAlbumUtils::createPhotographerAccountNoEmail(false, kAccountFields).ok());
    // The flag goes in front of the fields on creation, and the user id takes that place on an
    // update, so the fields start at the second position in both.
    EXPECT_EQ(parameters(), "false|*|" + kAccountFields.join("|*|"));

    answer(kAlbumReview, "update_photographer_account", {"accept"});
    ASSERT_TRUE(WebAlbumUtils::updatePhotographerAccount("42", kAccountFields).ok());
    EXPECT_EQ(parameters(), "42|*|" + kAccountFields.join("|*|"));
}

TEST_F(WebAlbumAccountRequestsTest, APasswordUpdateThatDoesNotSucceedFailsWithItsWord)
{
    answer(kAlbumReview, "silently_update_photographer_pw", {"success"});
    EXPECT_TRUE(WebAlbumUtils::silentlyUpdatePhotographerPW("a@b.c", kDigest).value());

    answer(kAlbumReview, "silently_update_photographer_pw", {"failure"});
    const IoResult<bool> failed = WebAlbumUtils::silentlyUpdatePhotographerPW("a@b.c", kDigest);
    // Unlike the yes or no calls above, another word here makes the call fail and becomes its
    // error message. A caller has to check ok() and can't expect a false value.
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.errorMessage(), "failure");

    // The same holds for the account data, with "decline" as the word.
    answer(kAlbumReview, "update_photographer_data", {"decline"});
    const IoResult<bool> data = WebAlbumUtils::updatePhotographerData("1", "2", "3", "4");
    ASSERT_FALSE(data.ok());
    EXPECT_EQ(data.errorMessage(), "decline");
    EXPECT_EQ(parameters(), "1|*|2|*|3|*|4");
}

TEST_F(WebAlbumAccountRequestsTest, APasswordChangeLogsTheReplyAndNothingOfItsRequest)
{
    answer(kAlbumReview, "change_online_password", {"accept"});
    test::LogCapture log;

    EXPECT_TRUE(WebAlbumUtils::changeOnlinePassword("42", kDigest).value());

    // The whole log is compared, not searched, so a line that gave away the account id or the
    // password digest would fail the test.
    EXPECT_EQ(log.text(), "RETURNED FROM CHANGE PW: [accept]\n");
}

TEST_F(WebAlbumAccountRequestsTest, APasswordResetAnswersTheLinesUnexamined)
{
    // An empty body is a valid reply and gives a list without entries, not one with a single empty
    // line in it.
    server.setFunctionReply(kAlbumReview, "reset_account_password", QByteArray());
    const IoResult<QStringList> empty = WebAlbumUtils::resetAccountPassword("a@b.c");
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty.value().isEmpty());

    answer(kAlbumReview, "reset_account_password", {"success", "a@b.c"});
    // The status word stays in the list as its first line, so judging the reply is left to the
    // caller.
    EXPECT_EQ(WebAlbumUtils::resetAccountPassword("a@b.c").value(), QStringList({"success", "a@b.c"}));
}

} // namespace
} // namespace orvella
