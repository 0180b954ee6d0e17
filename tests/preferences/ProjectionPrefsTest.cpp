#include "preferences/ProjectionPrefs.h"
#include "preferences/SetDisplayScreenDialog.h"
#include "preferences/UserPreferences.h"

#include "base/settings/ProjectionPreferences.h"
#include "framework/GuiThreadCheck.h"

#include "lab/ui/LabChooserTestKit.h"
#include "preferences/PreferencesSectionDriver.h"
#include "support/LogCapture.h"
#include "support/ScriptedUser.h"
#include "support/TestProcess.h"
#include "support/TwoOffscreenScreens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::ScriptedUser;

const QString kProjection = QStringLiteral("Projection");
const QString kStandAlone = QStringLiteral("Use as a stand-alone tool");
const QString kStandAloneTitle = QStringLiteral("Stand-Alone Tool");
// Marks the child process: the parent test sets this environment variable, and
// ProjectionTwoScreensChild skips itself when it is empty.
const char *const kTwoScreensCase = "ORVELLA_TEST_PREFERENCES_TWO_SCREENS";

// The Projection section of an installation with projection sales integrated and a project open;
// catalogues in the standard catalogue folder and the maker's server played by a fake. Screen
// pictures come from the filler: one plain picture the size of each screen.
class ProjectionPrefsTest : public test::LabChooserTestKit
{
protected:
    // The install path is set and saved here because the projection setup has to be in place
    // before startWithProject() creates the main window.
    void SetUp() override
    {
        LabChooserTestKit::SetUp();
        const QString component = pathInHome(QStringLiteral("Projection"));
        ASSERT_TRUE(QDir().mkpath(component));
        ProjectionPreferences::setInstallPath(component);
        ProjectionPreferences::savePreferences();
        // The grabber belongs to the dialog class and not to one dialog, so it serves every
        // chooser a test opens until TearDown clears it.
        SetDisplayScreenDialog::setScreenGrabber([](QScreen *screen, QString *) {
            QImage picture(screen->geometry().size(), QImage::Format_RGB32);
            picture.fill(QColor(40, 90, 160));
            return picture;
        });
    }

    void TearDown() override
    {
        SetDisplayScreenDialog::setScreenGrabber({});
        LabChooserTestKit::TearDown();
    }

    // The main window up with a project of lab 7 open.
    void startWithProject()
    {
        // The lab is set first, so the window and the new project start with lab 7. openOnWorker()
        // answers with an error text, and an empty one means the project opened.
        ImageMain::setLab(makeLab(QStringLiteral("7"), QStringLiteral("Lab A")));
        mainWindow();
        ASSERT_EQ(openOnWorker(newProject(QStringLiteral("Projected"))), QString());
    }

    // Returns what the driver reports, so callers wrap it in ASSERT_TRUE. Cancel is the default
    // close; a test that needs its choices to last passes "Save & Close".
    bool driveProjection(const std::function<void(QWidget *preferences)> &drive,
                         const QString &closeWith = QStringLiteral("Cancel"))
    {
        return test::drivePreferencesSection(mainWindow(), kProjection, drive, closeWith);
    }

    // Lab files are named by lab id, not by lab name: id "3" gives "3.lab" in the labs folder.
    static QString labPath(const QString &labId)
    {
        return QDir(labsFolder()).filePath(labId + QStringLiteral(".lab"));
    }

    // The section among the dialog's others, some of which have lists of their own.
    static QWidget *section(const QWidget *preferences)
    {
        // When the dialog or its section is not the expected one, the failure is recorded and the
        // search falls back to the whole widget, so that callers still get something to look in.
        const auto *dialog = qobject_cast<const UserPreferences *>(preferences);
        QWidget *shown = dialog ? dialog->shownSection() : nullptr;
        EXPECT_TRUE(shown && dialog->shownSection()->toString() == kProjection);
        return shown ? shown : const_cast<QWidget *>(preferences);
    }
    static QComboBox *labBox(const QWidget *preferences)
    {
        // Takes the first combo box below the section. Searching the whole dialog could find a
        // list of another section instead.
        return section(preferences)->findChild<QComboBox *>();
    }

