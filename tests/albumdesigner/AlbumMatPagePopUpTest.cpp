/*
 * Opens the context menu of an album side with mouse clicks and checks its items, their effects
 * and the cases in which no menu comes. Most tests go the same way: open() shows the album, a
 * click at a point found by inOpening or onMat raises the menu, and the menu is then read back
 * through the view's pop-up. Items are chosen by clicking at their geometry, so the action runs as
 * it would for a user. Effects are checked both in the page objects and in the page files on disk.
 */
#include "albumdesigner/AlbumMatPagePopUp.h"

#include "album/AlbumMatPage.h"
#include "shell/ImageMain.h"

#include "albumdesigner/AlbumStripViewFixture.h"
#include "shell/ImageMainState.h"
#include "support/EventWait.h"
#include "support/RecordingAlbumViews.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class AlbumMatPagePopUpTest : public test::AlbumStripViewFixture
{
protected:
    void TearDown() override
    {
        // The static state goes first, while the album and its kit still exist; the fixture's own
        // teardown then destroys them.
        ImageMainState::resetForTests();
        AlbumStripViewFixture::TearDown();
    }

    // The menu's items as "text" or "(text)" for a disabled one, "text >" for a sub-menu.
    static QStringList items(const QMenu *menu)
    {
        QStringList texts;
        for (const QAction *action : menu->actions()) {
            // An item with a sub-menu gets its mark before the brackets are added, so a disabled
            // one would read "(text >)".
            QString text = action->text() + (action->menu() ? QStringLiteral(" >") : QString());
            texts.append(action->isEnabled() ? text : QLatin1Char('(') + text + QLatin1Char(')'));
        }
        return texts;
    }
    QMenu *menu() const { return m_view->getPopUp().getMenu(); }
    // Clicks the item of the open menu.
    void choose(const QString &text)
    {
        // A failed ASSERT in this helper leaves only the helper, not the calling test, which goes
        // on with its own checks.
        ASSERT_NE(menu(), nullptr);
        ASSERT_TRUE(menu()->isVisible());
        for (QAction *action : menu()->actions()) {
            if (action->text() == text) {
                QTest::mouseClick(menu(), Qt::LeftButton, {}, menu()->actionGeometry(action).center());
                return;
            }
        }
        FAIL() << "no item " << text.toStdString();
    }
};

TEST_F(AlbumMatPagePopUpTest, TheMenuOffersRemoveImageOnlyOverAFilledOpening)
{
    open();
    // The lab is set before the first click, so that the menu is built with it in place.
    ImageMain::setLab(m_albums->kit.lab);
    const QStringList overImage{"Select Page Layout",
                                "Remove Image",
                                "Clear Side",
                                "Insert Side",
                                "Remove Side",
                                "(Composite Designer)",
                                "View Full Screen >",
                                "Move To"};
    // The lists differ by one entry: eight items over a filled opening, seven anywhere else on a
    // side.
    QStringList elsewhere = overImage;
    elsewhere.removeAll(QStringLiteral("Remove Image"));
    struct Case
    {
        const char *name;
        int side;
        QString location; // null: on the mat
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        QStringList items;
    };
    const Case cases[] = {
        {"right click on a filled opening", 1, L8_1, Qt::RightButton, Qt::NoModifier, overImage},
        {"Control and click on a filled opening", 2, L7_1, Qt::LeftButton, Qt::ControlModifier, overImage},
        {"right click on an empty opening", 1, L8_2, Qt::RightButton, Qt::NoModifier, elsewhere},
        {"right click between openings", 1, QString(), Qt::RightButton, Qt::NoModifier, elsewhere},
        {"right click on a blank side", 3, QString(), Qt::RightButton, Qt::NoModifier, elsewhere},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A null location asks for a point on the mat, so one table covers both openings and the
        // space between them.
        const QPoint point = c.location.isNull() ? onMat(c.side) : inOpening(c.side, c.location);
        QTest::mouseClick(m_view, c.button, c.modifiers, point);
        ASSERT_NE(menu(), nullptr);
        EXPECT_TRUE(menu()->isVisible());
        EXPECT_EQ(items(menu()), c.items);
        // The pop-up point is relative to the side's picture, not to the strip, so the picture's
        // top left corner is taken off the click's position.
        EXPECT_EQ(m_view->getPopUp().getPopUpPoint(), QPointF(point - m_view->pageRect(c.side).topLeft()));
        // The menu is hidden before the next case, so that the visibility check there is met by a
        // newly shown menu and not by this one.
        menu()->hide();
    }
    // The menu object from the last case still exists here but is hidden, which is why visibility
    // is tested and not a null pointer.
    QTest::mouseClick(m_view, Qt::LeftButton, Qt::NoModifier, inOpening(1, L8_1));
    EXPECT_FALSE(menu()->isVisible()) << "a plain click opens no menu";
}

