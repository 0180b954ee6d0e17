/*
 * Drives the mat browser of the album strip with simulated clicks and key presses, then compares
 * what its two tabs show and what reaches the disk. openAlbumWith() writes a catalogue and opens
 * an album on it, selectPageLayout() opens the browser for one side, and the chooseNumber(),
 * clickTab() and clickTile() helpers act on it. Within a test the same browser object serves one
 * side after another, so pointers to its panels are kept while it is repointed. Messages the
 * program shows are read back from the scripted user.
 */
#include "album/ui/ShowAllMats.h"

#include "album/AlbumMatPage.h"
#include "album/BuildAlbum.h"
#include "album/ui/AlbumMatSelect.h"
#include "album/ui/ShowAllMatsMatDisplay.h"
#include "albumdesigner/AlbumMatPagePopUp.h"
#include "albumdesigner/AlbumStripView.h"

#include "framework/GuiThreadCheck.h"

#include "albumbuilder/AlbumMainFixture.h"
#include "support/EventWait.h"
#include "support/QtThreadWarnings.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"
#include "base/settings/DataHome.h"
#include "widgets/SelectionLook.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using Builder = test::AlbumCatalogueBuilder;
using Panel = ShowAllMats::MatDisplay::Panel;

// Needed as a QString for the favourites path that one test works out before an album is open.
const QString kSize = QString::fromLatin1(test::AlbumFixture::SIZE_KEY);

// The catalogue keys of the mat ids, joined by blanks: what a panel's tiles are compared with.
std::string keys(std::initializer_list<const char *> matIds)
{
    QStringList joined;
    for (const char *id : matIds)
        joined.append(test::AlbumFixture::matKey(id));
    // Order and repeats survive the join, so comparing two such strings checks the sequence of the
    // tiles and not just which mats are there.
    return joined.join(QLatin1Char(' ')).toStdString();
}

// Builds a catalogue mat with a row of equal rectangles. The fourth value of an opening steps by 3
// from -3, so four openings get -3, 0, 3 and 6, and with openings 2 wide neighbours stay 1 apart.
Builder::Mat tileMat(const char *id, int openings, bool panorama = false, const char *numImages = "")
{
    Builder::Mat made{QString::fromLatin1(id), {}, panorama, QString::fromLatin1(numImages)};
    for (int i = 1; i <= openings; ++i)
        made.openings.append(
            {QString::number(i), "2", "2", QString::number(3 * i - 6), "0", "Rectangle", ""});
    // Replaces whatever the loop built: a panorama has exactly one opening here, whatever count
    // the caller passes.
    if (panorama)
        made.openings = {{"1", "10", "20", "0", "0", "Rectangle", ""}};
    return made;
}

// The catalogue's mats, in catalogue order: 7 (1 opening), 8 (2), 10 (4), 12 (1, NumImages "two")
// and the panoramas 9 then 13 (1 opening across the spread).
QList<Builder::Mat> standardMats()
{
    // Panels do not keep this order. The tests expect the single-page mats first, in catalogue
    // order, and then the panoramas in reverse: 7 8 10 12 13 9.
    return {tileMat("7", 1),
            tileMat("8", 2),
            tileMat("10", 4),
            tileMat("9", 1, true),
            tileMat("12", 1, false, "two"),
            tileMat("13", 1, true)};
}

// The album builder with an album of three sides open: 1 mat 7 holding a.jpg, 2 mat 7 empty, 3 blank.
class ShowAllMatsTest : public test::AlbumMainFixture
{
protected:
    void TearDown() override
    {
        // A test that stops early may leave the browser showing, so it is hidden before the base
        // fixture tears the album builder down. The pointer is null when no browser was opened.
        if (ShowAllMats *browser = ShowAllMats::getBrowser())
            browser->hide();
        AlbumMainFixture::TearDown();
    }