    // "Set Display Screen..." of the component's row pressed; the hands run in the dialog.
    static bool driveDisplayChooser(QWidget *preferences,
                                    const QString &component,
                                    const std::function<void(SetDisplayScreenDialog *chooser)> &drive)
    {
        // Stays false when the button is missing or the chooser does not show, which is how
        // callers learn that their steps did not run.
        bool driven = false;
        const auto watch = test::whenWindowShows(QStringLiteral("Set Display Screen"), [&](QWidget *window) {
            auto *chooser = qobject_cast<SetDisplayScreenDialog *>(window);
            EXPECT_NE(chooser, nullptr);
            if (chooser)
                drive(chooser);
            // A failed ASSERT in the steps returns early and leaves the chooser open. Cancelling
            // it here lets the click that opened it return.
            if (window->isVisible())
                test::clickButton(window, QStringLiteral("Cancel"));
            driven = true;
        });
        // The buttons are told apart by tool tip: for "Slide Show" it is "Set Display Screen for
        // Slide Show".
        QWidget *button
            = test::findByToolTip(preferences, QStringLiteral("Set Display Screen for ") + component);
        EXPECT_NE(button, nullptr) << component.toStdString();
        if (button)
            test::click(button);
        // Read straight after the click, so this relies on the chooser being shown and closed
        // before the click returns.
        return driven;
    }

    // The colour of a screen button's border as painted.
    static QColor borderColour(QAbstractButton *button)
    {
        // The leftmost pixel at half height lies on the border, clear of the corners and of the
        // picture inside.
        return button->grab().toImage().pixelColor(0, button->height() / 2);
    }
};

// Checks the order of the list, the lab preselected from the stored file, and that a key press in
// the list changes the stored lab before the dialog closes.
TEST_F(ProjectionPrefsTest, TheLabListLeavesOutTheStandAloneLabAndAChoiceIsStoredAtOnce)
{
    installCatalogue(QStringLiteral("1"), QStringLiteral("Northbrook Demo Photo Lab"));
    installCatalogue(QStringLiteral("3"), QStringLiteral("Zeta Lab"));
    installCatalogue(QStringLiteral("4"), QStringLiteral("Beta Lab"));
    ProjectionPreferences::setLabFile(labPath(QStringLiteral("3")));
    ProjectionPreferences::savePreferences();
    startWithProject();
    // Taken before the dialog opens, so the comparison at the end counts just the violations this
    // test adds.
    const int wrongThreadCalls = GuiThreadCheck::violationCount();
    ASSERT_TRUE(driveProjection(
        [&](QWidget *preferences) {
            // Lab 1 is installed too but is missing from the list. The rest are ordered by name
            // and not by id: Beta Lab is id 4 and Zeta Lab is id 3.
            EXPECT_EQ(comboTexts(section(preferences)), QStringList({"Beta Lab", "Zeta Lab"}));
            EXPECT_EQ(comboCurrent(section(preferences)), QStringLiteral("Zeta Lab"));
            QAbstractButton *standAlone = test::findButton(preferences, kStandAlone);
            ASSERT_NE(standAlone, nullptr);
            EXPECT_FALSE(standAlone->isChecked());
            EXPECT_TRUE(labBox(preferences)->isEnabled());
            EXPECT_TRUE(test::findButton(preferences, QStringLiteral("Find More Labs"))->isEnabled());
            // Zeta Lab is the second row, so one step up lands on Beta Lab, and the stored file
            // changes from 3.lab to 4.lab with the dialog still open.
            test::pressKey(labBox(preferences), Qt::Key_Up);
            EXPECT_EQ(comboCurrent(section(preferences)), QStringLiteral("Beta Lab"));
            EXPECT_EQ(ProjectionPreferences::getLabFile(), labPath(QStringLiteral("4")));
        },
        QStringLiteral("Save & Close")));
    // Reading the preferences again shows that the choice was saved and does not live in memory
    // alone.
    ProjectionPreferences::reloadPrefs();
    EXPECT_EQ(ProjectionPreferences::getLabFile(), labPath(QStringLiteral("4")));
    EXPECT_EQ(GuiThreadCheck::violationCount(), wrongThreadCalls);
}

// Ticking the stand-alone box asks first; Yes binds new projects to lab "1" and locks the lab list.
struct ProjectionStandAloneCase
{
    const char *name;
    int option; // the answer to "Stand-Alone Tool"
    bool ticked;
};

// Runs the question once for each answer. A fixture of its own is needed because TEST_P takes its
// cases from WithParamInterface.
class ProjectionStandAloneTest : public ProjectionPrefsTest,
                                 public ::testing::WithParamInterface<ProjectionStandAloneCase>
{
};

