/*
 * Runs the program's real start-up inside the test process and checks what it leaves behind: the
 * window, its tabs, the palette, the splash, messages, log lines and the exit status. Each test
 * first arranges what start-up will read, such as the settings file, the install folder or the lab
 * reader, and then starts the window through start() or test::startMainWindow(). Both return when
 * start-up is over, so what happens in between is observed from a zero-interval timer or from the
 * welcome callback. ImageMainState::startUpExitStatus() gives the outcome: -1 when the event loop
 * is to run, 0 after an exit that was asked for, 1 after a failed lab read.
 */
#include "shell/ImageMain.h"

#include "base/SystemUtils.h"
#include "base/ZipWriter.h"
#include "lab/OrvelLab.h"
#include "lighttable/LightTablePanel.h"
#include "proofing/SystemCatalog.h"
#include "shell/ImageMainToolbar.h"
#include "shell/SplashWindow.h"

#include "base/settings/PreferencesFile.h"
#include "shell/ImageMainLab.h"
#include "shell/ImageMainMenus.h"
#include "shell/ImageMainState.h"
#include "shell/ImageMainTools.h"
#include "shell/MainWindowFixture.h"
#include "support/DemoLabZip.h"
#include "support/LogCapture.h"
#include "support/OutsideTool.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace orvella {
namespace {

// The automatic update check's line when it cannot reach the service (the test kit's is closed).
const std::string kImageMainUpdateLine = "COULD NOT RUN UPDATE";

class ImageMainStartUpTest : public test::MainWindowFixture
{
protected:
    // Turns the tab row into a plain list from left to right, so that one comparison checks the
    // texts, their order and their number together.
    static QStringList tabTexts(const QTabWidget &tabs)
    {
        QStringList texts;
        for (int index = 0; index < tabs.count(); ++index)
            texts << tabs.tabText(index);
        return texts;
    }
    // Uses the same index order as tabTexts(), so position i in both results describes the same
    // tab.
    static std::vector<bool> tabsEnabled(const QTabWidget &tabs)
    {
        std::vector<bool> enabled;
        for (int index = 0; index < tabs.count(); ++index)
            enabled.push_back(tabs.isTabEnabled(index));
        return enabled;
    }
    // After an exit asked for outside the event loop, so the next test's loops run again.
    static void letTheLoopRunAgain()
    {
        // An exit asked for while no loop runs leaves the thread marked as quitting, and later
        // local loops would return at once. exec() clears that mark as it begins, and the zero
        // timer then ends it on its first turn. A direct exit(0) here would have no loop to end,
        // and the exec() after it would block.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QApplication::exec();
    }
};

TEST_F(ImageMainStartUpTest, TheDemoLabNamesTheWindowWhichShowsItsTabsAndAsksForUpdates)
{
    // The capture must exist before start(), or the lines written during start-up would be missed.
    test::LogCapture log;
    ImageMain &main = start();

    EXPECT_EQ(main.windowTitle(), "Northbrook Demo Photo Lab");
    EXPECT_FALSE(main.isLabMissing());
    EXPECT_FALSE(main.lab().isPartnerLab());
    ASSERT_NE(ImageMain::getLab(), nullptr);
    EXPECT_EQ(ImageMain::getLab()->getLabID(), "1");
    EXPECT_TRUE(ImageMainState::isCompositeDesignerShown());
    EXPECT_NE(main.lab().systemCatalog(), nullptr);
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(main.windowState().testFlag(Qt::WindowMaximized));
    EXPECT_EQ(ImageMainState::startUpExitStatus(), -1) << "the event loop is to run";

    const QTabWidget *tabs = main.getTabbedPane();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->currentWidget(), ImageMain::getLightTablePanel());
    // The size is checked as a ratio to the application's own tab bar font, so it holds whatever
    // the platform's default is: with a 10 pt default the tabs must be within 0.01 of 12 pt.
    EXPECT_NEAR(
        tabs->tabBar()->font().pointSizeF(), QApplication::font(tabs->tabBar()).pointSizeF() * 1.2, 0.01)
        << "one HTML size up";
    // The update check may report after start() has returned, so the log is polled while events
    // run instead of being read once.
    EXPECT_TRUE(test::waitUntil([&log] { return log.text().find(kImageMainUpdateLine) != std::string::npos; }));
}

