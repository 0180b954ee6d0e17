// A loose proof order by upload to an ordinary lab on a real desktop while the maker's lab service
// stalls, its answer held by the test's site and never let go: the person gives up the way they
// meet the stall, by closing the "Logging into lab..." window through the window manager (Alt+F4
// through openbox) and answering "Cancel Order" Yes while the lab's login check hangs, or by Cancel
// on the login prompt while its "Lab Contact Info" hangs. Either way the stalled request ends at
// once, its answer still held, and the program lives on.

#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"

#include "base/BackgroundRuns.h"
#include "desktop/DesktopFixture.h"
#include "desktop/ProofWizardSteps.h"
#include "framework/QtUserDialogs.h"
#include "shell/ImageMainState.h"
#include "support/FakeLabUploadServer.h"
#include "support/FakeWebServer.h"
#include "support/HostileArchives.h"
#include "support/LabArchiveFixture.h"
#include "support/LabUploadServing.h"
#include "support/OrderRoadSession.h"
#include "support/OrderTestProject.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"
#include "support/desktop/RealClick.h"
#include "support/desktop/RealInput.h"
#include "support/desktop/RealMessage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace orvella::test {
namespace {

// Every wait of the road; it only guards against a hang, so a loaded machine passes.
constexpr int loginDeadlineMs = 120000;
// The stalled request must end well before the network's own time-out of a minute would end it.
constexpr int requestEndDeadlineMs = 30000;
constexpr int loginPhotos = 3;
const QString loginWizard = QStringLiteral("Proof Ordering");
const QString loginGroup = QStringLiteral("Smith");
const QString loginProgress = QStringLiteral("Logging into lab...");
const QString loginPrompt = QStringLiteral("Lab login");
const QString loginQuestion = QStringLiteral("Cancel Order");
const QString labApi = QStringLiteral("/lab_api.php");
const QByteArray loginCatalog = "<proof-info><proof-size><width>5</width><height>7</height><description>5x7"
                                "</description><id>12</id></proof-size></proof-info>";

class LabLoginStallDesktopTest : public DesktopFixture
{
protected:
    void SetUp() override
    {
        DesktopFixture::SetUp();
        ASSERT_TRUE(m_site.isListening());
        ASSERT_TRUE(m_lab.isListening());
        serveLabUpload(m_site, m_lab);
        // An ordinary lab that wants its photographers' upload password, of the proof catalogue
        // its installation's lab.zip holds.
        const QString install = emptyInstallFolder();
        ASSERT_TRUE(writeArchive(QDir(install).filePath(QStringLiteral("lab.zip")),
                                 LabArchiveFixture::labZip({}, loginCatalog, {})));
        setInstallFolder(install);
        TestLabOptions options;
        options.requirePassword = true;
        const std::shared_ptr<OrvelLab> lab = makeTestLab(options);
        ImageMainState::setLabReader([lab] { return IoResult<std::shared_ptr<OrvelLab>>(lab); });

        ASSERT_TRUE(startOnDesktop(loginDeadlineMs));
        m_project = newProject(QStringLiteral("Smith"));
        m_project->setLab(lab);
        auto group = std::make_shared<ImageGroup>(loginGroup, m_project.get());
        for (int index = 0; index < loginPhotos; ++index) {
            const QString name = QStringLiteral("IMG_%1.JPG").arg(6201 + index);
            const std::shared_ptr<ImageData> photo = importCardPhoto(*m_project, name, cardLandscape(index));
            ASSERT_TRUE(photo);
            group->addImage(photo, false);
        }
        m_project->addGroup(group, false);
        ASSERT_TRUE(openOnWorker(m_project).isNull());
        ASSERT_TRUE(showForRealInput(loginDeadlineMs));
    }

    void TearDown() override
    {
        m_site.releaseHeld(labApi);
        DesktopFixture::TearDown();
    }

    // The wizard from Tools > "Loose Proof Ordering", walked to its last page by the pointer with
    // the group's 5x7 proofs, the upload chosen, and Complete clicked.
    void completeByUpload()
    {
        ASSERT_TRUE(realMenuChoice(
            m_input, window(), {QStringLiteral("Tools"), QStringLiteral("Loose Proof Ordering")}, loginDeadlineMs));
        m_wizard = waitForWindow(loginWizard, loginDeadlineMs);
        ASSERT_NE(m_wizard, nullptr);
        ASSERT_TRUE(test::waitUntil([&] { return m_screen.isManaged(m_wizard->winId()); }, loginDeadlineMs));
        auto *name = m_wizard->findChild<QLineEdit *>(QStringLiteral("newprooforder"));
        ASSERT_NE(name, nullptr);
        ASSERT_TRUE(realClick(m_input, *name, loginDeadlineMs));
        m_input.typeText(QStringLiteral("Smith Proofs"));
        ASSERT_TRUE(
            test::waitUntil([&] { return name->text() == QStringLiteral("Smith Proofs"); }, loginDeadlineMs));
        ASSERT_NO_FATAL_FAILURE(m_steps.clickTo(
            *m_wizard, QStringLiteral("Create Proof Order >"), QStringLiteral("Proofing Options")));
        ASSERT_NO_FATAL_FAILURE(m_steps.tick(*m_wizard, QStringLiteral("5x7?12")));
        ASSERT_NO_FATAL_FAILURE(
            m_steps.clickTo(*m_wizard, QStringLiteral("Next >"), QStringLiteral("Proof Options")));
        ASSERT_NO_FATAL_FAILURE(
            m_steps.clickTo(*m_wizard, QStringLiteral("Next >"), QStringLiteral("Proof Image Information")));
        ASSERT_NO_FATAL_FAILURE(m_steps.pickGroup(*m_wizard, loginGroup));
        ASSERT_NO_FATAL_FAILURE(
            m_steps.clickTo(*m_wizard, QStringLiteral("Next >"), QStringLiteral("Complete Proof Order")));
        ASSERT_NO_FATAL_FAILURE(m_steps.tick(*m_wizard, QStringLiteral("uploadorder")));
        QAbstractButton *complete = findButton(m_wizard, QStringLiteral("Complete"));
        ASSERT_NE(complete, nullptr);
        ASSERT_TRUE(realClick(m_input, *complete, loginDeadlineMs));
    }