TEST_P(ProjectionStandAloneTest, TheQuestionDecides)
{
    const ProjectionStandAloneCase &c = GetParam();
    installCatalogue(QStringLiteral("4"), QStringLiteral("Beta Lab"));
    ProjectionPreferences::setLabFile(labPath(QStringLiteral("4")));
    ProjectionPreferences::savePreferences();
    startWithProject();
    ScriptedUser::Reply reply;
    reply.option = c.option;
    // The answer is queued before the box is clicked, since the question comes up during that
    // click.
    ScriptedUser::current().answer(kStandAloneTitle, reply);
    ASSERT_TRUE(driveProjection([&](QWidget *preferences) {
        QAbstractButton *standAlone = test::findButton(preferences, kStandAlone);
        ASSERT_NE(standAlone, nullptr);
        test::click(standAlone);
        const auto asked = ScriptedUser::current().shownTitled(kStandAloneTitle);
        // Exactly one question is required before front() is read, which would be invalid on an
        // empty list.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked.front().message.messageKind, UserDialogs::WARNING_MESSAGE);
        EXPECT_EQ(asked.front().buttons, QStringList({"Yes", "No"}));
        EXPECT_TRUE(asked.front().message.text.startsWith(
            "<html>PLEASE NOTE: The stand-alone tool can only be used to record <p>orders."));
        EXPECT_EQ(standAlone->isChecked(), c.ticked);
        // Lab 4 is stored beforehand. Yes replaces it with 1.lab, while No or closing the question
        // leaves 4.lab, the box unticked and the lab controls enabled.
        EXPECT_EQ(ProjectionPreferences::getLabFile(), labPath(QLatin1String(c.ticked ? "1" : "4")));
        EXPECT_EQ(labBox(preferences)->isEnabled(), !c.ticked);
        EXPECT_EQ(test::findButton(preferences, QStringLiteral("Find More Labs"))->isEnabled(), !c.ticked);
    }));
}

// The option is the index of the pressed button in "Yes", "No"; -1 is the question closed without
// an answer, which must act like No.
INSTANTIATE_TEST_SUITE_P(Answers,
                         ProjectionStandAloneTest,
                         ::testing::Values(ProjectionStandAloneCase{"Yes", 0, true},
                                           ProjectionStandAloneCase{"No", 1, false},
                                           ProjectionStandAloneCase{"Closed", -1, false}),
                         [](const auto &row) { return std::string(row.param.name); });

// A stored stand-alone lab ticks the box; unticking it stores the lab the list shows, and nothing
// when the list is empty.
TEST_F(ProjectionPrefsTest, UntickingStandAloneStoresTheShownLabOrNothingWithoutLabs)
{
    // The pass without labs has to come first, because catalogues installed in the second pass
    // would still be there for it.
    for (const bool withLabs : {false, true}) {
        SCOPED_TRACE(withLabs ? "with labs" : "without labs");
        if (withLabs) {
            installCatalogue(QStringLiteral("4"), QStringLiteral("Beta Lab"));
            installCatalogue(QStringLiteral("3"), QStringLiteral("Zeta Lab"));
        }
        // Set again in both passes, so that each starts from the stand-alone lab whatever the pass
        // before it left.
        ProjectionPreferences::setLabFile(labPath(QStringLiteral("1")));
        ProjectionPreferences::savePreferences();
        // The main window and the project are started once and serve both passes.
        if (!withLabs)
            startWithProject();
        ASSERT_TRUE(driveProjection([&](QWidget *preferences) {
            QAbstractButton *standAlone = test::findButton(preferences, kStandAlone);
            ASSERT_NE(standAlone, nullptr);
            EXPECT_TRUE(standAlone->isChecked());
            EXPECT_FALSE(labBox(preferences)->isEnabled());
            EXPECT_FALSE(test::findButton(preferences, QStringLiteral("Find More Labs"))->isEnabled());
            // The stored lab 1 is not in the list, so the box shows the first lab by name, or an
            // empty text when there is none.
            EXPECT_EQ(comboCurrent(section(preferences)), QLatin1String(withLabs ? "Beta Lab" : ""));
            test::click(standAlone);
            EXPECT_FALSE(standAlone->isChecked());
            EXPECT_TRUE(labBox(preferences)->isEnabled());
            // With labs, Beta Lab is shown and 4.lab is stored. Without labs there is nothing to
            // store, and 1.lab stays even though the box is now unticked.
            EXPECT_EQ(ProjectionPreferences::getLabFile(), labPath(QLatin1String(withLabs ? "4" : "1")));
        }));
        // Unticking must not ask; the question belongs to ticking. The check stands after the
        // dialog, so it covers the whole pass.
        EXPECT_TRUE(ScriptedUser::current().shownTitled(kStandAloneTitle).empty());
    }
}

