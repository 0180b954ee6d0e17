/*
 * Drives a layer through the press, drag and release calls and compares the pixel rectangle it
 * ends up with. The result depends on which handle the press meets, on whether the layer is
 * selected, and on designer state such as the zoom, the nudge mode, the lock, the bounds limit and
 * the snap grid. Each test places its layers in pixels, sets the state it needs and checks the
 * position by plain arithmetic on a 1000 x 1000 canvas.
 */
#include "canvas/Layer.h"

#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "labproducts/DesignerPreferences.h"

#include "support/CanvasFixture.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

// A layer that reports itself as a text layer: the mouse editing treats it as one.
class EditedTextKindLayer : public Layer
{
public:
    using Layer::Layer;
    QString getLayerType() const override { return QStringLiteral("type-text"); }
};

// Layers dragged on a 1000 x 1000 canvas by the calls the canvas's view makes.
class LayerEditingTest : public test::CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        m_page = canvas(10.0, 10.0, QSize(1000, 1000));
        ASSERT_TRUE(m_page);
    }

    void TearDown() override
    {
        // The preferences come from a static accessor and so outlive a test. Bounds limiting goes
        // back on and the grid back to 0, or a test that changes them would alter the ones run
        // after it.
        DesignerPreferences &preferences = TemplateDesigner::getPreferences();
        preferences.setLimitBounds(true);
        preferences.setSnapToGridDefaultValue(0);
        m_page.reset();
        CanvasFixture::TearDown();
    }

    Layer *layerAt(const QRect &pixels)
    {
        // The fractions only get the layer created; the next call replaces them with the wanted
        // pixel rectangle.
        Layer *layer = m_page->addLayer(QRectF(0, 0, 0.1, 0.1), Qt::red);
        layer->setLayerLocation(pixels);
        return layer;
    }

    Layer *textLayerAt(const QRect &pixels)
    {
        // The page takes ownership of the layer through the unique_ptr and hands back a plain
        // pointer, which is valid until the layer is removed or the page is destroyed.
        Layer *layer
            = m_page->addLayer(std::make_unique<EditedTextKindLayer>(m_page.get(),
                                                                     m_page->getNextLayerSequenceNum(),
                                                                     QRectF(0, 0, 0.1, 0.1),
                                                                     m_project.get(),
                                                                     Qt::black));
        layer->setLayerLocation(pixels);
        return layer;
    }

    // Press, drag to each point, release: as the canvas hands them to a selected layer.
    static void drag(Layer *layer,
                     const QPoint &from,
                     std::initializer_list<QPoint> to,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Only a selected layer follows the mouse, so the selection is reduced to this one before
        // the press. The points are canvas positions, not offsets: the movement is the difference
        // from the press.
        layer->getCanvas()->clearSelectedLayers();
        layer->getCanvas()->addSelectedLayer(layer);
        layer->setStartingPoint(from);
        for (const QPoint &point : to)
            layer->mouseDragged(point, modifiers);
        layer->endAction();
    }

    std::unique_ptr<DigitalCanvas> m_page;
};