TEST_F(ImageMainStartUpTest, AFirstStartInAnEmptyHomeLeavesTheSettingsFileForTheOwnerAlone)
{
    const QString settings = pathInHome(QStringLiteral("Orvella/System Preferences/Preferences.xml"));
    // If a file were there already, the permissions checked below would not be those given by a
    // first start.
    ASSERT_FALSE(QFileInfo::exists(settings));
    test::LogCapture log;
    // The complaint about unreadable settings is looked for on std::cerr as well as in the default
    // capture, so it cannot slip by on the other stream.
    test::LogCapture errors(std::cerr);
    start();
    const QFileInfo file(settings);
    EXPECT_TRUE(file.isFile());
    // The mask keeps just the four group and other bits. Owner read and write alone leave nothing,
    // while a file with mode 0644 would leave ReadGroup and ReadOther and fail. Execute bits are
    // not looked at.
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                    | QFileDevice::WriteOther),
              QFileDevice::Permissions());

    // It reads back: this start and the next say nothing of it.
    stop();
    // Makes the second start work from the file that the first one wrote, not from settings still
    // held in memory.
    PreferencesFile::reloadPrefs();
    start();
    EXPECT_EQ(log.text().find("Invalid systems prefs"), std::string::npos) << log.text();
    EXPECT_EQ(errors.text().find("Invalid systems prefs"), std::string::npos) << errors.text();
    // xmllint exits with 0 for well-formed XML, which is a judgement independent of the program's
    // own reader; --noout keeps it from printing the document.
    EXPECT_EQ(test::runOutsideTool("xmllint", {"--noout", settings}).exitCode, 0);
}

