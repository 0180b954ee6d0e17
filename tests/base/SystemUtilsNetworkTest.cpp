/*
 * Tests the connection check, the error report and the question that waits for the internet, all
 * against a small web server on the local machine. The fixture starts that server, finds an
 * address where connections are refused, and each test points the three probe addresses at a
 * mixture of the two. Results are judged from the return value, from the requests the server
 * recorded and from the captured log. The probe time-out is shared static state, so the fixture
 * sets it before and after each test.
 */
#include "base/SystemUtils.h"

#include "support/FakeWebServer.h"
#include "support/LogCapture.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"

#include "base/settings/ServiceAddresses.h"

#include <QElapsedTimer>
#include <QTcpServer>

namespace orvella {
namespace {
using test::FakeWebServer;
using test::ScriptedUser;

// Counts lines of the log that hold the text.
int linesWith(const std::string &log, const std::string &text)
{
    // The search moves on by one character after a hit, so this counts occurrences; that equals
    // lines as long as a line holds the text once.
    int count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

class SystemUtilsNetworkTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
        server.serveMakerServices();
        // Generous, so that a slow machine does not turn an answering site into a failed one.
        SystemUtils::setProbeTimeoutForTests(std::chrono::seconds(5));
        // Port 0 lets the system choose a free port. The number is read while the server listens;
        // the server closes at the end of this method, after which a connection to that port is
        // refused at once.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        refused = "http://127.0.0.1:" + QString::number(closed.serverPort()) + "/";
    }

    void TearDown() override
    {
        // One test shortens the time-out to half a second, which must not reach the tests after
        // it.
        SystemUtils::setProbeTimeoutForTests(std::chrono::seconds(5));
        TempHomeTest::TearDown();
    }

    // The parameters stand in the order in which the sites are tried, so search has start index 0,
    // news 1 and tech 2.
    void setProbes(const QString &search, const QString &news, const QString &tech)
    {
        ServiceAddresses::setInternetProbeSearchAddress(search);
        ServiceAddresses::setInternetProbeNewsAddress(news);
        ServiceAddresses::setInternetProbeTechAddress(tech);
    }