TEST_F(LayerEditingTest, HitsTheRectangleAndTenPixelsAroundItsCorners)
{
    const Layer *layer = layerAt(QRect(100, 100, 200, 200));
    // The corner handles sit at 100 and at 100 + 200 = 300, not at QRect::right(), which is 299.
    // So 309 is 9 pixels away and hits, while 310 is 10 away and misses.
    const struct
    {
        QPoint point;
        bool inside;
    } cases[] = {
        {{91, 91}, true},   // 9 outside the top-left corner
        {{90, 91}, false},  // 10 outside
        {{309, 309}, true}, // 9 outside the bottom-right corner
        {{310, 300}, false},
        {{299, 200}, true},
        {{300, 200}, false}, // the right edge itself lies outside, away from the corners
        {{95, 200}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(layer->containsPt(c.point), c.inside) << c.point.x() << "," << c.point.y();
}

TEST_F(LayerEditingTest, GrabsAHandleWithinTwentyPixelsNearTheCanvasEdgeElseTen)
{
    const Layer *edge = layerAt(QRect(0, 0, 200, 200));
    const Layer *inner = layerAt(QRect(400, 400, 200, 200));
    // The reach is exclusive: 19 of 20 grabs the corner at the canvas edge, and 9 of 10 grabs one
    // further in. A point just beyond the reach but inside the rectangle falls back to a move.
    const struct
    {
        const Layer *layer;
        QPoint point;
        int action;
    } cases[] = {
        {edge, {5, 19}, Layer::ACTION_TOP_LEFT}, // near the canvas edge: 20 pixels
        {edge, {5, 20}, Layer::ACTION_MOVE},
        {inner, {409, 409}, Layer::ACTION_TOP_LEFT},
        {inner, {410, 405}, Layer::ACTION_MOVE},
        {inner, {591, 409}, Layer::ACTION_TOP_RIGHT},
        {inner, {409, 591}, Layer::ACTION_BOTTOM_LEFT},
        {inner, {609, 609}, Layer::ACTION_BOTTOM_RIGHT},
        {inner, {500, 500}, Layer::ACTION_MOVE},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.layer->getDragAction(c.point), c.action) << c.point.x() << "," << c.point.y();
}

TEST_F(LayerEditingTest, LimitBoundsKeepAMovedLayerInsideTheCanvas)
{
    Layer *layer = layerAt(QRect(100, 100, 200, 200));
    // The mouse moves by -650, which would put the layer at -550; it stops at 0 and keeps its
    // size. The second drag would reach 1950 and stops at 1000 - 200 = 800.
    drag(layer, {150, 150}, {{-500, -500}});
    EXPECT_EQ(layer->getLayerPosition(), QRect(0, 0, 200, 200));
    drag(layer, {50, 50}, {{2000, 2000}});
    EXPECT_EQ(layer->getLayerPosition(), QRect(800, 800, 200, 200));

    // Without the limit the same layer moves on freely: 800 + 100 = 900, which leaves its right
    // half beyond the canvas.
    TemplateDesigner::getPreferences().setLimitBounds(false);
    drag(layer, {900, 900}, {{1000, 1000}});
    EXPECT_EQ(layer->getLayerPosition(), QRect(900, 900, 200, 200));
}

TEST_F(LayerEditingTest, SnapsOnlyBelowHalfTheGridLessOne)
{
    TemplateDesigner::getPreferences().setSnapToGridDefaultValue(20);
    m_designer->enableSnapToGrid(true);
    layerAt(QRect(500, 0, 100, 100));
    // With a grid of 20 the limit is 20 / 2 - 1 = 9, and the distance has to be below it: 8 snaps
    // on either side of 500, 9 does not.
    const struct
    {
        int left;
        int shown;
    } cases[] = {
        {492, 500}, // 8 off the other layer's left edge
        {491, 491}, // 9: no closer than grid / 2 - 1
        {508, 500},
        {509, 509},
    };
    for (const auto &c : cases) {
        Layer *moving = layerAt(QRect(100, 300, 100, 100));
        // The layer starts at 100, so moving the mouse by left - 100 would leave it exactly at
        // left if nothing snapped; for 492 that is 392 pixels.
        drag(moving, {150, 350}, {{150 + c.left - 100, 350}});
        EXPECT_EQ(moving->getLayerPosition().x(), c.shown) << c.left;
        // Removed so that the next case can snap only to the layer at 500.
        m_page->removeLayer(moving);
    }
}

TEST_F(LayerEditingTest, SizesStopAtTenPixelsTimesTheZoomRoundedUp)
{
    const struct
    {
        float zoom;
        int minimum;
    } cases[] = {{1.0f, 10}, {1.25f, 13}, {2.0f, 20}};
    for (const auto &c : cases) {
        // The designer takes a zoom while it shows a canvas.
        m_designer->setDigitalCanvas(m_page.get());
        ASSERT_TRUE(m_designer->setZoom(c.zoom));
        // The page is lent to the designer just for the zoom call; the zoom must stay in force
        // afterwards, since the drag below depends on it.
        m_designer->setDigitalCanvas(nullptr);
        Layer *layer = layerAt(QRect(100, 100, 200, 200));
        // The top-left handle dragged past the bottom-right corner: that corner stays.
        drag(layer, {100, 100}, {{400, 400}});
        // The bottom-right corner is fixed at 300. At zoom 1.25 the minimum is 12.5, rounded up to
        // 13, so the layer starts at 287.
        EXPECT_EQ(layer->getLayerPosition(), QRect(300 - c.minimum, 300 - c.minimum, c.minimum, c.minimum))
            << c.zoom;
        m_page->removeLayer(layer);
    }
}

TEST_F(LayerEditingTest, NudgeModeMovesAThirdOfTheMouse)
{
    Layer *layer = layerAt(QRect(100, 100, 200, 200));
    m_designer->setNudgeMode(true);
    // The mouse moves by (30, -30), of which a third is (10, -10): from 100, 100 to 110, 90. With
    // the mode off, the next drag of 30 counts in full, from 110 to 140.
    drag(layer, {150, 150}, {{180, 120}});
    EXPECT_EQ(layer->getLayerPosition().topLeft(), QPoint(110, 90));
    m_designer->setNudgeMode(false);
    drag(layer, {150, 150}, {{180, 150}});
    EXPECT_EQ(layer->getLayerPosition().topLeft(), QPoint(140, 90));
}

TEST_F(LayerEditingTest, ATextLayersCornerKeepsItsRatioAndShiftKeepsAnyLayers)
{
    // The bottom-right handle moves by (100, 10). Freely sized, 200 x 100 becomes 300 x 110; with
    // the ratio of 2:1 kept, the height follows the width and becomes 150.
    const struct
    {
        bool text;
        Qt::KeyboardModifiers modifiers;
        QSize size;
    } cases[] = {
        {false, Qt::NoModifier, {300, 110}},
        {false, Qt::ShiftModifier, {300, 150}},
        {true, Qt::NoModifier, {300, 150}},
    };
    for (const auto &c : cases) {
        Layer *layer = c.text ? textLayerAt(QRect(100, 100, 200, 100)) : layerAt(QRect(100, 100, 200, 100));
        drag(layer, {300, 200}, {{400, 210}}, c.modifiers);
        EXPECT_EQ(layer->getLayerPosition(), QRect(QPoint(100, 100), c.size)) << c.text << int(c.modifiers);
        m_page->removeLayer(layer);
    }
}

TEST_F(LayerEditingTest, ATextLayerMayBeDraggedPartlyOffTheCanvas)
{
    Layer *text = textLayerAt(QRect(100, 100, 200, 100));
    // The bounds limit is still on here, yet the text layer goes to 100 - 150 = -50, where a plain
    // layer would stop at 0.
    drag(text, {150, 150}, {{0, 150}});
    EXPECT_EQ(text->getLayerPosition().topLeft(), QPoint(-50, 100));
}

TEST_F(LayerEditingTest, LockedOrUnselectedLayersDoNotFollowTheMouse)
{
    Layer *layer = layerAt(QRect(100, 100, 200, 200));
    m_designer->setLayersLocked(true);
    drag(layer, {150, 150}, {{250, 250}});
    EXPECT_EQ(layer->getLayerPosition(), QRect(100, 100, 200, 200));
    m_designer->setLayersLocked(false);
    // The lock is off again, so the missing selection is the only thing left to hold the layer.
    // The calls are made directly because drag() would select it.
    m_page->clearSelectedLayers();
    layer->setStartingPoint({150, 150});
    layer->mouseDragged({250, 250}, Qt::NoModifier);
    EXPECT_EQ(layer->getLayerPosition(), QRect(100, 100, 200, 200));
    EXPECT_FALSE(layer->getMouseDragged());
}

TEST_F(LayerEditingTest, ATurnedLayerMovesWithinTheCanvasAndConstrainPullsLayersBack)
{
    Layer *turned = layerAt(QRect(100, 100, 200, 100));
    turned->setLayerRotation(90.0f);
    drag(turned, {200, 150}, {{-500, 150}});
    // Turned upright, the layer's bounds are 100 wide and 200 high: their left edge meets the canvas's.
    EXPECT_NEAR(turned->getRotatedBounds().left(), 0.0, 1.0);
    // The layer's position still describes the unturned rectangle, 200 wide, even though its
    // turned bounds are 100 wide.
    EXPECT_NEAR(turned->getLayerPosition().width(), 200, 1);

    TemplateDesigner::getPreferences().setLimitBounds(false);
    Layer *outside = layerAt(QRect(900, 950, 200, 100));
    // Called directly, this pulls the layer back even with the bounds limit off: 1000 - 200 = 800
    // across and 1000 - 100 = 900 down.
    outside->constrainLayer();
    EXPECT_EQ(outside->getLayerPosition(), QRect(800, 900, 200, 100));
}

} // namespace
} // namespace orvella