    // Writes the catalogue with these mats and opens the album of three sides.
    void openAlbumWith(const QList<Builder::Mat> &mats,
                       const QString &albumId = QStringLiteral("1700000000000"))
    {
        // A test may call this several times. The open album is closed first, then the mats
        // AlbumCompany holds are dropped, and only then is the new catalogue written, so the album
        // opened at the end is laid out from the new mats.
        if (album().getBuildAlbum())
            album().closeAlbumFile();
        AlbumCompany::getInstance().resetAllMats();
        Builder::Company company = test::AlbumFixture::albumCompany();
        // albumSize() gives access to the size inside this company, so the mats have to be set
        // before the company is written out.
        test::AlbumFixture::albumSize(company).mats = mats;
        Builder(DataHome::getAlbumCompaniesProgramDirectory()).write(company);
        // A fatal assertion inside a helper returns from that helper alone. The wrapper makes this
        // function return too, and callers wrap openAlbumWith() in the same way.
        ASSERT_NO_FATAL_FAILURE(showColumnOnce());
        ASSERT_NO_FATAL_FAILURE(openAlbum(writeThreeSides(record(albumId, QStringLiteral("Smith")))));
    }
    void showColumnOnce()
    {
        // The selector test opens an album for each of its cases, so from the second case on the
        // column is already showing.
        if (!album().getColumnPanel()->isVisible())
            showColumn();
    }

    // Dereferenced without a check, so an album must be open before this or anything built on it,
    // such as side() or favoritesFile(), is used.
    BuildAlbum &strip() const { return *album().getBuildAlbum(); }
    std::shared_ptr<AlbumMatPage> side(int index) const
    {
        // The cast gives null for a page of another type, and the tests use the result unchecked.
        // Side 3 starts blank and is therefore read only after a mat has been chosen for it.
        return std::dynamic_pointer_cast<AlbumMatPage>(strip().getAlbumPage(index));
    }

    // The side's pop-up, as a right click on its mat opens it, and its "Select Page Layout".
    ShowAllMats *selectPageLayout(int index)
    {
        AlbumStripView *view = album().getStripView();
        const QRect page = view->pageRect(index);
        // One pixel inside the page's corner is mat, clear of the openings, so the click reaches
        // the mat and not an image.
        QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, page.topLeft() + QPoint(1, 1));
        QMenu *menu = view->getPopUp().getMenu();
        // The item is clicked at its place in the menu, which has to be on screen by then.
        // Failures are recorded with ADD_FAILURE and a null return because gtest's fatal
        // assertions cannot be used in a function that returns a value; callers assert on the
        // pointer.
        if (!menu || !test::waitUntil([menu] { return menu->isVisible(); })) {
            ADD_FAILURE() << "no pop-up on side " << index;
            return nullptr;
        }
        for (QAction *action : menu->actions())
            if (action->text() == QLatin1String("Select Page Layout"))
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        ShowAllMats *browser = ShowAllMats::getBrowser();
        if (!browser || !test::waitUntil([browser] { return browser->isVisible(); })) {
            ADD_FAILURE() << "no browser for side " << index;
            return nullptr;
        }
        return browser;
    }

    static QStringList selectorItems(const ShowAllMats &browser)
    {
        QStringList items;
        for (int i = 0; i < browser.getNumberSelector()->count(); ++i)
            items.append(browser.getNumberSelector()->itemText(i));
        return items;
    }
    static QStringList tileIdList(const Panel *panel)
    {
        QStringList ids;
        for (const auto &tile : panel->getTiles())
            ids.append(tile->getMatLayoutID());
        return ids;
    }
    static std::string tileIds(const Panel *panel)
    {
        return tileIdList(panel).join(QLatin1Char(' ')).toStdString();
    }
    // Steps through the selector with the arrow keys until the item shows.
    static void chooseNumber(ShowAllMats &browser, const QString &text)
    {
        QComboBox *selector = browser.getNumberSelector();
        const int target = selector->findText(text);
        // findText() returns -1 for a missing text. Without this stop the loop below would look
        // for an index the selector never reaches.
        ASSERT_GE(target, 0) << text.toStdString();
        selector->setFocus();
        // Each key press moves one item towards the target. With the standard mats, "Current
        // number of images" is item 1 and "2 Images" item 3, so two presses of Down pass through
        // "1 Image" on the way.
        while (selector->currentIndex() != target)
            QTest::keyClick(selector, selector->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    }
    static void clickTab(ShowAllMats &browser, int index)
    {
        QTabBar *bar = browser.getTabPane()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_EQ(browser.getTabPane()->currentIndex(), index);
    }
    // Clicks the panel's tile of the mat (the first one of it).
    static void clickTile(Panel *panel, const QString &layoutId, bool twice = false)
    {
        const QStringList ids = tileIdList(panel);
        // Tile positions in getTiles() and the indexes tileRect() takes must agree, since the
        // position found in the one is used for the other.
        const int index = int(ids.indexOf(layoutId));
        ASSERT_GE(index, 0) << layoutId.toStdString();
        const QPoint centre = panel->tileRect(index).center();
        if (twice)
            QTest::mouseDClick(panel, Qt::LeftButton, {}, centre);
        else
            QTest::mouseClick(panel, Qt::LeftButton, {}, centre);
    }
    QString favoritesFile() const { return strip().getMatFavoritesFile(); }
    static QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        // The marker keeps a missing file apart from an empty one, which would give an empty
        // array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
};

