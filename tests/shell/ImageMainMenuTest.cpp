/*
 * Compares the main window's menus, item by item, with what they should offer in a given state,
 * and runs the commands behind some of the items. The fixture starts the window, and rows() turns
 * one menu into plain records that compare and print as values. Tests that compare rows set up the
 * project, lab, setting or history first, then call createMenuBar() and read the new bar. Messages
 * are answered by a scripted user, and pages the help items open are recorded instead of going to
 * a browser.
 */
#include "shell/ImageMain.h"

#include "base/SystemUtils.h"
#include "base/UserDialogs.h"
#include "base/net/BrowserControl.h"
#include "base/settings/DataHome.h"
#include "base/settings/StudioPreferences.h"
#include "project/ImageProject.h"
#include "project/OrvellaHistory.h"
#include "project/ProjectLock.h"
#include "shell/ImageMainToolbar.h"

#include "shell/ImageMainState.h"
#include "shell/ImageMainTools.h"
#include "support/AnnouncedInstallation.h"
#include "support/FakeWebServer.h"
#include "support/InternetProbes.h"
#include "support/LabArchiveFixture.h"
#include "support/LockHolder.h"
#include "support/MainWindowStart.h"
#include "support/ProjectFixture.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace orvella {
namespace {

// One item of a menu as the user meets it: its text with the mnemonic mark, its command, whether
// it can be chosen, and its tick; a separator reads "-".
struct ImageMainMenuRow
{
    QString text;
    QString command;
    bool enabled = true;
    // An expected row written with three values keeps -1 and so claims that the item has no tick
    // at all, which differs from an unticked one.
    int ticked = -1; // -1: no check item; 0 unticked; 1 ticked

    // Compares all four fields, so a changed mnemonic, command, state or tick is enough to make
    // two menus differ.
    bool operator==(const ImageMainMenuRow &other) const = default;
};

// GoogleTest finds this function by the namespace of its argument, so it has to stay beside the
// struct; without it a failed comparison would print raw bytes. The row {"E&xit", "exit", true}
// prints as "E&xit" exit on, and a checkable one adds ticked or unticked.
void PrintTo(const ImageMainMenuRow &row, std::ostream *out)
{
    *out << '"' << row.text.toStdString() << "\" " << row.command.toStdString()
         << (row.enabled ? " on" : " off")
         << (row.ticked < 0 ? ""
             : row.ticked   ? " ticked"
                            : " unticked");
}

// rows() stores this same value for a separator instead of reading the action, so expected and
// actual lists agree on it.
const ImageMainMenuRow kImageMainMenuSeparator{QStringLiteral("-"), QString(), true, -1};

class ImageMainMenuTest : public test::ProjectFixture
{
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        m_window = test::startMainWindow();
        ASSERT_NE(m_window, nullptr);
        // Harmless when the constructor has built the bar already: it is built anew.
        m_window->createMenuBar();
    }

    void TearDown() override
    {
        // The opener is shared by the whole process, and the one the help tests install captures
        // their fixture. It must go before that fixture is destroyed. The probe timeout is
        // likewise process-wide and would carry over into the next test.
        BrowserControl::setOpener({});
        SystemUtils::setProbeTimeoutForTests(std::chrono::seconds(5));
        // The project is closed while the window still exists. AppState then drops its raw pointer
        // while m_project, which is destroyed with the fixture, still keeps the object alive.
        ImageMain::closeProject();
        AppState::setProject(nullptr);
        m_window.reset();
        ProjectFixture::TearDown();
    }

    ImageMain &window() const { return *m_window; }

    QMenuBar *bar() const
    {
        EXPECT_EQ(m_window->getImageMainMenu(), m_window->menuBar()) << "the bar built is the bar shown";
        return m_window->getImageMainMenu();
    }

    // Titles are given without the mnemonic mark, so "File" finds "&File". The result is null when
    // there is no such menu, and callers have to allow for that.
    QMenu *menu(const QString &title) const
    {
        const QAction *action = test::findMenuAction(bar(), {title});
        return action ? action->menu() : nullptr;
    }

