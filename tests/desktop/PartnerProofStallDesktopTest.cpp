// A partner proof order by upload on a real desktop while the partner's site stalls: the login
// prompt answered by Return in its password box, then the stalled page (the account check, or the
// order-id page after it) held by the test's site until the test lets it answer. Meanwhile the
// progress window is closed by the window manager (Alt+F4 through openbox) and its "Cancel Order"
// question answered Yes or No, or left until the build ends and takes it away. The program lives
// on: Yes ends the stalled request without an answer and sends nothing, No and the question left
// send the whole order once the page answers, and no request or task runs on afterwards.

#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"

#include "base/BackgroundRuns.h"
#include "desktop/DesktopFixture.h"
#include "desktop/ProofWizardSteps.h"
#include "framework/QtUserDialogs.h"
#include "partnerlab/TarrowsUtils.h"
#include "shell/ImageMainState.h"
#include "support/FakePartnerUploadServer.h"
#include "support/FakeWebServer.h"
#include "support/HostileArchives.h"
#include "support/LabArchiveFixture.h"
#include "support/OrderRoadSession.h"
#include "support/OrderTestProject.h"
#include "support/PartnerServing.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"
#include "support/desktop/RealClick.h"
#include "support/desktop/RealInput.h"
#include "support/desktop/RealMessage.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <ostream>

namespace orvella::test {
namespace {

// Every wait of the road; it only guards against a hang, so a loaded machine passes.
constexpr int stallDeadlineMs = 120000;
constexpr int stallPhotos = 4;
const QString stallWizard = QStringLiteral("Proof Ordering");
const QString stallGroup = QStringLiteral("Smith");
const QString stallProgress = QStringLiteral("Logging into lab...");
const QString stallQuestion = QStringLiteral("Cancel Order");
const QByteArray stallCatalog = "<proof-info><proof-size><width>5</width><height>7</height><description>5x7"
                                "</description><id>12</id></proof-size></proof-info>";

// How the person meets the "Cancel Order" question.
enum class StallAnswer { Yes, No, Left };

struct StallCase
{
    const char *name;
    const char *page;  // the partner's page that stalls
    const char *field; // the field that marks the stalled request of the page; null for any
    StallAnswer answer;
};

void PrintTo(const StallCase &stall, std::ostream *out)
{
    *out << stall.name;
}

class PartnerProofStallDesktopTest : public DesktopFixture, public ::testing::WithParamInterface<StallCase>
{
protected:
    void SetUp() override
    {
        DesktopFixture::SetUp();
        ASSERT_TRUE(m_site.isListening());
        ASSERT_TRUE(m_partner.isListening());
        servePartnerUpload(m_site,
                           m_partner,
                           QString::fromLatin1(TarrowsUtils::PROOF_ORDER_ID_PAGE),
                           "U-7",
                           "4711",
                           QString::fromLatin1(TarrowsUtils::PROOF_ORDER_COMPLETE_PAGE));
        // The partner lab, of the proof catalogue its installation's lab.zip holds.
        const QString install = emptyInstallFolder();
        ASSERT_TRUE(writeArchive(QDir(install).filePath(QStringLiteral("lab.zip")),
                                 LabArchiveFixture::labZip({}, stallCatalog, {})));
        setInstallFolder(install);
        TestLabOptions options;
        options.labId = QStringLiteral("5");
        const std::shared_ptr<OrvelLab> lab = makeTestLab(options);
        ImageMainState::setLabReader([lab] { return IoResult<std::shared_ptr<OrvelLab>>(lab); });

        ASSERT_TRUE(startOnDesktop(stallDeadlineMs));
        m_project = newProject(QStringLiteral("Smith"));
        m_project->setLab(lab);
        auto group = std::make_shared<ImageGroup>(stallGroup, m_project.get());
        for (int index = 0; index < stallPhotos; ++index) {
            const QString name = QStringLiteral("IMG_%1.JPG").arg(5101 + index);
            const std::shared_ptr<ImageData> photo = importCardPhoto(*m_project, name, cardLandscape(index));
            ASSERT_TRUE(photo);
            group->addImage(photo, false);
        }
        m_project->addGroup(group, false);
        ASSERT_TRUE(openOnWorker(m_project).isNull());
        ASSERT_TRUE(showForRealInput(stallDeadlineMs));
    }

    void TearDown() override
    {
        m_site.releaseHeld(QString::fromLatin1(GetParam().page));
        DesktopFixture::TearDown();
    }

