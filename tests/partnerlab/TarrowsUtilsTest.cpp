/*
 * Checks the TarrowsUtils helpers that map print sizes, parse the partner's replies and call its
 * web pages, and the initial state of TarrowsOrderData. One FakeWebServer plays both the partner's
 * site and the maker's services: a test sets a page's reply, makes the call, and then inspects the
 * answer and the recorded request. The results keep two outcomes apart: a request that could not
 * be made is a failed IoResult, while a refusal by the partner is a successful result holding
 * false or no ids.
 */
#include "partnerlab/TarrowsUtils.h"

#include "support/FakeWebServer.h"
#include "support/TempHomeTest.h"

#include "base/settings/PhotographerAccount.h"
#include "base/settings/ServiceAddresses.h"
#include "image/ImageSize.h"
#include "partnerlab/TarrowsOrderData.h"

#include <utility>

namespace orvella {
namespace {

using test::FakeWebServer;

class TarrowsUtilsTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, before the address setting is changed. The partner's address
        // is then pointed at the fake, so page paths resolve to it.
        TempHomeTest::SetUp();
        ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
        server.serveMakerServices();
        ServiceAddresses::setPartnerLabAddress(server.url(QStringLiteral("")));
    }

    FakeWebServer server;
};

TEST_F(TarrowsUtilsTest, SizesMapToThePartnersBitsAndUnknownNamesToMinusOne)
{
    // Each known size is a single bit: 2 is 2^1, 256 is 2^8 and 8388608 is 2^23. The -1 for an
    // unknown size is not a bit, so callers have to test for it before combining values.
    EXPECT_EQ(TarrowsUtils::getSizeBinaryValue(ImageSize(8, 10)), 256);
    EXPECT_EQ(TarrowsUtils::getSizeBinaryValue(ImageSize(1.75, 2.5)), 2);
    EXPECT_EQ(TarrowsUtils::getSizeBinaryValue(ImageSize(7, 10)), 8388608);
    EXPECT_EQ(TarrowsUtils::getSizeBinaryValue(ImageSize(9, 12)), -1);
    // Names are compared exactly: the turned size is another name.
    EXPECT_EQ(TarrowsUtils::getSizeBinaryValue(ImageSize(10, 8)), -1);
}