    FakeWebServer server;
    QString refused; // an address on which nothing listens
};

TEST_F(SystemUtilsNetworkTest, TheProbeSitesAreTriedInOrderUntilOneAnswers)
{
    server.setReply("/news", "up");
    server.setReply("/tech", "up");
    struct Case
    {
        const char *name;
        QString search;
        QString news;
        QString tech;
        bool answers;
        // One line is logged for each site that fails before an answer comes: three when all are
        // refused, one when the second answers.
        int failuresLogged;
        QStringList pathsAsked;
    };
    // In the third case no reply is set for /missing, so the server has the request but the site
    // counts as failed. /news then answers, and /tech must not be asked.
    const std::vector<Case> cases = {
        {"every site refused", refused, refused, refused, false, 3, {}},
        {"the first refused, the second answers",
         refused,
         server.url("/news"),
         server.url("/tech"),
         true,
         1,
         {"/news"}},
        {"an error status is no answer",
         server.url("/missing"),
         server.url("/news"),
         server.url("/tech"),
         true,
         1,
         {"/missing", "/news"}},
        {"the first answers", server.url("/tech"), server.url("/news"), refused, true, 0, {"/tech"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setProbes(c.search, c.news, c.tech);
        // The server keeps its record across the cases, so only the requests after this position
        // belong to the current one.
        const qsizetype before = server.requests().size();
        test::LogCapture log;

        EXPECT_EQ(SystemUtils::checkInternetConnection(), c.answers);

        EXPECT_EQ(linesWith(log.text(), " COULD NOT REACH THE INTERNET THROUGH "), c.failuresLogged)
            << log.text();
        QStringList asked;
        for (const FakeWebServer::Request &request : server.requests().mid(before))
            asked.append(QString::fromUtf8(request.path));
        EXPECT_EQ(asked, c.pathsAsked);
    }
}

TEST_F(SystemUtilsNetworkTest, AGivenAddressIsTheOnlyOneTried)
{
    server.setReply("/news", "up");
    // All three probe sites would answer, so a fall back to them after a bad address would show up
    // as success and as a request.
    setProbes(server.url("/news"), server.url("/news"), server.url("/news"));

    test::LogCapture log;
    // The explicit QString picks the overload for an address; the other one takes the start index.
    EXPECT_FALSE(SystemUtils::checkInternetConnection(QString("not a web address")));
    EXPECT_NE(log.text().find(" BAD URL "), std::string::npos);
    EXPECT_FALSE(SystemUtils::checkInternetConnection(refused));
    EXPECT_TRUE(server.requests().isEmpty());

    EXPECT_TRUE(SystemUtils::checkInternetConnection(server.url("/news")));
    // A null address counts as none given, and the probe sites are tried.
    EXPECT_TRUE(SystemUtils::checkInternetConnection(QString()));
}

TEST_F(SystemUtilsNetworkTest, TheStartIndexSkipsTheEarlierSites)
{
    server.setReply("/search", "up");
    server.setReply("/tech", "up");
    setProbes(server.url("/search"), refused, server.url("/tech"));

    // Skips search, is refused by news and succeeds with tech.
    EXPECT_TRUE(SystemUtils::checkInternetConnection(1));
    EXPECT_TRUE(server.requests("/search").isEmpty());
    EXPECT_EQ(server.requests("/tech").size(), 1);
    // Index 3 is past the last site, so nothing is tried and the answer is no.
    EXPECT_FALSE(SystemUtils::checkInternetConnection(3));
    EXPECT_TRUE(SystemUtils::checkInternetConnection(0));
    EXPECT_EQ(server.requests("/search").size(), 1);
}

TEST_F(SystemUtilsNetworkTest, ASiteThatAcceptsAndNeverAnswersCostsOnlyItsTimeOut)
{
    server.setSilent("/hang");
    // Two silent sites at 500 milliseconds each cost about one second, and the third is refused
    // without a wait.
    setProbes(server.url("/hang"), server.url("/hang"), refused);
    SystemUtils::setProbeTimeoutForTests(std::chrono::milliseconds(500));
    QElapsedTimer clock;
    clock.start();

    EXPECT_FALSE(SystemUtils::checkInternetConnection());

    // Two requests show that a time-out moves on to the next site and does not end the check.
    EXPECT_EQ(server.requests("/hang").size(), 2);
    // A deadline far beyond the time-outs, only so that a hang shows as a failure.
    EXPECT_LT(clock.elapsed(), 30000);
}

TEST_F(SystemUtilsNetworkTest, TheErrorReportArrivesAsOneDecodedValue)
{
    server.setReply("/orvella/utils/error_notification.php", "");
    // Each special character would do damage if sent as it is: "&" would start a second item, "="
    // would split the value, and "%41" would arrive as "A". The line breaks must survive as well.
    const QString message = "Upload failed: a=b & c\nline two\r\nlast %41 line";
    test::LogCapture log;

    SystemUtils::notifyAdminOfError(message);

    const FakeWebServer::Request request = server.requests().constLast();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/orvella/utils/error_notification.php");
    ASSERT_EQ(request.queryItems().size(), 1);
    EXPECT_EQ(request.queryItems().constFirst().first, "message");
    EXPECT_EQ(request.queryValue("message"), message);
    EXPECT_TRUE(log.text().empty()) << log.text();
}

TEST_F(SystemUtilsNetworkTest, AFailedErrorReportIsOnlyLogged)
{
    // The refused address ends in a slash, so the file name can be appended directly.
    ServiceAddresses::setErrorNotificationAddress(refused + "error_notification.php");
    test::LogCapture log;

    SystemUtils::notifyAdminOfError("password=hunter2 was refused");

    EXPECT_NE(log.text().find("THERE WAS AN ERROR TRYING TO EMAIL Ov ADMIN ABOUT ERROR "), std::string::npos);
    // The message may hold a password, so the log may say that the report failed but must not
    // repeat its text.
    EXPECT_EQ(log.text().find("hunter2"), std::string::npos) << log.text();
}

TEST_F(SystemUtilsNetworkTest, WaitingForTheInternetAsksUntilConnectedOrCancelled)
{
    // With the first two refused, only /tech can end the wait, and it has no reply yet.
    setProbes(refused, refused, server.url("/tech"));
    ScriptedUser &user = ScriptedUser::current();

    // Button 0 is Cancel, which ends the wait after a single question.
    user.setDefaultReply({0, false, QString()});
    EXPECT_FALSE(SystemUtils::checkUploadConnected());
    ASSERT_EQ(user.shownCount(), 1u);
    const ScriptedUser::Shown asked = user.shown().front();
    EXPECT_EQ(asked.message.title, "Please connect to internet");
    EXPECT_EQ(
        asked.message.text,
        "<html>Please make sure you are connected to the internet and <p>then press the continue button. If "
        "you cannot connect <p>and wish to cancel creating and upload this order press <p>the \"Cancel\" "
        "button");
    EXPECT_EQ(asked.buttons, QStringList({"Cancel", "Continue"}));
    EXPECT_EQ(asked.message.initialButton, 1);

    // Closing the question without a choice checks again, as Continue does.
    int asks = 0;
    user.setDefaultReply({-1, false, QString()});
    // Runs while the question is on show. The first time /tech is still missing, so the check
    // fails and the question comes again; the second time the reply is set and the next check
    // succeeds. That makes two questions in all.
    user.setWhileShown([this, &asks](const UserDialogs::Message &) {
        if (++asks == 2)
            server.setReply("/tech", "up");
    });
    EXPECT_TRUE(SystemUtils::checkUploadConnected());
    EXPECT_EQ(asks, 2);
}

} // namespace
} // namespace orvella