// The side decides where the selector starts. Side 1 holds one image and opens on its current
// number, which leaves 7, 13 and 9; side 2 is empty and opens on all mats. Mat 12 has one opening
// but a NumImages of "two", so it shows among all mats and not under the number 1.
TEST_F(ShowAllMatsTest, TheSelectorListsTheWholeNumbersOfOpeningsAndOpensOnTheSidesNumber)
{
    struct Case
    {
        const char *name;
        QList<Builder::Mat> mats;
        int side;
        QStringList items;
        QString selected;
        std::string allMats;
    };
    // The selector lists a number once however many mats have it, while the tiles keep the
    // repeats: a catalogue of 7, 8, 7 gives the numbers 1 and 2 but three tiles. The lowest number
    // is expected with "Image" and the later ones with "Images".
    const Case cases[] = {
        {"a side with one image",
         standardMats(),
         1,
         {"All number of images", "Current number of images", "1 Image", "2 Images", "4 Images"},
         "Current number of images",
         keys({"7", "13", "9"})},
        {"a side without images",
         standardMats(),
         2,
         {"All number of images", "Current number of images", "1 Image", "2 Images", "4 Images"},
         "All number of images",
         keys({"7", "8", "10", "12", "13", "9"})},
        {"mats of 2 and 4 openings",
         {tileMat("8", 2), tileMat("10", 4)},
         2,
         {"All number of images", "Current number of images", "2 Image", "4 Images"},
         "All number of images",
         keys({"8", "10"})},
        {"a mat listed twice",
         {tileMat("7", 1), tileMat("8", 2), tileMat("7", 1)},
         2,
         {"All number of images", "Current number of images", "1 Image", "2 Images"},
         "All number of images",
         keys({"7", "8", "7"})},
    };
    int albumNumber = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh id for each case, from 1700000000001 to 1700000000004, gives every case an album
        // record of its own.
        ASSERT_NO_FATAL_FAILURE(openAlbumWith(c.mats, QString::number(1700000000000LL + ++albumNumber)));
        ShowAllMats *browser = selectPageLayout(c.side);
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->windowTitle(), "Select Mat");
        EXPECT_FALSE(browser->isModal());
        EXPECT_EQ(browser->size(), QSize(475, 490));
        EXPECT_EQ(selectorItems(*browser), c.items);
        EXPECT_EQ(browser->getNumberSelector()->currentText(), c.selected);
        EXPECT_EQ(tileIds(browser->getMatDisplay().getAllMatsPanel()), c.allMats);
    }
}

