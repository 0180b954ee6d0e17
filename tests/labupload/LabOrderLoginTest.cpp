/*
 * Drives the lab login that precedes an order against a loopback web server and scripted prompt
 * answers, and checks whether it reports the photographer as accepted. A table of rows feeds one
 * parameterised test, which scripts the servers from the row, runs the login on a worker thread
 * and compares the prompts, requests and messages it left behind. Two further tests use the same
 * fixture for the stored password and for an abandoned internet check. Replies and answers have to
 * be scripted before checkLabLogin runs, because it goes through the whole exchange in one call.
 */
#include "labupload/LabOrderLogin.h"

#include "base/settings/StudioPreferences.h"
#include "lab/OrvelLab.h"
#include "lab/PhotographerLabPrefs.h"

#include "support/EventWait.h"
#include "support/FakeWebServer.h"
#include "support/InternetProbes.h"
#include "support/OrderTestProject.h"
#include "support/RecordingTaskbarListener.h"
#include "support/ScriptedBuildWindows.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"

#include <gtest/gtest.h>

#include <atomic>

namespace orvella {
namespace {

using test::FakeWebServer;
using test::ScriptedBuildWindows;
using test::ScriptedUser;

// Both lab API functions are served under this one path; the query value "function" tells them
// apart.
const QString kLoginLabApi = QStringLiteral("/lab_api.php");
// Prompts are compared as whole strings, so the markup belongs to the expected text.
const QString kLoginIncorrectText
    = QStringLiteral("<html><font color=red>Login incorrect. Please try again.");

// The rows fill this aggregate by position, so a field inserted in the middle shifts the values
// that follow it in the table below.
struct LabLoginCase
{
    const char *label;
    QByteArray checkReply; // check_user_password_required; %1 the maker's check, %2 one over http
    QList<FakeWebServer::Reply> loginReplies;      // photographer_login, or the account check
    std::vector<OrderBuildWindows::Login> entered; // the prompts' answers; cancelled after them
    bool siteDown;                                 // the maker's site answers 500
    bool stopFirst;                                // the task is stopped before the login
    bool loggedIn;
    QStringList prompts;   // each prompt's message, in order
    QStringList functions; // lab API functions asked, in order
    int accountChecks;     // requests that reached the account check
    QStringList titles;    // messages shown
};

// GoogleTest finds this by argument-dependent lookup and prints the label instead of the raw bytes
// of the struct.
void PrintTo(const LabLoginCase &row, std::ostream *os)
{
    *os << row.label;
}

// The maker's site on https loopback, so that an account check on its own host may be asked.
class LabOrderLoginTest : public test::TempHomeTest, public ::testing::WithParamInterface<LabLoginCase>
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // A fatal failure in SetUp skips the test body, so no test goes on with a server that has
        // no address.
        ASSERT_TRUE(m_maker.isListening()) << m_maker.errorString().toStdString();
        m_maker.trustCertificateAuthority();
        m_maker.serveMakerServices();
        // The plain answer of a site that is up; rows with siteDown replace it by a 500.
        m_maker.setReply(QStringLiteral("/"), QByteArray("maker"));
        m_maker.setReply(QStringLiteral("/probe"), QByteArray("up"));
        // Points the internet check at the loopback server, so its outcome depends on the reply
        // scripted for /probe.
        test::InternetProbes::pointAt(m_maker.url(QStringLiteral("/probe")));
        m_user = ScriptedUser::install();
        m_windows = ScriptedBuildWindows::install();
        m_lab = test::makeTestLab();
    }

    void TearDown() override
    {
        // The installed windows outlive the test body, so they are taken out here before the base
        // fixture goes down.
        OrderBuildWindows::install(nullptr);
        TempHomeTest::TearDown();
    }

    // Gives one entry per request, so a second login attempt shows as a second photographer_login
    // in the list.
    QStringList labApiFunctions() const
    {
        QStringList functions;
        for (const FakeWebServer::Request &request : m_maker.requests(kLoginLabApi))
            functions.append(request.queryValue(QStringLiteral("function")));
        return functions;
    }

    QStringList shownTitles() const
    {
        QStringList titles;
        for (const ScriptedUser::Shown &shown : m_user->shown())
            titles.append(shown.message.title);
        return titles;
    }

    FakeWebServer m_maker{FakeWebServer::Transport::Https};
    // Its URL fills %2, the account check over plain http that the login has to refuse.
    FakeWebServer m_elsewhere;
    std::shared_ptr<ScriptedUser> m_user;
    std::shared_ptr<ScriptedBuildWindows> m_windows;
    std::shared_ptr<OrvelLab> m_lab;
};

