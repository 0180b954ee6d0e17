/*
 * Sends synthetic mouse, help and drag events to a canvas view and then reads the page, its
 * layers, its guides and the designer to see what each gesture did. The fixture builds a page, a
 * window over it and one layer, and the tests add what else they need. Points are view pixels,
 * which match the layers' pixel rectangles, so a test picks a spot by plain arithmetic. A mode
 * such as adding a layer or editing text has to be switched on in the designer before the click
 * that uses it.
 */
#include "canvas/ui/DigitalCanvasView.h"

#include "canvas/DigitalCanvas.h"
#include "canvas/GuideLine.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "labproducts/DesignerPreferences.h"
#include "lighttable/ImageArrayTransfer.h"

#include "support/CanvasFixture.h"
#include "support/CanvasViewWindow.h"
#include "support/DragEvents.h"

#include <QAction>
#include <QHelpEvent>
#include <QMenu>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// A plain window holding a canvas view over a 500 x 500 composite of the project, worked by the
// mouse.
class DigitalCanvasViewTest : public test::CanvasFixture
{
protected:
    // The page comes first because the window is built on a reference to it. An ASSERT that fails
    // here skips the test body but still runs TearDown, which therefore has to cope with a
    // half-built fixture.
    void SetUp() override
    {
        CanvasFixture::SetUp();
        m_page = canvas(10.0, 10.0, QSize(500, 500));
        ASSERT_TRUE(m_page);
        m_window
            = std::make_unique<test::CanvasViewWindow>(*m_designer, *m_page, QStringLiteral("Composite"));
        m_view = m_window->view();
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        // The layer covers pixels 100 to 299 both ways, so {200, 200} is its middle, while {400,
        // 400} and anything above y = 100 lie outside it.
        m_a = addLayer(QRect(100, 100, 200, 200));
    }

    void TearDown() override
    {
        // The preferences are reached through a static accessor and outlive the fixture, so a test
        // that stops early while logged in must not pass that state on to the next one.
        TemplateDesigner::getPreferences().setLabLoggedIn(false);
        // The areas' scale jobs repaint through the window's views: they end before it goes.
        if (m_page)
            m_page->flush();
        m_window.reset();
        m_page.reset();
        CanvasFixture::TearDown();
    }

    // The fractions given to the page are only a start value; setLayerLocation then puts the layer
    // at the exact pixels. The page owns the layer and the returned pointer is for looking only.
    Layer *addLayer(const QRect &pixels)
    {
        Layer *layer = m_page->addLayer(QRectF(0, 0, 0.1, 0.1), Qt::red);
        layer->setLayerLocation(pixels);
        return layer;
    }

    void click(const QPoint &point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(m_view, Qt::LeftButton, modifiers, point);
    }