TEST_F(TarrowsUtilsTest, OrderIdRepliesGiveTheFourValuesOfTheFirstQualifyingLine)
{
    struct Case
    {
        const char *name;
        QStringList lines;
        std::optional<QStringList> ids;
    };
    // A qualifying line has exactly three fields, with UniqueID and Success among them; the third
    // field's name is free, and its value is split at the colon. A line with four fields or
    // without Success is skipped, so the second line of the third case gives x, y, h and 9. A line
    // without UniqueID ends the search: after "Welcome" the good line is no longer used. An Error
    // line gives no ids even when it mentions both words.
    const std::vector<Case> cases = {
        {"three fields", {"UniqueID=a&Success=b&Server=c:d"}, QStringList{"a", "b", "c", "d"}},
        {"four fields and no further line", {"UniqueID=a&Success=b&c=c:d&e=e"}, std::nullopt},
        {"four fields, then a good line",
         {"UniqueID=a&Success=b&c=c:d&e=e", "UniqueID=x&Success=y&z=h:9"},
         QStringList{"x", "y", "h", "9"}},
        {"no Success yet", {"UniqueID=a&b=b&c=c:d", "UniqueID=e&Success=f&g=g:1"}, QStringList{"e", "f", "g", "1"}},
        {"an Error line", {"Error: unknown account UniqueID Success"}, std::nullopt},
        {"a line without UniqueID", {"Welcome", "UniqueID=a&Success=b&c=c:d"}, std::nullopt},
        {"no line", {}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TarrowsUtils::parseUniqueIdReply(c.lines), c.ids) << c.name;
}

TEST_F(TarrowsUtilsTest, WebCallsAskThePartnersPagesAndReadTheirReplies)
{
    // One reply ends its line with CR LF and the other with LF, and neither ending may show up in
    // the last value.
    server.setReply(QStringLiteral("/Support/OrvelliaGet.aspx"), QByteArray("UniqueID=a&Success=b&Srv=c:d\r\n"));
    server.setReply(QStringLiteral("/Support/orvellaproofGet.aspx"), QByteArray("UniqueID=p&Success=q&Srv=r:7\n"));
    const IoResult<TarrowsUtils::UniqueIds> order = TarrowsUtils::getTarrowsUniqueID(QStringLiteral("12 34&x"));
    ASSERT_TRUE(order.ok()) << order.errorMessage().toStdString();
    EXPECT_EQ(order.value(), (QStringList{"a", "b", "c", "d"}));
    const IoResult<TarrowsUtils::UniqueIds> proof = TarrowsUtils::getTarrowsProofingUniqueID(QStringLiteral("1234"));
    ASSERT_TRUE(proof.ok());
    EXPECT_EQ(proof.value(), (QStringList{"p", "q", "r", "7"}));
    // The account number is encoded, so it cannot add a parameter of its own.
    const QList<FakeWebServer::Request> asked = server.requests(QStringLiteral("/Support/OrvelliaGet.aspx"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().queryValue(QStringLiteral("CustomerID")), QStringLiteral("12 34&x"));
    // Unencoded, the ampersand would split "12 34&x" into two query items, so the count matters as
    // well as the value.
    EXPECT_EQ(asked.first().queryItems().size(), 1);
    EXPECT_EQ(TarrowsUtils::getTarrowsUniqueID(QString()).value(), std::nullopt);

    struct PartnerLoginCase
    {
        const char *name;
        QByteArray reply;
        bool accepted;
    };
    // A line with Error refuses the login even if Success stands on the same line or on a later
    // one, and a reply with neither word is refused too.
    const std::vector<PartnerLoginCase> logins = {
        {"Success", "Welcome\nLogin Success\n", true},
        {"Error and Success on one line", "Error Success\n", false},
        {"Error before Success", "Error\nSuccess\n", false},
        {"neither", "Welcome\n", false},
    };
    for (const PartnerLoginCase &c : logins) {
        server.setReply(QStringLiteral("/Support/Login.asp"), c.reply);
        const IoResult<bool> answer = TarrowsUtils::checkTarrowsUserPassword("1234", "p&ss w=rd");
        // A refused login is still a completed request, so ok() holds in all four cases and only
        // the value differs.
        ASSERT_TRUE(answer.ok()) << c.name;
        EXPECT_EQ(answer.value(), c.accepted) << c.name;
    }
    const FakeWebServer::Request login = server.requests(QStringLiteral("/Support/Login.asp")).last();
    EXPECT_EQ(login.queryValue("CustomerID"), "1234");
    EXPECT_EQ(login.queryValue("Password"), "p&ss w=rd");
    // A pair with an empty half is refused without asking the partner.
    const qsizetype loginsAsked = server.requests(QStringLiteral("/Support/Login.asp")).size();
    // The page would now accept a login, so a false answer can come only from the check made
    // before the request. Null and empty strings are both tried because QString tells them apart.
    server.setReply(QStringLiteral("/Support/Login.asp"), QByteArray("Login Success\n"));
    for (const auto &[account, password] : {std::pair<QString, QString>{QString(), "pw"},
                                            {QStringLiteral(""), "pw"},
                                            {"1234", QString()},
                                            {"1234", QStringLiteral("")}}) {
        const IoResult<bool> answer = TarrowsUtils::checkTarrowsUserPassword(account, password);
        ASSERT_TRUE(answer.ok());
        EXPECT_FALSE(answer.value()) << "account null " << account.isNull() << ", password null "
                                     << password.isNull();
    }
    EXPECT_EQ(server.requests(QStringLiteral("/Support/Login.asp")).size(), loginsAsked);

    server.setReply(QStringLiteral("/support/orvellacomplete.aspx"), QByteArray("OK\r\ndone\r\n"));
    server.setReply(QStringLiteral("/Support/orvellaproofcomplete.aspx"), QByteArray("\n"));
    // The reply's lines are joined into one text, each with a leading space and its number from 1.
    // An empty line still counts, which leaves " Response 1: " with nothing after it.
    EXPECT_EQ(TarrowsUtils::notifyTarrowsCompletedUpload(QStringLiteral("u1")),
              QStringLiteral(" Response 1: OK Response 2: done"));
    EXPECT_EQ(TarrowsUtils::notifyTarrowsCompletedProofUpload(QStringLiteral("u2")), QStringLiteral(" Response 1: "));
    EXPECT_EQ(server.requests(QStringLiteral("/Support/orvellaproofcomplete.aspx")).first().queryValue("UniqueID"), "u2");
    EXPECT_EQ(TarrowsUtils::notifyTarrowsCompletedUpload(QStringLiteral("")), std::nullopt);
}

TEST_F(TarrowsUtilsTest, FailedRequestsReachTheCallerAndAFailedCompletionIsReported)
{
    // Nothing listens on this port, so the partner's pages cannot be reached, while the maker's
    // services on the fake server still can and receive the report.
    ServiceAddresses::setPartnerLabAddress(QLatin1String("http://127.0.0.1:")
                                           + QString::number(FakeWebServer::closedPort()));
    EXPECT_FALSE(TarrowsUtils::checkTarrowsUserPassword("1234", "pw").ok());
    EXPECT_FALSE(TarrowsUtils::getTarrowsUniqueID(QStringLiteral("1234")).ok());

    // With no photographer id set, the report's message starts with NoKey in its place.
    PhotographerAccount::setPhotographerID(QString());
    EXPECT_EQ(TarrowsUtils::notifyTarrowsCompletedUpload(QStringLiteral("u1")), std::nullopt);
    const QList<FakeWebServer::Request> reports = server.requests(QStringLiteral("/orvella/utils/error_notification.php"));
    // The count of one also shows that the failed login and id requests above sent no report; they
    // just return the failure to their caller. The check must stop the test, because first() needs
    // a non-empty list.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.first().queryValue("message").startsWith(
        "NoKeyERROR TRYING TO REGISTER COMPLETED UPLOAD IN TARROWS DATABASE "));

    // Without the setting no page is asked at all.
    ServiceAddresses::setPartnerLabAddress(QStringLiteral(""));
    EXPECT_TRUE(TarrowsUtils::pageAddress(TarrowsUtils::LOGIN_PAGE).isNull());
    EXPECT_FALSE(TarrowsUtils::getTarrowsUniqueID(QStringLiteral("1234")).ok());
}

TEST_F(TarrowsUtilsTest, ANewOrderRecordHasEmptyIdsAndNothingElse)
{
    const TarrowsOrderData data;
    EXPECT_EQ(data.getPartnerOrderId(), QStringLiteral(""));
    // The comparison with an empty string would also pass for a null one, so this is checked
    // separately. The services, host and port, in contrast, start as unset optionals.
    EXPECT_FALSE(data.getPartnerOrderId().isNull());
    EXPECT_EQ(data.getIdentityId(), QStringLiteral(""));
    EXPECT_FALSE(data.getPartnerServices().has_value());
    EXPECT_FALSE(data.getUploadHost().has_value());
    EXPECT_FALSE(data.getUploadPort().has_value());
}

} // namespace
} // namespace orvella