    // The wizard from Tools > "Proof Ordering", walked to its last page by the pointer with the
    // group's 5x7 proofs, and the upload chosen.
    QWidget *openAtCompletePage()
    {
        if (!realMenuChoice(m_input, window(), {QStringLiteral("Tools"), stallWizard}, stallDeadlineMs)) {
            ADD_FAILURE() << "Tools > " << stallWizard.toStdString();
            return nullptr;
        }
        QWidget *wizard = waitForWindow(stallWizard, stallDeadlineMs);
        if (!wizard
            || !test::waitUntil([&] { return m_screen.isManaged(wizard->winId()); }, stallDeadlineMs)) {
            ADD_FAILURE() << "no wizard managed by the window manager";
            return nullptr;
        }
        // Each page is made when it is reached: its controls are looked up there.
        const auto walked = [&] {
            auto *name = wizard->findChild<QLineEdit *>(QStringLiteral("newprooforder"));
            ASSERT_NE(name, nullptr);
            ASSERT_TRUE(realClick(m_input, *name, stallDeadlineMs));
            m_input.typeText(QStringLiteral("Smith Proofs"));
            ASSERT_TRUE(test::waitUntil([&] { return name->text() == QStringLiteral("Smith Proofs"); },
                                        stallDeadlineMs));
            ASSERT_NO_FATAL_FAILURE(m_steps.clickTo(
                *wizard, QStringLiteral("Create Proof Order >"), QStringLiteral("Proofing Options")));
            ASSERT_NO_FATAL_FAILURE(m_steps.tick(*wizard, QStringLiteral("5x7proofs")));
            ASSERT_NO_FATAL_FAILURE(
                m_steps.clickTo(*wizard, QStringLiteral("Next >"), QStringLiteral("Proof Options")));
            ASSERT_NO_FATAL_FAILURE(m_steps.clickTo(
                *wizard, QStringLiteral("Next >"), QStringLiteral("Proof Image Information")));
            ASSERT_NO_FATAL_FAILURE(m_steps.pickGroup(*wizard, stallGroup));
            ASSERT_NO_FATAL_FAILURE(
                m_steps.clickTo(*wizard, QStringLiteral("Next >"), QStringLiteral("Complete Proof Order")));
            ASSERT_NO_FATAL_FAILURE(m_steps.tick(*wizard, QStringLiteral("uploadorder")));
        };
        walked();
        return ::testing::Test::HasFatalFailure() ? nullptr : wizard;
    }

    // The login prompt, when it shows, answered as the person does: the account number typed and
    // Return pressed in its box, then the password typed and Return pressed in its box.
    std::unique_ptr<WindowWatch> answerLoginPrompt()
    {
        return whenWindowShows(QStringLiteral("Lab login"), [this](QWidget *prompt) {
            const QList<QLineEdit *> boxes = prompt->findChildren<QLineEdit *>();
            QLineEdit *password = prompt->findChild<QLineEdit *>(QStringLiteral("pwfield"));
            QLineEdit *account = nullptr;
            for (QLineEdit *box : boxes) {
                if (box != password && box->isVisible())
                    account = box;
            }
            m_loginSeen
                = account && password
                  && test::waitUntil([&] { return m_screen.isManaged(prompt->winId()); }, stallDeadlineMs);
            if (!m_loginSeen) {
                prompt->close();
                return;
            }
            for (const auto &[box, text] :
                 {std::pair{account, QStringLiteral("778899")}, std::pair{password, QStringLiteral("pw")}}) {
                m_loginSeen = m_loginSeen && realClick(m_input, *box, stallDeadlineMs);
                m_input.typeText(text);
                m_loginSeen
                    = m_loginSeen && test::waitUntil([&] { return box->text() == text; }, stallDeadlineMs);
                m_input.tapKey(XK_Return);
            }
        });
    }

    // The stalled request has come and waits for its answer.
    bool waitForStall() const
    {
        const QString page = QString::fromLatin1(GetParam().page);
        return test::waitUntil([&] { return m_site.heldCount(page) == 1; }, stallDeadlineMs);
    }

    // Nothing of the order runs on: every connection to the site has ended and no task runs.
    bool waitForQuiet() const
    {
        return test::waitUntil(
            [&] {
                return m_site.endedConnectionCount() == m_site.connectionCount()
                       && BackgroundRuns::waitUntilNoneLeft(0);
            },
            stallDeadlineMs);
    }

    FakeWebServer m_site;
    FakePartnerUploadServer m_partner;
    // The order build's and the upload's own windows.
    OrderRoadSession m_road;
    std::shared_ptr<ImageProject> m_project;
    ProofWizardSteps m_steps{m_input, stallDeadlineMs};
    bool m_loginSeen = false;
};

TEST_P(PartnerProofStallDesktopTest, ClosingTheProgressWhileThePartnerStallsLeavesTheProgramRunning)
{
    const StallCase &stall = GetParam();
    const QString page = QString::fromLatin1(stall.page);
    m_site.holdReplies(page, stall.field ? QString::fromLatin1(stall.field) : QString());
    QWidget *wizard = openAtCompletePage();
    ASSERT_NE(wizard, nullptr);

    // Complete: the build asks for the login over its progress window, and the site stalls.
    const std::unique_ptr<WindowWatch> login = answerLoginPrompt();
    QAbstractButton *complete = findButton(wizard, QStringLiteral("Complete"));
    ASSERT_NE(complete, nullptr);
    ASSERT_TRUE(realClick(m_input, *complete, stallDeadlineMs));
    ASSERT_TRUE(waitForStall()) << "the site saw no request of " << page.toStdString();
    ASSERT_TRUE(login->fired() && m_loginSeen) << "the login prompt was not answered by its boxes";
    QWidget *progress = findWindow(stallProgress);
    ASSERT_NE(progress, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return m_screen.isManaged(progress->winId()); }, stallDeadlineMs));
    if (QApplication::activeWindow() != progress) {
        ASSERT_TRUE(realClick(m_input, *progress, stallDeadlineMs));
    }
    ASSERT_TRUE(test::waitUntil([&] { return QApplication::activeWindow() == progress; }, stallDeadlineMs));

