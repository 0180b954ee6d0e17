#include "base/LabUtils.h"

#include "support/FakeWebServer.h"
#include "support/LogCapture.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"

#include "base/settings/ServiceAddresses.h"
#include "base/SystemUtils.h"

#include <QTcpServer>

namespace orvella {
namespace {
using test::FakeWebServer;
using test::ScriptedUser;

class LabUtilsTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
        server.serveMakerServices();
        SystemUtils::setProbeTimeoutForTests(std::chrono::seconds(5));
    }

    FakeWebServer server;
};

TEST_F(LabUtilsTest, GetLabIPsPostsTheLabIdAndKeepsEveryLineTrimmed)
{
    server.setReply("/orvella/utils/get_lab_ip.php", " 192.0.2.10:7000 \r\n\r\n\t198.51.100.4\x01\n");

    const IoResult<QStringList> lines = LabUtils::getLabIPs("7");

    ASSERT_TRUE(lines.ok()) << lines.errorMessage().toStdString();
    EXPECT_EQ(lines.value(), QStringList({"192.0.2.10:7000", "", "198.51.100.4"}));
    const FakeWebServer::Request request = server.requests().constLast();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/orvella/utils/get_lab_ip.php");
    EXPECT_TRUE(request.query.isEmpty());
    EXPECT_EQ(request.body, "lab_id=7");
}

TEST_F(LabUtilsTest, GetLabIPsReportsAFailedLookup)
{
    server.setReply("/orvella/utils/get_lab_ip.php", FakeWebServer::Reply{500, "x", "text/plain", {}});
    EXPECT_FALSE(LabUtils::getLabIPs("7").ok());
}

TEST_F(LabUtilsTest, SetLabIPSendsItsFieldsInOrderWithThePasswordIntact)
{
    server.setReply("/lab/lab_upload.php", "ok\n");
    test::LogCapture log;

    const IoResult<QStringList> lines
        = LabUtils::setLabIP("lab-user", "pa&ss=word 1", "3", "203.0.113.9", "7000");

    ASSERT_TRUE(lines.ok()) << lines.errorMessage().toStdString();
    EXPECT_EQ(lines.value(), QStringList({"ok"}));
    const FakeWebServer::Request request = server.requests().constLast();
    EXPECT_EQ(request.method, "POST");
    const QList<QPair<QString, QString>> expected = {{"lab_user_id", "lab-user"},
                                                     {"lab_password", "pa&ss=word 1"},
                                                     {"ip_id", "3"},
                                                     {"new_ip", "203.0.113.9"},
                                                     {"lab_port", "7000"}};
    EXPECT_EQ(request.formItems(), expected);
    EXPECT_EQ(log.text().find("pa&ss"), std::string::npos);
}

TEST_F(LabUtilsTest, FailureRepliesMapToTheirMessages)
{
    const std::vector<std::pair<QByteArray, QString>> cases = {
        {"bad-user", "Incorrect username!"},
        {"bad-password", "Incorrect password!"},
        {"bad-database",
         "<html>There was a problem with the database <p>on the Orvella server. For this reason <p>we are "
         "unable "
         "to put your server on-line.<p>Please try again in a few minutes, and if <p>the problem persists "
         "notify "
         "Orvella."},
        {"ok", QString()},
    };
    for (const auto &[reply, message] : cases) {
        SCOPED_TRACE(reply.toStdString());
        server.setReply("/lab/lab_upload.php", reply + "\n");
        const IoResult<QStringList> lines = LabUtils::setLabIP("u", "p", "1", "192.0.2.1", "21");
        ASSERT_TRUE(lines.ok());
        ASSERT_FALSE(lines.value().isEmpty());
        EXPECT_EQ(LabUtils::getFailureMessage(lines.value().constFirst()), message);
        EXPECT_EQ(LabUtils::getFailureMessage(lines.value().constFirst()).isNull(), message.isNull());
    }
}

TEST_F(LabUtilsTest, WaitingForAConnectionAsksOnlyWhileTheNewsSiteIsSilent)
{
    server.setReply("/news", "up");
    ServiceAddresses::setInternetProbeSearchAddress(server.url("/unused-search"));
    ServiceAddresses::setInternetProbeNewsAddress(server.url("/news"));

    EXPECT_TRUE(LabUtils::checkUploadConnected());
    EXPECT_EQ(ScriptedUser::current().shownCount(), 0u);
    EXPECT_TRUE(server.requests("/unused-search").isEmpty());
}

TEST_F(LabUtilsTest, WaitingForAConnectionEndsWithCancelOrOnceContinueFindsIt)
{
    ServiceAddresses::setInternetProbeNewsAddress(server.url("/news"));
    ScriptedUser &user = ScriptedUser::current();

    user.setDefaultReply({0, false, QString()});
    EXPECT_FALSE(LabUtils::checkUploadConnected());
    ASSERT_EQ(user.shownCount(), 1u);
    const ScriptedUser::Shown asked = user.shown().front();
    EXPECT_EQ(asked.message.title, "Please connect to internet");
    EXPECT_EQ(
        asked.message.text,
        "<html>Please make sure you are connected to the internet and <p>then press the continue button. If "
        "you cannot connect <p>and wish to cancel putting this server online please press <p>the \"Cancel\" "
        "button.");
    EXPECT_EQ(asked.buttons, QStringList({"Cancel", "Continue"}));
    EXPECT_EQ(asked.message.initialButton, 1);
    EXPECT_EQ(asked.message.messageKind, 1);
    EXPECT_EQ(asked.message.parent, nullptr);
    EXPECT_TRUE(asked.message.screen.has_value());

    // The person connects while the question is open, then presses Continue.
    user.setDefaultReply({1, false, QString()});
    user.setWhileShown([this](const UserDialogs::Message &) { server.setReply("/news", "up"); });
    EXPECT_TRUE(LabUtils::checkUploadConnected());
    EXPECT_EQ(user.shownCount(), 2u);
}

} // namespace
} // namespace orvella