    // The move goes through the halfway point, so the view gets a move between the press and the
    // end: a drag from {400, 50} to {450, 50} passes {425, 50}.
    void dragMouse(const QPoint &from, const QPoint &to)
    {
        QTest::mousePress(m_view, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(m_view, (from + to) / 2);
        QTest::mouseMove(m_view, to);
        QTest::mouseRelease(m_view, Qt::LeftButton, Qt::NoModifier, to);
    }

    // The pop-up opened by the right button at the point: its entries' texts, separators as "-".
    QStringList popUpAt(const QPoint &point)
    {
        // Only the press is sent, and the menu is then read from the view. It stays open
        // afterwards, so callers can use popUpAction on it and close it themselves.
        QTest::mousePress(m_view, Qt::RightButton, Qt::NoModifier, point);
        QMenu *menu = m_view->getPopUpMenu();
        EXPECT_TRUE(menu);
        QStringList texts;
        // The failure is already recorded above; returning the empty list avoids reading entries
        // through a null menu.
        if (!menu)
            return texts;
        for (const QAction *action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }

    // Searches the view's current menu by exact text, so popUpAt has to run first. Gives null when
    // no entry matches.
    QAction *popUpAction(const QString &text) const
    {
        for (QAction *action : m_view->getPopUpMenu()->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    std::unique_ptr<DigitalCanvas> m_page;
    std::unique_ptr<test::CanvasViewWindow> m_window;
    // Belongs to m_window, as m_a belongs to m_page; neither pointer may be used once its owner is
    // reset.
    DigitalCanvasView *m_view = nullptr;
    Layer *m_a = nullptr;
};

TEST_F(DigitalCanvasViewTest, CtrlAltShiftPressFlipsTheAreasPlaceholderAndKeepsTheSelection)
{
    Layer *other = addLayer(QRect(350, 350, 100, 100));
    // Selecting another layer first gives the test something to lose: a plain click on m_a would
    // select m_a alone, so an unchanged selection shows that the three modifiers took a different
    // path.
    click({400, 400});
    ASSERT_EQ(m_page->getSelectedLayers(), std::vector<Layer *>{other});
    ASSERT_TRUE(m_a->getFirstImageArea()->getHoldsImage());
    click({200, 200}, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_FALSE(m_a->getFirstImageArea()->getHoldsImage());
    EXPECT_EQ(m_page->getSelectedLayers(), std::vector<Layer *>{other});
    // The same click again must undo the first, which proves a toggle and not a one-way switch.
    click({200, 200}, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_TRUE(m_a->getFirstImageArea()->getHoldsImage());
}

TEST_F(DigitalCanvasViewTest, ShiftClickDeselectsAwayFromTheHandlesAndKeepsOnAHandle)
{
    // The layer ends at pixel 299, so {305, 305} lies outside it and yet still counts as its
    // bottom right handle. {100, 100} is the top left corner and {200, 200} is far from any
    // handle.
    const struct
    {
        QPoint point;
        bool selected;
    } cases[] = {{{200, 200}, false}, {{100, 100}, true}, {{305, 305}, true}};
    for (const auto &c : cases) {
        // A plain click puts the selection back before each case, since the first case leaves the
        // layer deselected.
        click({200, 200});
        ASSERT_TRUE(m_page->isLayerSelected(m_a));
        click(c.point, Qt::ShiftModifier);
        EXPECT_EQ(m_page->isLayerSelected(m_a), c.selected) << c.point.x();
    }
}

TEST_F(DigitalCanvasViewTest, AClickThreePixelsFromAGuideGrabsItAndFourDoesNot)
{
    m_designer->enableCustomGuides(true);
    m_page->addGuideLine(
        std::make_unique<GuideLine>(m_page.get(), GuideLine::VERTICAL, 400, GuideLine::TYPE_USER_DEFINED));
    // The page owns the guide; this pointer serves to recognise it in getSelectedGuide().
    GuideLine *guide = m_page->getGuideLines().front().get();
    // With the guide at 400, 403 and 397 are three pixels away and 404 and 396 are four, so both
    // sides of the limit are tried in both directions. At y = 50 the press is above the layer and
    // meets only the guide.
    const struct
    {
        int x;
        bool grabbed;
    } cases[] = {{403, true}, {397, true}, {404, false}, {396, false}};
    for (const auto &c : cases) {
        QTest::mousePress(m_view, Qt::LeftButton, Qt::NoModifier, {c.x, 50});
        // The misses come after two grabs, so they also show that an earlier grab does not linger
        // as the selected guide.
        EXPECT_EQ(m_page->getSelectedGuide() == guide, c.grabbed) << c.x;
        if (c.grabbed) {
            EXPECT_EQ(m_view->cursor().shape(), Qt::SizeAllCursor);
        }
        // Releasing where the button was pressed keeps the guide at 400, on which the distances of
        // the next case depend.
        QTest::mouseRelease(m_view, Qt::LeftButton, Qt::NoModifier, {c.x, 50});
    }
}

TEST_F(DigitalCanvasViewTest, AGuideDraggedOffTheCanvasIsDeletedAndInsideItMoves)
{
    m_designer->enableCustomGuides(true);
    m_page->addGuideLine(
        std::make_unique<GuideLine>(m_page.get(), GuideLine::VERTICAL, 400, GuideLine::TYPE_USER_DEFINED));
    dragMouse({400, 50}, {450, 50});
    ASSERT_EQ(m_page->getGuideLines().size(), 1u);
    EXPECT_EQ(m_page->getGuideLines().front()->getPosition(), 450);

    // The second drag starts at 450 because the first one left the guide there. It ends at x =
    // 560, beyond the 500 pixel wide canvas, and that removes the guide.
    dragMouse({450, 50}, {560, 50});
    EXPECT_TRUE(m_page->getGuideLines().empty());
    // The selection points at the guide just deleted, so it has to be cleared along with it.
    EXPECT_EQ(m_page->getSelectedGuide(), nullptr);
    EXPECT_EQ(m_view->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(DigitalCanvasViewTest, ANewLayerUnderTwoByTwoPixelsIsRemoved)
{
    // Counting first keeps the test independent of how many layers the page starts with.
    const std::size_t layers = m_page->getLayers().size();
    m_designer->setAddingLayer(true);
    // A click spans no area, so the layer it begins is dropped again, and the adding mode ends all
    // the same.
    click({400, 400});
    EXPECT_EQ(m_page->getLayers().size(), layers);
    EXPECT_FALSE(m_designer->addingLayer());

    // The mode ended with the click above and has to be set again for the drag.
    m_designer->setAddingLayer(true);
    dragMouse({350, 380}, {420, 430});
    ASSERT_EQ(m_page->getLayers().size(), layers + 1);
    // The size is the distance dragged: 420 - 350 = 70 wide and 430 - 380 = 50 high.
    EXPECT_EQ(m_page->getLayers().back()->getLayerPosition(), QRect(350, 380, 70, 50));
    EXPECT_FALSE(m_designer->addingLayer());
}

TEST_F(DigitalCanvasViewTest, AClickWithTheTextToolPlacesATextLayerAndOpensItsEditor)
{
    const std::size_t layers = m_page->getLayers().size();
    m_designer->setEditText(true);
    click({350, 40});
    ASSERT_EQ(m_page->getLayers().size(), layers + 1);
    EXPECT_EQ(m_page->getLayers().back()->getLayerType(), QStringLiteral("type-text"));
    EXPECT_EQ(m_page->getLayers().back()->getLayerPosition().topLeft(), QPoint(350, 40));
    // The window's views record the requests they receive, so opening the editor shows up as
    // exactly one message.
    EXPECT_EQ(m_window->views().messages(), QStringList{QStringLiteral("text editor")});
    EXPECT_FALSE(m_designer->editingText());
}

TEST_F(DigitalCanvasViewTest, WithLayersUnlockedADragInAnAreaMovesTheLayer)
{
    // With a picture in the area the drag could also have carried the image away; the null drag
    // source below shows that it moved the layer instead, by 30 and 20 pixels.
    m_a->getFirstImageArea()->setImageData(image(QStringLiteral("placed"), QSize(300, 200), Qt::green));
    dragMouse({200, 200}, {230, 220});
    EXPECT_EQ(m_a->getLayerPosition(), QRect(130, 120, 200, 200));
    EXPECT_EQ(m_page->getDragSource(), nullptr);
    EXPECT_TRUE(m_page->isImageDragDone());
}

TEST_F(DigitalCanvasViewTest, ThePopUpListsItsEntriesInOrder)
{
    // The lab login accounts for "Make Client-Only", which is missing from the second list after
    // the logout. "Remove Image" is there because the clicked area holds a picture, and "Align
    // Layers" is enabled because two layers are selected.
    TemplateDesigner::getPreferences().setLabLoggedIn(true);
    Layer *other = addLayer(QRect(350, 350, 100, 100));
    m_a->getFirstImageArea()->setImageData(image(QStringLiteral("placed"), QSize(300, 200), Qt::green));
    click({200, 200});
    click({400, 400}, Qt::ShiftModifier);
    ASSERT_EQ(m_page->getSelectedLayers().size(), 2u);
    EXPECT_EQ(popUpAt({200, 200}),
              (QStringList{"Move Layer",
                           "Align Layers",
                           "Remove Layer",
                           "Duplicate Layer",
                           "Remove Image",
                           "Allow Image",
                           "Make Client-Only",
                           "-",
                           "Shape",
                           "-",
                           "Layout"}));
    EXPECT_TRUE(popUpAction(QStringLiteral("Align Layers"))->isEnabled());
    EXPECT_TRUE(popUpAction(QStringLiteral("Allow Image"))->isChecked());
    m_view->getPopUpMenu()->close();

    TemplateDesigner::getPreferences().setLabLoggedIn(false);
    // A click on a layer that is not selected yet selects it alone.
    click({480, 20});
    click({400, 400});
    ASSERT_EQ(m_page->getSelectedLayers(), std::vector<Layer *>{other});
    EXPECT_EQ(popUpAt({400, 400}),
              (QStringList{"Move Layer",
                           "Align Layers",
                           "Remove Layer",
                           "Duplicate Layer",
                           "Allow Image",
                           "-",
                           "Shape",
                           "-",
                           "Layout"}));
    EXPECT_FALSE(popUpAction(QStringLiteral("Align Layers"))->isEnabled());

    // The entry was ticked, so triggering it unticks it and the area no longer holds images.
    popUpAction(QStringLiteral("Allow Image"))->trigger();
    EXPECT_FALSE(other->getFirstImageArea()->getHoldsImage());
    m_view->getPopUpMenu()->close();
    popUpAt({400, 400});
    popUpAction(QStringLiteral("Remove Layer"))->trigger();
    // m_a was added before the other layer, so it becomes the last one once that layer is gone.
    EXPECT_EQ(m_page->getLayers().back().get(), m_a);
}

TEST_F(DigitalCanvasViewTest, AnImageDraggedOntoAFilledAreaSwapsThroughTheDropTarget)
{
    // Locked layers stay where they are, so a drag inside an area carries its image instead of
    // moving the layer.
    m_designer->setLayersLocked(true);
    Layer *b = addLayer(QRect(350, 350, 100, 100));
    const std::shared_ptr<ImageData> first = image(QStringLiteral("first"), QSize(300, 200), Qt::green);
    const std::shared_ptr<ImageData> second = image(QStringLiteral("second"), QSize(300, 200), Qt::blue);
    m_a->getFirstImageArea()->setImageData(first);
    b->getFirstImageArea()->setImageData(second);

    // The drag is begun by calling the handler directly, and the test owns the transfer and hands
    // it to each drag event in turn. No real drag loop runs, so dragDropEnd() is called by hand
    // after the drop.
    std::unique_ptr<ImageArrayTransfer> transfer = m_view->handleDragRecgonized({200, 200});
    ASSERT_TRUE(transfer);
    EXPECT_EQ(transfer->kind(), ImageArrayTransfer::IMAGE_LIST);
    EXPECT_EQ(transfer->elements(), QStringList{QStringLiteral("first")});
    EXPECT_TRUE(test::dragMoveTo(m_view, {400, 400}, transfer.get()));
    EXPECT_TRUE(b->getFirstImageArea()->picture().isHighlighted());
    EXPECT_TRUE(test::dropAt(m_view, {400, 400}, transfer.get()));
    m_page->dragDropEnd();
    // Both areas are checked, since a plain move would fill b but leave m_a without the second
    // image.
    EXPECT_EQ(m_a->getFirstImageArea()->getImageData(), second);
    EXPECT_EQ(b->getFirstImageArea()->getImageData(), first);
    EXPECT_TRUE(m_page->isImageDragDone());
    // Data of another process is refused whatever it claims to be.
    QMimeData foreign;
    // The MIME type is the right one, but the object is a plain QMimeData and not an
    // ImageArrayTransfer.
    foreign.setData(QString::fromLatin1(ImageArrayTransfer::MIME_TYPE), QByteArray("1\nfirst"));
    EXPECT_FALSE(test::dragMoveTo(m_view, {400, 400}, &foreign));
}

TEST_F(DigitalCanvasViewTest, TheToolTipNamesTheImageUnderTheMouse)
{
    const std::shared_ptr<ImageData> placed = image(QStringLiteral("placed"), QSize(300, 200), Qt::green);
    m_a->getFirstImageArea()->setImageData(placed);
    QHelpEvent over(QEvent::ToolTip, {200, 200}, m_view->mapToGlobal(QPoint(200, 200)));
    // sendEvent delivers the event before it returns, so the tool tip can be read at once without
    // waiting for the hover delay.
    QApplication::sendEvent(m_view, &over);
    EXPECT_EQ(QToolTip::text(), placed->getName());
    QHelpEvent beside(QEvent::ToolTip, {450, 450}, m_view->mapToGlobal(QPoint(450, 450)));
    QApplication::sendEvent(m_view, &beside);
    // A new event starts out accepted, so false means that the view found no image here and
    // ignored it.
    EXPECT_FALSE(beside.isAccepted());
}

} // namespace
} // namespace orvella