TEST_P(LabOrderLoginTest, TheLoginAnswersWhetherTheLabAcceptedThePhotographer)
{
    const LabLoginCase &row = GetParam();
    // The servers' URLs are known only at run time, so the rows carry placeholders: "%1\n" becomes
    // the maker's /check.php URL and a line end, while "decline\n" has none and passes unchanged.
    const QString checkReply
        = QString::fromUtf8(row.checkReply)
              .replace(QStringLiteral("%1"), m_maker.url(QStringLiteral("/check.php")))
              .replace(QStringLiteral("%2"), m_elsewhere.url(QStringLiteral("/check.php")));
    m_maker.setFunctionReply(
        kLoginLabApi, QStringLiteral("check_user_password_required"), checkReply.toUtf8());
    // constFirst needs a list with at least one entry.
    if (!row.loginReplies.isEmpty()) {
        m_maker.setFunctionReplies(kLoginLabApi, QStringLiteral("photographer_login"), row.loginReplies);
        // Both hosts would answer the account check with the row's first reply. In the http row
        // that reply accepts, so a check that reached the other server would log in and break the
        // row's expectations.
        m_maker.setReply(QStringLiteral("/check.php"), row.loginReplies.constFirst());
        m_elsewhere.setReply(QStringLiteral("/check.php"), row.loginReplies.constFirst());
    }
    // The expected function list of this row is empty: the site is tried before the lab API is
    // asked anything.
    if (row.siteDown)
        m_maker.setReply(QStringLiteral("/"), FakeWebServer::Reply{500, "down", "text/plain", {}});
    for (const OrderBuildWindows::Login &login : row.entered)
        m_windows->addLogin(login);
    test::RecordingTaskbarListener listener;
    // The stopped row still expects the password check and one prompt, but no photographer_login:
    // the stop takes effect before the entered password is sent.
    if (row.stopFirst)
        listener.stop();

    // On a worker, as the order task runs it: every question goes to the GUI thread.
    std::atomic<int> answer{-1};
    // The answer stays at -1 unless checkLabLogin returned, which matches neither expected value.
    test::Worker worker(
        [&] { answer = LabOrderLogin::forListener(m_lab, listener).checkLabLogin() ? 1 : 0; });
    // The worker's questions are answered on this thread, so a plain join here would leave both
    // threads waiting for each other.
    ASSERT_TRUE(test::waitUntil([&] { return worker.isFinished(); }));

    EXPECT_EQ(answer.load(), row.loggedIn ? 1 : 0);
    QStringList prompts;
    for (const ScriptedBuildWindows::LoginAsked &asked : m_windows->loginsAsked()) {
        prompts.append(asked.message);
        EXPECT_TRUE(asked.showContactButton) << "the lab's contact details stand in the account row";
    }
    EXPECT_EQ(prompts, row.prompts);
    EXPECT_EQ(m_windows->callsOffGuiThread(), 0);
    EXPECT_EQ(labApiFunctions(), row.functions);
    // Adding up both servers makes a refused account check count as 0 only if neither host was
    // asked.
    EXPECT_EQ(m_maker.requests(QStringLiteral("/check.php")).size()
                  + m_elsewhere.requests(QStringLiteral("/check.php")).size(),
              row.accountChecks);
    // A message may appear after the worker has ended, so the expected number is awaited before
    // the titles are compared. With no titles expected the wait ends at once.
    EXPECT_TRUE(test::waitUntil([&] { return int(m_user->shownCount()) >= row.titles.size(); }));
    EXPECT_EQ(shownTitles(), row.titles);
}

const FakeWebServer::Reply kLoginAccepted{200, "accept\n", "text/plain", {}};
const FakeWebServer::Reply kLoginRejected{200, "reject\n", "text/plain", {}};

