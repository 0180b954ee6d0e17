/*
 * Runs the web album calls, the page id parser and the browser hand-off against a fake web server
 * and a fake desktop opener, and compares the exact bytes sent, the results read back and the
 * lines logged. A test loads a reply into the server, makes the call, then looks at the recorded
 * request or at the result. Replies stay set until replaced and recorded requests pile up within a
 * test, so request counts include those of earlier calls. Two questions are kept apart throughout:
 * ok() tells whether an answer was obtained, value() what it said.
 */
#include "storefront/StorefrontCall.h"
#include "storefront/StorefrontPages.h"
#include "storefront/WebAlbumUtils.h"

#include "StorefrontServiceTest.h"

#include "support/EventWait.h"
#include "support/FakeDesktopOpener.h"
#include "support/LogCapture.h"

#include "base/net/BrowserControl.h"
#include "base/settings/ServiceAddresses.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <pugixml.hpp>

#include <functional>

namespace orvella {
namespace {

using test::FakeWebServer;

class WebAlbumUtilsFrameTest : public test::StorefrontServiceTest
{
};

// The |*| between parameters stays raw, while a | inside a parameter becomes %7C and a blank
// becomes +. So x|*|y travels as x%7C*%7Cy and cannot be taken for two parameters, and the & and =
// inside an id become %26 and %3D instead of starting a parameter of their own.
TEST_F(WebAlbumUtilsFrameTest, EveryParameterIsEncodedAndOnlyTheSeparatorsTravelRaw)
{
    struct Case
    {
        const char *name;
        std::function<void()> call;
        // Compared as raw bytes, since a decoded comparison would hide whether a separator was
        // escaped.
        QByteArray query;
    };
    const std::vector<Case> cases = {
        {"login check",
         [] { (void)WebAlbumUtils::isLoginCorrect("7", kDigest); },
         "function=verify_login&parameters=7|*|" + kDigest.toLatin1()},
        {"a blank and a separator inside a parameter",
         [] { (void)WebAlbumUtils::isLoginCorrect("a b", "x|*|y"); },
         "function=verify_login&parameters=a+b|*|x%7C*%7Cy"},
        {"an id that tries to name another function",
         [] { (void)WebAlbumUtils::getUserName("12&function=x"); },
         "function=get_user_name&parameters=12%26function%3Dx"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both functions get a reply, because the cases call one or the other.
        answer(kAlbumReview, "verify_login", {"accept"});
        answer(kAlbumReview, "get_user_name", {"accept", "me"});
        // The server still holds the requests of earlier cases. Asserting exactly one more makes
        // sure that constLast() below reads this case's request and not the one before it.
        const qsizetype before = server.requests().size();
        c.call();
        const QList<FakeWebServer::Request> received = server.requests();
        ASSERT_EQ(received.size(), before + 1);
        EXPECT_EQ(received.constLast().path, kAlbumReview.toLatin1());
        EXPECT_EQ(received.constLast().query, c.query);
    }
}

TEST_F(WebAlbumUtilsFrameTest, RepliesAreReadAsLinesWithTheStatusWordComparedExactly)
{
    // The carriage returns are dropped and the last line end opens no further line, so two entries
    // come back.
    server.setReply(kAlbumReview, QByteArray("accept\r\n123\r\n"));
    const IoResult<QStringList> two = WebAlbumUtils::getServerResponse(server.url(kAlbumReview + "?x=1"));
    ASSERT_TRUE(two.ok()) << two.errorMessage().toStdString();
    EXPECT_EQ(two.value(), QStringList({"accept", "123"}));

    // An empty line in the middle is kept as an empty string, so the lines after it hold their
    // index.
    server.setReply(kAlbumReview, QByteArray("accept\n\nlast\n"));
    EXPECT_EQ(WebAlbumUtils::getServerResponse(server.url(kAlbumReview)).value(),
              QStringList({"accept", "", "last"}));

    // A status word that is off by its case or by a blank still counts as an answer: the result is
    // ok and its value is false.
    for (const char *word : {"Accept", " accept", "accept "}) {
        SCOPED_TRACE(word);
        answer(kAlbumReview, "verify_login", {word});
        const IoResult<bool> correct = WebAlbumUtils::isLoginCorrect("7", kDigest);
        ASSERT_TRUE(correct.ok());
        EXPECT_FALSE(correct.value());
    }

    // The pattern takes its bars and star literally, so a lone bar or star does not split.
    EXPECT_EQ(QString("a|*|b|c*d").split(QRegularExpression(WebAlbumUtils::REGEX_SEPARATOR_STAR)),
              QStringList({"a", "b|c*d"}));

    // A reply without a status line is a failure, unlike the wrong status words above.
    server.setFunctionReply(kAlbumReview, "verify_login", QByteArray());
    const IoResult<bool> empty = WebAlbumUtils::isLoginCorrect("7", kDigest);
    EXPECT_FALSE(empty.ok());
}

TEST_F(WebAlbumUtilsFrameTest, FailuresNameTheAddressWithoutItsQuery)
{
    server.setFunctionReply(
        kAlbumReview, "verify_login", FakeWebServer::Reply{500, "down", "text/plain", {}});
    const IoResult<bool> refused = WebAlbumUtils::isLoginCorrect("7", kDigest);
    ASSERT_FALSE(refused.ok());
    // The script name stays in the message to tell which service failed. The digest and the
    // function name are absent because both travel in the query, which is cut off.
    EXPECT_TRUE(refused.errorMessage().contains("album_review_api.php"))
        << refused.errorMessage().toStdString();
    EXPECT_FALSE(refused.errorMessage().contains(kDigest));
    EXPECT_FALSE(refused.errorMessage().contains("verify_login"));

    // A null id fails before a request is sent, so the count stays at the one request of the
    // refused call above.
    const IoResult<bool> missing = WebAlbumUtils::isLoginCorrect(QString(), kDigest);
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(WebAlbumUtilsFrameTest, AStalledServiceEndsInAFailureAtTheShortReplyTimeOut)
{
    server.setSilent(kAlbumReview);
    // Shortened before the call, so that the silent server costs about a second instead of the
    // regular waiting time.
    StorefrontCall::setShortReplyTimeoutsForTests(
        StorefrontCall::ReplyTimeouts{std::chrono::seconds(1), std::chrono::seconds(1)});
    QElapsedTimer clock;
    clock.start();

    const IoResult<bool> stalled = WebAlbumUtils::isLoginCorrect("7", kDigest);

    EXPECT_FALSE(stalled.ok());
    // One request means that the time-out is final and is not followed by another attempt.
    EXPECT_EQ(server.requests(kAlbumReview).size(), 1);
    // A deadline far beyond the time-out, only so that a hang shows as a failure.
    EXPECT_LT(clock.elapsed(), 30000);
}

TEST_F(WebAlbumUtilsFrameTest, AnXmlReplyIsADocumentAndAnythingElseNone)
{
    server.setReply("/lists", QByteArray("<price-lists><list id=\"3\"/></price-lists>"));
    const auto document = WebAlbumUtils::getServerXml(server.url("/lists"));
    ASSERT_TRUE(document.ok());
    // The document pointer is checked apart from ok(), as the plain text reply below is ok and yet
    // has none.
    ASSERT_TRUE(document.value());
    EXPECT_STREQ(document.value()->document_element().name(), "price-lists");

    server.setReply("/lists", QByteArray("accept\nnot xml"));
    const auto text = WebAlbumUtils::getServerXml(server.url("/lists"));
    ASSERT_TRUE(text.ok());
    EXPECT_FALSE(text.value());

    EXPECT_FALSE(WebAlbumUtils::getServerXml("no address at all").ok());
}

TEST_F(WebAlbumUtilsFrameTest, QueryValuesKeepOnlyPiecesOfOneKeyAndOneValue)
{
    using Map = QMap<QString, QString>;
    // Pieces are split at & and then at =, empty parts are dropped, and exactly two parts must
    // remain. So a==b and =a=b both give a and b, while a=b=c has three parts and x= only one, and
    // both vanish. A repeated key keeps its last value, and values stay encoded, as %41+b shows.
    const std::vector<std::pair<QString, Map>> cases = {
        {"a=1&&b=2", {{"a", "1"}, {"b", "2"}}},
        {"a=1&a=2", {{"a", "2"}}},
        {"a=b=c", {}},
        {"a==b", {{"a", "b"}}},
        {"=a=b", {{"a", "b"}}},
        {"x", {}},
        {"x=", {}},
        {QString(), {}},
        {"k=%41+b", {{"k", "%41+b"}}},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(WebAlbumUtils::getQueryValues(text), expected);
    }
}

TEST_F(WebAlbumUtilsFrameTest, ThePageIdIsTheExactKeyIdAsADecimalNumber)
{
    // An absent or empty id gives -1 as a success, and wedding_id does not count as id. With
    // id=17&id=68 the last one wins, as in the query map.
    const std::vector<std::pair<QString, int>> cases{
        {"id=24&wedding_id=7", 24}, {"wedding_id=7&id=24", 24}, {"wedding_id=7&user_id=3", -1},
        {"", -1},                   {QString(), -1},            {"id=&x", -1},
        {"id=", -1},                {"x=1&id=-5", -5},          {"id=17&id=68", 68}};
    for (const auto &[query, expected] : cases) {
        SCOPED_TRACE(query.toStdString());
        const IoResult<int> id = StorefrontPages::getPageID(query);
        ASSERT_TRUE(id.ok()) << id.errorMessage().toStdString();
        EXPECT_EQ(id.value(), expected);
    }
    // An id that is present but unreadable is a failure, so it cannot be mixed up with the -1 of
    // an absent one. 99999999999 is beyond the int range, and a hexadecimal prefix is not
    // accepted.
    for (const QString query : {"id=x", "id=2 4", "id=99999999999", "id=0x1F"}) {
        SCOPED_TRACE(query.toStdString());
        const IoResult<int> id = StorefrontPages::getPageID(query);
        ASSERT_FALSE(id.ok());
        EXPECT_TRUE(id.errorMessage().startsWith("NumberFormatException: ")) << id.errorMessage().toStdString();
    }
}

TEST_F(WebAlbumUtilsFrameTest, TheBrowserOpensTheDecodedPathWithItsPairsAndTheLogShowsNoQuery)
{
    const test::FakeDesktopOpener opener(pathInHome("opener"));
    test::LogCapture log;

    // The text is decoded before it is split: %7C*%7C turns into the separator and leaves the path
    // and one item, k. Having no partner, k gets an empty value, which gives p?k= below.
    WebAlbumUtils::openBrowser("https%3A%2F%2Fshop.example%2Fp%7C*%7Ck");

    // The opener's record may arrive after openBrowser() has returned, so the comparison waits for
    // its END line.
    ASSERT_TRUE(test::waitUntil([&] { return opener.recorded().contains("END"); }));
    EXPECT_EQ(opener.recorded(), "https://shop.example/p?k=\nEND 1\n");
    EXPECT_NE(log.text().find("PATH IS: https://shop.example/p\n"), std::string::npos) << log.text();
    EXPECT_EQ(log.text().find("k="), std::string::npos) << log.text();
}

TEST_F(WebAlbumUtilsFrameTest, TheBrowserPairsEveryTwoItemsAndOpensNoFile)
{
    std::vector<QString> opened;
    BrowserControl::setOpener([&](const QString &address) { opened.push_back(address); });
    // The items after the path are taken in twos, a with 1 and b with 2, and the empty item at the
    // end adds no pair. An address without items gets no question mark.
    WebAlbumUtils::openBrowser("https://shop.example/p|*|a|*|1|*|b|*|2|*||*|");
    WebAlbumUtils::openBrowser("https://shop.example/alone");
    // The opener writes into a local vector by reference, so it is taken out again before the
    // vector goes.
    BrowserControl::setOpener({});
    EXPECT_EQ(opened, std::vector<QString>({"https://shop.example/p?a=1&b=2", "https://shop.example/alone"}));

    const test::FakeDesktopOpener opener(pathInHome("opener"));
    test::LogCapture log;
    // This decodes to a file address, which is logged as refused and does not reach the opener.
    WebAlbumUtils::openBrowser("file%3A%2F%2F%2Fetc%2Fpasswd");
    EXPECT_NE(log.text().find("not a web address"), std::string::npos) << log.text();
    EXPECT_TRUE(opener.recorded().isEmpty());
}

TEST_F(WebAlbumUtilsFrameTest, TheRememberedLoginAddressCarriesTheStoredLoginAndTheDigestFromTheStore)
{
    const QString base = server.url("/");
    // With no login stored, the address is the plain login page with an empty user id.
    EXPECT_EQ(WebAlbumUtils::getLoginPath(),
              base + "photographer_login_phov.phtml?phov_version=5.7.4&user_id=");

    // The pw element is left empty on purpose: the digest in the address below can then only come
    // from the credential store.
    writeFile("Orvella/System Preferences/WebAlbumPreferences.xml",
              "<web-album-preferences><uid>me@studio.example</uid><pw></pw>"
              "<remember-login>TRUE</remember-login></web-album-preferences>");
    // The file was written past the preferences object, so it has to be read in again before the
    // login counts as remembered.
    WebAlbumPreferences::reloadPreferences();
    ASSERT_TRUE(credentials->writePassword(WebAlbumPreferences::credentialKey(), kDigest));
    // The blank shows two treatments of the same id: the id parameter carries 64, while user_id
    // carries all of it, encoded as 64+1.
    PhotographerAccount::setPhotographerID("64 1");

    EXPECT_EQ(WebAlbumUtils::getLoginPath(),
              base + "index_phov.php?ref=photographer_login_phov.phtml&id=64&saved_session_password="
                  + kDigest + "&suser_id=me%40studio.example&phov_version=5.7.4&user_id=64+1");
}

TEST_F(WebAlbumUtilsFrameTest, TheSessionResetCarriesTheEncodedSessionId)
{
    server.setReply("/index_phov.php", QByteArray("done"));
    // The & of the session id is sent as %26, as it would otherwise end the PHPSESSID value after
    // ab.
    EXPECT_TRUE(WebAlbumUtils::resetSessionPassword("ab&c").ok());
    EXPECT_EQ(onlyQuery(), "man_reset_pass_82730=set16594&PHPSESSID=ab%26c");
}

TEST_F(WebAlbumUtilsFrameTest, TheSessionResetTakesItsKeyNumberAndValueFromTheSettings)
{
    server.setReply("/index_phov.php", QByteArray("done"));
    // The key becomes the end of the parameter's name, man_reset_pass_41, and the value is
    // encoded, so its blank arrives as +. Both are set before the call that reads them.
    ServiceAddresses::setManualPasswordResetKey("41");
    ServiceAddresses::setManualPasswordResetValue("set 7");
    EXPECT_TRUE(WebAlbumUtils::resetSessionPassword("s").ok());
    EXPECT_EQ(onlyQuery(), "man_reset_pass_41=set+7&PHPSESSID=s");
}

TEST_F(WebAlbumUtilsFrameTest, TheDigestReachesNoLogLineFailureTextOrFile)
{
    // Failing replies make the calls below build error messages, which is where a digest could
    // slip through.
    const FakeWebServer::Reply down{500, "down", "text/plain", {}};
    server.setReply(kAlbumReview, down);
    server.setReply(kEvents, down);
    server.setReply(kStorefront, down);
    test::LogCapture log;
    test::LogCapture errors(std::cerr);
    QStringList failures;
    const auto keep = [&failures](const QString &message) {
        failures.append(message);
    };

    // Saving a remembered login brings the digest to the preferences, so that the file search at
    // the end has something to find if it was written out.
    WebAlbumPreferences::setUserName("me@studio.example");
    WebAlbumPreferences::setUserPassword(kDigest);
    WebAlbumPreferences::setRememberLogin(true);
    ASSERT_TRUE(WebAlbumPreferences::saveWebAlbumPreferences().ok());
    (void)WebAlbumUtils::getLoginPath();
    keep(WebAlbumUtils::isLoginCorrect("42", kDigest).errorMessage());
    keep(WebAlbumUtils::silentlyUpdatePhotographerPW("me@studio.example", kDigest).errorMessage());
    keep(WebAlbumUtils::changeOnlinePassword("42", kDigest).errorMessage());
    keep(WebAlbumUtils::clearExistingOnlineCyphertext("42", kDigest).errorMessage());
    keep(WebAlbumUtils::uploadPrivateKey("42", kDigest, "key").errorMessage());
    keep(WebAlbumUtils::downloadPrivateKey("42", kDigest).errorMessage());
    keep(WebAlbumUtils::removeCyphertextForOrder("42", kDigest, "o1").errorMessage());
    keep(WebAlbumUtils::createQuickEvent("42", kDigest, "Sample", "p9", "7").errorMessage());
    keep(WebAlbumUtils::getUploadURL("ev1", "42", kDigest).errorMessage());
    // Here the reply itself holds the digest, inside an upload address, so text echoed from the
    // server is covered as well as text from the request.
    answer(kEvents, "get_upload_location", {server.url("/up?pw=" + kDigest)});
    keep(WebAlbumUtils::getUploadURL("ev1", "42", kDigest).errorMessage());

    for (const QString &failure : failures)
        EXPECT_FALSE(failure.contains(kDigest)) << failure.toStdString();
    EXPECT_EQ(log.text().find(kDigest.toStdString()), std::string::npos) << log.text();
    EXPECT_EQ(errors.text().find(kDigest.toStdString()), std::string::npos) << errors.text();
    // Hidden files are searched too, and a file that cannot be opened stops the test instead of
    // being passed over.
    QDirIterator files(pathInHome("Orvella"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains(kDigest.toLatin1())) << file.fileName().toStdString();
    }
    // One request for each of the ten calls above. If they had been refused before sending, the
    // searches would pass without having tested anything.
    EXPECT_GE(server.requests().size(), 10);
}

} // namespace
} // namespace orvella