TEST_F(ImageMainStartUpTest, AnInstallationLabZipWhoseTemplatesAreRefusedSaysSoOnce)
{
    // The archive is the demo lab with its template entries taken out and one oversized entry put
    // in. Everything else stays as in the demo lab, so the message can only concern the templates.
    std::vector<test::RawZipEntry> entries;
    for (const test::RawZipEntry &entry : test::demoLabZipEntries()) {
        if (!entry.name.startsWith("LID1_Templates/"))
            entries.push_back(entry);
    }
    ASSERT_FALSE(entries.empty());
    // One shifted left by 30 is 1,073,741,824 bytes, the 1.00 GiB of the expected message and 16
    // times the 64 MiB allowed.
    entries.push_back(test::zerosZipEntry("LID1_Templates/Card/HR_1", qint64(1) << 30));
    const QString install = emptyInstallFolder();
    ASSERT_TRUE(test::writeArchive(QDir(install).filePath("lab.zip"), test::rawZip(entries)));
    setInstallFolder(install);

    start();

    // The message may come after start() returns. Once the first is there, another round of events
    // gives a second one the chance to appear, and only then is the count of exactly one
    // meaningful.
    ASSERT_TRUE(test::waitUntil([this] { return shownWithTitle(QStringLiteral("Lab Templates")) > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(shownWithTitle(QStringLiteral("Lab Templates")), 1);
    const test::ScriptedUser::Shown shown = test::ScriptedUser::current().shownTitled("Lab Templates").front();
    EXPECT_TRUE(shown.message.text.contains("LID1_Templates/Card/HR_1 unpacks to 1.00 GiB, more than the 64.00 MiB "
                                            "allowed"))
        << shown.message.text.toStdString();
    EXPECT_EQ(shown.message.messageKind, UserDialogs::WARNING_MESSAGE);
}

// One settings state and the tab row it must give. The lists texts and enabled run in parallel and
// need the same length.
struct ImageMainTabsCase
{
    const char *name;
    bool showDigitalProducts;
    QStringList texts;
    std::vector<bool> enabled;
};

TEST_F(ImageMainStartUpTest, TheLightTableEditOrderInvoicingAndStorefrontTabsAreLiveAndDigitalProductsFollowsItsSetting)
{
    // The order of the cases matters because they share one home folder: the first relies on the
    // setting being absent, and the second writes it to the preferences file.
    const std::vector<ImageMainTabsCase> cases = {
        {"setting absent",
         true,
         {"Light Table", "Edit/Order", "Digital Products", "Invoicing", "Storefront"},
         {true, true, true, true, true}},
        {"show-digial-products-tab false",
         false,
         {"Light Table", "Edit/Order", "Invoicing", "Storefront"},
         {true, true, true, true}},
    };
    for (const ImageMainTabsCase &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.showDigitalProducts) {
            writeFile("Orvella/System Preferences/Preferences.xml",
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><System-Preference>"
                      "<show-digial-products-tab>false</show-digial-products-tab></System-Preference>");
            // The file has changed behind the program's back, so the preferences must be read
            // again before the window asks for them.
            PreferencesFile::reloadPrefs();
        }
        // The window belongs to this turn of the loop and is destroyed at its end, so the next
        // case starts without one.
        const std::unique_ptr<ImageMain> main = test::startMainWindow();
        ASSERT_NE(main->getTabbedPane(), nullptr);
        EXPECT_EQ(tabTexts(*main->getTabbedPane()), c.texts);
        EXPECT_EQ(tabsEnabled(*main->getTabbedPane()), c.enabled);
    }
}

TEST_F(ImageMainStartUpTest, TheQuickToolsPaletteSitsByTheTopRightCornerAndItsOwnCloseForgetsIt)
{
    ImageMain &main = start();

    QWidget *palette = test::findWindow(QStringLiteral("Quick Tools"));
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette, main.tools().quickTools());
    // By the top right corner, over none of the tabs and none of the buttons beneath them.
    const QRect frame = main.frameGeometry();
    const QRect placed = palette->frameGeometry();
    // Only the centres are compared, which places the palette in the right half and the upper half
    // of the window. Screen y grows downwards, so the smaller value is the higher place.
    EXPECT_GT(placed.center().x(), frame.center().x());
    EXPECT_LT(placed.center().y(), frame.center().y());
    const QTabBar *tabs = main.getTabbedPane()->tabBar();
    for (int index = 0; index < tabs->count(); ++index) {
        // tabRect() answers in the tab bar's own coordinates, while the frame geometry of a
        // top-level window is in screen coordinates. The corner has to be mapped before the two
        // rectangles can be compared.
        const QRect tab = tabs->tabRect(index);
        EXPECT_FALSE(placed.intersects(QRect(tabs->mapToGlobal(tab.topLeft()), tab.size()))) << index;
    }
    // findChildren() also descends into child windows, so the window() test leaves out buttons of
    // other top-level windows such as the palette itself. isVisibleTo() leaves out buttons on
    // pages that are not showing.
    for (const QAbstractButton *button : main.findChildren<QAbstractButton *>()) {
        if (button->window() == &main && button->isVisibleTo(&main)) {
            EXPECT_FALSE(placed.intersects(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())))
                << button->text().toStdString() << " " << button->toolTip().toStdString();
        }
    }
    EXPECT_FALSE(palette->isModal());
    EXPECT_EQ(palette->minimumSize(), palette->maximumSize()) << "not resizable";
    EXPECT_TRUE(palette->testAttribute(Qt::WA_ShowWithoutActivating));
    const QToolBar *bar = palette->findChild<QToolBar *>();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isMovable());
    for (const char *text : {"Album Builder", "Filing / Grouping", "Composite Designer"}) {
        SCOPED_TRACE(text);
        const QAbstractButton *button = test::findButton(palette, QString::fromLatin1(text));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
        // Album Builder and Filing / Grouping can be checked, while Composite Designer is a plain
        // push button.
        EXPECT_EQ(button->isCheckable(), QLatin1String(text) != QLatin1String("Composite Designer"));
    }

    // The View menu's tick follows the palette whichever way it comes or goes.
    const QAction *item = main.menus().viewItems().quickTools;
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isChecked());
    // This is the palette's own close; the later pair goes through the tools object. After either,
    // the tick must be gone, and after this one quickTools() must be null as well, so that
    // showQuickTools() can bring a palette back.
    palette->close();
    EXPECT_TRUE(test::waitForWindowGone(QStringLiteral("Quick Tools")));
    EXPECT_EQ(main.tools().quickTools(), nullptr);
    EXPECT_FALSE(item->isChecked());
    main.tools().showQuickTools();
    EXPECT_NE(test::waitForWindow(QStringLiteral("Quick Tools")), nullptr);
    EXPECT_TRUE(item->isChecked());
    main.tools().hideQuickTools();
    EXPECT_TRUE(test::waitForWindowGone(QStringLiteral("Quick Tools")));
    EXPECT_FALSE(item->isChecked());
}

TEST_F(ImageMainStartUpTest, TheStartRemovesTheFolderOfAnUploadThatACrashEnded)
{
    // The leftover has to be on disk before start(), since start-up does the removing. The
    // expectation is on the folder, so deleting only the zip inside it would not be enough.
    writeFile("Orvella/Uploads/1765000000000/order.zip", "PK");

    start();

    EXPECT_FALSE(QFileInfo::exists(pathInHome("Orvella/Uploads/1765000000000")));
}

