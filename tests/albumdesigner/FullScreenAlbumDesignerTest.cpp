// The full-screen album designer reached from the album builder's View menu: its size, title and
// areas, the album builder's frame in its album column and back home on closing (also while the
// edit pane shows), hiding the album builder, the edit pane's turn and the slide show command.

#include "albumdesigner/FullScreenAlbumDesigner.h"

#include "album/AlbumMatPage.h"
#include "album/BuildAlbum.h"
#include "album/FullScreenClone.h"
#include "albumdesigner/AlbumLightTablePanel.h"
#include "albumdesigner/AlbumMatCloneView.h"
#include "albumdesigner/AlbumStripView.h"
#include "albumdesigner/EditAlbumImage.h"
#include "base/WaitClock.h"
#include "designer/ImageDisplay.h"
#include "editor/CropSetCropper.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "lighttable/ImageDragAutoScrollPane.h"
#include "lighttable/SlideShow.h"
#include "lighttable/SlideShowState.h"

#include "albumbuilder/AlbumMainFixture.h"
#include "shell/ImageMainState.h"
#include "support/EventWait.h"
#include "support/UiDriver.h"

#include <QApplication>
#include <QFrame>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// Runs each test on a pretended screen of 1920 by 1200, which gives the designer its largest
// window, 1024 by 768, whatever display the tests run on. The kit, album() and frame() come from
// AlbumMainFixture; the helpers here only open the designer through the menu and check the state
// after it has closed.
class FullScreenAlbumDesignerTest : public test::AlbumMainFixture
{
protected:
    void SetUp() override
    {
        test::AlbumMainFixture::SetUp();
        // The size must be set before a designer opens, because the window's size follows from it.
        // A test that wants another screen overrides it before calling openDesigner().
        FullScreenAlbumDesigner::setScreenSizeForTests(QSize(1920, 1200));
    }
    void TearDown() override
    {
        // The album builder is reached only while a main window exists, so a test whose set-up
        // stopped early can still be torn down. The designer goes before the base fixture takes
        // down what it is built around.
        if (ImageMainState::window())
            album().killFullScreenDesigner();
        // The override is static and would outlive this test, so it is cleared for whatever runs
        // next in the same process.
        FullScreenAlbumDesigner::setScreenSizeForTests(std::nullopt);
        test::AlbumMainFixture::TearDown();
    }

    // View > "Full Screen Designer" in the album builder's column, as a person opens it.
    FullScreenAlbumDesigner *openDesigner()
    {
        // Going through the real menu item means that openDesigner() also needs the frame to be
        // home with its menu bar. A second call while the designer holds the frame would not find
        // the item there.
        chooseFrameItem({QStringLiteral("View"), QStringLiteral("Full Screen Designer")});
        FullScreenAlbumDesigner *designer = album().getFullScreenAlbumDesigner();
        // Failure is reported as null instead of by an assertion, since a function that returns a
        // value cannot use ASSERT macros. Callers therefore check the pointer before using it.
        if (!designer || !test::waitUntil([designer] { return designer->isVisible(); }))
            return nullptr;
        // Events still queued after the window shows are worked off here, so that callers read
        // settled sizes and positions.
        QCoreApplication::processEvents();
        return designer;
    }

    // The frame is home: in its internal frame with a complete menu bar whose Full Screen
    // Designer item is live, and the main window shows the album column again.
    void expectFrameHome()
    {
        // Callers wrap this method in ASSERT_NO_FATAL_FAILURE, because the ASSERT lines below end
        // only this method and not the test that called it.
        EXPECT_FALSE(album().isInFullScreenAlbumDesigner());
        EXPECT_EQ(album().getInternalFrame()->widget(), frame());
        ASSERT_NE(album().getMenuBar(), nullptr);
        // The same menu bar must be both what the album builder knows and what the frame shows;
        // either one alone would leave the menus dead or invisible.
        EXPECT_EQ(frame()->menuWidget(), album().getMenuBar());
        const QAction *item = frameItem({QStringLiteral("View"), QStringLiteral("Full Screen Designer")});
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isEnabled());
        QWidget *column = album().getColumnPanel();
        // The column gets its width back some time after the close, so this polls instead of
        // reading once. The lambda holds the widget itself, and the width is printed when the wait
        // runs out.
        EXPECT_TRUE(test::waitUntil([column] { return column->width() == 252 && column->isVisible(); }))
            << column->width();
        // While the designer is open, dialogs belong to it; a parent left pointing there would put
        // later dialogs over a hidden window.
        EXPECT_EQ(album().getDialogParent(), &window());
    }

    // Index 0 is the cover, so side(1) is the first side after it. The index must be within the
    // mat list, and the result is null for a page that is not an AlbumMatPage, which callers must
    // not dereference.
    std::shared_ptr<AlbumMatPage> side(int at) const
    {
        return std::dynamic_pointer_cast<AlbumMatPage>(album().getBuildAlbum()->getMatList().at(at));
    }
};