    // The held request of the lab service is no longer waited for: its client closed the
    // connection, with the answer never let go, and nothing of the order still runs.
    ::testing::AssertionResult heldRequestEnded() const
    {
        const bool ended = test::waitUntil(
            [&] {
                return m_site.heldCount(labApi) == 0 && m_site.endedConnectionCount() == m_site.connectionCount()
                       && BackgroundRuns::waitUntilNoneLeft(0);
            },
            requestEndDeadlineMs);
        if (ended)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << m_site.heldCount(labApi) << " request still waits for its held answer, "
               << m_site.endedConnectionCount() << " of " << m_site.connectionCount() << " connections ended";
    }

    FakeWebServer m_site;
    FakeLabUploadServer m_lab;
    // The order build's own windows.
    OrderRoadSession m_road;
    std::shared_ptr<ImageProject> m_project;
    QWidget *m_wizard = nullptr;
    ProofWizardSteps m_steps{m_input, loginDeadlineMs};
};

TEST_F(LabLoginStallDesktopTest, CancellingTheOrderEndsTheStalledLoginCheck)
{
    // The lab service's first question, whether the lab wants a password, hangs.
    m_site.holdReplies(labApi);
    ASSERT_NO_FATAL_FAILURE(completeByUpload());
    ASSERT_TRUE(test::waitUntil([&] { return m_site.heldCount(labApi) == 1; }, loginDeadlineMs))
        << "the lab service saw no login check";
    QWidget *progress = waitForWindow(loginProgress, loginDeadlineMs);
    ASSERT_NE(progress, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return m_screen.isManaged(progress->winId()); }, loginDeadlineMs));
    if (QApplication::activeWindow() != progress) {
        ASSERT_TRUE(realClick(m_input, *progress, loginDeadlineMs));
    }
    ASSERT_TRUE(test::waitUntil([&] { return QApplication::activeWindow() == progress; }, loginDeadlineMs));

    // Alt+F4 on the progress window, and Yes to the question it asks.
    QtUserDialogs::install();
    RealMessageSeen seen;
    const std::unique_ptr<WindowWatch> question
        = answerRealMessage(m_input, m_screen, loginQuestion, QStringLiteral("Yes"), loginDeadlineMs, seen);
    m_input.tapKeyWith(XK_Alt_L, XK_F4);
    const bool met
        = test::waitUntil([&] { return question->fired() && !findWindow(loginQuestion); }, loginDeadlineMs);
    ScriptedUser::install();
    ASSERT_TRUE(met) << "no \"Cancel Order\" question after Alt+F4, or it stayed";
    EXPECT_TRUE(seen.clicked) << "the question's button was not clicked";

    EXPECT_TRUE(heldRequestEnded());
    EXPECT_TRUE(waitForWindowGone(loginProgress, loginDeadlineMs));
    EXPECT_EQ(findWindow(loginWizard), m_wizard);
    EXPECT_EQ(m_lab.connectionCount(), 0) << "a cancelled order sent files";
}

TEST_F(LabLoginStallDesktopTest, CancelOnTheLoginPromptEndsItsStalledContactInfo)
{
    // The prompt comes up, and from then on the lab service hangs: its contact details never come.
    // The prompt waits in a loop of its own, so the person's clicks are made as it shows.
    bool contactAsked = false;
    bool cancelled = false;
    const std::unique_ptr<WindowWatch> prompt = whenWindowShows(loginPrompt, [&](QWidget *shown) {
        m_site.holdReplies(labApi);
        auto *contact = findButton(shown, QStringLiteral("Lab Contact Info"));
        auto *cancel = shown->findChild<QPushButton *>(QStringLiteral("cancel"));
        if (!contact || !cancel
            || !test::waitUntil([&] { return m_screen.isManaged(shown->winId()); }, loginDeadlineMs)) {
            if (cancel)
                cancel->click();
            return;
        }
        contactAsked = realClick(m_input, *contact, loginDeadlineMs)
                       && test::waitUntil([&] { return m_site.heldCount(labApi) == 1; }, loginDeadlineMs);
        cancelled = realClick(m_input, *cancel, loginDeadlineMs);
        if (!cancelled)
            cancel->click();
    });
    ASSERT_NO_FATAL_FAILURE(completeByUpload());
    ASSERT_TRUE(test::waitUntil([&] { return prompt->fired() && !findWindow(loginPrompt); }, loginDeadlineMs))
        << "no login prompt, or it stayed";
    ASSERT_TRUE(contactAsked) << "\"Lab Contact Info\" sent no request that the service held";
    ASSERT_TRUE(cancelled) << "Cancel was not clicked";

    EXPECT_TRUE(heldRequestEnded());
    EXPECT_TRUE(waitForWindowGone(loginProgress, loginDeadlineMs));
    EXPECT_EQ(findWindow(QStringLiteral("Lab Contact Info")), nullptr);
    EXPECT_EQ(findWindow(loginWizard), m_wizard);
    EXPECT_EQ(m_lab.connectionCount(), 0) << "an order left at its login sent files";
}

} // namespace
} // namespace orvella::test
