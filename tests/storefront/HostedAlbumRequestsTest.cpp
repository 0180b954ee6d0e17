/*
 * Runs HostedAlbumRequests against a fake review service and compares what was sent, what was
 * returned and what the project preferences hold afterwards. The fixture points the storefront
 * address at the fake, makes a project and builds the requests object on its preferences. The fake
 * records calls in order, with the arguments of one call joined by |*|. Two outcomes are kept
 * apart: a refusal by the service is still an ok result, while a failed HTTP exchange is not.
 */
#include "storefront/HostedAlbumRequests.h"

#include "project/ui/GroupTestProject.h"
#include "support/FakeStorefront.h"
#include "support/OutsideTool.h"

#include "base/settings/PhotographerAccount.h"
#include "base/settings/ServiceAddresses.h"
#include "project/ProjectPreferences.h"

#include <pugixml.hpp>

#include <QFile>

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

// The requests of one project's hosted designs against the fake review service.
class HostedAlbumRequestsTest : public GroupTestProject
{
protected:
    // The address must lead to the fake before a request is sent, and the project must exist
    // before preferences() is asked. The 77 given here comes back as the first argument of
    // create_album.
    void SetUp() override
    {
        GroupTestProject::SetUp();
        ASSERT_TRUE(store.server.isListening());
        ServiceAddresses::setStorefrontAddress(store.server.url(QStringLiteral("/")));
        makeProject({});
        store.serveAlbumReview(QStringLiteral("901"));
        requests = std::make_unique<HostedAlbumRequests>(preferences(), QStringLiteral("77"));
    }
    void TearDown() override
    {
        // The object was given a plain pointer to the project's preferences, so it goes before the
        // base class takes the project down.
        requests.reset();
        GroupTestProject::TearDown();
    }
    ProjectPreferences *preferences() const { return project().getProjectPreferences(); }

    FakeStorefront store;
    std::unique_ptr<HostedAlbumRequests> requests;
};

TEST_F(HostedAlbumRequestsTest, TheLookupAsksOncePerRecordOfTheNameAndTypeAndReturnsTheFirstActiveOne)
{
    preferences()->addAlbumReview("Smith", "11", "mattedalbum");
    preferences()->addAlbumReview("Smith", "12", "lighttablegroup");
    preferences()->addAlbumReview("Smith", "13", "mattedalbum");
    // Record 11 matches but is inactive, and 12 is active but of another type. So 13 is the
    // answer, and no request is made for 12.
    store.setReviewAlbumActive("11", false);
    store.setReviewAlbumActive("12", true);
    store.setReviewAlbumActive("13", true);

    const IoResult<std::optional<AlbumReview>> found = requests->getAlbumReview("Smith", "mattedalbum");
    ASSERT_TRUE(found.ok()) << found.errorMessage().toStdString();
    ASSERT_TRUE(found.value().has_value());
    EXPECT_EQ(found.value()->getRemoteAlbumID(), "13");
    EXPECT_EQ(store.reviewParameters("get_review_album_val"), (QStringList{"11|*|status", "13|*|status"}));

    const IoResult<std::optional<AlbumReview>> none = requests->getAlbumReview("Jones", "mattedalbum");
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none.value().has_value());
    EXPECT_EQ(store.reviewParameters("get_review_album_val").size(), 2) << "no record, no request";
}