TEST_F(AlbumMatPagePopUpTest, RemoveImageAndClearSideEmptyTheSideAndSaveIt)
{
    open();
    QTest::mouseClick(m_view, Qt::RightButton, Qt::NoModifier, inOpening(1, L8_1));
    choose(QStringLiteral("Remove Image"));

    EXPECT_EQ(imageIn(1, L8_1), nullptr);
    // The page file names its images by their IDs, so a missing ID shows that the removal was also
    // written to disk.
    EXPECT_FALSE(pageFile(1).contains(image(0)->getID().toUtf8()));
    EXPECT_EQ(side(1)->getMatLayoutID(), QString::fromLatin1(MAT_8)) << "the layout stays";

    QTest::mouseClick(m_view, Qt::RightButton, Qt::NoModifier, onMat(2));
    choose(QStringLiteral("Clear Side"));

    EXPECT_TRUE(side(2)->getImageTable().empty());
    // Unlike Remove Image, which keeps the layout of side 1, Clear Side takes the openings away
    // together with the images.
    EXPECT_FALSE(side(2)->hasOpenings());
    EXPECT_FALSE(pageFile(2).contains(image(1)->getID().toUtf8()));
    EXPECT_FALSE(image(1)->isInAlbum());
}

TEST_F(AlbumMatPagePopUpTest, TheFullScreenSubMenuNamesBothViews)
{
    open();
    QTest::mouseClick(m_view, Qt::RightButton, Qt::NoModifier, onMat(1));

    const QMenu *fullScreen = nullptr;
    for (const QAction *action : menu()->actions())
        if (action->menu())
            fullScreen = action->menu();
    ASSERT_NE(fullScreen, nullptr);
    EXPECT_EQ(items(fullScreen), QStringList({"Selected Side", "Both Sides (Shift + Click)"}));
    menu()->hide();
}

TEST_F(AlbumMatPagePopUpTest, TheFullScreenItemsShowTheSideAloneOrWithItsPartnerOutsideTheDesigner)
{
    open();
    // The recorder must exist before the items are chosen, as it collects the calls they make. Its
    // inDesigner switch is left untouched, and the calls expected below are the ones for outside
    // the designer.
    test::RecordingAlbumViews views;
    for (const QString &item :
         {QStringLiteral("Selected Side"), QStringLiteral("Both Sides (Shift + Click)")}) {
        SCOPED_TRACE(item.toStdString());
        QTest::mouseClick(m_view, Qt::RightButton, Qt::NoModifier, onMat(2));
        // The action is kept here rather than its menu, because its geometry is needed to click it
        // open.
        QAction *sub = nullptr;
        for (QAction *action : menu()->actions())
            if (action->menu())
                sub = action;
        ASSERT_NE(sub, nullptr);
        QTest::mouseClick(menu(), Qt::LeftButton, {}, menu()->actionGeometry(sub).center());
        QMenu *fullScreen = sub->menu();
        // The sub-menu may appear only after events have been processed, so its items are clicked
        // once it is visible.
        ASSERT_TRUE(test::waitUntil([fullScreen] { return fullScreen->isVisible(); }));
        for (QAction *action : fullScreen->actions())
            if (action->text() == item)
                QTest::mouseClick(
                    fullScreen, Qt::LeftButton, {}, fullScreen->actionGeometry(action).center());
    }
    // Only the full-screen calls are compared, whatever else was recorded. The number at the end
    // is 0 for the side alone and 1 for both sides, in the order of the loop.
    EXPECT_EQ(views.calls.filter(QStringLiteral("FullScreen")),
              QStringList({"showMatFullScreenNonDesigner 0", "showMatFullScreenNonDesigner 1"}));
}

TEST_F(AlbumMatPagePopUpTest, ALabWithoutTheCompositeDesignerLeavesItsItemOut)
{
    test::TestLabOptions lab;
    lab.showCompositeDesigner = false;
    open(lab);
    ImageMain::setLab(m_albums->kit.lab);

    QTest::mouseClick(m_view, Qt::RightButton, Qt::NoModifier, onMat(1));

    ASSERT_NE(menu(), nullptr);
    EXPECT_FALSE(items(menu()).contains(QStringLiteral("(Composite Designer)")));
    // The mat point gives the seven items without Remove Image, and the missing Composite Designer
    // leaves six. The count also catches the item turning up enabled, which the bracketed text
    // above would miss.
    EXPECT_EQ(items(menu()).size(), 6);
}

TEST_F(AlbumMatPagePopUpTest, NoMenuWhileTheSidesImageIsDraggedOrOnTheCover)
{
    open();
    // Starting the drag marks side 2 as being dragged. The mark outlasts the returned transfer,
    // which is destroyed at the end of this statement, and stays until dragDropEnd.
    ASSERT_NE(m_view->handleDragRecgonized(inOpening(2, L7_1)), nullptr);
    QTest::mouseClick(m_view, Qt::LeftButton, Qt::ControlModifier, inOpening(2, L7_1));
    EXPECT_EQ(menu(), nullptr);
    // The drag ends before the cover is tried, so the second refusal can come only from the cover
    // and not from a drag still under way.
    m_view->dragDropEnd();

    QTest::mouseClick(m_view, Qt::RightButton, Qt::NoModifier, m_view->pageRect(0).center());
    EXPECT_EQ(menu(), nullptr);
}

TEST_F(AlbumMatPagePopUpTest, APanoramaHalfHasTheSidesMenu)
{
    open();
    // Side 6 is the second half of the panorama, so the click tests the half that is not the first
    // of the pair.
    QTest::mouseClick(m_view, Qt::RightButton, Qt::NoModifier, inOpening(6, L9_1));

    ASSERT_NE(menu(), nullptr);
    EXPECT_TRUE(items(menu()).contains(QStringLiteral("Clear Side")));
    EXPECT_FALSE(items(menu()).contains(QStringLiteral("Remove Image"))) << "its opening is empty";
}

} // namespace
} // namespace orvella