// Width and height are worked out separately, each as 95 percent cut down to a whole pixel and
// then capped. This needs no window, so it is a plain TEST without the fixture.
TEST(FullScreenAlbumDesignerSizeTest, TakesNinetyFivePercentOfTheScreenUpTo1024By768)
{
    struct Case
    {
        QSize screen;
        QSize window;
    };
    // For 1024 by 768, 95 percent is 972.8 by 729.6, which gives 972 by 729. For 1280 by 700 the
    // width of 1216 is capped at 1024 while the height stays 665; for 1000 by 2000 it is the other
    // way round, 950 wide and 1900 capped at 768.
    const Case cases[] = {
        {{1920, 1200}, {1024, 768}},
        {{1024, 768}, {972, 729}},
        {{800, 600}, {760, 570}},
        {{1280, 700}, {1024, 665}},
        {{1000, 2000}, {950, 768}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.width() << " x " << c.screen.height());
        EXPECT_EQ(FullScreenAlbumDesigner::windowSizeFor(c.screen), c.window);
    }
}

TEST_F(FullScreenAlbumDesignerTest, OpensFromTheViewMenuAroundTheAlbumBuildersFrame)
{
    ASSERT_NO_FATAL_FAILURE(showColumn());
    ASSERT_NO_FATAL_FAILURE(
        openAlbum(writeThreeSides(record(QStringLiteral("1700000000901"), "Summer Wedding"))));
    FullScreenAlbumDesigner *designer = openDesigner();
    ASSERT_NE(designer, nullptr);

    // The static accessor and the album builder must name the same window, as code may reach the
    // designer by either way.
    EXPECT_EQ(FullScreenAlbumDesigner::getInstance(), designer);
    EXPECT_EQ(designer->windowTitle(), QStringLiteral("Album Designer: Summer Wedding"));
    // The album's name moves to the designer's title while it is open, and the album builder's own
    // title is the bare one. After closing, the name is back in it.
    EXPECT_EQ(album().getTitle(), QStringLiteral("Album Builder"));
    EXPECT_EQ(designer->size(), QSize(1024, 768));
    EXPECT_TRUE(album().isInFullScreenAlbumDesigner());
    EXPECT_EQ(album().getDialogParent(), designer);

    // The frame and its strip live in the album column, without a menu bar of their own; the
    // designer carries the album builder's menus without the item that opened it.
    EXPECT_EQ(frame()->parentWidget(), designer->getAlbumColumn());
    EXPECT_TRUE(frame()->isVisible());
    // The frame has given up its menu bar, and the album builder no longer holds one either; the
    // designer's own bar takes over until the frame goes home.
    EXPECT_EQ(frame()->menuWidget(), nullptr);
    EXPECT_EQ(album().getMenuBar(), nullptr);
    // The internal frame stays in the main window but is empty, since a widget can have only one
    // parent at a time.
    EXPECT_EQ(album().getInternalFrame()->widget(), nullptr);
    EXPECT_TRUE(designer->isAncestorOf(album().getStripView()));
    const QMenuBar *bar = designer->menuBar();
    EXPECT_NE(test::findMenuAction(bar, {QStringLiteral("View"), QStringLiteral("Album Summary")}), nullptr);
    EXPECT_EQ(test::findMenuAction(bar, {QStringLiteral("View"), QStringLiteral("Full Screen Designer")}),
              nullptr);
    // The main window's column shrinks some time after the designer shows, hence the wait for
    // width 0.
    EXPECT_TRUE(test::waitUntil([this] { return album().getColumnPanel()->width() == 0; }))
        << "the main window's album column is hidden";

    // The grid: the album column 252 wide from the page row down, the light table 190 high below
    // the page panel, 10-pixel margins.
    EXPECT_EQ(designer->getLightTableArea()->height(), 190);
    const QImage area = designer->getLightTableArea()->grab().toImage();
    const QColor black(Qt::black);
    // Two opposite corners and the middle of the top edge are sampled, enough to catch a border
    // missing on a side.
    for (const QPoint &edge :
         {QPoint(0, 0), QPoint(area.width() - 1, area.height() - 1), QPoint(area.width() / 2, 0)})
        EXPECT_EQ(area.pixelColor(edge), black) << edge.x() << ", " << edge.y();
    EXPECT_NE(area.pixelColor(2, 2), black) << "a line one pixel wide";
    EXPECT_TRUE(designer->getLightTableArea()->isAncestorOf(designer->getLightTablePanel()));
    EXPECT_EQ(designer->getAlbumColumn()->geometry().x(), 10);
    EXPECT_EQ(designer->getAlbumColumn()->width(), 252);
    const QRect page = designer->getFullScreenContainer()->geometry();
    // The page panel starts at 272: the 10-pixel margin, the 252 of the album column and a gap of
    // 10.
    EXPECT_EQ(page.x(), 272);
    EXPECT_EQ(page.y(), 10);
    // QRect::right() is the last pixel inside the rectangle, x + width - 1. A margin of 10 pixels
    // therefore ends the panel at the central widget's width less 11, not less 10.
    EXPECT_EQ(page.right(), designer->centralWidget()->width() - 11);
    // The same inclusive edge counts here: bottom() + 1 is the first free row, and 10 rows of gap
    // follow it, which makes 11.
    EXPECT_EQ(designer->getLightTableArea()->geometry().top(), page.bottom() + 11);
    EXPECT_EQ(designer->getAlbumColumn()->geometry().bottom(),
              designer->getLightTableArea()->geometry().bottom());
    // The allowance is what the window needs around the page area. Across it is 10 + 252 + 10 + 10
    // = 282, and down it is 10 + 10 + 190 + 10 = 220.
    EXPECT_EQ(designer->getPageAreaAllowance(), QSize(282, 220));
}

