/*
 * Drives the lab chooser and the finder behind it through the real windows, from the File menu to
 * a created project. Each case first prepares catalogues on disk or replies of the fake server,
 * then passes its steps to driveChooser, and inside those to driveFinder when it needs the finder.
 * The steps run while the window is open, so a handler for a later window has to be set up before
 * the click that opens it. Results are read from the widgets, the messages recorded by
 * ScriptedUser, the catalogue folder and the state held by ImageMain.
 */
#include "lab/ui/ChooseLab.h"
#include "lab/ui/FindLabs.h"

#include "framework/GuiThreadCheck.h"
#include "project/ImageProject.h"

#include "base/settings/StudioPreferences.h"
#include "base/settings/SystemPreferences.h"
#include "lab/ui/LabChooserTestKit.h"

#include <QComboBox>
#include <QDialog>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::ScriptedUser;

// Adds the finder's part to the kit: opening it from the chooser, and waiting for its list.
class ChooseLabTest : public test::LabChooserTestKit
{
protected:
    // Opens the finder from the chooser and runs the hands in it; the finder is cancelled after
    // them when it is still open. False when it never showed.
    bool driveFinder(QWidget *chooser, const std::function<void(QWidget *finder)> &drive)
    {
        bool driven = false;
        // Registered before the click below, since the finder may show while that click is still
        // being handled.
        const auto finder = test::whenWindowShows(QStringLiteral("Find More Labs"), [&](QWidget *window) {
            drive(window);
            if (window->isVisible())
                test::clickButton(window, QStringLiteral("Cancel"));
            // Set last, so the wait below ends only after the steps and the cancelling are done.
            driven = true;
        });
        test::clickButton(chooser, QStringLiteral("Find More Labs"));
        return test::waitUntil([&] { return driven; }, 60000);
    }

    static bool listFilled(QWidget *finder)
    {
        // Until labs arrive the list holds one row with this text, so any other content counts as
        // filled. An empty or failing answer leaves the row in place, and the wait then runs out
        // and gives false.
        return test::waitUntil([&] { return listTexts(finder) != QStringList{QStringLiteral("No labs available.")}; },
                               20000);
    }
};

TEST_F(ChooseLabTest, TheChooserListsTheLabsByNameWithoutTheDemoLabAndCreatesTheProjectWithTheChosenOne)
{
    // The demo lab is installed like the others, so its absence from the list below is the
    // chooser's doing.
    installCatalogue(QStringLiteral("1"), QStringLiteral("Northbrook Demo Photo Lab"));
    installCatalogue(QStringLiteral("3"), QStringLiteral("Zeta Lab"));
    installCatalogue(QStringLiteral("4"), QStringLiteral("Beta Lab"));
    // Zeta Lab comes second by name, so finding it selected shows that the stored id was used and
    // not the first row.
    StudioPreferences::setLastSelectedLab(QStringLiteral("3"));
    // The last two share one group file: the group added last is the one whose name it keeps.
    SystemPreferences::setDefaultGroupNames(
        {QStringLiteral("Proofs"), QStringLiteral("Keepers"), QStringLiteral("Proofs~")});
    // The Add Images window opens once the project is made, so its handler must be in place before
    // the chooser is driven.
    const auto addImages = test::whenWindowShows(QStringLiteral("Add Images"), [](QWidget *window) {
        test::clickButton(window, QStringLiteral("Close"));
    });
    ASSERT_TRUE(driveChooser(QStringLiteral("Harbor Wedding"), [&](QWidget *chooser) {
        EXPECT_EQ(chooser->size(), QSize(380, 245));
        EXPECT_EQ(comboTexts(chooser), QStringList({"Beta Lab", "Zeta Lab"}));
        EXPECT_EQ(comboCurrent(chooser), QStringLiteral("Zeta Lab"));
        // One step up goes from Zeta Lab in the second row to Beta Lab in the first, so the
        // project gets a lab other than the stored one.
        test::pressKey(chooser->findChild<QComboBox *>(), Qt::Key_Up);
        ASSERT_EQ(comboCurrent(chooser), QStringLiteral("Beta Lab"));
        test::clickButton(chooser, QStringLiteral("Add Images >"));
    }));
    ASSERT_TRUE(test::waitUntil([] { return ImageMain::getProject() != nullptr; }));
    EXPECT_EQ(ImageMain::getProject()->getProjectName(), QStringLiteral("Harbor Wedding"));
    EXPECT_EQ(ImageMain::getProject()->getLabID(), QStringLiteral("4"));
    // Creating the project also stores the choice: the last selected lab goes from 3 to 4.
    EXPECT_EQ(StudioPreferences::getLastSelectedLab(), QStringLiteral("4"));
    ASSERT_NE(ImageMain::getLab(), nullptr);
    EXPECT_EQ(ImageMain::getLab()->getLabID(), QStringLiteral("4"));
    const QString folder = ImageMain::getProject()->getProjectDir();
    EXPECT_EQ(QDir(folder + "/groups").entryList({"Proofs", "Keepers"}, QDir::Files, QDir::Name),
              QStringList({"Keepers", "Proofs"}));
    EXPECT_STREQ(readXml(folder + "/groups/Proofs")->document_element().child("image-group-name").text().get(),
                 "Proofs");
}