// Changes one lab and one display, makes sure both were stored, and then lets the default Cancel
// of driveProjection() take them back.
TEST_F(ProjectionPrefsTest, CancelRestoresTheStoredLabAndDisplays)
{
    installCatalogue(QStringLiteral("3"), QStringLiteral("Zeta Lab"));
    installCatalogue(QStringLiteral("4"), QStringLiteral("Beta Lab"));
    ProjectionPreferences::setLabFile(labPath(QStringLiteral("3")));
    ProjectionPreferences::savePreferences();
    startWithProject();
    ASSERT_TRUE(driveProjection([&](QWidget *preferences) {
        test::pressKey(labBox(preferences), Qt::Key_Up);
        // Without this change in place, the check for 3.lab after Cancel would pass with nothing
        // having been restored.
        ASSERT_EQ(ProjectionPreferences::getLabFile(), labPath(QStringLiteral("4")));
        EXPECT_TRUE(driveDisplayChooser(
            preferences, QStringLiteral("Slide Show"), [](SetDisplayScreenDialog *chooser) {
                test::clickButton(chooser, QStringLiteral("OK"));
            }));
        // The screens are kept by display id, and "Slide Show" is stored under 2. OK in the
        // chooser stores it although Preferences is still open.
        EXPECT_EQ(ProjectionPreferences::getDisplayScreens().keys(), QList<int>({2}));
    }));
    EXPECT_EQ(ProjectionPreferences::getLabFile(), labPath(QStringLiteral("3")));
    EXPECT_TRUE(ProjectionPreferences::getDisplayScreens().isEmpty());
}

TEST_F(ProjectionPrefsTest, OneScreenOffersOneButtonChosenInTheHighlightColour)
{
    startWithProject();
    ASSERT_TRUE(driveProjection([&](QWidget *preferences) {
        EXPECT_TRUE(driveDisplayChooser(
            preferences, QStringLiteral("Compare Images"), [](SetDisplayScreenDialog *chooser) {
                const QList<QAbstractButton *> buttons = chooser->screenButtons();
                ASSERT_EQ(buttons.size(), 1);
                EXPECT_EQ(buttons.front()->iconSize().width(), SetDisplayScreenDialog::PICTURE_WIDTH);
                // No screen is stored yet, but the one on offer is already chosen, so OK can be
                // pressed without a click on it.
                EXPECT_EQ(chooser->chosenButton(), buttons.front());
                EXPECT_EQ(borderColour(buttons.front()), chooser->palette().color(QPalette::Highlight));
                // The preselection is for show: nothing is stored until OK, and the Cancel that
                // follows must leave it so.
                EXPECT_TRUE(ProjectionPreferences::getDisplayScreens().isEmpty());
                test::clickButton(chooser, QStringLiteral("Cancel"));
            }));
        EXPECT_TRUE(ProjectionPreferences::getDisplayScreens().isEmpty());
        EXPECT_TRUE(driveDisplayChooser(
            preferences, QStringLiteral("Compare Images"), [](SetDisplayScreenDialog *chooser) {
                test::clickButton(chooser, QStringLiteral("OK"));
            }));
        // "Compare Images" is display id 1, and its value is the device key of the primary screen.
        EXPECT_EQ(
            ProjectionPreferences::getDisplayScreens(),
            (QMap<int, QString>{{1, ProjectionPreferences::getDeviceKey(QGuiApplication::primaryScreen())}}));
    }));
}

TEST_F(ProjectionPrefsTest, AScreenWhosePictureCannotBeTakenGetsNoButton)
{
    // Replaces the fixture's grabber with one that fails: it gives the reason through the error
    // text and returns a null image.
    SetDisplayScreenDialog::setScreenGrabber([](QScreen *, QString *error) {
        *error = QStringLiteral("no picture here");
        return QImage();
    });
    startWithProject();
    ASSERT_TRUE(driveProjection([&](QWidget *preferences) {
        // The capture starts before the chooser opens, because the pictures are taken, and the
        // error logged, while the chooser is being shown.
        test::LogCapture log;
        EXPECT_TRUE(driveDisplayChooser(
            preferences, QStringLiteral("Projection Sales"), [](SetDisplayScreenDialog *chooser) {
                EXPECT_TRUE(chooser->screenButtons().isEmpty());
                test::clickButton(chooser, QStringLiteral("OK"));
            }));
        EXPECT_NE(log.text().find("Error creating a screen capture: no picture here"), std::string::npos)
            << log.text();
        // With no button there is no chosen screen, so even OK stores nothing.
        EXPECT_TRUE(ProjectionPreferences::getDisplayScreens().isEmpty());
    }));
}

