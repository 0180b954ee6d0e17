// The album builder reached from the main window: its column and internal frame, its menus, the
// titles of opened albums, Close Album Builder, the new-album question, the page information
// setting, the strip's cursor and the invoicing panel's "Close Album?".

#include "albumbuilder/AlbumMain.h"

#include "album/BuildAlbum.h"
#include "albumdesigner/AlbumStripView.h"
#include "base/settings/DataHome.h"
#include "base/settings/DesignerSwitches.h"
#include "base/settings/MessageSwitches.h"
#include "base/settings/PreferencesFile.h"
#include "image/ImageData.h"
#include "lighttable/ImageDragAutoScrollPane.h"
#include "lighttable/LightTablePanel.h"
#include "order/Order.h"
#include "orderentry/InvoiceMain.h"
#include "shell/ImageMain.h"
#include "shell/ImageMainToolbar.h"

#include "albumbuilder/AlbumMainFixture.h"
#include "shell/ImageMainMenus.h"
#include "shell/ImageMainTools.h"
#include "support/EventWait.h"
#include "support/UiDriver.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::AlbumFixture;
using test::ScriptedUser;

// Adds to the shared fixture a way to compare a whole menu of the column in one step. The menu bar
// is fetched through album() on each call, so a test that had the bar replaced reads the new one.
class AlbumMainFrameTest : public test::AlbumMainFixture
{
protected:
    // One menu item in comparable form. The defaulted equality takes in all three fields, so a
    // changed caption, mnemonic mark, command name or enabled state makes a comparison of two
    // lists fail.
    struct Row
    {
        QString text; // with its mnemonic mark; "-" for a separator
        // The action's objectName; empty for a separator.
        QString command;
        bool enabled = true;
        bool operator==(const Row &other) const = default;
    };
    // Finds the menu by its title without the mnemonic mark, so "File" matches "F&ile", while the
    // captions of the items keep their marks. A title that is not in the bar gives an empty list.
    std::vector<Row> rows(const QString &menuTitle) const
    {
        std::vector<Row> found;
        for (QAction *title : album().getMenuBar()->actions()) {
            // QAction::text() returns a copy, so taking the mark out here leaves the real title
            // alone.
            if (title->text().remove(QLatin1Char('&')) != menuTitle)
                continue;
            // A separator is entered with fixed values, so its own text, name and state play no
            // part in the comparison.
            for (const QAction *item : title->menu()->actions())
                found.push_back(item->isSeparator()
                                    ? Row{QStringLiteral("-"), QString(), true}
                                    : Row{item->text(), item->objectName(), item->isEnabled()});
        }
        return found;
    }
};

