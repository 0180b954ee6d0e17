/*
 * Checks how a page's size in inches and in pixels becomes ruler ticks, a canvas size, guide
 * orientations and painted bands. Ticks are laid out from the centre of the page outwards, so a
 * list covers half an axis and its labels count inches from the middle. The static functions work
 * from their arguments alone, while a ruler object must be given its sizes by resetRuler() before
 * its ticks are read or painted.
 */
#include "canvas/RulerGeometry.h"

#include "canvas/GuideLine.h"

#include <QImage>
#include <QPainter>
#include <QPoint>

#include <gtest/gtest.h>

namespace orvella {
namespace {

TEST(RulerGeometryTest, ATenByEightPageAtEightHundredPixelsHasEighthInchTicks)
{
    RulerGeometry ruler;
    ruler.resetRuler(QSizeF(10, 8), QSize(800, 640));

    EXPECT_EQ(RulerGeometry::getTicksPerInch(QSizeF(10, 8), QSize(800, 640)), 8);
    EXPECT_DOUBLE_EQ(ruler.getHorizontalSpacing(), 10.0);
    EXPECT_DOUBLE_EQ(ruler.getVerticalSpacing(), 10.0);
    // Ten inches at 800 pixels are 80 pixels an inch, so an eighth is 10 pixels. Half the width is
    // 5 inches, or 40 ticks; half the height is 4 inches, or 32.
    ASSERT_EQ(ruler.getHorizontalTicks().size(), 40u);
    ASSERT_EQ(ruler.getVerticalTicks().size(), 32u);

    struct Case
    {
        int k;
        int length;
        double stroke;
        const char *label;
    };
    const Case cases[] = {{1, 8, 1.0, ""},
                          {2, 10, 1.0, ""},
                          {3, 8, 1.0, ""},
                          {4, 12, 2.0, ""},
                          {6, 10, 1.0, ""},
                          {7, 8, 1.0, ""},
                          {8, 16, 2.0, "1"},
                          {40, 16, 2.0, "5"}};
    for (const Case &c : cases) {
        // Tick k lies k eighths from the centre and is stored at k - 1, because the zero mark is
        // not in the list. Number 8 is therefore the first inch.
        const RulerGeometry::Tick &tick = ruler.getHorizontalTicks()[c.k - 1];
        EXPECT_EQ(tick.length, c.length) << c.k;
        EXPECT_DOUBLE_EQ(tick.stroke, c.stroke) << c.k;
        EXPECT_EQ(tick.label, QString::fromLatin1(c.label)) << c.k;
    }
    EXPECT_EQ(ruler.getVerticalTicks()[31].label, QStringLiteral("4"));
}

TEST(RulerGeometryTest, CrowdedEighthsGiveQuarterInchTicks)
{
    RulerGeometry ruler;
    ruler.resetRuler(QSizeF(10, 8), QSize(200, 160));

    // At 20 pixels an inch an eighth would be only 2.5 pixels, so the ruler goes to quarters of 5
    // pixels.
    EXPECT_EQ(RulerGeometry::getTicksPerInch(QSizeF(10, 8), QSize(200, 160)), 4);
    EXPECT_DOUBLE_EQ(ruler.getHorizontalSpacing(), 5.0);
    ASSERT_EQ(ruler.getHorizontalTicks().size(), 20u);
    std::vector<int> lengths;
    for (int k = 0; k < 4; ++k)
        lengths.push_back(ruler.getHorizontalTicks()[k].length);
    EXPECT_EQ(lengths, (std::vector<int>{10, 12, 10, 16}));

    // One crowded axis is enough; never fewer than four a inch.
    EXPECT_EQ(RulerGeometry::getTicksPerInch(QSizeF(10, 8), QSize(800, 100)), 4);
    EXPECT_EQ(RulerGeometry::getTicksPerInch(QSizeF(10, 8), QSize(20, 16)), 4);
    EXPECT_EQ(RulerGeometry::getTicksPerInch(QSizeF(0, 0), QSize()), 8);
    // The check reports that 400 x 320 differs from the ruler's size but does not adopt it, which
    // is why 200 x 160 still counts as unchanged on the next line.
    EXPECT_TRUE(ruler.checkResetRuler(QSize(400, 320)));
    EXPECT_FALSE(ruler.checkResetRuler(QSize(200, 160)));
}

TEST(RulerGeometryTest, TheCanvasFitsTheAreaAtTheZoomInWholePixelsPerEighthWithTheRulers)
{
    struct Case
    {
        const char *name;
        QSize available;
        double zoom;
        QSizeF inches;
        bool rulers;
        QSize expected;
    };
    // Whole pixels per eighth apply only with rulers: the first page keeps its 12.5. The minimum
    // of one pixel wins over the available area, so a 10 inch page becomes 80 pixels wide in a
    // space of 60.
    const Case cases[] = {
        {"wide page, by width", QSize(1000, 1000), 1.0, QSizeF(10, 8), false, QSize(1000, 800)},
        {"tall page, by height", QSize(1000, 500), 1.0, QSizeF(8, 10), false, QSize(400, 500)},
        {"zoomed", QSize(1000, 500), 2.0, QSizeF(8, 10), false, QSize(800, 1000)},
        // 1016 pixels are 12.7 a eighth: drawn at 12.
        {"rulers shown", QSize(1036, 2000), 1.0, QSizeF(10, 8), true, QSize(960, 768)},
        {"at least one a eighth", QSize(60, 60), 1.0, QSizeF(10, 10), true, QSize(80, 80)},
        {"no page", QSize(300, 200), 1.0, QSizeF(0, 0), true, QSize(300, 200)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RulerGeometry::getContainerSize(c.available, c.zoom, c.inches, c.rulers), c.expected)
            << c.name;
}

TEST(RulerGeometryTest, APressStartsAGuideOnlyOnABandAndNeverInACorner)
{
    const QSize panel(840, 680);
    struct Case
    {
        QPoint press;
        std::optional<int> orientation;
    };
    // The corner squares include pixel 20, so a press at x = 21 is already on the top band.
    const Case cases[] = {{{400, 10}, GuideLine::HORIZONTAL},
                          {{400, 670}, GuideLine::HORIZONTAL},
                          {{10, 300}, GuideLine::VERTICAL},
                          {{830, 300}, GuideLine::VERTICAL},
                          {{10, 10}, std::nullopt},
                          {{830, 670}, std::nullopt},
                          {{20, 20}, std::nullopt},
                          {{21, 10}, GuideLine::HORIZONTAL}};
    for (const Case &c : cases)
        EXPECT_EQ(RulerGeometry::getGuideOrientation(c.press, panel), c.orientation)
            << c.press.x() << "," << c.press.y();
}

TEST(RulerGeometryTest, TheBandsArePaintedOutsideTheCanvasOnly)
{
    RulerGeometry ruler;
    ruler.resetRuler(QSizeF(10, 8), QSize(800, 640));
    QImage picture(840, 680, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter g(&picture);
        // Moves the origin to the canvas's corner, so the bands fall at negative coordinates and
        // beyond 800 x 640, in the 20 pixel margin. The painter's scope ends before the pixels are
        // read.
        g.translate(20, 20);
        ruler.paint(g);
    }
    // The inch tick 1 right of the centre on the top band, and the zero mark on the left one.
    EXPECT_EQ(picture.pixelColor(20 + 480, 20 - 14), QColor(Qt::black));
    EXPECT_EQ(picture.pixelColor(20 - 10, 20 + 320), QColor(Qt::black));
    EXPECT_EQ(picture.pixelColor(20 + 480, 20 - 18), QColor(Qt::white)) << "16 pixels long";
    // Samples the canvas on a 7 pixel raster, starting 2 pixels inside its edge, to show that no
    // tick reaches into it.
    for (int y = 22; y < 658; y += 7) {
        for (int x = 22; x < 818; x += 7)
            ASSERT_EQ(picture.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
    }
}

} // namespace
} // namespace orvella