// Goes through the connection question twice: first cancelled, then continued with the connection
// restored while the question is up.
TEST_F(ProjectionPrefsTest, FindMoreLabsWaitsForTheInternetThenTheFinderAddsToTheList)
{
    installCatalogue(QStringLiteral("3"), QStringLiteral("Zeta Lab"));
    // The connection check gets an address that refuses, so it fails as it would offline, and the
    // short timeout keeps that failure quick.
    setProbes(refusedAddress());
    SystemUtils::setProbeTimeoutForTests(std::chrono::milliseconds(500));
    startWithProject();
    serveLabList("7|*|Lab A|*|TX\n");
    serveLab(QStringLiteral("7"), QStringLiteral("Lab A"));
    ASSERT_TRUE(driveProjection([&](QWidget *preferences) {
        // Cancel, the default answer: asked once, no finder.
        test::clickButton(preferences, QStringLiteral("Find More Labs"));
        ASSERT_TRUE(test::waitUntil(
            [] { return shownTitled(QStringLiteral("Please connect to the Internet")) == 1; }));
        const auto asked
            = ScriptedUser::current().shownTitled(QStringLiteral("Please connect to the Internet"));
        EXPECT_EQ(asked.front().buttons, QStringList({"Cancel", "Continue"}));
        // The question must belong to the Preferences dialog, not to the main window behind it.
        EXPECT_EQ(asked.front().message.parent, preferences);
        // The wait cursor goes once the check has given up.
        EXPECT_TRUE(test::waitUntil([&] { return preferences->cursor().shape() != Qt::WaitCursor; }));
        EXPECT_EQ(test::findWindow(QStringLiteral("Find More Labs")), nullptr);

        // Continue asks again; once the Internet answers the finder opens and adds its lab.
        ScriptedUser::Reply keepTrying;
        // Option 1 is "Continue", the second of the buttons "Cancel", "Continue".
        keepTrying.option = 1;
        ScriptedUser::current().answer(QStringLiteral("Please connect to the Internet"), keepTrying);
        // The probe address changes to the fake server while the question is on screen, so the
        // check that Continue starts is the first one to succeed.
        ScriptedUser::current().setWhileShown([this](const UserDialogs::Message &message) {
            if (message.title == QLatin1String("Please connect to the Internet"))
                setProbes(m_server.url(QStringLiteral("/probe")));
        });
        bool added = false;
        const auto finder = test::whenWindowShows(QStringLiteral("Find More Labs"), [&](QWidget *window) {
            // The list of labs arrives from the fake server after the window has opened, so the
            // row can be clicked once it is there.
            ASSERT_TRUE(test::waitUntil([&] { return listTexts(window) == QStringList({"Lab A"}); }));
            clickListRow(window, QStringLiteral("Lab A"));
            test::clickButton(window, QStringLiteral("Add Selected Lab"));
            // The finder closes by itself when the lab has been added. If it is still open after
            // the wait, added stays false and Cancel closes it, so the test can go on to report.
            added = test::waitUntil([&] { return !window->isVisible(); }, 30000);
            if (window->isVisible())
                test::clickButton(window, QStringLiteral("Cancel"));
        });
        test::clickButton(preferences, QStringLiteral("Find More Labs"));
        // The finder opens after the connection check and not during the click, so the test waits
        // for the watch to fire.
        ASSERT_TRUE(test::waitUntil([&] { return finder->fired(); }, 60000));
        EXPECT_TRUE(added);
        // The new lab must join the open section's list at its place by name, ahead of Zeta Lab,
        // without the dialog being opened again.
        EXPECT_TRUE(test::waitUntil([&] {
            return comboTexts(section(preferences)) == QStringList({"Lab A", "Zeta Lab"});
        })) << comboTexts(section(preferences)).join(", ").toStdString();
        // One question from the cancelled try and one from this try. A third would mean that the
        // check after Continue had failed again.
        EXPECT_EQ(shownTitled(QStringLiteral("Please connect to the Internet")), 2u);
    }));
}