TEST_F(AlbumMainFrameTest, TheViewMenuShowsTheColumnWithTheMaximisedFrameAndItsMenus)
{
    // A fatal assertion inside a helper ends just the helper. This wrapper ends the test too, so
    // nothing below runs against a column that did not come up.
    ASSERT_NO_FATAL_FAILURE(showColumn());

    // Asserted rather than expected, because front() on the next line needs a list that is not
    // empty.
    ASSERT_EQ(album().getDesktopPane()->subWindowList().size(), 1);
    EXPECT_EQ(album().getDesktopPane()->subWindowList().front(), album().getInternalFrame());
    EXPECT_TRUE(album().getInternalFrame()->isMaximized());
    EXPECT_EQ(album().getInternalFrame()->widget(), frame());
    EXPECT_EQ(album().getTitle(), QStringLiteral("Album Builder"));
    EXPECT_EQ(window().windowTitle().contains(QLatin1String("Album Builder")), false)
        << "the frame keeps its title to itself";
    // The maximised frame takes the whole width of the desktop pane's viewport, with no strip left
    // beside it.
    EXPECT_EQ(album().getInternalFrame()->width(), album().getDesktopPane()->viewport()->width());

    QStringList titles;
    QStringList descriptions;
    for (const QAction *title : album().getMenuBar()->actions()) {
        titles << title->text();
        descriptions << title->menu()->accessibleDescription();
    }
    EXPECT_EQ(titles, (QStringList{"F&ile", "Vie&w", "Se&ttings"}));
    EXPECT_EQ(descriptions, (QStringList{"Album File", "Album View", ""}));
    // Without an album just "Edit Album" and "Close Album" are greyed. "Print Album" stays enabled
    // although it needs one, because choosing it answers with a message, as the next test checks.
    const std::vector<Row> file{{"&New Album", "newalbum", true},
                                {"&Open Album", "openalbum", true},
                                {"&Edit Album", "editalbum", false},
                                {"&Close Album", "closealbum", false},
                                {"&Manage Albums", "managealbums", true},
                                {"-", {}, true},
                                {"&Print Album", "printalbum", true},
                                {"-", {}, true},
                                {"Close Album Builder", "closebuildalbum", true}};
    const std::vector<Row> view{{"Album Slideshow", "albumslideshow", true},
                                {"Album Summary", "showsummary", true},
                                {"Full Screen Designer", "fullscreendesigner", true},
                                {"-", {}, true},
                                {"Composite &Generator", "generatecomposites", true}};
    const std::vector<Row> settings{{"&Show Info Above Album Page", "showimageabovealbumpage", true},
                                    {"Image Size &Correlations", "imagesizecorrelations", true},
                                    {"Set &Default Mats", "setdefaultmats", true}};
    EXPECT_EQ(rows(QStringLiteral("File")), file);
    EXPECT_EQ(rows(QStringLiteral("View")), view);
    EXPECT_EQ(rows(QStringLiteral("Settings")), settings);
    // frameItem() is given the captions without their marks.
    const QAction *infoAbove = frameItem({"Settings", "Show Info Above Album Page"});
    EXPECT_TRUE(infoAbove->isCheckable());
    EXPECT_TRUE(infoAbove->isChecked()) << "the setting is on when absent";

    // A greyed item says, on the pointer, what it waits for.
    for (const char *greyed : {"Edit Album", "Close Album"}) {
        SCOPED_TRACE(greyed);
        EXPECT_EQ(frameItem({"File", greyed})->toolTip(), QStringLiteral("Open an album first."));
    }
    // The loop below would check nothing over an empty list, so the item must first be shown
    // somewhere.
    EXPECT_TRUE(frameItem({"File", "Edit Album"})->associatedObjects().size() > 0);
    for (QObject *shownIn : frameItem({"File", "Edit Album"})->associatedObjects()) {
        // An action can be attached to objects other than menus. QMenu does not show the tool tips
        // of its actions unless toolTipsVisible is switched on, so setting the text alone would
        // leave the user without the hint.
        if (auto *menu = qobject_cast<QMenu *>(shownIn)) {
            EXPECT_TRUE(menu->toolTipsVisible());
        }
    }

    // "Edit Album" and "Close Album" follow the open album.
    ASSERT_NO_FATAL_FAILURE(openAlbum(writeThreeSides(AlbumFixture::record())));
    EXPECT_TRUE(frameItem({"File", "Edit Album"})->isEnabled());
    EXPECT_TRUE(frameItem({"File", "Close Album"})->isEnabled());
    // The hint has to go once an album is open. What remains is the caption without its mark,
    // which is also what QAction reports when no tool tip is set.
    EXPECT_EQ(frameItem({"File", "Close Album"})->toolTip(), QStringLiteral("Close Album"));
    ASSERT_NE(album().getScrollPane(), nullptr);
    // The nesting from outside to inside: the frame holds the scroll pane as its central widget,
    // and the pane holds the strip view.
    EXPECT_EQ(frame()->centralWidget(), album().getScrollPane());
    EXPECT_EQ(album().getScrollPane()->widget(), album().getStripView());
    EXPECT_EQ(album().getScrollPane()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(album().getScrollPane()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    chooseFrameItem({"File", "Close Album"});
    // With no album open getBuildAlbum() is null, which the other tests also use as the sign of a
    // closed album.
    EXPECT_EQ(album().getBuildAlbum(), nullptr);
    EXPECT_FALSE(frameItem({"File", "Edit Album"})->isEnabled());
    EXPECT_FALSE(frameItem({"File", "Close Album"})->isEnabled());
    EXPECT_EQ(frameItem({"File", "Close Album"})->toolTip(), QStringLiteral("Open an album first."));
}

// These items are enabled without an album, so the command itself has to refuse. For each one the
// test counts the messages of the expected title, chooses the item and reads the message that was
// added.
TEST_F(AlbumMainFrameTest, CommandsThatNeedAnAlbumSayOpenAlbumFirstWithoutOne)
{
    ASSERT_NO_FATAL_FAILURE(showColumn());
    struct Case
    {
        QStringList item;
        QString title;
        QString text;
        // One of the UserDialogs message constants, compared with the kind the message was shown
        // with.
        int kind;
    };
    const Case cases[] = {
        {{"File", "Print Album"},
         "Open Album First",
         "Please open an album to print.",
         UserDialogs::WARNING_MESSAGE},
        {{"Settings", "Set Default Mats"},
         "Open Album First",
         "<html>Please open an album first. The default mats <p>will be reused on all albums of the same "
         "company <p>design, and size.",
         UserDialogs::INFORMATION_MESSAGE},
        {{"View", "Composite Generator"}, "Open Album", "Please open an album first!", UserDialogs::WARNING_MESSAGE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item.join(QLatin1Char('>')).toStdString());
        ASSERT_TRUE(frameItem(c.item)->isEnabled());
        // The first two cases share the title "Open Album First", so the message of the first is
        // still in the list when the second runs. Waiting for one more than before (0 to 1, then 1
        // to 2) and reading back() picks the new one.
        const std::size_t before = ScriptedUser::current().shownTitled(c.title).size();
        chooseFrameItem(c.item);
        ASSERT_TRUE(test::waitUntil(
            [&] { return ScriptedUser::current().shownTitled(c.title).size() == before + 1; }));
        const UserDialogs::Message shown = ScriptedUser::current().shownTitled(c.title).back().message;
        EXPECT_EQ(shown.text, c.text);
        EXPECT_EQ(shown.messageKind, c.kind);
    }
}

// The builder is opened by the toggle of the quick tools and closed from its own File menu. The
// toggle and the main window's View menu item both show whether the column is open, so closing
// from a third place must reset the two of them.
TEST_F(AlbumMainFrameTest, CloseAlbumBuilderClosesTheAlbumHidesTheColumnAndReleasesTheToggle)
{
    ImageMainToolbar *palette = window().tools().quickTools();
    ASSERT_NE(palette, nullptr);
    QAbstractButton *toggle = palette->albumToggle();
    ASSERT_TRUE(toggle->isEnabled());
    test::click(toggle);
    QWidget *column = album().getColumnPanel();
    // The width is polled, since the click may return before the column has reached its full 252
    // pixels. Closing is checked the same way against 0.
    ASSERT_TRUE(test::waitUntil([column] { return column->width() == 252; })) << column->width();
    EXPECT_TRUE(window().menus().viewItems().albumBuilder->isChecked());
    ASSERT_NO_FATAL_FAILURE(openAlbum(writeThreeSides(AlbumFixture::record())));
    // Held here so that the same image can be asked again after the album that used it has gone.
    const std::shared_ptr<ImageData> placed = kit->images.front();
    ASSERT_TRUE(placed->isInAlbum());

    chooseFrameItem({"File", "Close Album Builder"});

    EXPECT_EQ(album().getBuildAlbum(), nullptr);
    // Closing the builder has to release the images as well; a flag left set would mark the image
    // as used by an album that is no longer open.
    EXPECT_FALSE(placed->isInAlbum());
    EXPECT_EQ(album().getTitle(), QStringLiteral("Album Builder"));
    EXPECT_TRUE(test::waitUntil([column] { return column->width() == 0; })) << column->width();
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(window().menus().viewItems().albumBuilder->isChecked());
}

// Tests both sides of the limit. A name of 40 characters stands whole; one of 41 is cut to its
// first 38 with ".." after them, which makes 40 again. The name follows "Album Builder" after two
// spaces.
TEST_F(AlbumMainFrameTest, TheTitleCarriesTheAlbumNameCutPastFortyCharactersAndClosingResetsIt)
{
    struct Case
    {
        const char *name;
        QString albumName;
        QString title;
    };
    // Exactly 40 characters, ending in "202"; the last case adds the "6" that makes it 41.
    const QString forty = QStringLiteral("Wedding of Jane and John Smith, June 202");
    const Case cases[] = {
        {"short", QStringLiteral("Smith"), QStringLiteral("Album Builder  Smith")},
        {"forty whole", forty, QStringLiteral("Album Builder  ") + forty},
        {"forty-one cut",
         forty + QLatin1Char('6'),
         QStringLiteral("Album Builder  Wedding of Jane and John Smith, June 2..")},
    };
    ASSERT_NO_FATAL_FAILURE(showColumn());
    // Counted up so that each case writes a record with an ID of its own. The value does not fit
    // in 32 bits, hence qint64.
    qint64 id = 1700000000001;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(openAlbum(writeThreeSides(record(QString::number(id++), c.albumName))));
        EXPECT_EQ(album().getTitle(), c.title);
        // Closed inside the loop, so that each case starts from the plain title and the reset is
        // checked for each name.
        chooseFrameItem({"File", "Close Album"});
        EXPECT_EQ(album().getTitle(), QStringLiteral("Album Builder"));
    }
}

// The two albums use different images, a in the first and b in the second. The flags of the two
// images therefore tell whether the first album was really closed or merely replaced on the
// screen.
TEST_F(AlbumMainFrameTest, OpeningAnAlbumClosesTheOpenOneFirst)
{
    const std::shared_ptr<ImageData> a = kit->images.at(0);
    const std::shared_ptr<ImageData> b = kit->images.at(1);
    const QString first = writeThreeSides(record(QStringLiteral("1700000000001"), QStringLiteral("First")));
    // A single side with one opening that holds b. The mat list has one entry more than there are
    // side files, which is why a size of 2 is expected below.
    const QString second
        = writeAlbum(record(QStringLiteral("1700000000002"), QStringLiteral("Second")),
                     {{QStringLiteral("1.ap"),
                       {QStringLiteral("m1"),
                        QStringLiteral("C1_M2_S3_7"),
                        {},
                        {{b->getID(), QStringLiteral("1"), b->getCropSets().first()->getId(), {}}}}}});
    ASSERT_NO_FATAL_FAILURE(showColumn());
    ASSERT_NO_FATAL_FAILURE(openAlbum(first));
    ASSERT_TRUE(a->isInAlbum());

    ASSERT_NO_FATAL_FAILURE(openAlbum(second));

    EXPECT_FALSE(a->isInAlbum()) << "the first album let go of its images";
    EXPECT_TRUE(b->isInAlbum());
    EXPECT_EQ(album().getBuildAlbum()->getAlbumPreferences(QStringLiteral("AlbumNameID")),
              QStringLiteral("Second"));
    EXPECT_EQ(album().getBuildAlbum()->getMatList().size(), 2);
    EXPECT_EQ(album().getTitle(), QStringLiteral("Album Builder  Second"));
    // findChildren() searches the whole tree below the frame, so a pane left over from the first
    // album would be counted even when it is hidden.
    EXPECT_EQ(frame()->findChildren<ImageDragAutoScrollPane *>().size(), 1) << "one scroll pane at a time";
}

// The question comes up when the order has prints and the reminder is not switched off. The flow
// goes on when nothing is asked or "Continue" is chosen. The tick is stored with either answer:
// "cancel ticked" creates no album and still switches the reminder off.
TEST_F(AlbumMainFrameTest, NewAlbumAsksAboutAnOrderWithPrintsAndOnlyContinueGoesOn)
{
    struct Case
    {
        const char *name;
        // Whether the order holds at least one ordered print when the item is chosen.
        bool prints;
        bool reminderOff; // set-no-new-album-reminder already "true"
        int answer;       // 0 "Cancel New Album Creation", 1 "Continue"
        bool tick;
        // Whether the question is expected to appear at all.
        bool asked;
        bool goesOn;
        // The reminder switch as read back from the saved preferences after the row.
        bool storedOff;
    };
    const Case cases[] = {
        {"no prints", false, false, 0, false, false, true, false},
        {"cancel", true, false, 0, false, true, false, false},
        {"continue", true, false, 1, false, true, true, false},
        {"cancel ticked", true, false, 0, true, true, false, true},
        {"continue ticked", true, false, 1, true, true, true, true},
        {"reminder off", true, true, 0, false, false, true, true},
    };
    ASSERT_NO_FATAL_FAILURE(showColumn());
    // This folder serves as a second sign, beside the wizard's window, that the flow went on. It
    // is removed before each row and looked for after it, so a folder from an earlier row cannot
    // count.
    const QString catalogue = DataHome::getLabSettingsFolder() + QStringLiteral("/AlbumCompanies");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Order &order = kit->order();
        const std::shared_ptr<ImageData> b = kit->images.at(1);
        // The order carries over from row to row, so the quantity is changed just when the row
        // wants the other state. From "no prints" to "cancel" it goes from 0 to 1 and then stays
        // there.
        if ((order.getTotalNumOrderedPrints() > 0) != c.prints) {
            ASSERT_TRUE(order.updateQty(
                b, b->getCropSets().first(), kit->size(QStringLiteral("4x6")), c.prints ? 1 : 0));
        }
        ASSERT_EQ(order.getTotalNumOrderedPrints() > 0, c.prints);
        // Set and saved afresh for each row. "cancel ticked" leaves the reminder off, and without
        // this "continue ticked" would not be asked.
        MessageSwitches::setNoNewAlbumReminder(c.reminderOff);
        ASSERT_TRUE(PreferencesFile::saveSystemPreferences());
        // The wizard's catalogue folder is made as the flow goes on.
        ASSERT_TRUE(QDir(catalogue).removeRecursively());
        // A new user for each row, so that the count of questions below covers this row alone.
        ScriptedUser &user = *ScriptedUser::install();
        // Registered for the rows without a question too: one that comes up against expectation is
        // then answered, and the count below reports it.
        user.answer(QStringLiteral("Adding Album Prints"), {c.answer, c.tick, QString()});

        // Going on opens the modal wizard: Cancel closes it so that the menu item returns.
        const std::unique_ptr<test::WindowWatch> wizard
            = test::whenWindowShows(QStringLiteral("New Album"), [](QWidget *shown) {
                  test::clickButton(shown, QStringLiteral("Cancel"));
              });
        // The watch above must be in place before this call, because the call does not return
        // while the modal wizard is open.
        chooseFrameItem({"File", "New Album"});
        EXPECT_EQ(wizard->fired(), c.goesOn);

        const std::vector<ScriptedUser::Shown> asked
            = user.shownTitled(QStringLiteral("Adding Album Prints to an Order with Prints in it"));
        // Asserted because front() below needs an entry.
        ASSERT_EQ(asked.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            const UserDialogs::Message &question = asked.front().message;
            EXPECT_EQ(asked.front().buttons, (QStringList{"Cancel New Album Creation", "Continue"}));
            // The preselected button is the first one, "Cancel New Album Creation", so confirming
            // without reading starts no album.
            EXPECT_EQ(question.initialButton, 0);
            EXPECT_EQ(question.messageKind, UserDialogs::QUESTION_MESSAGE);
            EXPECT_EQ(question.checkBoxCaption, QStringLiteral("Don't show this message again"));
            EXPECT_EQ(question.parent, &window());
            EXPECT_TRUE(question.text.contains(QLatin1String("click on the \"Add Order\" button")));
        }
        EXPECT_EQ(QDir(catalogue).exists(), c.goesOn);
        // Reads the preferences back from the file, so that the check is about what was saved and
        // not about the value still in memory.
        PreferencesFile::loadPrefs();
        EXPECT_EQ(MessageSwitches::getNoNewAlbumReminder(), c.storedOff) << "as saved";
    }
}