TEST_F(ShowAllMatsTest, TheOneBrowserIsRepointedAndItsSelectorNarrowsTheTiles)
{
    ASSERT_NO_FATAL_FAILURE(openAlbumWith(standardMats()));
    ShowAllMats *browser = selectPageLayout(1);
    ASSERT_NE(browser, nullptr);
    // Fetched once and still read after the browser has turned to side 2, so the test relies on
    // the panel being refilled and not replaced.
    Panel *allMats = browser->getMatDisplay().getAllMatsPanel();
    ASSERT_NO_FATAL_FAILURE(chooseNumber(*browser, QStringLiteral("2 Images")));
    EXPECT_EQ(tileIds(allMats), keys({"8"}));
    ASSERT_NO_FATAL_FAILURE(chooseNumber(*browser, QStringLiteral("Current number of images")));
    EXPECT_EQ(tileIds(allMats), keys({"7", "13", "9"}));

    // Side 1 was left on "Current number of images". Repointing chooses the start item anew for
    // the side, and side 2 without images starts on all mats, which makes six tiles.
    EXPECT_EQ(selectPageLayout(2), browser) << "the strip keeps one browser";
    EXPECT_EQ(browser->getNumberSelector()->currentText(), "All number of images");
    EXPECT_EQ(tileIdList(allMats).size(), 6);
    ASSERT_NO_FATAL_FAILURE(chooseNumber(*browser, QStringLiteral("Current number of images")));
    EXPECT_EQ(tileIdList(allMats).size(), 6) << "an empty side's current number is every number";
}

TEST_F(ShowAllMatsTest, ChoosingAMatReLaysTheSideAndHidesTheBrowser)
{
    ASSERT_NO_FATAL_FAILURE(openAlbumWith(standardMats()));
    ShowAllMats *browser = selectPageLayout(2);
    ASSERT_NE(browser, nullptr);

    // Nothing has been chosen yet, so "Select" may only warn: the browser stays open and side 2
    // keeps mat 7.
    test::clickButton(browser, QStringLiteral("Select"));
    const auto warnings = test::ScriptedUser::current().shownTitled(QStringLiteral("Choose Mat"));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings.front().message.text,
              "Please choose a mat by clicking on it, and then press the Select button.");
    EXPECT_TRUE(browser->isVisible());
    EXPECT_EQ(side(2)->getMatLayoutID(), test::AlbumFixture::matKey("7"));

    ASSERT_NO_FATAL_FAILURE(clickTile(browser->getMatDisplay().getAllMatsPanel(), test::AlbumFixture::matKey("8"), true));
    EXPECT_FALSE(browser->isVisible()) << "a double click applies at once";
    EXPECT_EQ(side(2)->getMatLayoutID(), test::AlbumFixture::matKey("8"));
    // The new layout is in the side's own file straight away, without the album being saved or
    // closed first.
    EXPECT_TRUE(fileBytes(strip().getAlbumPageFile(2)).contains(test::AlbumFixture::matKey("8").toUtf8()));
    EXPECT_EQ(album().getStripView()->cursor().shape(), Qt::ArrowCursor);

    ASSERT_EQ(selectPageLayout(3), browser);
    ASSERT_NO_FATAL_FAILURE(clickTile(browser->getMatDisplay().getAllMatsPanel(), test::AlbumFixture::matKey("10")));
    // Index 2 is mat 10, since the panel starts 7, 8, 10.
    EXPECT_EQ(browser->getMatDisplay().getAllMatsPanel()->getTiles().at(2)->getBackground(),
              SelectionLook::background());
    EXPECT_EQ(browser->getMatDisplay().getAllMatsPanel()->getTiles().at(2)->getToolTipText(), "10");
    // The choice outlives a refill that shows the mat no longer.
    ASSERT_NO_FATAL_FAILURE(chooseNumber(*browser, QStringLiteral("2 Images")));
    EXPECT_EQ(tileIds(browser->getMatDisplay().getAllMatsPanel()), keys({"8"}));
    test::clickButton(browser, QStringLiteral("Select"));
    EXPECT_FALSE(browser->isVisible());
    // Mat 10 is applied although the panel shows only mat 8 by now, so the choice is held apart
    // from the tiles on show.
    EXPECT_EQ(side(3)->getMatLayoutID(), test::AlbumFixture::matKey("10"));
}