    // Alt+F4 on the progress window; the question shows as a real window and is met as the case
    // says. Left open, it stays until the page answers and the build goes on without it.
    QtUserDialogs::install();
    RealMessageSeen seen;
    std::unique_ptr<WindowWatch> question;
    if (stall.answer == StallAnswer::Left) {
        question = whenWindowShows(stallQuestion, [this, page](QWidget *) {
            ScriptedUser::install();
            m_site.releaseHeld(page);
        });
    } else {
        question = answerRealMessage(m_input,
                                     m_screen,
                                     stallQuestion,
                                     stall.answer == StallAnswer::Yes ? QStringLiteral("Yes")
                                                                      : QStringLiteral("No"),
                                     stallDeadlineMs,
                                     seen);
    }
    m_input.tapKeyWith(XK_Alt_L, XK_F4);
    const bool met
        = test::waitUntil([&] { return question->fired() && !findWindow(stallQuestion); }, stallDeadlineMs);
    // The messages after the question go to the scripted user (the question left installed it).
    if (stall.answer != StallAnswer::Left || !met)
        ScriptedUser::install();
    ASSERT_TRUE(met) << "no \"Cancel Order\" question after Alt+F4, or it stayed";
    if (stall.answer != StallAnswer::Left) {
        EXPECT_TRUE(seen.clicked) << "the question's button was not clicked";
    }

    if (stall.answer == StallAnswer::Yes) {
        // The stalled request ends unanswered, the build stops and the wizard stays on its page.
        EXPECT_TRUE(waitForQuiet()) << m_site.endedConnectionCount() << " of " << m_site.connectionCount()
                                    << " connections ended, " << m_site.heldCount(page) << " still held";
        EXPECT_EQ(m_site.heldCount(page), 0);
        EXPECT_TRUE(waitForWindowGone(stallProgress, stallDeadlineMs));
        EXPECT_EQ(findWindow(stallWizard), wizard);
        EXPECT_EQ(m_partner.connectionCount(), 0) << "a cancelled order sent files";
        return;
    }

    // The page answers; the whole order reaches the partner and the upload ends.
    m_site.releaseHeld(page);
    ASSERT_TRUE(test::waitUntil(
        [] { return !ScriptedUser::current().shownTitled(QStringLiteral("Upload Complete")).empty(); },
        stallDeadlineMs));
    EXPECT_TRUE(waitForQuiet()) << m_site.endedConnectionCount() << " of " << m_site.connectionCount()
                                << " connections ended";
    EXPECT_EQ(findWindow(stallQuestion), nullptr);
    EXPECT_EQ(findWindow(stallProgress), nullptr);
    const QList<FakePartnerUploadServer::Received> received = m_partner.received();
    ASSERT_EQ(received.size(), stallPhotos + 1); // the photos, then the order file
    EXPECT_EQ(received.last().headerLine, QStringLiteral("Orvella\\4711\\1234567.ini"));
    for (const FakePartnerUploadServer::Received &file : received)
        EXPECT_TRUE(file.whole) << file.headerLine.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Stalls,
    PartnerProofStallDesktopTest,
    ::testing::Values(
        StallCase{"OrderIdPageQuestionLeft", TarrowsUtils::PROOF_ORDER_ID_PAGE, nullptr, StallAnswer::Left},
        StallCase{"OrderIdPageAnsweredYes", TarrowsUtils::PROOF_ORDER_ID_PAGE, nullptr, StallAnswer::Yes},
        StallCase{"OrderIdPageAnsweredNo", TarrowsUtils::PROOF_ORDER_ID_PAGE, nullptr, StallAnswer::No},
        StallCase{"LoginCheckQuestionLeft", TarrowsUtils::LOGIN_PAGE, "CustomerID", StallAnswer::Left},
        StallCase{"LoginCheckAnsweredYes", TarrowsUtils::LOGIN_PAGE, "CustomerID", StallAnswer::Yes}),
    [](const ::testing::TestParamInfo<StallCase> &stall) { return std::string(stall.param.name); });

} // namespace
} // namespace orvella::test