// The designer is opened and closed once for each case, so the title must be made anew from the
// album that is open at that moment.
TEST_F(FullScreenAlbumDesignerTest, TitlesTheDesignerByTheOpenAlbum)
{
    struct Case
    {
        const char *name; // null: no album
        const char *title;
    };
    // The case without an album has to come first, because an album opened by a later case stays
    // open. The last name has 42 characters and is cut to its first 38 plus two dots, 40 in all.
    const Case cases[] = {
        {nullptr, "Album Designer"},
        {"Lake", "Album Designer: Lake"},
        {"A Very Long Album Name That Goes On And On",
         "Album Designer: A Very Long Album Name That Goes On An.."},
    };
    ASSERT_NO_FATAL_FAILURE(showColumn());
    int at = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        if (c.name) {
            // The counter is padded to two digits, so the records get the ids 1700000000901 and
            // 1700000000902. The case without a name does not advance it.
            ASSERT_NO_FATAL_FAILURE(openAlbum(writeThreeSides(
                record(QStringLiteral("17000000009%1").arg(++at, 2, 10, QLatin1Char('0')), c.name))));
        }
        FullScreenAlbumDesigner *designer = openDesigner();
        ASSERT_NE(designer, nullptr);
        EXPECT_EQ(designer->windowTitle(), QString::fromUtf8(c.title));
        designer->close();
        // The next round opens the designer from the frame's own menu, so the frame must be home
        // before the loop goes on.
        ASSERT_NO_FATAL_FAILURE(expectFrameHome());
    }
}

TEST_F(FullScreenAlbumDesignerTest, ASmallerScreenGivesASmallerWindow)
{
    // This replaces the size given in SetUp and comes before the designer opens; TearDown clears
    // it.
    FullScreenAlbumDesigner::setScreenSizeForTests(QSize(1024, 768));
    ASSERT_NO_FATAL_FAILURE(showColumn());
    FullScreenAlbumDesigner *designer = openDesigner();
    ASSERT_NE(designer, nullptr);
    EXPECT_EQ(designer->size(), QSize(972, 729));
    // Only the page area gives way on a smaller screen; the light table keeps the height it has in
    // the full 1024 by 768 window.
    EXPECT_EQ(designer->getLightTableArea()->height(), 190);
}

