/*
 * Checks the ruler frame around a canvas: what it paints, how large it is, and how a mouse drag
 * out of it makes a guide. The fixture puts an 800 x 640 page in a ruler panel inside a shown
 * window, and drags use the panel's coordinates, where the canvas begins 20 pixels in from the
 * left and the top. The painting test grabs the panel, cuts out its bands and sorts their dark
 * pixels into ticks and labels.
 */
#include "designer/RulerPanel.h"

#include "canvas/GuideLine.h"
#include "canvas/Layer.h"
#include "canvas/ui/DigitalCanvasView.h"

#include "support/CanvasFixture.h"
#include "support/QtThreadWarnings.h"

#include <QImage>
#include <QScrollArea>
#include <QTransform>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// What the top band of a ruler shows, read from its pixels with the canvas edge along the bottom
// row: the ticks stand on that row, the labels are the dark pixels off the ticks.
struct RulerBandReading
{
    QList<QRect> labels;  // each label's box: its dark pixels, a few pixels apart at most
    QList<QRect> ticks;   // each tick's column from its outer end to the canvas edge
};

bool rulerPanelDark(const QImage &band, int x, int y)
{
    return qGray(band.pixel(x, y)) < 160;
}

// Finds the ticks in a first pass, because a dark pixel can only be given to a label once the
// extent of the tick in its column is known.
RulerBandReading rulerPanelRead(const QImage &band)
{
    RulerBandReading reading;
    const int edge = band.height() - 1;
    // A column without a tick keeps the band's height, a row the scan never reaches, so all its
    // dark pixels count for labels.
    QList<int> tickTop(band.width(), band.height());
    for (int x = 0; x < band.width(); ++x) {
        int y = edge;
        // Climbs from the canvas edge while the pixels stay dark. In a band 20 high with rows 14
        // to 19 dark it stops at y = 13, so the tick's top is 14. A label pixel touching the tick
        // counts as part of it, which lets the tick reach into that label's box.
        while (y >= 0 && rulerPanelDark(band, x, y))
            --y;
        if (y < edge) {
            tickTop[x] = y + 1;
            reading.ticks << QRect(QPoint(x, y + 1), QPoint(x, edge));
        }
    }
    for (int y = 0; y <= edge; ++y) {
        for (int x = 0; x < band.width(); ++x) {
            if (!rulerPanelDark(band, x, y) || y >= tickTop[x])
                continue;
            const QRect pixel(x, y, 1, 1);
            bool joined = false;
            for (QRect &label : reading.labels) {
                // Grown by 3 on each side, a box whose right column is 10 takes a pixel at column
                // 13 but not one at 14. The first box near enough gets it.
                if (label.adjusted(-3, -3, 3, 3).intersects(pixel)) {
                    label |= pixel;
                    joined = true;
                    break;
                }
            }
            if (!joined)
                reading.labels << pixel;
        }
    }
    return reading;
}

// The pixels of the panel's top band and of its left band turned so its canvas edge is below.
QList<QImage> rulerPanelBands(RulerPanel &panel)
{
    const QImage shown = panel.grab().toImage();
    const int band = RulerGeometry::RULER_SIZE;
    // Both bands leave out the corners where the rulers meet. The left band touches the canvas
    // with its right column, which the clockwise quarter turn brings to the bottom row.
    const QImage left = shown.copy(0, band, band, shown.height() - 2 * band);
    return {shown.copy(band, 0, shown.width() - 2 * band, band), left.transformed(QTransform().rotate(90))};
}

// A 10 x 8 inch composite at 800 x 640 pixels in a ruler panel with its rulers shown, in a small
// host window, worked by the mouse.
class RulerPanelTest : public test::CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        m_designer->enableCustomGuides(true);
        m_page = canvas(10.0, 8.0, QSize(800, 640));
        ASSERT_TRUE(m_page);
        m_host = std::make_unique<QWidget>();
        m_host->setWindowTitle(QStringLiteral("Rulers"));
        m_ruler = new RulerPanel(*m_designer, m_host.get());
        auto *layout = new QVBoxLayout(m_host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_ruler->getContainer());
        m_ruler->setCanvas(m_page.get());
        m_ruler->showRuler(true);
        m_host->resize(900, 760);
        m_host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_host.get()));
    }

    // The host goes before the page, so the panel is deleted while the canvas it was given still
    // exists. Counting the warnings afterwards includes those raised during the destruction.
    void TearDown() override
    {
        m_host.reset();
        m_page.reset();
        EXPECT_EQ(m_threadWarnings.seen(), 0);
        CanvasFixture::TearDown();
    }

    // Takes points in the panel's coordinates and stops halfway, so the panel gets two moves
    // between press and release.
    void drag(const QPoint &from, const QPoint &to)
    {
        QTest::mousePress(m_ruler, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(m_ruler, (from + to) / 2);
        QTest::mouseMove(m_ruler, to);
        QTest::mouseRelease(m_ruler, Qt::LeftButton, Qt::NoModifier, to);
    }

    test::QtThreadWarnings m_threadWarnings;
    std::unique_ptr<DigitalCanvas> m_page;
    std::unique_ptr<QWidget> m_host;
    RulerPanel *m_ruler = nullptr; // owned by its scroll pane in the host
};

