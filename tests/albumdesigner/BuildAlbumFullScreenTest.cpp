/*
 * Checks how album pages are sized and laid out at full screen, both inside the designer's page
 * panel and in a plain window of their own. The size rule is tested alone from a table of figures.
 * The other tests open an album of 12 by 8 inches with a chosen number of sides, show an entry
 * through the one BuildAlbumFullScreen of the album builder, and read the panels back as names and
 * sizes. openSides comes before the first showing, since the entries shown are taken from the open
 * album.
 */
#include "albumdesigner/BuildAlbumFullScreen.h"

#include "album/AlbumMatCover.h"
#include "album/AlbumMatPage.h"
#include "album/BuildAlbum.h"
#include "album/FullScreenClone.h"
#include "albumdesigner/AlbumFullScreen.h"
#include "albumdesigner/AlbumMatCloneView.h"
#include "albumdesigner/AlbumStripView.h"
#include "albumdesigner/FullScreenAlbumDesigner.h"

#include "albumbuilder/AlbumMainFixture.h"
#include "support/EventWait.h"
#include "base/settings/DataHome.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// The page keeps the album's proportions and is held by whichever side of the area runs out first.
// One side fills at most the height less 50, and two sides get half the width less 10 each, with
// the full height.
TEST(BuildAlbumFullScreenPageSizeTest, ThePageFitsTheAreaByItsWiderSide)
{
    struct Case
    {
        const char *name;
        QSize album;
        QSize area;
        bool bothSides;
        // An empty pair of braces is a default QSize, which is -1 by -1, so a result of 0 by 0
        // would not match.
        QSize page;
    };
    // In the first case 600 - 50 gives a height of 550, and 550 * 12 / 8 a width of 825. For two
    // sides 1000 / 2 - 10 gives 490, and 490 * 8 / 12 = 326.67 is cut to 326. The upright pair is
    // held by its height instead: 600 high and 600 * 8 / 12 = 400 wide.
    const Case cases[] = {
        {"one side of a 12 x 8 album fills the height less 50", {12, 8}, {1000, 600}, false, {825, 550}},
        {"two sides: half the width less 10, then wider than the area",
         {12, 8},
         {1000, 600},
         true,
         {490, 326}},
        {"a square album in a wide area", {10, 10}, {1000, 600}, false, {550, 550}},
        {"a square album, two sides", {10, 10}, {1000, 600}, true, {490, 490}},
        {"an album wider than a tall area takes the width", {12, 8}, {300, 1000}, false, {300, 200}},
        {"an upright album", {8, 12}, {1000, 600}, true, {400, 600}},
        {"as wide as the area: the height rule", {3, 2}, {1200, 800}, false, {1125, 750}},
        {"no room left under the 50", {12, 8}, {200, 50}, false, {}},
        {"no room across for two", {12, 8}, {20, 600}, true, {}},
        {"an album without a size", {0, 8}, {1000, 600}, false, {}},
        {"an empty area", {12, 8}, {0, 0}, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildAlbumFullScreen::getPageSize(c.album, c.area, c.bothSides), c.page);
    }
}