// In aRejectedPasswordPromptsAgain the first prompt has an empty message, "wrong" is rejected, the
// second prompt carries the incorrect-login text and "pw" is accepted, hence two
// photographer_login entries. In aLeftPromptIsNoLogin the answers run out after one, so the second
// prompt is cancelled and the login fails without a message. The label becomes part of the test's
// name, so it must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Replies,
    LabOrderLoginTest,
    ::testing::Values(LabLoginCase{"declineThenAcceptGoesOn",
                                   "decline\n",
                                   {kLoginAccepted},
                                   {{"77", "pw", true}},
                                   false,
                                   false,
                                   true,
                                   {""},
                                   {"check_user_password_required", "photographer_login"},
                                   0,
                                   {}},
                      LabLoginCase{
                          "aRejectedPasswordPromptsAgain",
                          "decline\n",
                          {kLoginRejected, kLoginAccepted},
                          {{"77", "wrong", true}, {"77", "pw", true}},
                          false,
                          false,
                          true,
                          {"", kLoginIncorrectText},
                          {"check_user_password_required", "photographer_login", "photographer_login"},
                          0,
                          {}},
                      LabLoginCase{"aLeftPromptIsNoLogin",
                                   "error\n",
                                   {kLoginRejected},
                                   {{"77", "wrong", true}},
                                   false,
                                   false,
                                   false,
                                   {"", kLoginIncorrectText},
                                   {"check_user_password_required", "photographer_login"},
                                   0,
                                   {}},
                      LabLoginCase{"anUnreachableSiteStopsTheTask",
                                   "decline\n",
                                   {kLoginAccepted},
                                   {},
                                   true,
                                   false,
                                   false,
                                   {},
                                   {},
                                   0,
                                   {"Could not connect to server"}},
                      LabLoginCase{"aStoppedTaskIsNoLogin",
                                   "decline\n",
                                   {kLoginAccepted},
                                   {{"77", "pw", true}},
                                   false,
                                   true,
                                   false,
                                   {""},
                                   {"check_user_password_required"},
                                   0,
                                   {}},
                      LabLoginCase{"theAccountCheckOnTheMakersHostOverHttps",
                                   "%1\n",
                                   {kLoginAccepted},
                                   {{"77", "pw", true}},
                                   false,
                                   false,
                                   true,
                                   {""},
                                   {"check_user_password_required"},
                                   1,
                                   {}},
                      LabLoginCase{"anAccountCheckOverHttpIsRefused",
                                   "%2\n",
                                   {kLoginAccepted},
                                   {{"77", "pw", true}},
                                   false,
                                   false,
                                   false,
                                   {},
                                   {"check_user_password_required"},
                                   0,
                                   {"Could not connect to server"}},
                      LabLoginCase{"anAccountCheckOnAnotherHostIsRefused",
                                   "https://elsewhere.invalid/check.php\n",
                                   {kLoginAccepted},
                                   {{"77", "pw", true}},
                                   false,
                                   false,
                                   false,
                                   {},
                                   {"check_user_password_required"},
                                   0,
                                   {"Could not connect to server"}}),
    [](const ::testing::TestParamInfo<LabLoginCase> &row) { return std::string(row.param.label); });

TEST_F(LabOrderLoginTest, ARememberedPasswordGoesToTheCredentialStoreAndTheAccountCheckGetsIt)
{
    // A URL as the reply sends the login to that account check instead of photographer_login.
    m_maker.setFunctionReply(kLoginLabApi,
                             QStringLiteral("check_user_password_required"),
                             (m_maker.url(QStringLiteral("/check.php")) + "\n").toUtf8());
    m_maker.setReply(QStringLiteral("/check.php"), QByteArray("accept\n"));
    // The ampersand and the space need encoding in a query: sent raw, the ampersand would end the
    // value of ps after "p".
    m_windows->addLogin({"77", "p&w d", true});
    test::RecordingTaskbarListener listener;

    ASSERT_TRUE(LabOrderLogin::forListener(m_lab, listener).checkLabLogin());

    EXPECT_EQ(PhotographerLabPrefs::getPhotographerLabPW(*m_lab), "p&w d");
    EXPECT_EQ(StudioPreferences::getUserAccountNumber(), "77");
    ASSERT_EQ(m_maker.requests(QStringLiteral("/check.php")).size(), 1);
    const FakeWebServer::Request check = m_maker.requests(QStringLiteral("/check.php")).constFirst();
    EXPECT_EQ(check.queryValue(QStringLiteral("uid")), "77");
    EXPECT_EQ(check.queryValue(QStringLiteral("ps")), "p&w d");
    ASSERT_EQ(m_windows->loginsAsked().size(), 1u);
    // A login that goes to an account check is asked for with the account variant of the prompt.
    EXPECT_TRUE(m_windows->loginsAsked().front().accountVariant);
}

TEST_F(LabOrderLoginTest, GivingUpTheInternetCheckIsNoLogin)
{
    // The failing probe brings up the internet question, and option 0 gives up. The login then has
    // to end before the lab API is asked and before any prompt.
    m_maker.setReply(QStringLiteral("/probe"), FakeWebServer::Reply{500, "down", "text/plain", {}});
    m_user->answer(QStringLiteral("Please connect to internet"), {0, false, QString()});
    test::RecordingTaskbarListener listener;

    EXPECT_FALSE(LabOrderLogin::forListener(m_lab, listener).checkLabLogin());

    EXPECT_TRUE(labApiFunctions().isEmpty());
    EXPECT_TRUE(m_windows->loginsAsked().empty());
}

} // namespace
} // namespace orvella