TEST_F(ImageMainStartUpTest, TheSplashShowsCentredOnTheScreenUntilTheMainWindowShows)
{
    const QImage picture = SystemUtils::getSplashScreen();
    ASSERT_FALSE(picture.isNull());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();

    // Start-up holds the GUI thread; it runs the events only to paint the splash and the window.
    std::vector<QRect> seen;
    bool seenWithMainWindow = false;
    QTimer look;
    // With an interval of zero the timer fires whenever events are processed, so it gets a look
    // each time start-up lets them run. A longer interval could miss a short-lived splash.
    look.setInterval(0);
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!qobject_cast<SplashWindow *>(window) || !window->isVisible())
                continue;
            // Every sighting is kept, but only the first is compared below, so the splash must be
            // in its place from the start and not moved there later.
            seen.push_back(window->geometry());
            if (ImageMainState::window() && ImageMainState::window()->isVisible())
                seenWithMainWindow = true;
        }
    });
    look.start();
    start();
    look.stop();

    ASSERT_FALSE(seen.empty()) << "the splash never painted";
    // A 600 by 400 picture on a 1920 by 1080 screen must sit at (660, 340), in its own size.
    EXPECT_EQ(seen.front(),
              QRect((screen.width() - picture.width()) / 2,
                    (screen.height() - picture.height()) / 2,
                    picture.width(),
                    picture.height()));
    EXPECT_FALSE(seenWithMainWindow);
    // A hidden splash object may still exist at this point, so its visibility is tested, not its
    // absence.
    for (QWidget *window : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<SplashWindow *>(window) && window->isVisible()) << "the splash stayed";
}

// Puts a valid lab.zip into the folder whose one entry is readme.txt, so that opening the archive
// succeeds and looking up lab.xml fails. It uses EXPECT throughout because the fatal ASSERT macros
// need a function that returns void.
QString imageMainZipWithout(const QString &folder)
{
    const QString readme = folder + QStringLiteral("/readme.txt");
    QFile file(readme);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a lab catalogue");
    file.close();
    IoResult<std::unique_ptr<ZipWriter>> writer = ZipWriter::create(folder + QStringLiteral("/lab.zip"));
    EXPECT_TRUE(writer.ok());
    // The EXPECT above does not stop the function, so this test keeps value() from being used
    // after a failed create().
    if (writer) {
        EXPECT_TRUE(writer.value()->addFile(readme, QStringLiteral("readme.txt")).ok());
        EXPECT_TRUE(writer.value()->close().ok());
    }
    return folder;
}

struct ImageMainNoLabCase
{
    const char *name;
    // Fills the given folder before it becomes the install folder; doing nothing leaves it without
    // a lab.zip.
    std::function<void(const QString &installFolder)> prepare;
    std::string reason;
    // A zip archive is a readable catalogue archive even when it holds no lab.
    bool catalogueUnreadable;
};

TEST_F(ImageMainStartUpTest, WithoutALabTheWindowCarriesTheProgramNameAndTheLogTheReason)
{
    const std::vector<ImageMainNoLabCase> cases = {
        {"no lab.zip", [](const QString &) {}, "Couldn't load lab file from lab.zip", false},
        {"a lab.zip that is no zip",
         [](const QString &folder) {
             QFile file(folder + QStringLiteral("/lab.zip"));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("this is plain text, not an archive");
         },
         "lab.zip (Not a zip archive)", true},
        {"a lab.zip without lab.xml",
         [](const QString &folder) { imageMainZipWithout(folder); },
         "lab.xml: No such entry in", false},
    };
    for (const ImageMainNoLabCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps one case's lab.zip from reaching the next. It is
        // declared before the window, so it is destroyed after it, and the window never outlives
        // its install folder.
        QTemporaryDir install;
        ASSERT_TRUE(install.isValid());
        c.prepare(install.path());
        setInstallFolder(install.path());

        test::LogCapture log;
        const std::unique_ptr<ImageMain> main = test::startMainWindow();

        EXPECT_EQ(main->windowTitle(), "Ov Photaria");
        EXPECT_TRUE(main->isLabMissing());
        EXPECT_EQ(ImageMain::getLab(), nullptr);
        EXPECT_NE(log.text().find(c.reason), std::string::npos) << log.text();
        // Comparing two booleans checks both directions: the line must be there for the plain text
        // file and must be absent for the other two cases.
        EXPECT_EQ(log.text().find("CatalogManager: could not open system catalog") != std::string::npos,
                  c.catalogueUnreadable);
        EXPECT_NE(main->getTabbedPane(), nullptr) << "start-up goes on";
        EXPECT_EQ(ImageMainState::startUpExitStatus(), -1);
    }
}