// The album builder in the main window with a 12 x 8 inch album of the fixture's company open.
class BuildAlbumFullScreenTest : public test::AlbumMainFixture
{
protected:
    void SetUp() override
    {
        AlbumMainFixture::SetUp();
        test::AlbumCatalogueBuilder::Company company = test::AlbumFixture::albumCompany();
        test::AlbumFixture::albumSize(company).width = QStringLiteral("12");
        test::AlbumFixture::albumSize(company).height = QStringLiteral("8");
        test::AlbumCatalogueBuilder(DataHome::getAlbumCompaniesProgramDirectory()).write(company);
        // The reset follows the write, so that mats read from the earlier catalogue do not keep
        // the old album size.
        AlbumCompany::getInstance().resetAllMats();
    }
    void TearDown() override
    {
        // The designer was built on the main window and the album builder, so it goes before the
        // base class takes those down. The pointer is null in tests that open no designer, and
        // deleting null does nothing.
        delete m_designer.data();
        // Plain windows have no owner in the fixture and are found by their title. topLevelWidgets
        // returns a list of its own, so deleting a window does not disturb the loop.
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->windowTitle() == QStringLiteral("Album Full Screen"))
                delete window;
        AlbumMainFixture::TearDown();
    }

    // The album with that many sides after the cover, mat 7 each.
    void openSides(int sides)
    {
        std::vector<std::pair<QString, AlbumPageFile::Content>> pages;
        for (int side = 1; side <= sides; ++side)
            pages.push_back({QStringLiteral("%1.ap").arg(side),
                             {QStringLiteral("m%1").arg(side), QStringLiteral("C1_M2_S3_7"), {}, {}}});
        ASSERT_NO_FATAL_FAILURE(
            openAlbum(writeAlbum(record(QStringLiteral("1700000000001"), "Wedding"), pages)));
        // The cover is entry 0, so four sides make a list of five, and a side's number is also its
        // index.
        ASSERT_EQ(album().getBuildAlbum()->getMatList().size(), sides + 1);
    }
    std::shared_ptr<AlbumMat> entry(int index) const { return album().getBuildAlbum()->getAlbumPage(index); }
    BuildAlbumFullScreen &pages() const { return album().getFullScreenPages(); }

    // What the view shows, in panel order: "cover", or the index of the side a clone mirrors.
    QStringList shown() const
    {
        QStringList names;
        // With no view the list is empty, so a test's comparison fails with a readable message
        // instead of a crash.
        if (!pages().getView())
            return names;
        for (const AlbumMatCloneView *view : pages().getView()->getMats()) {
            if (!view->getClone()) {
                // A panel without a clone should be the cover. The question mark keeps anything
                // else from passing as one.
                names << (dynamic_cast<const AlbumMatCover *>(&view->getMat()) ? "cover" : "?");
                continue;
            }
            // A clone is a different object from the side it mirrors, so the position is looked up
            // through the parent side.
            const int index = album().getBuildAlbum()->getPagePosition(&view->getClone()->getParentSide());
            names << QString::number(index);
        }
        return names;
    }
    // Needs a view to be open; shown copes without one.
    QList<QSize> shownSizes() const
    {
        QList<QSize> sizes;
        for (const AlbumMatCloneView *view : pages().getView()->getMats())
            sizes << view->size();
        return sizes;
    }

    // A designer whose page area is 1000 x 600, the album builder in designer mode and the view
    // set up in its page panel.
    void openDesigner()
    {
        m_designer = new FullScreenAlbumDesigner(&window(), album());
        // The allowance is added so that the page area itself is exactly 1000 x 600, the area the
        // expected sizes are worked out for.
        m_designer->resize(QSize(1000, 600) + m_designer->getPageAreaAllowance());
        m_designer->show();
        // The mode is switched on before the setup, which then places the view in the designer's
        // panel and not in a plain window.
        album().setInFullScreenAlbumDesigner(true);
        pages().newAlbumFullScreenSetup(true);
        ASSERT_NE(pages().getView(), nullptr);
        // A window system may give a window another size than it asked for. The page sizes
        // expected later would then be wrong, so the test stops here.
        ASSERT_EQ(m_designer->size(), QSize(1000, 600) + m_designer->getPageAreaAllowance());
    }

    // The plain window, once it shows.
    static QWidget *plainWindow()
    {
        // A window that is hidden but not yet deleted is passed over, so a closed one is not taken
        // for the current one.
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->windowTitle() == QStringLiteral("Album Full Screen") && window->isVisible())
                return window;
        return nullptr;
    }
    QPoint onSide(int index) const { return album().getStripView()->pageRect(index).center(); }

    QPointer<FullScreenAlbumDesigner> m_designer;
};

