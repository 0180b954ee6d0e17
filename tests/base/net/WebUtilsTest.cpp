#include "base/net/WebUtils.h"

#include "support/FakeWebServer.h"
#include "support/LogCapture.h"
#include "support/TempHomeTest.h"

#include "base/ProgressReceiver.h"

#include <QFile>

#include <functional>

namespace orvella {
namespace {

using test::FakeWebServer;

class WebUtilsTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
        server.serveMakerServices();
    }

    FakeWebServer server;
};

class RecordingProgress : public ProgressReceiver
{
public:
    void configProgressTick(qint64 value) override { maximum.append(value); }
    void updateProgressTick(qint64 value) override { ticks.append(value); }
    void updateProgressText(const QString &text) override { texts.append(text); }

    QList<qint64> maximum;
    QList<qint64> ticks;
    QStringList texts;
};

TEST_F(WebUtilsTest, ServiceRequestsCarryTheFunctionAndItsParametersAsTheTableSays)
{
    struct Case
    {
        const char *name;
        std::function<QStringList()> call;
        QString path;
        QByteArray query;
    };
    const std::vector<Case> cases = {
        {"upload start, parameters as they are, an empty account id first",
         [] { return WebUtils::setUploadStarted("", 3500000, "5"); },
         "/phov_stats_api.php",
         "function=set_upload_started&parameters=|*|3500000|*|5"},
        {"upload completion, the server's id encoded",
         [] { return WebUtils::setUploadCompleted("77 b&c"); },
         "/phov_stats_api.php",
         "function=set_upload_completed&parameters=77+b%26c"},
        {"password requirement",
         [] { return WebUtils::checkPasswordRequired("lab 5"); },
         "/lab_api.php",
         "function=check_user_password_required&parameters=lab+5"},
        {"lab login, both encoded",
         [] { return WebUtils::checkPhotographerLabLogin("5", "p&ss w=rd"); },
         "/lab_api.php",
         "function=photographer_login&parameters=5|*|p%26ss+w%3Drd"},
        {"a separator inside a parameter has its bars encoded",
         [] { return WebUtils::checkPhotographerLabLogin("5", "a|*|b"); },
         "/lab_api.php",
         "function=photographer_login&parameters=5|*|a%7C*%7Cb"},
        {"contact details",
         [] { return WebUtils::getLabInfo("12"); },
         "/lab_api.php",
         "function=get_lab_contact_info&parameters=12"},
        {"lab list, no parameters", [] { return WebUtils::getLabs(); }, "/lab_api.php", "function=get_labs"},
        {"lite lab list, no parameters",
         [] { return WebUtils::getLabLiteLabs(); },
         "/lab_api.php",
         "function=get_lite_labs"},
        {"processed order, the first two and the pair list encoded",
         [] {
             return WebUtils::setLabOrderProcessed(
                 "a b", "c&d", "e", "f", "g", {{"n1", "v 1"}, {"n2", "v2"}});
         },
         "/lab_api.php",
         "function=set_order_processed&parameters=a+b|*|c%26d|*|e|*|f|*|g|*|n1%3Dv+1%2Cn2%3Dv2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.setReply(c.path, "accept\n");
        EXPECT_EQ(c.call(), QStringList({"accept"}));
        const FakeWebServer::Request request = server.requests().constLast();
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(QString::fromUtf8(request.path), c.path);
        EXPECT_EQ(request.query, c.query);
    }
}

TEST_F(WebUtilsTest, AnUnencodedParameterWithABlankStillReachesTheServerWithOnlyTheBlankEncoded)
{
    server.setReply("/phov_stats_api.php", "4711\n");

    EXPECT_EQ(WebUtils::setUploadStarted("Studio Nord", 3500000, "5"), QStringList({"4711"}));

    ASSERT_EQ(server.requests("/phov_stats_api.php").size(), 1);
    EXPECT_EQ(server.requests().constLast().requestLine,
              "GET /phov_stats_api.php?function=set_upload_started&parameters=Studio%20Nord|*|3500000|*|5 "
              "HTTP/1.1");
}

TEST_F(WebUtilsTest, UnencodedParametersHaveOnlyWhatAQueryCannotCarryPercentEncoded)
{
    struct Case
    {
        const char *name;
        QString text;
        QByteArray sent;
    };
    const std::vector<Case> cases = {
        {"a blank", "a b", "a%20b"},
        {"non-ASCII, from UTF-8", QString::fromUtf8("Zoë Åström"), "Zo%C3%AB%20%C3%85str%C3%B6m"},
        {"an ampersand stays, as the service expects it unencoded", "a&b", "a&b"},
        {"a percent sign is always a character of its own", "50%", "50%25"},
        {"an escape-like text is not taken for an escape", "%41", "%2541"},
        {"a slash stays", "a/b", "a/b"},
        {"an already valid text stays exactly as it is", "Az09-._~!$'()*+,;=:@/?", "Az09-._~!$'()*+,;=:@/?"},
        {"a hash would end the query", "x#y", "x%23y"},
        {"a bar inside a parameter", "a|b", "a%7Cb"},
        {"control characters", "tab\tline\n", "tab%09line%0A"},
        {"the other characters outside the query set", "<>\"\\^`{}[]", "%3C%3E%22%5C%5E%60%7B%7D%5B%5D"},
    };
    server.setReply("/phov_stats_api.php", "4711\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WebUtils::setUploadStarted(c.text, 1, "5"), QStringList({"4711"}));
        EXPECT_EQ(server.requests().constLast().query,
                  "function=set_upload_started&parameters=" + c.sent + "|*|1|*|5");
    }

    EXPECT_EQ(WebUtils::setUploadStarted("", 1, "lab 5"), QStringList({"4711"}));
    EXPECT_EQ(server.requests().constLast().query, "function=set_upload_started&parameters=|*|1|*|lab%205");

    server.setReply("/lab_api.php", "accept\n");
    EXPECT_EQ(WebUtils::setLabOrderProcessed("a", "b", "order 1", "x&y", "50%", {}), QStringList({"accept"}));
    EXPECT_EQ(server.requests().constLast().query,
              "function=set_order_processed&parameters=a|*|b|*|order%201|*|x&y|*|50%25|*|");
}

TEST_F(WebUtilsTest, CheckPasswordSendsTheEncodedLoginToTheGivenAddress)
{
    server.setReply("/account/check.php", "accept");
    EXPECT_EQ(WebUtils::checkPassword(server.url("/account/check.php"), "me@studio.example", "a b&c"),
              QStringList({"accept"}));
    const FakeWebServer::Request request = server.requests().constLast();
    EXPECT_EQ(request.query, "uid=me%40studio.example&ps=a+b%26c");
    EXPECT_EQ(request.queryValue("ps"), "a b&c");
}

TEST_F(WebUtilsTest, RepliesComeBackLineByLineUnchanged)
{
    server.setReply("/lab_api.php", "decline\r\n\r\n  spaced line  \nlast");
    EXPECT_EQ(WebUtils::checkPasswordRequired("5"), QStringList({"decline", "", "  spaced line  ", "last"}));

    server.setReply("/lab_api.php", "");
    EXPECT_TRUE(WebUtils::getLabs().isEmpty());
}

TEST_F(WebUtilsTest, GetServerResponseFailsWhenTheServerCannotBeReadOrAnswersWithAnError)
{
    server.setReply("/error.php", FakeWebServer::Reply{500, "internal", "text/plain", {}});
    const QString closedAddress = "http://127.0.0.1:" + QString::number(FakeWebServer::closedPort()) + "/x";

    const std::vector<std::pair<const char *, QString>> cases = {
        {"status 500", server.url("/error.php")},
        {"status 404", server.url("/missing.php")},
        {"refused", closedAddress},
        {"malformed", "no address here"},
    };
    for (const auto &[name, url] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(WebUtils::getServerResponse(url).ok());
    }
    server.setReply("/lab_api.php", "one\ntwo");
    const IoResult<QStringList> lines = WebUtils::getServerResponse(server.url("/lab_api.php?function=x"));
    ASSERT_TRUE(lines.ok());
    EXPECT_EQ(lines.value(), QStringList({"one", "two"}));
}

TEST_F(WebUtilsTest, AFailedServiceRequestIsLoggedWithoutItsParametersAndGivesNoLines)
{
    server.setReply("/lab_api.php", FakeWebServer::Reply{503, "accept", "text/plain", {}});
    test::LogCapture log;

    EXPECT_TRUE(WebUtils::checkPhotographerLabLogin("5", "TopSecret99").isEmpty());

    const std::string text = log.text();
    EXPECT_NE(
        text.find(" THERE WAS AN ERROR TRYING TO CLOSE THE INPUT STREAM AFTER NOTIFYING TARROWS THAT THE "
                  "UPLOAD WAS COMPLETE "),
        std::string::npos);
    EXPECT_NE(text.find("HTTP status 503"), std::string::npos);
    EXPECT_EQ(text.find("TopSecret99"), std::string::npos) << text;
    EXPECT_EQ(text.find("photographer_login"), std::string::npos) << text;
}

TEST_F(WebUtilsTest, AReplyThatBreaksOffGivesTheLinesThatArrivedWhole)
{
    FakeWebServer::Reply broken;
    broken.body = "Example Lab\n555-0100\nhalf a li";
    broken.announcedLength = 1000;
    server.setReply("/lab_api.php", broken);
    test::LogCapture log;

    EXPECT_EQ(WebUtils::getLabInfo("12"), QStringList({"Example Lab", "555-0100"}));
    EXPECT_FALSE(WebUtils::getServerResponse(server.url("/lab_api.php?function=get_labs")).ok());
    EXPECT_NE(log.text().find(" THERE WAS AN ERROR TRYING TO CLOSE THE INPUT STREAM"), std::string::npos);
}

TEST_F(WebUtilsTest, AddressesFollowTheSettings)
{
    EXPECT_EQ(WebUtils::getLabApiPath(), server.url("/lab_api.php?"));
    EXPECT_EQ(WebUtils::getStatsApiPath(), server.url("/phov_stats_api.php?"));
    EXPECT_EQ(WebUtils::getLabConfigDownloadPath(), server.url("/orvella/utils/get_config_file.php?"));
    EXPECT_EQ(WebUtils::getUpdateBase(), server.url("/orvella/updates/"));
    EXPECT_EQ(WebUtils::getUpdateLog(), server.url("/orvella/updates/5.7.4/update_log.php"));
}

TEST_F(WebUtilsTest, DownloadsAFileWithProgress)
{
    QByteArray content(3500000, Qt::Uninitialized);
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = char(i * 7 % 251);
    server.setReply("/orvella/updates/big.zip", content);
    const QString destination = pathInHome("big.zip");
    RecordingProgress progress;

    const IoStatus status
        = WebUtils::downloadFile(server.url("/orvella/updates/big.zip"), destination, &progress);

    ASSERT_TRUE(status.ok()) << status.errorMessage().toStdString();
    QFile file(destination);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content);
    EXPECT_EQ(progress.maximum, QList<qint64>({3500000}));
    ASSERT_FALSE(progress.ticks.isEmpty());
    EXPECT_EQ(progress.ticks.constLast(), 3500000);
    EXPECT_EQ(progress.texts.constLast(), "Downloading: 3.34MB of 3.34MB");
    for (qsizetype i = 1; i < progress.ticks.size(); ++i)
        ASSERT_LE(progress.ticks.at(i) - progress.ticks.at(i - 1), 4096);
}