TEST_F(HostedAlbumRequestsTest, TheTitlePasswordAndSettingsFollowTheTypeAndTheBoxes)
{
    // An empty password makes the album public and sends no password entry, which gives five
    // changes where the group with a password gives six. The title goes out with its outer spaces
    // kept.
    const struct
    {
        const char *name;
        QString type;
        HostedAlbumRequests::Settings settings;
        QStringList changes;
    } cases[] = {
        {"an album without a password",
         "mattedalbum",
         {" Our Day ", "", true, false},
         {"groom_first_name= Our Day ",
          "public=public",
          "album_type=1",
          "allow_comments=yes",
          "prepend_cover=no"}},
        {"a group with a password and a cover",
         "lighttablegroup",
         {"Proofs", "s3cret", false, true},
         {"groom_first_name=Proofs",
          "public=private",
          "password=s3cret",
          "album_type=2",
          "allow_comments=no",
          "prepend_cover=yes"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The list of changes grows through the test, so a case compares only what was added after
        // this count.
        const qsizetype before = store.reviewChanges().size();
        ASSERT_TRUE(requests->updateAlbumTitlePassword("901", c.type, c.settings).ok());
        EXPECT_EQ(store.reviewChanges().mid(before), c.changes);
    }
    // A refusal neither stops the sequence nor is reported.
    store.answer(FakeStorefront::kAlbumReviewPath, "update_review_album", {"decline"});
    const qsizetype before = store.reviewChanges().size();
    EXPECT_TRUE(requests->updateAlbumTitlePassword("901", "mattedalbum", {"T", "", false, false}).ok());
    EXPECT_EQ(store.reviewChanges().size() - before, 5);
}

TEST_F(HostedAlbumRequestsTest, ANewAlbumTakesAFreshCandidateEachMillisecondAndGivesUpAfterTwentyRefusals)
{
    // The clock stands still, so the second candidate can differ only if the code counts on from
    // the first: 1700000000000 is declined, then 1700000000001 is accepted and passed to
    // create_album.
    qint64 clock = 1700000000000;
    requests->setClock([&clock] { return clock; });
    store.server.setFunctionReplies(
        FakeStorefront::kAlbumReviewPath,
        "validate_event_name",
        {StorefrontReplies::reply({"decline"}), StorefrontReplies::reply({"accept"})});
    const IoResult<QString> created = requests->getCreateAlbum();
    ASSERT_TRUE(created.ok());
    EXPECT_EQ(created.value(), "901");
    EXPECT_EQ(store.reviewParameters("validate_event_name"), (QStringList{"1700000000000", "1700000000001"}))
        << "a stopped clock still gives a new name";
    EXPECT_EQ(store.reviewParameters("create_album"), QStringList{"77|*|1700000000001"});

    // From here on names are declined. The counts below include the first round: its two
    // validations plus MAX_NAME_TRIES, and still one create_album, since nothing is created
    // without an accepted name. Giving up yields a null id, not an error.
    store.answer(FakeStorefront::kAlbumReviewPath, "validate_event_name", {"decline"});
    const IoResult<QString> refused = requests->getCreateAlbum();
    ASSERT_TRUE(refused.ok());
    EXPECT_TRUE(refused.value().isNull());
    EXPECT_EQ(store.reviewParameters("validate_event_name").size(), 2 + HostedAlbumRequests::MAX_NAME_TRIES);
    EXPECT_EQ(store.reviewParameters("create_album").size(), 1);
}

TEST_F(HostedAlbumRequestsTest, AnAddedDesignIsSavedInTheProjectPreferences)
{
    // The ampersand has to be escaped in the file and come back intact. Reading the file from
    // disk, with an outside tool and then with pugixml, shows that the call saved it and did not
    // only change memory.
    ASSERT_TRUE(requests->addAlbumToPreferences("Smith & Co", "901", "mattedalbum"));
    const QString file = preferences()->getPreferencesFile();
    const OutsideToolRun lint = runOutsideTool(
        QStringLiteral("xmllint"),
        {QStringLiteral("--xpath"), QStringLiteral("//online-album-reviews/album-review"), file});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(QFile::encodeName(file).constData()));
    const pugi::xml_node review = document.select_node("//online-album-reviews/album-review").node();
    EXPECT_STREQ(review.child("local-album-name").text().get(), "Smith & Co");
    EXPECT_STREQ(review.child("remote-album-id").text().get(), "901");
    EXPECT_STREQ(review.child("album-type").text().get(), "mattedalbum");
}

TEST_F(HostedAlbumRequestsTest, ADeletionSendsTheSinglePrecisionEndAndDropsTheRecordOnlyWhenBothAreAccepted)
{
    // Milliseconds go in and seconds come out: 1700000000000 becomes 1700000000, written 1.7E9.
    // Single precision at this size moves in steps of 128 seconds, and this value falls exactly on
    // one.
    EXPECT_EQ(HostedAlbumRequests::deactivateText(1700000000000), "1.7E9");
    requests->setClock([] { return qint64(1700000000000); });
    preferences()->addAlbumReview("Smith", "11", "mattedalbum");
    const AlbumReview record("Smith", "11", "mattedalbum");

    // The first call uses up both answers: the status is declined, the end accepted, and one
    // refusal is enough to keep the record. The second call succeeds because the fake goes on
    // accepting.
    store.server.setFunctionReplies(
        FakeStorefront::kAlbumReviewPath,
        "update_review_album",
        {StorefrontReplies::reply({"decline"}), StorefrontReplies::reply({"accept"})});
    const IoResult<bool> refused = requests->expireAlbum(record);
    ASSERT_TRUE(refused.ok());
    EXPECT_FALSE(refused.value());
    EXPECT_EQ(store.reviewChanges(), (QStringList{"status=expired", "deactivate=1.7E9"}))
        << "both are always sent";
    EXPECT_EQ(preferences()->getAlbumReviews().size(), 1);

    const IoResult<bool> deleted = requests->expireAlbum(record);
    ASSERT_TRUE(deleted.ok());
    EXPECT_TRUE(deleted.value());
    EXPECT_TRUE(preferences()->getAlbumReviews().isEmpty());
}

TEST_F(HostedAlbumRequestsTest, AnExtensionAddsWholeWeeksInSixtyFourBitsAndRefusesAnEndThatIsNoWholeNumber)
{
    // Positions count from 0, so 3 means 4 weeks: 1700000000 + 4 * 604800 = 1702419200. The second
    // row ends above 2147483647, the largest signed 32-bit value, and would not fit a narrower
    // type.
    const struct
    {
        const char *name;
        QString end; // null: the read is refused
        int position;
        QString sent; // null: nothing sent
    } cases[] = {
        {"4 weeks", "1700000000", 3, "1702419200"},
        {"1 week after 2038", "2147483000", 0, "2148087800"},
        {"a fraction", "1700000000.5", 1, QString()},
        {"a refused read", QString(), 1, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        store.setReviewAlbumValue("11", "deactivate", c.end);
        const qsizetype before = store.reviewChanges().size();
        const IoResult<bool> extended = requests->extendAlbum("11", c.position);
        ASSERT_TRUE(extended.ok());
        EXPECT_EQ(extended.value(), !c.sent.isNull());
        EXPECT_EQ(store.reviewChanges().mid(before),
                  c.sent.isNull() ? QStringList() : QStringList{"deactivate=" + c.sent});
    }
}

TEST_F(HostedAlbumRequestsTest, TheCommentsCheckTakesTheAccountOfThePhotographerAndAFailureIsPassedOn)
{
    PhotographerAccount::setPhotographerID("88");
    store.answer(FakeStorefront::kAlbumReviewPath, "check_if_comments_exist", {"accept"});
    const IoResult<bool> comments = requests->commentsExist("11");
    ASSERT_TRUE(comments.ok());
    EXPECT_TRUE(comments.value());
    EXPECT_EQ(store.reviewParameters("check_if_comments_exist"), QStringList{"88|*|11"});
    // The id is set through the class and not through the fixture's objects, so it is cleared here
    // to keep 88 from reaching later tests.
    PhotographerAccount::setPhotographerID("");

    // An HTTP error, unlike a declined reply, must reach the caller as a failed result. The record
    // added next is needed, because a lookup that matches no record sends no request.
    store.server.setFunctionReply(FakeStorefront::kAlbumReviewPath,
                                  "get_review_album_val",
                                  FakeWebServer::Reply{500, "down", "text/plain", {}});
    preferences()->addAlbumReview("Smith", "11", "mattedalbum");
    EXPECT_FALSE(requests->getAlbumReview("Smith", "mattedalbum").ok());
}

} // namespace
} // namespace orvella::test