// The second way into the browser, without the pop-up. It must be pointed at the side under the
// mouse, which the choice of mat 8 for side 3 proves.
TEST_F(ShowAllMatsTest, ADoubleClickOnTheMatBetweenOpeningsOpensTheBrowserForThatSide)
{
    ASSERT_NO_FATAL_FAILURE(openAlbumWith(standardMats()));
    AlbumStripView *view = album().getStripView();
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, view->pageRect(3).topLeft() + QPoint(1, 1));
    ShowAllMats *browser = ShowAllMats::getBrowser();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(test::waitUntil([browser] { return browser->isVisible(); }));
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
    ASSERT_NO_FATAL_FAILURE(clickTile(browser->getMatDisplay().getAllMatsPanel(), test::AlbumFixture::matKey("8"), true));
    EXPECT_EQ(side(3)->getMatLayoutID(), test::AlbumFixture::matKey("8"));
}

TEST_F(ShowAllMatsTest, EscapeCancelAndTheCloseBoxOnlyHideTheBrowser)
{
    ASSERT_NO_FATAL_FAILURE(openAlbumWith(standardMats()));
    struct Case
    {
        const char *name;
        std::function<void(ShowAllMats &)> leave;
    };
    // The last case repeats Escape after the close box, to show that a browser closed that way can
    // still be opened and left again.
    const Case cases[] = {
        {"Escape",
         [](ShowAllMats &b) {
             QTest::keyClick(&b, Qt::Key_Escape);
         }},
        {"Cancel",
         [](ShowAllMats &b) {
             test::clickButton(&b, QStringLiteral("Cancel"));
         }},
        {"the close box",
         [](ShowAllMats &b) {
             b.close();
         }},
        {"Escape again",
         [](ShowAllMats &b) {
             QTest::keyClick(&b, Qt::Key_Escape);
         }},
    };
    // A QPointer turns null when its object is destroyed, so it can tell a hidden browser from a
    // deleted one. Side 1 is used first so that the loop also starts with a repointing.
    QPointer<ShowAllMats> first = selectPageLayout(1);
    ASSERT_TRUE(first);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ShowAllMats *browser = selectPageLayout(2);
        ASSERT_EQ(browser, first.data());
        c.leave(*browser);
        EXPECT_TRUE(test::waitUntil([browser] { return !browser->isVisible(); }));
        // Gives events that are still queued after the hiding a chance to run before the pointer
        // and the side are checked.
        QCoreApplication::processEvents();
        EXPECT_TRUE(first) << "hidden, not disposed";
        EXPECT_EQ(side(2)->getMatLayoutID(), test::AlbumFixture::matKey("7"));
    }
}