// No tick crosses a label: every label's box, read from the painted pixels, stays clear of the
// ticks beside it, at the sizes the designer shows a page in.
TEST_F(RulerPanelTest, NoTickCrossesALabelOfTheRulers)
{
    for (const QSize pixels : {QSize(800, 640), QSize(560, 448), QSize(480, 384)}) {
        SCOPED_TRACE(pixels.width());
        m_page->setSize(pixels);
        m_ruler->resetRuler();
        for (const QImage &band : rulerPanelBands(*m_ruler)) {
            const RulerBandReading reading = rulerPanelRead(band);
            // Without a least number of labels the loops below could pass by checking nothing.
            ASSERT_GE(reading.labels.size(), 9);
            for (const QRect &label : reading.labels) {
                for (const QRect &tick : reading.ticks) {
                    EXPECT_FALSE(label.intersects(tick))
                        << "a tick at " << tick.x() << " reaches " << band.height() - tick.top()
                        << " pixels out into the label from " << label.left() << " to " << label.right();
                }
            }
        }
    }
}

TEST_F(RulerPanelTest, TheRulersFrameTheCanvasAndFollowItsSize)
{
    EXPECT_EQ(m_ruler->sizeHint(), QSize(840, 680));
    EXPECT_EQ(m_ruler->getCanvasView()->geometry(), QRect(20, 20, 800, 640));
    EXPECT_EQ(m_ruler->getTicksPerInch(), 8);
    EXPECT_EQ(m_ruler->getGeometry().getHorizontalTicks().size(), 40u);
    EXPECT_EQ(m_ruler->getGeometry().getVerticalTicks().size(), 32u);

    // The page shrinks from 80 pixels an inch to 20, and the ticks per inch go from 8 to 4.
    m_page->setSize(QSize(200, 160));
    EXPECT_TRUE(m_ruler->checkResetRuler());
    m_ruler->resetRuler();
    EXPECT_EQ(m_ruler->getTicksPerInch(), 4);
    EXPECT_EQ(m_ruler->getCanvasView()->geometry(), QRect(20, 20, 200, 160));

    m_ruler->showRuler(false);
    EXPECT_EQ(m_ruler->sizeHint(), QSize(200, 160));
    EXPECT_FALSE(m_ruler->isRulerShowing());
}

TEST_F(RulerPanelTest, AGuideDrawnFromARulerOntoTheCanvasStaysSelected)
{
    Layer *layer = m_page->addLayer(QRectF(0.1, 0.1, 0.2, 0.2), Qt::red);
    m_page->addSelectedLayer(layer);
    QSignalSpy added(m_ruler, &RulerPanel::guideAdded);

    // A guide's position is counted from the canvas edge: released at y = 220 in the panel it lies
    // at 220 - 20 = 200. The later drag from the right ruler ends at x = 620, which gives 600.
    drag({400, 10}, {400, 220});
    ASSERT_EQ(m_page->getGuideLines().size(), 1u);
    GuideLine *horizontal = m_page->getGuideLines().front().get();
    EXPECT_EQ(horizontal->getOrientation(), GuideLine::HORIZONTAL);
    EXPECT_EQ(horizontal->getPosition(), 200);
    EXPECT_EQ(m_page->getSelectedGuide(), horizontal);
    EXPECT_TRUE(m_page->getSelectedLayers().empty());
    EXPECT_EQ(added.count(), 1);

    drag({830, 300}, {620, 300});
    ASSERT_EQ(m_page->getGuideLines().size(), 2u);
    EXPECT_EQ(m_page->getGuideLines().back()->getOrientation(), GuideLine::VERTICAL);
    EXPECT_EQ(m_page->getGuideLines().back()->getPosition(), 600);
    EXPECT_EQ(m_ruler->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(RulerPanelTest, AGuideReleasedOutsideTheCanvasIsGone)
{
    QSignalSpy added(m_ruler, &RulerPanel::guideAdded);
    drag({400, 670}, {400, 675});
    drag({10, 300}, {5, 300});
    EXPECT_TRUE(m_page->getGuideLines().empty());
    EXPECT_EQ(m_page->getSelectedGuide(), nullptr);
    EXPECT_EQ(added.count(), 0);
}

TEST_F(RulerPanelTest, NoGuideStartsInACornerOrWhileGuidesAreHiddenOrLayersLocked)
{
    drag({10, 10}, {400, 300});
    drag({830, 670}, {400, 300});
    EXPECT_TRUE(m_page->getGuideLines().empty()) << "corners";

    m_designer->enableCustomGuides(false);
    drag({400, 10}, {400, 300});
    EXPECT_TRUE(m_page->getGuideLines().empty()) << "custom guides hidden";

    m_designer->enableCustomGuides(true);
    m_designer->setLayersLocked(true);
    drag({400, 10}, {400, 300});
    EXPECT_TRUE(m_page->getGuideLines().empty()) << "layers locked";
}

TEST_F(RulerPanelTest, TheContainerSizeFitsTheCanvasToTheViewAtTheZoom)
{
    auto viewport = std::make_unique<QWidget>();
    viewport->resize(1036, 2000);
    m_ruler->setViewport(viewport.get());
    // The height follows the page's 10 to 8 shape: 960 * 0.8 = 768. Without rulers and at zoom 0.5
    // the width is half the viewport's, 1036 / 2 = 518, and 518 * 0.8 = 414.4 gives 414.
    EXPECT_EQ(m_ruler->getContainerSize(), QSize(960, 768));
    m_ruler->showRuler(false);
    m_designer->setDigitalCanvas(m_page.get());
    EXPECT_TRUE(m_designer->setZoom(0.5f));
    m_designer->setDigitalCanvas(nullptr);
    EXPECT_EQ(m_ruler->getContainerSize(), QSize(518, 414));
}

} // namespace
} // namespace orvella