TEST_F(FullScreenAlbumDesignerTest, ClosingGivesTheFrameBackAlsoWhileEditing)
{
    ASSERT_NO_FATAL_FAILURE(showColumn());
    ASSERT_NO_FATAL_FAILURE(openAlbum(writeThreeSides(record(QStringLiteral("1700000000921"), "Closing"))));
    // The second round opens the designer again after a first close, so it also proves that a
    // closed designer can be reopened for the same album.
    for (const bool editing : {false, true}) {
        SCOPED_TRACE(editing ? "editing" : "page view");
        FullScreenAlbumDesigner *designer = openDesigner();
        ASSERT_NE(designer, nullptr);
        if (editing) {
            const std::shared_ptr<ImageData> a = kit->images.front();
            album().showEditImage(*side(1), a->getCropSets().first(), a);
            ASSERT_TRUE(designer->isEditing());
            // While editing, the album column is not in the central widget. The close below must
            // fetch the frame from a panel that is out of view.
            ASSERT_EQ(designer->centralWidget(), &designer->getEditPane());
        }
        // The close box.
        designer->close();
        // The pointer is still used after close(), so closing hides the designer and does not
        // delete it. Hiding the album builder, in the next test, does destroy it.
        EXPECT_FALSE(designer->isVisible());
        ASSERT_NO_FATAL_FAILURE(expectFrameHome());
        EXPECT_EQ(album().getTitle(), QStringLiteral("Album Builder: Closing"));
        EXPECT_TRUE(album().getInternalFrame()->isAncestorOf(album().getStripView()));
        EXPECT_TRUE(album().getStripView()->isVisible());
    }
}

TEST_F(FullScreenAlbumDesignerTest, HidingTheAlbumBuilderClosesTheDesigner)
{
    ASSERT_NO_FATAL_FAILURE(showColumn());
    ASSERT_NO_FATAL_FAILURE(openAlbum(writeThreeSides(record(QStringLiteral("1700000000931"), "Hidden"))));
    // A QPointer turns null when its object is deleted, which lets the test ask about the designer
    // after it is gone; a plain pointer would dangle.
    const QPointer<FullScreenAlbumDesigner> designer = openDesigner();
    ASSERT_NE(designer, nullptr);

    // This is the main window's View menu, not the album builder's, whose menus are in the
    // designer at this time.
    test::chooseMenuItem(&window(), {QStringLiteral("View"), QStringLiteral("Album Builder")});

    // No wait is used: the designer must be gone by the time the menu command returns, with the
    // frame already back in its internal frame.
    EXPECT_TRUE(designer.isNull());
    EXPECT_EQ(album().getFullScreenAlbumDesigner(), nullptr);
    EXPECT_FALSE(album().isInFullScreenAlbumDesigner());
    EXPECT_EQ(album().getInternalFrame()->widget(), frame());
    // The frame must have its menu bar again although it is hidden, or showing the column later
    // would bring up an album builder without menus.
    EXPECT_NE(frame()->menuWidget(), nullptr);
    EXPECT_TRUE(test::waitUntil([this] { return album().getColumnPanel()->width() == 0; }));

    // Shown again, the album builder opens a new designer.
    ASSERT_NO_FATAL_FAILURE(showColumn());
    FullScreenAlbumDesigner *again = openDesigner();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(frame()->parentWidget(), again->getAlbumColumn());
}