TEST_F(ImageMainStartUpTest, AnErrorEscapingTheLabReadEndsTheStartUpWithStatusOne)
{
    // The reader throws instead of returning a failed IoResult, which sets this apart from the
    // missing lab cases, where start-up goes on. The return type is spelled out because a lambda
    // that only throws would be deduced to return void.
    ImageMainState::setLabReader([]() -> IoResult<std::shared_ptr<OrvelLab>> {
        throw std::runtime_error("the lab record is damaged");
    });
    bool welcomed = false;
    test::LogCapture log;
    ImageMain &main = start([&welcomed](QWidget *) { welcomed = true; });

    ASSERT_EQ(shownWithTitle(QStringLiteral("Error Loading Lab")), 1);
    const test::ScriptedUser::Shown shown = test::ScriptedUser::current().shown().back();
    // The text stops after the blank line: the exception's own words, "the lab record is damaged",
    // are not in it.
    EXPECT_EQ(shown.message.text, "There was an error loading the lab info:\n\n");
    EXPECT_EQ(shown.message.messageKind, UserDialogs::ERROR_MESSAGE);
    EXPECT_EQ(shown.message.parent, &main);
    EXPECT_EQ(ImageMainState::startUpExitStatus(), 1);
    EXPECT_FALSE(main.isVisible()) << "the window is disposed";
    EXPECT_EQ(main.getTabbedPane(), nullptr) << "no panel is built";
    EXPECT_EQ(ImageMain::getLightTablePanel(), nullptr);
    EXPECT_EQ(main.tools().quickTools(), nullptr);
    // The welcome and the update check would come after the lab read, so neither may have
    // happened.
    EXPECT_FALSE(welcomed);
    EXPECT_EQ(log.text().find(kImageMainUpdateLine), std::string::npos);
}

TEST_F(ImageMainStartUpTest, AnExitAskedForBeforeTheEventLoopRunsEndsTheStartUpWithStatusZero)
{
    // The window's close button while start-up still holds the GUI thread: the first moment the
    // window is there to be closed.
    bool closed = false;
    QTimer look;
    look.setInterval(0);
    QObject::connect(&look, &QTimer::timeout, [&] {
        ImageMain *main = ImageMainState::window();
        // The timer ticks before there is a window and again after the close. The flag keeps later
        // ticks from closing the window a second time.
        if (closed || !main || !main->isVisible())
            return;
        closed = true;
        main->close();
        // Waiting inside the handler holds start-up at this point until the exit status has become
        // 0; the limit is one minute.
        EXPECT_TRUE(test::waitUntil([] { return ImageMainState::startUpExitStatus() == 0; }, 60000));
    });
    look.start();
    test::LogCapture log;
    ImageMain &main = start();
    look.stop();

    EXPECT_TRUE(closed);
    EXPECT_EQ(ImageMainState::startUpExitStatus(), 0);
    EXPECT_EQ(log.text().find(kImageMainUpdateLine), std::string::npos) << "start-up ended there";
    EXPECT_TRUE(main.isVisible()) << "the process ends with the status; the window is left as it was";
    // close() asked for the exit while no event loop was running, and that request would otherwise
    // reach the tests that follow.
    letTheLoopRunAgain();
}

TEST_F(ImageMainStartUpTest, AnExitDuringTheWelcomeEndsTheStartUpWithStatusZero)
{
    bool welcomed = false;
    test::LogCapture log;
    start([&welcomed](QWidget *) {
        welcomed = true;
        // It is the main window that is closed here, not the welcome, and still the welcome must
        // be gone afterwards without any of its buttons having been pressed.
        ImageMainState::window()->close();
    });
    ASSERT_TRUE(welcomed);

    EXPECT_EQ(ImageMainState::startUpExitStatus(), 0);
    EXPECT_EQ(test::findWindow(test::welcomeTitle()), nullptr);
    EXPECT_EQ(log.text().find(kImageMainUpdateLine), std::string::npos);
    letTheLoopRunAgain();
}

} // namespace
} // namespace orvella