    // Reads a menu from top to bottom. A menu that cannot be found is recorded as a failure and
    // gives an empty list, because GoogleTest's ASSERT macros cannot be used in a function that
    // returns a value.
    std::vector<ImageMainMenuRow> rows(const QString &title) const
    {
        std::vector<ImageMainMenuRow> rows;
        const QMenu *found = menu(title);
        if (!found) {
            ADD_FAILURE() << "no menu " << title.toStdString();
            return rows;
        }
        for (const QAction *item : found->actions()) {
            if (item->isSeparator()) {
                rows.push_back(kImageMainMenuSeparator);
                continue;
            }
            EXPECT_TRUE(item->shortcut().isEmpty()) << item->text().toStdString() << " has an accelerator";
            // The values follow the field order of ImageMainMenuRow. A checkable item gives 0 or
            // 1, any other item -1.
            rows.push_back({item->text(),
                            item->data().toString(),
                            item->isEnabled(),
                            item->isCheckable() ? int(item->isChecked()) : -1});
        }
        return rows;
    }

    // A project object the window only points at, as other modules see the open project.
    void pointAtAProject()
    {
        // AppState gets a bare pointer, so the fixture holds the object for as long as it is
        // pointed at.
        m_project = std::make_shared<ImageProject>(projectFolder(QStringLiteral("12172026153007")));
        AppState::setProject(m_project.get());
    }

    // Registry entries, each modified a minute after the one before.
    void registerProjects(const QStringList &names) const
    {
        // Starting a day back keeps the stamps in the past, and the minute between them is far
        // more than the time resolution of a file system.
        const QDateTime first = QDateTime::currentDateTime().addDays(-1);
        for (qsizetype i = 0; i < names.size(); ++i) {
            // The index is padded to two digits: i = 3 gives 12172026153003. Folder numbers and
            // file times rise together, so the last name is the newest by either.
            const QString folder = QStringLiteral("121720261530%1").arg(i, 2, 10, QLatin1Char('0'));
            // The lab number "1" has to be the one of the lab set at the end, or the entries would
            // not be listed.
            ASSERT_TRUE(OrvellaHistory::addProject(names.at(i), folder, QStringLiteral("1"), 1.3));
            QFile file(QDir(DataHome::getProjectNameFileDirectory()).filePath(folder));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(first.addSecs(60 * i), QFileDevice::FileModificationTime));
        }
        // The history lists the projects of the current lab.
        ImageMain::setLab(makeLab(QStringLiteral("1")));
    }

    // The File menu's items after "Exit".
    std::vector<ImageMainMenuRow> afterExit() const
    {
        std::vector<ImageMainMenuRow> file = rows(QStringLiteral("File"));
        // Looks for the command and not the text, so the mnemonic in "E&xit" plays no part.
        auto exit = std::find_if(file.begin(), file.end(), [](const ImageMainMenuRow &row) {
            return row.command == QLatin1String("exit");
        });
        EXPECT_NE(exit, file.end()) << "no Exit";
        // The result starts with the separator that follows Exit, if there is one. Without an Exit
        // the whole menu comes back, because stepping past end() is not allowed.
        return exit == file.end() ? file : std::vector<ImageMainMenuRow>(exit + 1, file.end());
    }

private:
    std::unique_ptr<ImageMain> m_window;
    std::shared_ptr<ImageProject> m_project;
};