// The setting is checked in three places after each click: the tick of the menu item, the saved
// preferences and the labels of the strip.
TEST_F(AlbumMainFrameTest, ShowInfoAboveAlbumPageStoresTheSettingAndShowsOrHidesTheLabels)
{
    ASSERT_NO_FATAL_FAILURE(showColumn());
    ASSERT_NO_FATAL_FAILURE(openAlbum(writeThreeSides(AlbumFixture::record())));
    ASSERT_EQ(album().getStripView()->labelText(1), QStringLiteral("#1 Mat ID: 7"));
    // The order matters: the setting starts switched on, as the label asserted above shows, so the
    // first click turns it off and the second turns it on again.
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "ticked" : "unticked");
        chooseFrameItem({"Settings", "Show Info Above Album Page"});
        EXPECT_EQ(frameItem({"Settings", "Show Info Above Album Page"})->isChecked(), shown);
        PreferencesFile::loadPrefs();
        EXPECT_EQ(DesignerSwitches::getInfoAboveAlbumPages(), shown) << "as saved";
        // A hidden label reads as a null string. With shown false the wait ends once isNull() is
        // true, with shown true once it is false.
        EXPECT_TRUE(test::waitUntil(
            [this, shown] { return album().getStripView()->labelText(1).isNull() != shown; }));
    }
}

