#include "canvas/CanvasResize.h"
#include "canvas/Layer.h"

#include "support/CanvasFixture.h"

namespace orvella::test {

TEST(CanvasResizeRecentred, LayersKeepTheirInchesAboutTheNewCentre)
{
    struct Case
    {
        const char *name;
        QRectF fractions;
        QSizeF oldInches;
        QSizeF newInches;
        QRectF expected;
    };
    const std::vector<Case> cases = {
        {"whole page, 10 x 8 widened to 12 x 8", {0, 0, 1, 1}, {10, 8}, {12, 8}, {1.0 / 12, 0, 10.0 / 12, 1}},
        {"left half, 10 x 8 to 12 x 10", {0, 0, 0.5, 1}, {10, 8}, {12, 10}, {1.0 / 12, 0.1, 5.0 / 12, 0.8}},
        {"centre quarter shrunk to 5 x 4", {0.25, 0.25, 0.5, 0.5}, {10, 8}, {5, 4}, {0, 0, 1, 1}},
    };
    for (const Case &c : cases) {
        const QRectF r = CanvasResize::recentred(c.fractions, c.oldInches, c.newInches);
        EXPECT_DOUBLE_EQ(r.x(), c.expected.x()) << c.name;
        EXPECT_DOUBLE_EQ(r.y(), c.expected.y()) << c.name;
        EXPECT_DOUBLE_EQ(r.width(), c.expected.width()) << c.name;
        EXPECT_DOUBLE_EQ(r.height(), c.expected.height()) << c.name;
    }
}

class CanvasResizeTest : public CanvasFixture
{
protected:
    // A 10 x 8 page fitted to the designer's 1000 x 1000 view, whose background covers it.
    std::unique_ptr<DigitalCanvas> page()
    {
        std::unique_ptr<DigitalCanvas> made = canvas(10, 8, QSize(1000, 800));
        made->setSize(made->getCanvasDimension());
        return made;
    }
};

TEST_F(CanvasResizeTest, KeepingInchesCentresTheOldPageOnTheWiderOne)
{
    std::unique_ptr<DigitalCanvas> c = page();
    Layer *background = c->getLayers().front().get();
    CanvasResize::keepLayerInches(*c, 12, 8);
    EXPECT_EQ(c->getCanvasWidth(), 12.0);
    EXPECT_EQ(c->getSize(), QSize(1000, 667));
    EXPECT_TRUE(c->isCanvasModified());
    // Constrained to whole pixels of the 1000 pixel width: 1 inch is 83.3 pixels.
    const QRectF edges = background->getLayerPercentages();
    EXPECT_NEAR(edges.x(), 1.0 / 12, 0.5 / 1000);
    EXPECT_NEAR(edges.width(), 11.0 / 12, 0.5 / 1000);
    EXPECT_NEAR(edges.y(), 0.0, 1e-12);
    EXPECT_NEAR(edges.height(), 1.0, 1e-12);
    c->flush();
}

TEST_F(CanvasResizeTest, ResizingTheLayoutKeepsEveryFraction)
{
    std::unique_ptr<DigitalCanvas> c = page();
    Layer *left = c->addLayer(QRectF(0, 0, 0.5, 1), Qt::red);
    CanvasResize::resizeWithLayout(*c, 12, 8);
    EXPECT_EQ(c->getCanvasWidth(), 12.0);
    EXPECT_EQ(c->getSize(), QSize(1000, 667));
    EXPECT_EQ(left->getLayerPercentagePosition(), QRectF(0, 0, 0.5, 1));
    EXPECT_TRUE(c->isCanvasModified());
    c->flush();
}

} // namespace orvella::test