TEST_F(ChooseLabTest, WithoutALabAddImagesAsksForOneAndCancelLeavesNoProject)
{
    ASSERT_TRUE(driveChooser(QStringLiteral("Nothing Yet"), [&](QWidget *chooser) {
        EXPECT_TRUE(comboTexts(chooser).isEmpty());
        const auto *labs = chooser->findChild<QComboBox *>();
        ASSERT_NE(labs, nullptr);
        EXPECT_EQ(labs->placeholderText(), QStringLiteral("No lab installed yet: Find More Labs"));
        // Qt shows the placeholder text only while no row is current.
        EXPECT_EQ(labs->currentIndex(), -1) << "the box shows its empty line";
        test::clickButton(chooser, QStringLiteral("Add Images >"));
        ASSERT_TRUE(test::waitUntil([] { return shownTitled(QStringLiteral("Please choose a lab")) == 1; }));
        // The message does not close the chooser, so the user can still pick a lab or cancel.
        EXPECT_TRUE(chooser->isVisible());
        test::clickButton(chooser, QStringLiteral("Cancel"));
    }));
    EXPECT_EQ(ImageMain::getProject(), nullptr);
    // A cancelled chooser must leave nothing on disk either, not just no open project.
    EXPECT_FALSE(QFileInfo::exists(pathInHome("Orvella/Projects/ProjectNameFiles")));
}

TEST_F(ChooseLabTest, TheFinderListsTheValidLabsByNameAndAsksForASelection)
{
    // Each line holds an id, a name and a third field, parted by "|*|". The rows with the name
    // "Lab*A" and the id "../x" are dropped, which leaves three of five. The sort ignores case:
    // beta comes before Lab A, although a plain comparison would put capitals first.
    serveLabList("7|*|Lab A|*|TX\n9|*|Lab*A|*|CA\n../x|*|Evil|*|NY\n5|*|beta|*|OH\n6|*|Alpha|*|WA\n");
    ASSERT_TRUE(driveChooser(QStringLiteral("Finder"), [&](QWidget *chooser) {
        ASSERT_TRUE(driveFinder(chooser, [&](QWidget *finder) {
            EXPECT_EQ(finder->size(), QSize(380, 345));
            ASSERT_TRUE(listFilled(finder));
            EXPECT_EQ(listTexts(finder), QStringList({"Alpha", "beta", "Lab A"}));
            // No row has been clicked yet, so the button must ask for a selection and leave the
            // finder open.
            test::clickButton(finder, QStringLiteral("Add Selected Lab"));
            EXPECT_TRUE(test::waitUntil([] { return shownTitled(QStringLiteral("Select Lab First")) == 1; }));
            EXPECT_TRUE(finder->isVisible());
        }));
    }));
}

// One answer of the server to the request for the lab list, and the title of the message it must
// lead to. The first field names the case in traces and in the project name.
struct ChooseLabServerCase
{
    const char *what;
    int status;
    QByteArray body;
    const char *title;
};

TEST_F(ChooseLabTest, AnEmptyOrFailingServerIsReported)
{
    const ChooseLabServerCase cases[] = {
        {"empty", 200, "", "No Labs found"},
        {"failing", 500, "down", "Error Connecting to Server"},
    };
    for (const ChooseLabServerCase &c : cases) {
        SCOPED_TRACE(c.what);
        test::FakeWebServer::Reply reply;
        reply.status = c.status;
        reply.body = c.body;
        m_server.setReply(QStringLiteral("/lab_api.php"), reply);
        // Recorded messages add up over the test, so each round looks for exactly one more than
        // before it.
        const std::size_t before = shownTitled(QLatin1String(c.title));
        ASSERT_TRUE(driveChooser(QStringLiteral("Server ") + QLatin1String(c.what), [&](QWidget *chooser) {
            ASSERT_TRUE(driveFinder(chooser, [&](QWidget *finder) {
                EXPECT_TRUE(test::waitUntil([&] { return shownTitled(QLatin1String(c.title)) == before + 1; }));
                // The finder still opens, with its placeholder row as the only content.
                EXPECT_EQ(listTexts(finder), QStringList({"No labs available."}));
            }));
        }));
    }
}