// Runs in a child process whose offscreen platform has two screens: 1000 x 800 (primary) and
// 1280 x 720 beside it.
class ProjectionTwoScreensChild : public ProjectionPrefsTest
{
protected:
    void SetUp() override
    {
        // In an ordinary run the variable is not set and the test is skipped before the fixture
        // prepares anything, as it needs two screens to say something.
        if (qEnvironmentVariableIsEmpty(kTwoScreensCase))
            GTEST_SKIP() << "runs as the child of ProjectionPrefsTest.TwoScreensOfferTwoButtons";
        ProjectionPrefsTest::SetUp();
    }
};

TEST_F(ProjectionTwoScreensChild, EachComponentStoresItsOwnScreen)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    // Must stop the test here, since the code below reads the second screen and the second button
    // by index.
    ASSERT_EQ(screens.size(), 2);
    startWithProject();
    ASSERT_TRUE(driveProjection(
        [&](QWidget *preferences) {
            // The components take opposite screens, so a mix-up of display ids or of screens would
            // show in the stored map.
            const struct
            {
                const char *component;
                int displayId;
                int screen;
            } choices[] = {{"Projection Sales", 0, 1}, {"Compare Images", 1, 0}};
            for (const auto &choice : choices) {
                SCOPED_TRACE(choice.component);
                EXPECT_TRUE(driveDisplayChooser(
                    preferences, QLatin1String(choice.component), [&](SetDisplayScreenDialog *chooser) {
                        const QList<QAbstractButton *> buttons = chooser->screenButtons();
                        ASSERT_EQ(buttons.size(), 2);
                        // Side by side, each picture scaled to the same width.
                        EXPECT_NEAR(buttons.at(0)->geometry().center().y(),
                                    buttons.at(1)->geometry().center().y(),
                                    1);
                        EXPECT_LT(buttons.at(0)->x(), buttons.at(1)->x());
                        EXPECT_EQ(buttons.at(1)->iconSize().width(), SetDisplayScreenDialog::PICTURE_WIDTH);
                        // The 1280 x 720 screen keeps its shape: 200 wide gives 200 * 720 / 1280 =
                        // 112.5 high, and the tolerance of 1 allows for rounding to whole pixels.
                        EXPECT_NEAR(buttons.at(1)->iconSize().height(), 112.5, 1.0);
                        // The first screen is preselected for both components. For "Compare
                        // Images" this also shows that the second screen, just stored for
                        // "Projection Sales", does not leak into it.
                        EXPECT_EQ(chooser->chosenButton(), buttons.at(0));
                        QAbstractButton *wanted = buttons.at(choice.screen);
                        test::click(wanted);
                        EXPECT_EQ(chooser->chosenButton(), wanted);
                        EXPECT_EQ(borderColour(wanted), chooser->palette().color(QPalette::Highlight));
                        // When the choice moves to the second button, the first must lose its
                        // highlight. In the other case the first button is itself the chosen one.
                        if (choice.screen == 1) {
                            EXPECT_EQ(borderColour(buttons.at(0)),
                                      chooser->palette().color(QPalette::Window));
                        }
                        test::clickButton(chooser, QStringLiteral("OK"));
                    }));
            }
            // Opened a second time, the chooser must start from the stored screen and not from the
            // first one. The helper closes it with Cancel, so nothing changes.
            EXPECT_TRUE(driveDisplayChooser(
                preferences, QStringLiteral("Projection Sales"), [&](SetDisplayScreenDialog *chooser) {
                    EXPECT_EQ(chooser->chosenButton(), chooser->screenButtons().value(1));
                }));
        },
        QStringLiteral("Save & Close")));
    // Reloading before the comparison proves that both screens were written by Save & Close.
    ProjectionPreferences::reloadPrefs();
    EXPECT_EQ(ProjectionPreferences::getDisplayScreens(),
              (QMap<int, QString>{{0, ProjectionPreferences::getDeviceKey(screens.at(1))},
                                  {1, ProjectionPreferences::getDeviceKey(screens.at(0))}}));
}

TEST(ProjectionPrefsScreensTest, TwoScreensOfferTwoButtons)
{
    const test::TwoOffscreenScreens screens;
    ASSERT_FALSE(screens.platform().isNull());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kTwoScreensCase), QStringLiteral("1"));
    // Qt reads the platform when the application starts, so the screens of this running process
    // cannot be changed and a child is started instead.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), screens.platform());
    const test::ChildTestRun run
        = test::TestProcess::runChild(QStringLiteral("ProjectionTwoScreensChild.*"), environment, 180000);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    // The exit code is also 0 when the child skips its test or the filter matches none, so the
    // count of passed tests is checked as well.
    EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << run.output.toStdString();
}

} // namespace
} // namespace orvella