TEST_F(ImageMainMenuTest, TheMenusOfferTheirItemsWithTheirMnemonicsAndCommandsAndOnlyTheLiveOnesCanBeChosen)
{
    struct Case
    {
        const char *name;
        bool project;
    };
    // The order matters: pointAtAProject() is not undone within the test, so the pass without a
    // project has to run first.
    for (const Case &withProject : {Case{"without a project", false}, Case{"with a project", true}}) {
        SCOPED_TRACE(withProject.name);
        if (withProject.project)
            pointAtAProject();
        window().createMenuBar();

        QStringList titles;
        for (const QAction *title : bar()->actions()) {
            titles << title->text();
            // View is the one title that waits for a project. It is greyed as a whole, while its
            // items keep their own enabled state, which is why they are expected as on in both
            // passes.
            EXPECT_EQ(title->isEnabled(), title->text() != QLatin1String("&View") || withProject.project)
                << title->text().toStdString();
        }
        EXPECT_EQ(titles, QStringList({"&File", "&View", "&Project", "&Composites", "&Setup", "&Tools", "&Help"}));

        const std::vector<ImageMainMenuRow> file{
            {"&New Project", "newproject", true},
            {"&Open Project", "openproject", true},
            {"&Close Project", "closeproject", withProject.project},
            {"&Manage Projects", "manageprojects", true},
            kImageMainMenuSeparator,
            {"E&xit", "exit", true},
        };
        // The ticks are those of a new window: both side columns closed, the palette and the
        // digital products tab showing.
        std::vector<ImageMainMenuRow> view{
            {"&Compare Images", "compareimages", true},
            {"&Filing / Grouping", "filingitem", true, 0},
            {"Album &Builder", "albumitem", true, 0},
            {"&Quick Tools", "quicktoolsitem", true, 1},
            {"Lab's &Digital Products", "digitalproductstab", true, 1},
        };
        // Whether the designer is offered comes from ImageMainState, and the expected lists ask
        // the same question, so the test holds for either answer.
        if (ImageMainState::isCompositeDesignerShown()) {
            view.push_back(kImageMainMenuSeparator);
            view.push_back({"&Composite Designer", "viewtemplate", true});
        }
        const std::vector<ImageMainMenuRow> project{
            {"&Add Images", "addimages", true},
            {"&Create Lab Order", "createlaborder", withProject.project},
            {"&Export Image Group", "exportgroup", withProject.project},
        };
        // The way to the designer, then what is off with or without a project until the designer
        // window shows a composite.
        std::vector<ImageMainMenuRow> composites;
        if (ImageMainState::isCompositeDesignerShown()) {
            composites.push_back({"Composite &Designer", "viewtemplate", withProject.project});
            composites.push_back(kImageMainMenuSeparator);
        }
        composites.push_back({"Canvas Si&ze", "canvassize", false});
        composites.push_back({"Save As &PSD", "saveaspsd", false});
        const std::vector<ImageMainMenuRow> setup{
            {"P&ackages", "setuppackages", withProject.project},
            {"&Pricing", "setuppricing", withProject.project},
            {"P&references", "setuppreferences", withProject.project},
        };
        // Manage Orders depends on a lab being set and not on a project, unlike the batch tool
        // above it.
        const std::vector<ImageMainMenuRow> tools{
            {"&Batch Order Tool", "proofbatchorderingtool", withProject.project},
            {"Manage &Orders", "manage-orders", ImageMain::getLab() != nullptr},
            {"&Check for Updates", "checkforupdates", true},
        };
        const std::vector<ImageMainMenuRow> help{
            {"&About Ov Photaria", "about", true},
            {"Online Help &Documentation", "onlinedocumentation", true},
            {"Online &Video Tutorials", "onlinevideotutorials", true},
        };
        EXPECT_EQ(rows("File"), file);
        EXPECT_EQ(rows("View"), view);
        EXPECT_EQ(rows("Project"), project);
        EXPECT_EQ(rows("Composites"), composites);
        EXPECT_EQ(rows("Setup"), setup);
        EXPECT_EQ(rows("Tools"), tools);
        EXPECT_EQ(rows("Help"), help);

        // Every greyed item says, on the pointer, what it waits for.
        for (const QAction *title : bar()->actions()) {
            const QMenu *shown = title->menu();
            ASSERT_NE(shown, nullptr);
            for (const QAction *item : shown->actions()) {
                if (item->isSeparator() || item->isEnabled())
                    continue;
                SCOPED_TRACE(item->text().toStdString());
                // Qt menus do not show the tooltips of their items by default, so the text alone
                // would never reach the user.
                EXPECT_TRUE(shown->toolTipsVisible());
                EXPECT_TRUE(item->toolTip().endsWith(QLatin1String("first.")))
                    << item->toolTip().toStdString();
            }
        }
    }
}