// The cursor is changed on the album and has to arrive at the frame and the main window. While it
// is the wait cursor the titles of the column's menus are disabled; the arrow cursor enables them
// again.
TEST_F(AlbumMainFrameTest, TheStripsWaitCursorShowsOnTheFrameAndTheWindowAndHoldsTheMenus)
{
    ASSERT_NO_FATAL_FAILURE(showColumn());
    ASSERT_NO_FATAL_FAILURE(openAlbum(writeThreeSides(AlbumFixture::record())));
    // Looks at the titles in the bar and not at their items, since a disabled title already keeps
    // its menu from opening.
    const auto menusEnabled = [this] {
        for (const QAction *title : album().getMenuBar()->actions())
            if (!title->isEnabled())
                return false;
        return true;
    };
    ASSERT_TRUE(menusEnabled());

    album().getBuildAlbum()->changeCursor(Qt::WaitCursor);
    // Just the frame's cursor is waited for. The window's cursor and the menus are read straight
    // afterwards, so they must have changed by the time the frame's has.
    ASSERT_TRUE(test::waitUntil([this] { return frame()->cursor().shape() == Qt::WaitCursor; }));
    EXPECT_EQ(window().cursor().shape(), Qt::WaitCursor);
    EXPECT_FALSE(menusEnabled());

    album().getBuildAlbum()->changeCursor(Qt::ArrowCursor);
    ASSERT_TRUE(test::waitUntil([this] { return frame()->cursor().shape() == Qt::ArrowCursor; }));
    EXPECT_EQ(window().cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(menusEnabled());
}

// Switches the mode by its flag without opening a designer. That shows what depends on the flag
// alone: the frame's menu bar, the parent for dialogs and the items a newly made bar receives.
TEST_F(AlbumMainFrameTest, DesignerModeTakesTheMenuBarAndLeavingItGivesACompleteOneBack)
{
    ASSERT_NO_FATAL_FAILURE(showColumn());
    EXPECT_EQ(album().getDialogParent(), &window());
    EXPECT_EQ(album().getFullScreenAlbumDesigner(), nullptr) << "no designer before it is opened";

    album().setInFullScreenAlbumDesigner(true);
    EXPECT_TRUE(album().isInFullScreenAlbumDesigner());
    EXPECT_EQ(frame()->menuWidget(), nullptr);
    EXPECT_EQ(album().getDialogParent(), nullptr) << "the designer's, which does not exist";
    // createMenuBar() hands over a bar that the caller has to delete, hence the unique_ptr. Made
    // in this mode it lacks the item that leads into the designer and keeps the others, of which
    // "Album Summary" is the sample.
    const std::unique_ptr<QMenuBar> designerBar(album().createMenuBar());
    EXPECT_EQ(test::findMenuAction(designerBar.get(), {"View", "Full Screen Designer"}), nullptr);
    EXPECT_NE(test::findMenuAction(designerBar.get(), {"View", "Album Summary"}), nullptr);

    album().setInFullScreenAlbumDesigner(false);
    EXPECT_FALSE(album().isInFullScreenAlbumDesigner());
    // The bar is fetched again here because a pointer from before the switch need not be the one
    // now in the frame.
    ASSERT_NE(album().getMenuBar(), nullptr);
    EXPECT_EQ(frame()->menuWidget(), album().getMenuBar());
    EXPECT_NE(frameItem({"View", "Full Screen Designer"}), nullptr);
    // Seven commands and two separators, the same count as in the first test, so the bar came back
    // complete.
    EXPECT_EQ(rows(QStringLiteral("File")).size(), 9u);
    EXPECT_EQ(album().getDialogParent(), &window());
}

// The key presses go to a field outside the column, so the menus must answer window-wide and not
// just when the focus is inside the column. Each step waits for the popup to open or close before
// the next key is sent.
TEST_F(AlbumMainFrameTest, TheColumnsMenusOpenByTheirKeysWithTheFocusAnywhereInTheMainWindow)
{
    ASSERT_NO_FATAL_FAILURE(showColumn());
    // A widget reports hasFocus() only in the active window, so the window is activated before the
    // field is given the focus.
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    // A control of the main window outside the column has the focus, as after a click on it.
    auto *outside = new QLineEdit(ImageMain::getLightTablePanel());
    // A child created after its parent was shown stays hidden until show() is called, and a hidden
    // widget cannot take the focus.
    outside->show();
    outside->setFocus();
    ASSERT_TRUE(test::waitUntil([outside] { return outside->hasFocus(); }));
    const auto popup = [] {
        return QApplication::activePopupWidget();
    };
    const auto menuOf = [this](const QString &title) -> QMenu * {
        for (QAction *action : album().getMenuBar()->actions()) {
            if (action->text().remove(QLatin1Char('&')) == title)
                return action->menu();
        }
        return nullptr;
    };

    // The main window's own menus keep their keys.
    const QAction *mainFile = test::findMenuAction(window().getImageMainMenu(), {QStringLiteral("File")});
    ASSERT_NE(mainFile, nullptr);
    // Alt+F has to open the main window's File menu and not the column's, which has the same name
    // but its mark on the I.
    QTest::keyClick(outside, Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(test::waitUntil([&] { return popup() == mainFile->menu(); }, 5000));
    popup()->close();
    ASSERT_TRUE(test::waitUntil([&] { return popup() == nullptr; }, 5000));

    // The focus is put back before each new shortcut, so that it again starts from outside the
    // column and not from wherever the closed menu left it.
    outside->setFocus();
    QTest::keyClick(outside, Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(test::waitUntil([&] { return popup() == menuOf(QStringLiteral("File")); }, 5000));
    // From one of its menus the arrow keys reach the others.
    QTest::keyClick(popup(), Qt::Key_Right);
    ASSERT_TRUE(test::waitUntil([&] { return popup() == menuOf(QStringLiteral("View")); }, 5000));
    QTest::keyClick(popup(), Qt::Key_Right);
    ASSERT_TRUE(test::waitUntil([&] { return popup() == menuOf(QStringLiteral("Settings")); }, 5000));
    QTest::keyClick(popup(), Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return popup() == nullptr; }, 5000));

    outside->setFocus();
    QTest::keyClick(outside, Qt::Key_W, Qt::AltModifier);
    ASSERT_TRUE(test::waitUntil([&] { return popup() == menuOf(QStringLiteral("View")); }, 5000));
    popup()->close();
    ASSERT_TRUE(test::waitUntil([&] { return popup() == nullptr; }, 5000));

    // The field belongs to the light table panel, which would otherwise keep it after this test.
    delete outside;
}

// Stores a position, moves away and asks for the stored one. Without the move to 0 the last check
// would hold even if nothing were restored.
TEST_F(AlbumMainFrameTest, TheScrollPaneGoesBackToTheStoredPosition)
{
    // Twenty sides without a mat or images, enough to make the strip taller than the pane by more
    // than 100 pixels.
    std::vector<std::pair<QString, AlbumPageFile::Content>> sides;
    for (int side = 1; side <= 20; ++side)
        sides.push_back(
            {QStringLiteral("%1.ap").arg(side), {QStringLiteral("m%1").arg(side), QString(), {}, {}}});
    ASSERT_NO_FATAL_FAILURE(showColumn());
    ASSERT_NO_FATAL_FAILURE(openAlbum(writeAlbum(AlbumFixture::record(), sides)));
    QScrollBar *bar = album().getScrollPane()->verticalScrollBar();
    // The range follows from the layout, which may come later. QScrollBar limits setValue() to its
    // maximum, so setting 100 too early would store a smaller value.
    ASSERT_TRUE(test::waitUntil([bar] { return bar->maximum() > 100; })) << bar->maximum();

    bar->setValue(100);
    album().storeScrollPaneBounds();
    bar->setValue(0);
    album().updateScrollPane();

    EXPECT_EQ(bar->value(), 100);
}

// "Add Order" with an album open asks first. "Cancel" must leave the album, its image and the
// title as they were; "Close Album" must reset all three.
TEST_F(AlbumMainFrameTest, AddOrderOnTheInvoicingTabClosesARealAlbumOnlyWhenAsked)
{
    struct Case
    {
        const char *name;
        int answer; // 0 "Cancel", 1 "Close Album"
        bool stillOpen;
    };
    const Case cases[] = {{"Cancel", 0, true}, {"Close Album", 1, false}};
    ASSERT_NO_FATAL_FAILURE(showColumn());
    const QString recordFile = writeThreeSides(AlbumFixture::record());
    ASSERT_NO_FATAL_FAILURE(clickTab(QStringLiteral("Invoicing")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Opened again for each row. After "Cancel" the album is still open, and after a row that
        // closes it there would be nothing to ask about.
        ASSERT_NO_FATAL_FAILURE(openAlbum(recordFile));
        ScriptedUser &user = *ScriptedUser::install();
        user.answer(QStringLiteral("Close Album?"), {c.answer, false, QString()});
        // The prompt for the order's name gets an answer too, so that a click which leads on to it
        // does not stop there.
        user.answer(QStringLiteral("Order Name"), {1, false, QString()});

        test::clickButton(window().getInvoiceMain(), QStringLiteral("Add Order"));

        ASSERT_TRUE(waitForMessage(QStringLiteral("Close Album?")));
        // The message is recorded when it is shown, while the reaction to its answer may still be
        // queued. The queue is worked off before the state is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(album().getBuildAlbum() != nullptr, c.stillOpen);
        EXPECT_EQ(kit->images.front()->isInAlbum(), c.stillOpen);
        EXPECT_EQ(album().getTitle(),
                  c.stillOpen ? QStringLiteral("Album Builder  Smith Wedding")
                              : QStringLiteral("Album Builder"));
    }
}

} // namespace
} // namespace orvella
