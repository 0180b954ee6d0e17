/*
 * Sends clicks, double clicks and drops to a view that shows an enlarged clone of an album side,
 * and checks that they take effect on the side itself. A change travels from the clone to side 1
 * and its page file, and from there back to the clone, so tests look at both ends. The recording
 * views stand in for the application's album views: they log the calls made to them, and their
 * inDesigner flag decides whether the clone reacts at all. openClone must come first in each test,
 * since all helpers go through m_cloneView.
 */
#include "albumdesigner/AlbumMatCloneView.h"

#include "album/AlbumMatPage.h"
#include "album/FullScreenClone.h"
#include "albumdesigner/AlbumMatCloneMouseListener.h"
#include "albumdesigner/AlbumMatClonePopUp.h"
#include "lighttable/ImageArrayTransfer.h"
#include "shell/ImageMain.h"

#include "albumdesigner/AlbumStripViewFixture.h"
#include "shell/ImageMainState.h"
#include "support/DragEvents.h"
#include "support/EventWait.h"
#include "support/RecordingAlbumViews.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace orvella::clone_view_test {
namespace {

// Side 1 of the strip fixture (a.jpg in "1", "2" empty) shown by a registered clone twice its size.
class AlbumMatCloneViewTest : public test::AlbumStripViewFixture
{
protected:
    // The reverse of openClone: the view with its clone goes first, then the recording views it
    // may call, then the shared state, and last the album with the side that was cloned.
    void TearDown() override
    {
        m_cloneView.reset();
        m_views.reset();
        ImageMainState::resetForTests();
        AlbumStripViewFixture::TearDown();
    }

    void openClone(const test::TestLabOptions &lab = {})
    {
        open(lab);
        ImageMain::setLab(m_albums->kit.lab);
        m_views = std::make_unique<test::RecordingAlbumViews>();
        // The views are in place and report the designer before the clone view is built; tests
        // about other surroundings switch the flag afterwards.
        m_views->inDesigner = true;
        const QSize size = side(1)->getMatDimension() * 2;
        m_cloneView = std::make_unique<AlbumMatCloneView>(side(1)->createClone(size, QSize(0, 0), true));
        m_cloneView->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_cloneView.get()));
    }

    // The page inside the clone, not side(1). Its coordinates are those of the view, so points for
    // mouse events have to be looked up here.
    AlbumMatPage &cloneSide() const { return m_cloneView->getClone()->getCloneSide(); }
    // A point of the clone in the opening and no other (null: on the mat between openings).
    QPoint inCloneOpening(const QString &location) const
    {
        const QSize size = cloneSide().getMatDimension();
        // Never (0, 0): QTest clicks a null point at the centre.
        for (int y = 2; y < size.height(); y += 2)
            for (int x = 2; x < size.width(); x += 2)
                if (cloneSide().overShape(QPointF(x, y)) == location)
                    return QPoint(x, y);
        // The null point returned after this would be clicked as the centre of the widget, so the
        // missing opening is reported as a failure.
        ADD_FAILURE() << "no point in " << location.toStdString();
        return QPoint();
    }
    QMenu *menu() const { return m_cloneView->getPopUp().getMenu(); }
    // Puts disabled items in parentheses, so one list comparison covers the texts, their order and
    // whether they can be chosen.
    QStringList items() const
    {
        QStringList texts;
        for (const QAction *action : menu()->actions())
            texts << (action->isEnabled() ? action->text() : QLatin1Char('(') + action->text() + QLatin1Char(')'));
        return texts;
    }

    std::unique_ptr<test::RecordingAlbumViews> m_views;
    std::unique_ptr<AlbumMatCloneView> m_cloneView;
};

TEST_F(AlbumMatCloneViewTest, ThePopUpOffersRemoveImageOnlyOverAFilledOpening)
{
    openClone();
    // The two lists differ only in Remove Image; the composite item is present but disabled in
    // both.
    const QStringList filled{"Select Page Layout", "Remove Image", "Clear Side", "(Composite Designer)"};
    const QStringList elsewhere{"Select Page Layout", "Clear Side", "(Composite Designer)"};
    struct Case
    {
        const char *name;
        QString location;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        QStringList items;
    };
    const Case cases[] = {
        {"right click on a filled opening", L8_1, Qt::RightButton, Qt::NoModifier, filled},
        {"Control and click on a filled opening", L8_1, Qt::LeftButton, Qt::ControlModifier, filled},
        {"right click on an empty opening", L8_2, Qt::RightButton, Qt::NoModifier, elsewhere},
        {"right click between openings", QString(), Qt::RightButton, Qt::NoModifier, elsewhere},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint point = inCloneOpening(c.location);
        QTest::mouseClick(m_cloneView.get(), c.button, c.modifiers, point);
        ASSERT_NE(menu(), nullptr);
        EXPECT_EQ(items(), c.items);
        // The menu remembers the clicked point in the clone's coordinates, and the album notes the
        // clone's side, not the original, as the one the pop-up belongs to.
        EXPECT_EQ(m_cloneView->getPopUp().getPopUpPoint(), QPointF(point));
        EXPECT_EQ(m_album->display().getPopUpMat().get(), &cloneSide());
        // Closed so that the next case has to open the menu anew.
        menu()->hide();
    }
}