TEST_F(ImageMainMenuTest, TheToolsMenuOffersTheProofToolsOfTheCataloguesTheLabsArchiveHolds)
{
    using test::LabArchiveFixture;
    const QByteArray folio = "<portfolio type=\"rendered\" image-quality=\"200\"/>";
    const QByteArray proof = "<proof-info><proof-size><width>4</width><height>6</height><description>4 x 6"
                             "</description><id>46</id></proof-size></proof-info>";
    // Each case gives the catalogues to pack and the commands expected in menu order. A designer
    // is offered just when its own catalogue is in the archive, and the three other commands are
    // there in each case.
    const struct
    {
        const char *what;
        bool archive;
        QByteArray folio;
        QByteArray proof;
        QStringList commands;
    } cases[] = {
        {"no lab.zip", false, {}, {}, {"proofbatchorderingtool", "manage-orders", "checkforupdates"}},
        {"only the proof catalogue",
         true,
         {},
         proof,
         {"proof-designer", "proofbatchorderingtool", "manage-orders", "checkforupdates"}},
        {"both catalogues",
         true,
         folio,
         proof,
         {"folio-designer", "proof-designer", "proofbatchorderingtool", "manage-orders", "checkforupdates"}},
    };
    // Has to live through the whole loop, because lab.zip is written into the folder it was given
    // and loadLab() reads it from there.
    const test::AnnouncedInstallation installation(pathInHome(QStringLiteral("install")));
    for (const auto &example : cases) {
        SCOPED_TRACE(example.what);
        const QString archive = pathInHome(QStringLiteral("install/lab.zip"));
        // Clears away the archive of the case before, so that a case cannot pass on old
        // catalogues. In the first case there is nothing to remove, which does no harm.
        QFile::remove(archive);
        if (example.archive) {
            ASSERT_TRUE(
                test::writeArchive(archive, LabArchiveFixture::labZip(example.folio, example.proof, {})));
        }
        // The lab comes before the bar, since the Tools menu is built from what the lab holds at
        // that moment.
        window().loadLab();
        window().createMenuBar();
        QStringList commands;
        for (const ImageMainMenuRow &row : rows(QStringLiteral("Tools"))) {
            commands << row.command;
            // Being listed does not make a designer usable: with no project open here, both
            // entries stay greyed.
            if (row.command == QLatin1String("folio-designer")
                || row.command == QLatin1String("proof-designer")) {
                EXPECT_FALSE(row.enabled) << row.text.toStdString();
            }
        }
        // A separator would add an empty command to the list, so the comparison also shows that
        // Tools has none.
        EXPECT_EQ(commands, example.commands);
    }
}

TEST_F(ImageMainMenuTest, LabsDigitalProductsIsTickedAsItsSettingSays)
{
    // Trying both values keeps a fixed tick from passing, whichever way it was fixed.
    for (const bool shown : {false, true}) {
        StudioPreferences::setShowDigitalProductsTab(shown);
        window().createMenuBar();
        const QAction *item = test::findMenuAction(bar(), {"View", "Lab's Digital Products"});
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->isChecked(), shown);
    }
}