TEST_F(WebUtilsTest, AFailedDownloadLeavesTheEarlierFileAsItWas)
{
    FakeWebServer::Reply missing;
    missing.status = 404;
    missing.body = "not here";
    FakeWebServer::Reply broken;
    broken.body = QByteArray(100000, 'x');
    broken.announcedLength = 200000;
    const std::vector<std::pair<const char *, FakeWebServer::Reply>> cases = {
        {"an error status", missing},
        {"a reply that breaks off", broken},
    };
    for (const auto &[name, reply] : cases) {
        SCOPED_TRACE(name);
        const QString destination = writeFile("catalogue.zip", "the earlier catalogue");
        server.setReply("/catalogue.zip", reply);

        EXPECT_FALSE(WebUtils::downloadFile(server.url("/catalogue.zip"), destination).ok());

        QFile file(destination);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "the earlier catalogue");
        EXPECT_EQ(QDir(homePath()).entryList(QDir::Files), QStringList({"catalogue.zip"})) << "no stray file";
    }
}

TEST(WebUtilsProgress, ProgressTextsCountKilobytesThenMegabytes)
{
    const std::vector<std::tuple<qint64, qint64, QString>> cases = {
        {500000, 3500000, "Downloading: 488K of 3.34MB"},
        {2000000, 3500000, "Downloading: 1.91MB of 3.34MB"},
        {1048575, 1048576, "Downloading: 1023K of 1024K"},
        {1048576, 2097152, "Downloading: 1.00MB of 2.00MB"},
        {4096, -1, "Downloading: 4K of 0K"},
    };
    for (const auto &[soFar, length, text] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(WebUtils::downloadProgressText(soFar, length), text);
    }
}

} // namespace
} // namespace orvella