TEST_F(ChooseLabTest, WithoutAConnectionTheFinderWaitsUntilThereIsOneOrCancel)
{
    // The probes go to a closed port, so the connection check fails. The shorter timeout replaces
    // the five seconds from SetUp and keeps the repeated checks quick.
    setProbes(refusedAddress());
    SystemUtils::setProbeTimeoutForTests(std::chrono::milliseconds(500));
    // Cancel, the default answer: asked once, no finder.
    ASSERT_TRUE(driveChooser(QStringLiteral("Offline"), [&](QWidget *chooser) {
        test::clickButton(chooser, QStringLiteral("Find More Labs"));
        ASSERT_TRUE(test::waitUntil([] { return shownTitled(QStringLiteral("Please connect to the Internet")) == 1; }));
        // Gives a finder that was opened by mistake the chance to show before the next line looks
        // for it.
        QCoreApplication::processEvents();
        EXPECT_EQ(test::findWindow(QStringLiteral("Find More Labs")), nullptr);
    }));
    // Continue asks again until the connection is there.
    ScriptedUser::Reply keepTrying;
    keepTrying.option = 1;
    ScriptedUser::current().answer(QStringLiteral("Please connect to the Internet"), keepTrying);
    // The Cancel round above left one message on record. In the second round the first question is
    // number two, with the probes still refused, so continuing asks again. Question three is
    // already on record when this runs, so the count is 3 and the probes move to the working
    // server. Continuing then finds the connection and the finder opens, which leaves three
    // messages in all.
    ScriptedUser::current().setWhileShown([this](const UserDialogs::Message &message) {
        if (message.title == QLatin1String("Please connect to the Internet")
            && shownTitled(message.title) == 3)
            setProbes(m_server.url(QStringLiteral("/probe")));
    });
    serveLabList("7|*|Lab A|*|TX\n");
    ASSERT_TRUE(driveChooser(QStringLiteral("Online Later"), [&](QWidget *chooser) {
        // No steps are needed: driveFinder reports that the finder showed, then cancels it.
        EXPECT_TRUE(driveFinder(chooser, [](QWidget *) {}));
    }));
    EXPECT_EQ(shownTitled(QStringLiteral("Please connect to the Internet")), 3u);
}

TEST_F(ChooseLabTest, AddingASelectedLabInstallsItsCatalogueOnceAndTheChooserSelectsIt)
{
    serveLabList("7|*|Lab A|*|TX\n");
    serveLab(QStringLiteral("7"), QStringLiteral("Lab A"));
    const QDir labs(labsFolder());
    // The count covers the whole process, so it is taken before the downloads and compared at the
    // end.
    const int wrongThreadCalls = GuiThreadCheck::violationCount();
    ASSERT_TRUE(driveChooser(QStringLiteral("Downloads"), [&](QWidget *chooser) {
        ASSERT_TRUE(driveFinder(chooser, [&](QWidget *finder) {
            ASSERT_TRUE(listFilled(finder));
            clickListRow(finder, QStringLiteral("Lab A"));
            test::clickButton(finder, QStringLiteral("Add Selected Lab"));
            // A successful install closes the finder by itself; driveFinder would cancel it only
            // after this wait.
            EXPECT_TRUE(test::waitUntil([&] { return !finder->isVisible(); }, 30000));
        }));
        EXPECT_EQ(comboTexts(chooser), QStringList({"Lab A"}));
        EXPECT_EQ(comboCurrent(chooser), QStringLiteral("Lab A"));
        // The log file next to the catalogue holds the version the server offered, which is 2.5 by
        // default in serveLab.
        EXPECT_EQ(fileBytes(labs.filePath("7.lab.log")), QByteArray("2.5"));
        EXPECT_EQ(fileBytes(labs.filePath("7.lab")), catalogue("7", "Lab A"));
        // The downloaded archive and the files unpacked from it under their general names must not
        // stay behind; only the files named after the id remain.
        for (const char *gone : {"7.zip", "lab.xml", "lab.xml.log", "lab_splash_screen.gif", "remote_update_log"})
            EXPECT_FALSE(labs.exists(QLatin1String(gone))) << gone;
        const auto requests = m_server.requests(QStringLiteral("/orvella/utils/get_config_file.php"));
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests.front().query, QByteArray("lid=7"));

        // Again, with another catalogue on offer: the first stays.
        serveLab(QStringLiteral("7"), QStringLiteral("Lab A Renamed"));
        ASSERT_TRUE(driveFinder(chooser, [&](QWidget *finder) {
            ASSERT_TRUE(listFilled(finder));
            clickListRow(finder, QStringLiteral("Lab A"));
            test::clickButton(finder, QStringLiteral("Add Selected Lab"));
            EXPECT_TRUE(test::waitUntil([] { return shownTitled(QStringLiteral("Lab Already Downloaded")) == 1; }));
            EXPECT_TRUE(finder->isVisible());
        }));
        EXPECT_EQ(fileBytes(labs.filePath("7.lab")), catalogue("7", "Lab A"));
        EXPECT_FALSE(labs.exists(QStringLiteral("lab.xml")));

        // A download that fails keeps the finder open.
        test::FakeWebServer::Reply missing;
        missing.status = 404;
        m_server.setReply(QStringLiteral("/orvella/utils/get_config_file.php"), missing);
        ASSERT_TRUE(driveFinder(chooser, [&](QWidget *finder) {
            ASSERT_TRUE(listFilled(finder));
            clickListRow(finder, QStringLiteral("Lab A"));
            test::clickButton(finder, QStringLiteral("Add Selected Lab"));
            // Requests add up over the whole test: one was counted after the first install, and
            // this waits for the total to reach three.
            EXPECT_TRUE(test::waitUntil([&] {
                return m_server.requests(QStringLiteral("/orvella/utils/get_config_file.php")).size() == 3;
            }));
            // The request reaches the server before the finder has dealt with the failure. The
            // button being enabled again marks the end of that, and only then does the finder's
            // visibility mean anything.
            EXPECT_TRUE(test::waitUntil([&] { return finder->findChildren<QPushButton *>().size() > 1
                                                     && test::findButton(finder, "Add Selected Lab")->isEnabled(); }));
            EXPECT_TRUE(finder->isVisible());
        }));
        EXPECT_FALSE(labs.exists(QStringLiteral("7.zip")));
    }));
    EXPECT_EQ(GuiThreadCheck::violationCount(), wrongThreadCalls) << "a widget was touched off the GUI thread";
}