TEST_F(ImageMainMenuTest, TheFileMenuListsTheFiveNewestProjectsNewestFirst)
{
    // Seven projects compete for five places. Grant, registered last, becomes number 1, and the
    // two oldest, Adams and Baker, drop out.
    registerProjects({"Adams", "Baker", "Clark", "Davis", "Evans", "Foster", "Grant"});
    window().createMenuBar();

    const std::vector<ImageMainMenuRow> expected{
        kImageMainMenuSeparator,
        {"&1 Grant", "", true},
        {"&2 Foster", "", true},
        {"&3 Evans", "", true},
        {"&4 Davis", "", true},
        {"&5 Clark", "", true},
    };
    EXPECT_EQ(afterExit(), expected);
}

TEST_F(ImageMainMenuTest, WithoutProjectsNothingFollowsExit)
{
    window().createMenuBar();
    EXPECT_TRUE(afterExit().empty());
}

TEST_F(ImageMainMenuTest, AnAmpersandInAProjectNameShows)
{
    registerProjects({"Smith & Sons"});
    window().createMenuBar();

    // In a Qt menu text a single ampersand marks the mnemonic and a doubled one shows as itself.
    // So "&1" makes the digit the mnemonic, and the name has to arrive as "Smith && Sons".
    const std::vector<ImageMainMenuRow> expected{kImageMainMenuSeparator, {"&1 Smith && Sons", "", true}};
    EXPECT_EQ(afterExit(), expected);
    EXPECT_NE(test::findMenuAction(bar(), {"File", "1 Smith & Sons"}), nullptr);
}