TEST_F(FullScreenAlbumDesignerTest, TheEditPaneTakesTheWindowOnceAndGivesItBack)
{
    // Twelve sides: the strip scrolls in the album column.
    std::vector<std::pair<QString, AlbumPageFile::Content>> pages;
    // The pages are the files 1.ap to 12.ap with the mat ids m1 to m12. They have a layout but no
    // images, as only their height in the strip matters.
    for (int i = 1; i <= 12; ++i)
        pages.push_back({QStringLiteral("%1.ap").arg(i),
                         {QStringLiteral("m%1").arg(i), QStringLiteral("C1_M2_S3_7"), {}, {}}});
    ASSERT_NO_FATAL_FAILURE(showColumn());
    ASSERT_NO_FATAL_FAILURE(openAlbum(writeAlbum(record(QStringLiteral("1700000000941"), "Twelve"), pages)));
    FullScreenAlbumDesigner *designer = openDesigner();
    ASSERT_NE(designer, nullptr);
    QWidget *mainPanel = designer->centralWidget();
    QScrollBar *scroll = album().getScrollPane()->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0) << "the strip must scroll for this test";
    // The middle is chosen so that the restored position cannot be mistaken for either end of the
    // scroll bar, where a strip could land by being reset.
    scroll->setValue(scroll->maximum() / 2);
    const int stored = scroll->value();

    const std::shared_ptr<ImageData> a = kit->images.front();
    album().showEditImage(*side(1), a->getCropSets().first(), a);
    EXPECT_TRUE(designer->isEditing());
    EXPECT_EQ(designer->centralWidget(), &designer->getEditPane());
    EXPECT_FALSE(mainPanel->isVisible());

    // A second double click while the pane shows is ignored: the scroll position stored by the
    // first is the one the strip goes back to.
    scroll->setValue(scroll->maximum());
    album().showEditImage(*side(2), a->getCropSets().first(), a);
    EXPECT_EQ(designer->centralWidget(), &designer->getEditPane());

    designer->showFullScreenAlbumDesigner();
    EXPECT_FALSE(designer->isEditing());
    // The very same panel must come back. Setting another central widget in a QMainWindow deletes
    // the old one unless it was taken out first, so this also shows that the panel survived the
    // swap.
    EXPECT_EQ(designer->centralWidget(), mainPanel);
    EXPECT_TRUE(mainPanel->isVisible());
    EXPECT_EQ(scroll->value(), stored);
    EXPECT_EQ(frame()->parentWidget(), designer->getAlbumColumn());
}

TEST_F(FullScreenAlbumDesignerTest, RestoredFromAnIconItShowsThePagesWithTheAlbumBuilder)
{
    ASSERT_NO_FATAL_FAILURE(showColumn());
    ASSERT_NO_FATAL_FAILURE(openAlbum(writeThreeSides(record(QStringLiteral("1700000000951"), "Icon"))));
    FullScreenAlbumDesigner *designer = openDesigner();
    ASSERT_NE(designer, nullptr);
    QWidget *mainPanel = designer->centralWidget();
    const std::shared_ptr<ImageData> a = kit->images.front();
    album().showEditImage(*side(1), a->getCropSets().first(), a);
    // The old column is kept only to compare its address. Restoring the window builds a new
    // column, so this pointer must not be dereferenced afterwards.
    QWidget *oldColumn = designer->getAlbumColumn();

    designer->setWindowState(Qt::WindowMinimized);
    // Leaving the minimized state is what triggers the return to the pages. It ends the editing as
    // showFullScreenAlbumDesigner() does, but puts the frame into a fresh column.
    designer->setWindowState(Qt::WindowNoState);

    EXPECT_EQ(designer->centralWidget(), mainPanel);
    EXPECT_FALSE(designer->isEditing());
    EXPECT_NE(designer->getAlbumColumn(), oldColumn);
    EXPECT_EQ(frame()->parentWidget(), designer->getAlbumColumn());
    EXPECT_TRUE(album().isInFullScreenAlbumDesigner());
    // Moving the frame from the old column to the new one must not give it a menu bar of its own,
    // as the designer still carries the menus.
    EXPECT_EQ(frame()->menuWidget(), nullptr);
}

TEST_F(FullScreenAlbumDesignerTest, ViewSlideShowShowsTheLastAccessedGroup)
{
    const auto clock = std::make_shared<WaitClock>(WaitClock::Kind::Manual);
    // Shows started after this use the given clock. It is static state, so it is set before the
    // command and taken back at the end of the test.
    SlideShow::setClockForShows(clock);
    ASSERT_NO_FATAL_FAILURE(showColumn());
    FullScreenAlbumDesigner *designer = openDesigner();
    ASSERT_NE(designer, nullptr);

    // A command the designer does not know comes first, to show that it does not disturb the real
    // one after it.
    designer->actionPerformed(QStringLiteral("somethingelse"));
    designer->actionPerformed(QStringLiteral("viewslideshow"));

    QPointer<SlideShow> show;
    // The command hands back no window, so the show is looked for among the application's
    // top-level widgets until a visible one turns up.
    ASSERT_TRUE(test::waitUntil([&show] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *found = dynamic_cast<SlideShow *>(widget); found && found->isVisible())
                show = found;
        return !show.isNull();
    }));
    EXPECT_EQ(show->getState()->images.size(), kit->images.size());
    show->stopSlideShow();
    // Stopping ends in the show's deletion, which the QPointer reports by turning null; the clock
    // is taken back only after that.
    EXPECT_TRUE(test::waitUntil([&show] { return show.isNull(); }));
    SlideShow::setClockForShows(nullptr);
}