TEST_F(ChooseLabTest, AFirstJobWithoutAnOwnLabFindsALabAndGetsItsImages)
{
    serveLabList("7|*|Lab A|*|TX\n");
    serveLab(QStringLiteral("7"), QStringLiteral("Lab A"));
    const QStringList photos{photo("a.jpg"), photo("b.jpg"), photo("c.jpg")};
    // The file chooser is answered with bare file names, so the folder that holds the photos is
    // made the last accessed one first.
    ImageMain::setFileLastAccessed(QFileInfo(photos.first()).absolutePath());
    // Set up before "Locate Image..." is clicked, as that click opens the file chooser.
    const auto chooserOfFiles = test::acceptNextFileChooser({"a.jpg", "b.jpg", "c.jpg"});
    bool imported = false;
    const auto addImages = test::whenWindowShows(QStringLiteral("Add Images"), [&imported](QWidget *dialog) {
        test::clickButton(dialog, QStringLiteral("Locate Image..."));
        // The list may reach three images while the import still runs, so both conditions must
        // hold before the dialog is closed. If the wait runs out, the flag stays false and the
        // check after the chooser fails.
        imported = test::waitUntil(
            [] {
                const ImageProject *project = ImageMain::getProject();
                return project && project->getList().size() == 3 && !project->isImporting();
            },
            60000);
        test::clickButton(dialog, QStringLiteral("Close"));
    });

    ASSERT_TRUE(driveChooser(QStringLiteral("First Job"), [&](QWidget *chooser) {
        EXPECT_TRUE(comboTexts(chooser).isEmpty()) << "no catalogue yet";
        ASSERT_TRUE(driveFinder(chooser, [&](QWidget *finder) {
            ASSERT_TRUE(listFilled(finder));
            clickListRow(finder, QStringLiteral("Lab A"));
            test::clickButton(finder, QStringLiteral("Add Selected Lab"));
            EXPECT_TRUE(test::waitUntil([&] { return !finder->isVisible(); }, 30000));
        }));
        // The freshly installed lab is selected without a click, so the project can be created at
        // once.
        ASSERT_EQ(comboCurrent(chooser), QStringLiteral("Lab A"));
        test::clickButton(chooser, QStringLiteral("Add Images >"));
    }));

    EXPECT_TRUE(imported);
    ASSERT_NE(ImageMain::getProject(), nullptr);
    EXPECT_EQ(ImageMain::getProject()->getProjectName(), QStringLiteral("First Job"));
    EXPECT_EQ(ImageMain::getProject()->getLabID(), QStringLiteral("7"));
    EXPECT_EQ(ImageMain::getProject()->getList().size(), 3u);
    EXPECT_EQ(mainWindow().windowTitle(), QStringLiteral("Lab A: First Job"));
}

} // namespace
} // namespace orvella