TEST_F(AlbumMatCloneViewTest, ALabWithoutTheCompositeDesignerLeavesItsItemOut)
{
    test::TestLabOptions lab;
    // Has to be set before openClone, which opens the album with these options. The item then
    // disappears completely, where the other tests find it disabled.
    lab.showCompositeDesigner = false;
    openClone(lab);

    QTest::mouseClick(m_cloneView.get(), Qt::RightButton, Qt::NoModifier, inCloneOpening(L8_1));

    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(items(), QStringList({"Select Page Layout", "Remove Image", "Clear Side"}));
}

TEST_F(AlbumMatCloneViewTest, RemoveImageOnTheCloneReachesTheSideAndItsPageFile)
{
    openClone();
    // The ID must be in the page file beforehand, or its absence at the end would prove nothing.
    ASSERT_TRUE(pageFile(1).contains(image(0)->getID().toUtf8()));
    QTest::mouseClick(m_cloneView.get(), Qt::RightButton, Qt::NoModifier, inCloneOpening(L8_1));
    ASSERT_NE(menu(), nullptr);
    // Over a filled opening, Remove Image is the second item; the text is checked before the click
    // so that a changed order cannot remove something else unnoticed.
    QAction *remove = menu()->actions().at(1);
    ASSERT_EQ(remove->text(), QStringLiteral("Remove Image"));

    QTest::mouseClick(menu(), Qt::LeftButton, {}, menu()->actionGeometry(remove).center());

    EXPECT_EQ(imageIn(1, L8_1), nullptr);
    EXPECT_FALSE(pageFile(1).contains(image(0)->getID().toUtf8()));
    EXPECT_TRUE(cloneSide().getImageTable().empty()) << "the side told its clone";
}

TEST_F(AlbumMatCloneViewTest, ClearSideOnTheCloneEmptiesTheSideAndTheClone)
{
    openClone();
    // Over an empty opening Remove Image is missing, which moves Clear Side up to index 1.
    QTest::mouseClick(m_cloneView.get(), Qt::RightButton, Qt::NoModifier, inCloneOpening(L8_2));
    ASSERT_NE(menu(), nullptr);
    QAction *clear = menu()->actions().at(1);
    ASSERT_EQ(clear->text(), QStringLiteral("Clear Side"));

    QTest::mouseClick(menu(), Qt::LeftButton, {}, menu()->actionGeometry(clear).center());

    EXPECT_TRUE(side(1)->getImageTable().empty());
    // Clearing takes the openings away too, not just the images in them.
    EXPECT_FALSE(side(1)->hasOpenings());
    EXPECT_TRUE(cloneSide().getImageTable().empty());
    EXPECT_FALSE(cloneSide().hasOpenings());
}

TEST_F(AlbumMatCloneViewTest, DoubleClicksOpenTheEditPaneOrTheMatBrowserInTheDesignerOnly)
{
    openClone();
    struct Case
    {
        const char *name;
        bool designer;
        QString location;
        // A filled opening leads to the image editor and the mat between openings to the mat
        // choice. An empty opening, or any place outside the designer, must lead to no call.
        QStringList calls;
    };
    const Case cases[] = {
        {"on a filled opening", true, L8_1, {"showEditImage"}},
        {"between openings", true, QString(), {"showSelectMat"}},
        {"on an empty opening", true, L8_2, {}},
        {"outside the designer", false, L8_1, {}},
        {"between openings outside the designer", false, QString(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_views->inDesigner = c.designer;
        // Calls pile up across cases, and the comparison is with the exact list.
        m_views->calls.clear();
        QTest::mouseDClick(m_cloneView.get(), Qt::LeftButton, Qt::NoModifier, inCloneOpening(c.location));
        EXPECT_EQ(m_views->calls, c.calls);
    }
}

TEST_F(AlbumMatCloneViewTest, OutsideTheDesignerNoPopUpAndNoDrop)
{
    openClone();
    m_views->inDesigner = false;
    QTest::mouseClick(m_cloneView.get(), Qt::RightButton, Qt::NoModifier, inCloneOpening(L8_1));
    EXPECT_EQ(menu(), nullptr);

    ImageArrayTransfer transfer(ImageArrayTransfer::ImageList{image(2)});
    test::dropAt(m_cloneView.get(), inCloneOpening(L8_2), &transfer);
    // A drop that is accepted may place its image only after the event returns, so the event loop
    // runs once before the opening is checked to be still empty.
    QTest::qWait(0);
    EXPECT_EQ(imageIn(1, L8_2), nullptr);
}

TEST_F(AlbumMatCloneViewTest, ALightTableDropOnTheClonePlacesTheImageOnTheSide)
{
    openClone();
    ImageArrayTransfer transfer(ImageArrayTransfer::ImageList{image(2)});

    EXPECT_TRUE(test::dragMoveTo(m_cloneView.get(), inCloneOpening(L8_2), &transfer));
    // Moving over the clone marks the opening on the original side as well as on the clone.
    EXPECT_EQ(side(1)->getHighlightLocation(), L8_2);
    EXPECT_EQ(cloneSide().getHighlightLocation(), L8_2);
    EXPECT_TRUE(test::dropAt(m_cloneView.get(), inCloneOpening(L8_2), &transfer));

    // The placement is awaited, since it need not be finished when the drop returns; the
    // highlight, the page file and the clone are checked only after it.
    ASSERT_TRUE(test::waitUntil([this] { return imageIn(1, L8_2) == image(2); }));
    EXPECT_TRUE(side(1)->getHighlightLocation().isNull());
    EXPECT_TRUE(pageFile(1).contains(image(2)->getID().toUtf8()));
    EXPECT_EQ(cloneSide().getImageTable().count(L8_2), 1u);
}

} // namespace
} // namespace orvella::clone_view_test