TEST_F(ImageMainMenuTest, CloseProjectClosesTheOpenProjectAndFreesItsLock)
{
    const QString folder = projectFolder(QStringLiteral("12172026153007"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(ImageMain::openProject(std::make_shared<ImageProject>(folder)).isNull());
    window().createMenuBar();
    // The window title takes up the project some time after openProject() returns. Waiting for it
    // keeps the closing from overtaking the opening.
    ASSERT_TRUE(waitUntil([this] { return window().windowTitle().contains(QLatin1String(": ")); }));

    test::chooseMenuItem(&window(), {"File", "Close Project"});

    EXPECT_TRUE(waitUntil([] { return ImageMain::getProject() == nullptr; }));
    EXPECT_TRUE(waitUntil([this] { return window().windowTitle() == QLatin1String("Ov Photaria"); }));
    // The lock goes back as the closing ends, which on a busy machine may follow the title.
    EXPECT_TRUE(waitUntil([&folder] {
        // Each attempt makes a new holder, which gets the lock only once the project has given it
        // back. It is destroyed at the end of the attempt and so leaves nothing held for the next.
        test::LockHolder next(ProjectLock::lockFilePath(folder));
        return next.holds();
    })) << "the lock was not given back";
}

TEST_F(ImageMainMenuTest, QuickToolsIsTickedExactlyWhileItsPaletteShowsAcrossProjects)
{
    const QString folder = projectFolder(QStringLiteral("12172026153007"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A failed ASSERT inside a lambda leaves just the lambda, so the calls are wrapped in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    const auto openAndRebuild = [this, &folder] {
        ASSERT_TRUE(ImageMain::openProject(std::make_shared<ImageProject>(folder)).isNull());
        // Opening and creating a project build the bar anew.
        window().createMenuBar();
        // View being enabled is the sign that the window has taken up the project; until then its
        // items cannot be chosen.
        ASSERT_TRUE(waitUntil([this] { return menu(QStringLiteral("View"))->menuAction()->isEnabled(); }));
    };
    // Item and palette are looked up on each use. The bar is rebuilt and the palette goes away
    // during the test, so a stored pointer would outlive what it points at.
    const auto item = [this] {
        return test::findMenuAction(bar(), {"View", "Quick Tools"});
    };
    const auto palette = [this] {
        return window().tools().quickTools();
    };

    struct Case
    {
        const char *name;
        std::function<void()> closePalette;
    };
    // Both ways of closing must end alike: the close box bypasses the menu item, so the tick has
    // to follow the palette and not the click.
    const Case cases[] = {
        {"closed by its close box",
         [&palette] {
             palette()->close();
         }},
        {"closed from the View menu",
         [this] {
             test::chooseMenuItem(&window(), {"View", "Quick Tools"});
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(openAndRebuild());
        ASSERT_NE(palette(), nullptr);
        EXPECT_TRUE(item()->isChecked());

        c.closePalette();
        ASSERT_TRUE(waitUntil([&palette] { return palette() == nullptr; }));
        EXPECT_FALSE(item()->isChecked());

        test::chooseMenuItem(&window(), {"File", "Close Project"});
        ASSERT_TRUE(waitUntil([] { return ImageMain::getProject() == nullptr; }));
        ASSERT_NO_FATAL_FAILURE(openAndRebuild());
        // The palette the user closed stays closed in the next project, and the newly built item
        // must read that state instead of starting out ticked.
        EXPECT_EQ(palette(), nullptr);
        EXPECT_FALSE(item()->isChecked()) << "ticked without a palette";

        // One click shows it.
        test::chooseMenuItem(&window(), {"View", "Quick Tools"});
        ASSERT_TRUE(waitUntil([&palette] { return palette() != nullptr && palette()->isVisible(); }));
        EXPECT_TRUE(item()->isChecked());
        // The palette is left showing on purpose, since the next case begins by expecting it.
        test::chooseMenuItem(&window(), {"File", "Close Project"});
        ASSERT_TRUE(waitUntil([] { return ImageMain::getProject() == nullptr; }));
    }
}

TEST_F(ImageMainMenuTest, AddImagesOpensTheDialogOfTheOpenProjectOrAsksForOne)
{
    test::chooseMenuItem(&window(), {"Project", "Add Images"});
    EXPECT_EQ(lastShownText(QStringLiteral("Open Project First")), "Please open a project first.");

    pointAtAProject();
    // The watch is set before the command runs, so it meets the dialog the moment it shows and
    // closes it by its own button.
    const std::unique_ptr<test::WindowWatch> watch
        = test::whenWindowShows(QStringLiteral("Add Images"),
                                [](QWidget *dialog) { test::clickButton(dialog, QStringLiteral("Close")); });
    test::chooseMenuItem(&window(), {"Project", "Add Images"});
    EXPECT_TRUE(watch->fired()) << "no Add Images dialog";
    // The count is still the one message from before the project was set, so the second choice did
    // not ask again.
    EXPECT_EQ(shownWithTitle(QStringLiteral("Open Project First")), 1);
}

// The help commands wait for the Internet, then open the maker's page in the browser.
class ImageMainMenuHelpTest : public ImageMainMenuTest
{
protected:
    void SetUp() override
    {
        ImageMainMenuTest::SetUp();
        ASSERT_TRUE(m_server.isListening()) << m_server.errorString().toStdString();
        m_server.serveMakerServices();
        // Records the address in place of starting a browser, which lets a test count the pages
        // and compare them in full.
        BrowserControl::setOpener([this](const QString &address) { m_opened << address; });
    }

    static void setProbes(const QString &address) { test::InternetProbes::pointAt(address); }

    // Nothing listens on the port, so the connection is refused at once. This gives the state
    // without Internet whatever network the machine has.
    static QString refusedAddress()
    {
        return QStringLiteral("http://127.0.0.1:%1/").arg(test::FakeWebServer::closedPort());
    }

    QString site() const { return m_server.url(QStringLiteral("/")); }
    const QStringList &opened() const { return m_opened; }

    // The command shows another cursor while it waits for an answer, so the return of the arrow is
    // taken as its end.
    bool cursorIsNormal() const { return window().cursor().shape() == Qt::ArrowCursor; }

    test::FakeWebServer m_server;

private:
    QStringList m_opened;
};

TEST_F(ImageMainMenuHelpTest, EachHelpItemOpensItsPageOnceTheInternetAnswers)
{
    m_server.setReply(QStringLiteral("/probe"), QByteArray("up"));
    setProbes(m_server.url(QStringLiteral("/probe")));

    struct Case
    {
        const char *item;
        const char *action;
    };
    for (const Case &help :
         {Case{"Online Help Documentation", "help"}, Case{"Online Video Tutorials", "video"}}) {
        SCOPED_TRACE(help.item);
        // The list of opened pages grows over both items, so each is measured from its own start:
        // from 0 to 1 for the first, from 1 to 2 for the second.
        const qsizetype before = opened().size();

        test::chooseMenuItem(&window(), {"Help", help.item});

        ASSERT_TRUE(waitUntil([&] { return opened().size() > before; }));
        EXPECT_EQ(opened().size(), before + 1);
        // The two addresses differ in the last part alone: action=help for the documentation,
        // action=video for the tutorials.
        EXPECT_EQ(opened().last(),
                  site() + QStringLiteral("orvella/utils/rd.php?app=phov&v=5.7&action=")
                      + QLatin1String(help.action));
        EXPECT_TRUE(waitUntil([this] { return cursorIsNormal(); }));
    }
    EXPECT_EQ(shownWithTitle(QStringLiteral("Please connect to the Internet")), 0);
}

TEST_F(ImageMainMenuHelpTest, WithoutTheInternetTheUserIsAskedAgainUntilTheyCancel)
{
    setProbes(refusedAddress());
    // "Continue", then the dialog closed by its close box, then "Cancel".
    const auto choose = [](int option) {
        test::ScriptedUser::Reply reply;
        reply.option = option;
        return reply;
    };
    test::ScriptedUser &user = test::ScriptedUser::current();
    // The option is the index of the button: 0 is "Cancel" and 1 is "Continue", in the order
    // checked below.
    user.setDefaultReply(choose(1));
    // The counter is shared with the callback, which the scripted user stores and which could
    // otherwise be left with a reference to a local.
    auto asked = std::make_shared<int>(0);
    // A reply set while a question shows counts for the next one. The first is answered with 1 as
    // set above, the second with the close box chosen during the first, the third with 0 chosen
    // during the second.
    user.setWhileShown([&user, asked, choose](const UserDialogs::Message &) {
        ++*asked;
        if (*asked == 1)
            user.setDefaultReply(choose(UserDialogs::CLOSED_OPTION));
        else if (*asked == 2)
            user.setDefaultReply(choose(0));
    });

    test::chooseMenuItem(&window(), {"Help", "Online Video Tutorials"});

    ASSERT_TRUE(waitUntil([this] { return cursorIsNormal(); }));
    const std::vector<test::ScriptedUser::Shown> shown = user.shown();
    // Three questions mean that "Continue" and the close box both led to another one, and that
    // "Cancel" ended the series.
    ASSERT_EQ(shown.size(), 3u);
    const QString videoPage = site() + QStringLiteral("orvella/utils/rd.php?app=phov&v=5.7&action=video");
    for (const test::ScriptedUser::Shown &question : shown) {
        EXPECT_EQ(question.message.title, "Please connect to the Internet");
        EXPECT_EQ(question.message.messageKind, UserDialogs::WARNING_MESSAGE);
        EXPECT_EQ(question.buttons, QStringList({"Cancel", "Continue"}));
        EXPECT_EQ(question.message.initialButton, 1) << "\"Continue\" is preselected";
        EXPECT_EQ(question.message.parent, &window());
        // The message is HTML, so the address is expected in escaped form: "&action=video" stands
        // in it as "&amp;action=video".
        EXPECT_EQ(
            question.message.text,
            "<html>Please make sure you are connected to the Internet and press the <p>\"Continue\" button. "
            "If you are connected to the Internet and you keep <p>receiving this message, you may need to "
            "restart the program for it to detect <p>your connection.<p><p>NOTE: If this problem persists, "
            "please just open your web browser to :<p>"
                + videoPage.toHtmlEscaped());
    }
    EXPECT_TRUE(opened().isEmpty()) << "a page was opened without the Internet";
}

} // namespace
} // namespace orvella