TEST_F(ShowAllMatsTest, FavouritesShowInBothTabsAndEveryChangeRewritesTheFile)
{
    ASSERT_NO_FATAL_FAILURE(openAlbumWith(standardMats()));
    ShowAllMats *browser = selectPageLayout(2);
    ASSERT_NE(browser, nullptr);
    Panel *allMats = browser->getMatDisplay().getAllMatsPanel();
    Panel *favorites = browser->getMatDisplay().getFavoritesPanel();

    test::clickButton(browser, QStringLiteral("Add to Favorites"));
    EXPECT_EQ(test::ScriptedUser::current().shownTitled(QStringLiteral("Click and Highlight Mat")).size(),
              1u);
    // No favourites file is made by a press of the button without a chosen mat; the file first
    // appears with the first favourite.
    EXPECT_FALSE(QFileInfo::exists(favoritesFile()));

    // Mat 8 is added twice on purpose: the second time must neither add a line nor move mat 8
    // behind mat 9.
    for (const char *id : {"8", "9", "8"}) {
        ASSERT_NO_FATAL_FAILURE(clickTile(allMats, test::AlbumFixture::matKey(id)));
        test::clickButton(browser, QStringLiteral("Add to Favorites"));
    }
    EXPECT_EQ(fileBytes(favoritesFile()), (test::AlbumFixture::matKey("8") + "\n" + test::AlbumFixture::matKey("9") + "\n").toUtf8()) << "one entry each";
    EXPECT_EQ(strip().getMatFavorites(), (QStringList{test::AlbumFixture::matKey("8"), test::AlbumFixture::matKey("9")}));
    EXPECT_EQ(tileIds(favorites), keys({"8", "9"}));
    // The same mats carry the favourite mark under "All Mats" and not under "My Favorites", where
    // it would apply to each tile.
    for (const auto &tile : allMats->getTiles())
        EXPECT_EQ(tile->isFavorite(),
                  tile->getMatLayoutID() == test::AlbumFixture::matKey("8") || tile->getMatLayoutID() == test::AlbumFixture::matKey("9"));
    for (const auto &tile : favorites->getTiles())
        EXPECT_FALSE(tile->isFavorite()) << "no red frame under My Favorites";

    // A non-favourite selected under "All Mats", then removed under "My Favorites": nothing written.
    ASSERT_NO_FATAL_FAILURE(clickTile(allMats, test::AlbumFixture::matKey("7")));
    // With the file gone, any rewrite would bring it back, so its absence after the press proves
    // that nothing was written.
    ASSERT_TRUE(QFile::remove(favoritesFile()));
    ASSERT_NO_FATAL_FAILURE(clickTab(*browser, 1));
    EXPECT_EQ(browser->getFavoritesButton()->text(), "Remove From Favorites");
    test::clickButton(browser, QStringLiteral("Remove From Favorites"));
    EXPECT_FALSE(QFileInfo::exists(favoritesFile()));

    // Mat 8 is now chosen in the favourites panel itself. The rewritten file holds mat 9 alone
    // although the file had been deleted, so the list comes from memory and not from the disk.
    ASSERT_NO_FATAL_FAILURE(clickTile(favorites, test::AlbumFixture::matKey("8")));
    test::clickButton(browser, QStringLiteral("Remove From Favorites"));
    EXPECT_EQ(fileBytes(favoritesFile()), (test::AlbumFixture::matKey("9") + "\n").toUtf8());
    EXPECT_EQ(tileIds(favorites), keys({"9"}));
    ASSERT_NO_FATAL_FAILURE(clickTab(*browser, 0));
    EXPECT_EQ(browser->getFavoritesButton()->text(), "Add to Favorites");
}

TEST_F(ShowAllMatsTest, AFavouriteTileIsFramedInRedTwoPixelsWide)
{
    ASSERT_NO_FATAL_FAILURE(openAlbumWith(standardMats()));
    ShowAllMats *browser = selectPageLayout(2);
    ASSERT_NE(browser, nullptr);
    struct Case
    {
        const char *name;
        bool favorite;
        QColor frame;
    };
    for (const Case &c : {Case{"favourite", true, Qt::red}, Case{"plain", false, Qt::black}}) {
        SCOPED_TRACE(c.name);
        // The tile is built directly, outside any panel, so it can be painted into a picture of
        // its own size and its pixels read.
        AlbumMatSelect tile(*browser,
                            strip().getMatLayout(test::AlbumFixture::matKey("7")),
                            test::AlbumFixture::matKey("7"),
                            QSize(75, 75),
                            QSize(10, 10),
                            QSize(100, 100),
                            c.favorite);
        QImage picture(75, 75, QImage::Format_RGB32);
        // Green is none of the colours expected below, so a pixel the tile left unpainted fails
        // the comparison.
        picture.fill(Qt::green);
        QPainter painter(&picture);
        tile.paint(painter);
        painter.end();
        // Mat 7 has one opening at offset -3. With 10 units across 75 pixels, a unit is 7.5 pixels
        // and the opening's centre lies at 37.5 - 22.5 = 15. It reaches from 7.5 to 22.5, so the
        // tile's middle at 37 is mat.
        EXPECT_EQ(QColor(picture.pixel(15, 37)), QColor(Qt::white)) << "the opening";
        EXPECT_EQ(QColor(picture.pixel(37, 0)), c.frame);
        EXPECT_EQ(QColor(picture.pixel(37, 37)), QColor(Qt::black)) << "the mat";
    }
}