TEST_F(BuildAlbumFullScreenTest, TheDesignerShowsASideOrItsSpreadSizedToThePageArea)
{
    ASSERT_NO_FATAL_FAILURE(openSides(4));
    ASSERT_NO_FATAL_FAILURE(openDesigner());
    struct Case
    {
        const char *name;
        int index;
        bool bothSides;
        QStringList shown;
        QList<QSize> sizes;
    };
    // Spreads pair the cover with side 1, then 2 with 3. An even index opens a spread and an odd
    // one closes it, so asking for 2 or 3 gives the same two panels. Side 4 has no partner and
    // gets the size for one side, 825 x 550, although both sides were asked for.
    const Case cases[] = {
        {"one side", 2, false, {"2"}, {{825, 550}}},
        {"the first side beside the cover", 1, true, {"cover", "1"}, {{490, 326}, {490, 326}}},
        {"a left side and its right side", 2, true, {"2", "3"}, {{490, 326}, {490, 326}}},
        {"a right side after its left side", 3, true, {"2", "3"}, {{490, 326}, {490, 326}}},
        {"the last side of an odd album alone", 4, true, {"4"}, {{825, 550}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pages().showMatFullScreen(*entry(c.index), c.bothSides);
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(shownSizes(), c.sizes);
        for (const AlbumMatCloneView *view : pages().getView()->getMats()) {
            // The cover is shown without a clone, so entry 0 itself is the key to look up.
            const AlbumMat &shownSide = view->getClone() ? view->getClone()->getParentSide() : *entry(0);
            EXPECT_EQ(pages().getFullScreenClone(shownSide).get(), &view->getMat())
                << "the map has the shown clone";
        }
    }
    pages().showMatFullScreen(*entry(1), true);
    const AlbumMatCloneView *cover = pages().getView()->getMats().front();
    // The title's size is a third of the panel's width in whole numbers: 490 / 3 = 163.
    EXPECT_EQ(static_cast<const AlbumMatCover &>(cover->getMat()).getFontSize(), 490 / 3);
    EXPECT_EQ(static_cast<const AlbumMatCover &>(cover->getMat()).getTitle(), QStringLiteral("Cover"));
    EXPECT_EQ(pages().getView()->parentWidget(), m_designer->getFullScreenContainer());
    EXPECT_EQ(pages().getView()->getWatchedWindow(), m_designer.data());

    // The call takes no arguments, so the entry and the choice of both sides must be remembered
    // from the last showing.
    pages().rebuildMatFullScreen();
    EXPECT_EQ(shown(), QStringList({"cover", "1"})) << "the rebuild shows the last spread again";
}

TEST_F(BuildAlbumFullScreenTest, ClosingTheAlbumEmptiesTheDesignersViewAndOpeningOneShowsItsFirstSpread)
{
    ASSERT_NO_FATAL_FAILURE(openSides(2));
    ASSERT_NO_FATAL_FAILURE(openDesigner());
    // With two sides in the album, side 2 opens a spread that has no right side and stands alone.
    pages().showMatFullScreen(*entry(2), true);
    ASSERT_EQ(shown(), QStringList({"2"}));

    album().closeAlbumFile();
    EXPECT_EQ(pages().getView(), nullptr);
    // The view pointer is cleared at once, but the widget may leave the panel only when the event
    // loop runs, hence the wait.
    EXPECT_TRUE(test::waitUntil([this] {
        return m_designer->getFullScreenContainer()->findChildren<AlbumFullScreen *>().isEmpty();
    }));

    // Designer mode is still on, so opening an album shows a spread without a call from the test.
    ASSERT_NO_FATAL_FAILURE(openSides(3));
    EXPECT_EQ(shown(), QStringList({"cover", "1"})) << "opened in the designer: the first spread";
    EXPECT_EQ(pages().getView()->parentWidget(), m_designer->getFullScreenContainer());
}

TEST_F(BuildAlbumFullScreenTest, ShiftAndClickOpensTheSpreadInAMaximisedAlbumFullScreenWindow)
{
    ASSERT_NO_FATAL_FAILURE(openSides(3));
    ASSERT_NO_FATAL_FAILURE(showColumn());
    QTest::mouseClick(album().getStripView(), Qt::LeftButton, Qt::ShiftModifier, onSide(3));

    QWidget *window = plainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(window->normalGeometry().size(), QSize(600, 600)) << "made at 600 x 600, then maximised";
    // QIcon has no equality operator. Copies of one icon share a cache key, so equal keys mean the
    // same icon. The fixture's window() needs this-> because the local variable hides it.
    EXPECT_EQ(window->windowIcon().cacheKey(), this->window().windowIcon().cacheKey());
    EXPECT_EQ(shown(), QStringList({"2", "3"}));
    EXPECT_EQ(pages().getFullScreenMapSize(), 2);
    EXPECT_EQ(pages().getView()->getWatchedWindow(), window);
    const QSize area = window->size() - QSize(10, 50);
    const QSize page = shownSizes().front();
    // The maximised size depends on the screen, so either rule may decide the page size. The page
    // must fill half the width less 10 or the full height.
    EXPECT_TRUE(page.width() == area.width() / 2 - 10 || page.height() == area.height())
        << page.width() << "x" << page.height() << " in " << area.width() << "x" << area.height();
    EXPECT_EQ(album().getStripView()->cursor().shape(), Qt::ArrowCursor);

    // A second view replaces the first window.
    QTest::mouseClick(album().getStripView(), Qt::LeftButton, Qt::ShiftModifier, onSide(1));
    // The old pointer is only compared by address here and not followed, because its window may
    // already be gone.
    ASSERT_TRUE(test::waitUntil([window] { return plainWindow() != window; }));
    EXPECT_EQ(shown(), QStringList({"cover", "1"}));
    EXPECT_EQ(pages().getView()->getWatchedWindow(), plainWindow());
}

TEST_F(BuildAlbumFullScreenTest, EscapeOrTheCloseBoxClosesThePlainWindowAndEmptiesTheMap)
{
    ASSERT_NO_FATAL_FAILURE(openSides(2));
    ASSERT_NO_FATAL_FAILURE(showColumn());
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "close box");
        pages().showMatFullScreenNonDesigner(*entry(1), true);
        // A QPointer turns null when the window is deleted, which is how the deletion is seen
        // below.
        QPointer<QWidget> window = plainWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(pages().getFullScreenMapSize(), 2);
        if (escape) {
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            QTest::keyClick(window, Qt::Key_Escape);
        } else {
            window->close();
        }
        EXPECT_TRUE(window->isHidden());
        // The window deletes itself once the test's own event loop level is back.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(window.isNull());
        EXPECT_EQ(pages().getFullScreenMapSize(), 0);
        EXPECT_EQ(pages().getView(), nullptr);
        EXPECT_EQ(pages().getContainer(), nullptr);
    }
    // A later close of the album reaches no view that went with its window.
    album().closeAlbumFile();
}

TEST_F(BuildAlbumFullScreenTest, ASideAloneInThePlainWindowFitsTheWindowLessItsMargins)
{
    ASSERT_NO_FATAL_FAILURE(openSides(3));
    // Side 3 exists, so side 2 is alone here only because one side was asked for.
    pages().showMatFullScreenNonDesigner(*entry(2), false);
    EXPECT_EQ(shown(), QStringList({"2"}));
    ASSERT_NE(plainWindow(), nullptr);
    const QSize area = plainWindow()->size() - QSize(10, 50);
    // The screen's size is not known beforehand, so the expected size comes from getPageSize,
    // whose figures the table test checks.
    EXPECT_EQ(shownSizes().front(), BuildAlbumFullScreen::getPageSize({12, 8}, area, false));
}

} // namespace
} // namespace orvella