// The whole road of a placed image: the designer's first spread shows the side's clone; a double
// click on its filled opening gives the window to the edit pane, and "<< Return To Designer" stores
// the crop, saves the side's page and shows the pages again, the clone fitted to the new crop.
TEST_F(FullScreenAlbumDesignerTest, ADoubleClickOnAPlacedImageEditsItAndReturnRefitsTheClone)
{
    ASSERT_NO_FATAL_FAILURE(showColumn());
    ASSERT_NO_FATAL_FAILURE(openAlbum(writeThreeSides(record(QStringLiteral("1700000000951"), "Road"))));
    FullScreenAlbumDesigner *designer = openDesigner();
    ASSERT_NE(designer, nullptr);
    const std::shared_ptr<AlbumMatPage> placed = side(1);
    // This key names one opening in the maps of both the side and its clone, so their shapes,
    // crops and rectangles can be compared by it.
    const QString location = QStringLiteral("C1_M2_S3_7_1");
    AlbumMatCloneView *view = nullptr;
    // The clone may appear some time after the window. A view counts only when it is visible and
    // its clone belongs to this very side, compared by address.
    ASSERT_TRUE(test::waitUntil([&] {
        // Not a QObject class of its own: findChildren would match every widget.
        for (QWidget *child : designer->getFullScreenContainer()->findChildren<QWidget *>())
            if (auto *candidate = dynamic_cast<AlbumMatCloneView *>(child); candidate && candidate->getClone()
                && candidate->getClone()->hasParent()
                && &candidate->getClone()->getParentSide() == placed.get() && candidate->isVisible())
                view = candidate;
        return view != nullptr;
    })) << "the first spread shows side 1";
    AlbumMatPage &clone = view->getClone()->getCloneSide();
    // The opening's centre is in the clone's own coordinates and is used as a position in the view
    // without scaling.
    const QPoint opening = clone.getOpeningShapes().value(location).boundingRect().center().toPoint();

    // A crop smaller than the image, so that the photographer can move it.
    const std::shared_ptr<ImageData> image = kit->images.front();
    const std::shared_ptr<CropSet> crop = placed->getCropSet(location);
    ASSERT_NE(crop, nullptr);
    *crop->getCropSetLocation() = QRectF(0.2, 0.2, 0.4, 0.4);
    // The crop was changed in place, so the side has to be told before it fits the image again.
    // Only then is the rectangle read as the starting value.
    placed->cropSetSaved(image->getID(), *crop);
    const QRectF before = placed->getImageRectangles().value(location);

    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, opening);
    ASSERT_TRUE(test::waitUntil([designer] { return designer->isEditing(); }));
    EXPECT_EQ(designer->centralWidget(), &designer->getEditPane());

    // The crop keeps its size of 0.4 by 0.4 and only moves, from (0.2, 0.2) to (0.5, 0.4). It ends
    // at 0.9 and 0.8, still inside the image, so nothing has to clip it.
    const QRectF moved(0.5, 0.4, 0.4, 0.4);
    *designer->getEditPane().getImageDisplay()->getCropper()->getPercentageRectangle() = moved;
    QPushButton *back = nullptr;
    for (auto *button : designer->getEditPane().findChildren<QPushButton *>())
        if (button->text() == QLatin1String("<< Return To Designer"))
            back = button;
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);

    EXPECT_FALSE(designer->isEditing());
    EXPECT_NE(designer->centralWidget(), &designer->getEditPane());
    // Exact equality is meant: the rectangle set in the cropper must reach the crop set without a
    // change on the way.
    EXPECT_EQ(*crop->getCropSetLocation(), moved);
    const QRectF fitted = placed->getImageRectangles().value(location);
    EXPECT_NE(fitted, before) << "the side fits the moved crop";
    // The clone is a smaller or larger copy of the side, so its rectangle is brought to the side's
    // scale by the ratio of the two mat widths. The tolerance of 2 leaves room for rounding in the
    // clone.
    const double scale = double(placed->getMatDimension().width()) / clone.getMatDimension().width();
    EXPECT_NEAR(clone.getImageRectangles().value(location).x() * scale, fitted.x(), 2.0)
        << "the clone follows its side";
    EXPECT_TRUE(QFileInfo::exists(album().getBuildAlbum()->getAlbumPageFile(1)));
}

} // namespace
} // namespace orvella