TEST_F(ShowAllMatsTest, APanelIsSizedByItsRowsOfTiles)
{
    ASSERT_NO_FATAL_FAILURE(openAlbumWith(standardMats()));
    ShowAllMats *browser = selectPageLayout(2);
    ASSERT_NE(browser, nullptr);
    struct Case
    {
        int single;
        int panoramas;
        int height;
    };
    // The heights follow 80 pixels a row plus 5: 85 is one row, 245 three, 325 four and 405 five.
    // A panel without tiles still keeps the height of one row, and the width stays 400 throughout.
    for (const Case &c :
         {Case{12, 0, 325}, Case{13, 1, 325}, Case{0, 0, 85}, Case{11, 3, 405}, Case{6, 1, 245}}) {
        SCOPED_TRACE(testing::Message() << c.single << " + " << c.panoramas);
        EXPECT_EQ(browser->panelSize(c.single, c.panoramas), QSize(400, c.height));
    }
    // Four single-page tiles and two panoramas of the catalogue: 1 + 1 + 1 rows.
    EXPECT_EQ(browser->getMatDisplay().getAllMatsPanel()->sizeHint(), QSize(400, 245));
}

TEST_F(ShowAllMatsTest, AnUnknownFavouriteAndAnOddNumberOfImagesChangeNoFile)
{
    const QString favs = AlbumFiling::getMatFavoritesFile(QStringLiteral("F"), kSize);
    // Written before the album is opened, so the program meets it as an existing file. 999 is no
    // mat of the catalogue, while mat 12 is one whose NumImages is not a number.
    test::AlbumFixture::write(favs, QByteArray("999\n") + test::AlbumFixture::matKey("12").toUtf8() + "\n");
    const test::QtThreadWarnings threadWarnings;
    // The count may already hold violations from earlier tests, so the end of the test compares
    // with this value and not with zero.
    const int violations = GuiThreadCheck::violationCount();
    ASSERT_NO_FATAL_FAILURE(openAlbumWith(standardMats()));
    ASSERT_EQ(favoritesFile(), favs);
    ShowAllMats *browser = selectPageLayout(2);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(tileIds(browser->getMatDisplay().getFavoritesPanel()), keys({"12"}));
    ASSERT_NO_FATAL_FAILURE(chooseNumber(*browser, QStringLiteral("1 Image")));
    EXPECT_EQ(tileIds(browser->getMatDisplay().getAllMatsPanel()), keys({"7", "13", "9"}))
        << "a NumImages of \"two\" is no number";
    // The unknown 999 gets no tile, yet its line stays in the file: opening the browser and
    // changing the number do not rewrite the favourites.
    EXPECT_EQ(fileBytes(favs), QByteArray("999\n") + test::AlbumFixture::matKey("12").toUtf8() + "\n");
    EXPECT_EQ(test::ScriptedUser::current().shownCount(), 0u);
    EXPECT_EQ(GuiThreadCheck::violationCount(), violations);
    EXPECT_EQ(threadWarnings.seen(), 0);
}

} // namespace
} // namespace orvella
