/*
 * Checks the arithmetic that shows a print at its real size on a projected wall. The wall's area
 * and its resolution in pixels give the print's rectangle, which is then scaled down if the window
 * is too small, and the scale goes into the label. Gaps in the stored wall settings are filled
 * before use. The functions are called directly with plain numbers, without a window, and table
 * rows carry input and expected result together.
 */
#include "projection/ProjectionGeometry.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using namespace ProjectionGeometry;

WallSettings wall(double areaWidth, double areaHeight, int resolutionWidth, int resolutionHeight)
{
    return WallSettings{areaWidth, areaHeight, resolutionWidth, resolutionHeight};
}

struct TrueSizeCase
{
    const char *name;
    WallSettings settings;
    // Place of the photo within the whole rectangle, as fractions. The smaller it is, the larger
    // the whole must be for the photo itself to keep its true size.
    QRectF photoLayer;
    int orientation;
    QSizeF expected;
};

class ProjectionTrueSize : public ::testing::TestWithParam<TrueSizeCase>
{};

// An 8x10 print: width 8, height 10 inches, as the price lists hold it.
TEST_P(ProjectionTrueSize, GivesThePrintItsSizeOnTheWall)
{
    const TrueSizeCase &c = GetParam();
    const QRectF rect = getProjectionRect(8.0, 10.0, c.photoLayer, c.orientation, c.settings, 1000.0, 700.0);
    EXPECT_DOUBLE_EQ(rect.width(), c.expected.width());
    EXPECT_DOUBLE_EQ(rect.height(), c.expected.height());
    // The rectangle is centred in the 1000 x 700 space passed above, whatever its own size.
    EXPECT_DOUBLE_EQ(rect.center().x(), 500.0);
    EXPECT_DOUBLE_EQ(rect.center().y(), 350.0);
}

// Pixels per unit are resolution over area: 1024 / 40 = 25.6, so 8 x 10 gives 204.8 x 256, and
// horizontal swaps the sides. UnequalPixels has 1000 / 50 = 20 across but 750 / 30 = 25 down, so
// 10 * 20 and 8 * 25 both give 200. A photo layer of half the width and height doubles both sides.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectionTrueSize,
    ::testing::Values(
        TrueSizeCase{"Vertical", wall(40, 30, 1024, 768), QRectF(0, 0, 1, 1), VERTICAL, QSizeF(204.8, 256)},
        TrueSizeCase{"Horizontal", wall(40, 30, 1024, 768), QRectF(0, 0, 1, 1), HORIZONTAL, QSizeF(256, 204.8)},
        TrueSizeCase{"UnequalPixels", wall(50, 30, 1000, 750), QRectF(0, 0, 1, 1), HORIZONTAL, QSizeF(200, 200)},
        TrueSizeCase{"HalfPhotoLayer", wall(40, 30, 1024, 768), QRectF(0.25, 0.25, 0.5, 0.5), VERTICAL,
                     QSizeF(409.6, 512)},
        TrueSizeCase{"EmptyLayerCountsWhole", wall(40, 30, 1024, 768), QRectF(0, 0, 0, -1), VERTICAL,
                     QSizeF(204.8, 256)}),
    [](const ::testing::TestParamInfo<TrueSizeCase> &entry) { return std::string(entry.param.name); });

TEST(ProjectionFit, ScalesATallRectangleDownCentredAndNeverUp)
{
    const QRectF window(0, 0, 800, 500);
    // The height decides: 500 / 1000 = 0.5 is less than 800 / 400 = 2. The rectangle is changed in
    // place and the factor is returned.
    QRectF tall(200, -250, 400, 1000);
    EXPECT_DOUBLE_EQ(fitProjectionRect(tall, window), 0.5);
    EXPECT_DOUBLE_EQ(tall.width(), 200.0);
    EXPECT_DOUBLE_EQ(tall.height(), 500.0);
    EXPECT_EQ(tall.center(), window.center());

    QRectF small(300, 200, 200, 100);
    EXPECT_DOUBLE_EQ(fitProjectionRect(small, window), 1.0);
    EXPECT_EQ(small, QRectF(300, 200, 200, 100));

    // A rectangle exactly as large as the window still counts as fitting.
    QRectF edges(window);
    EXPECT_DOUBLE_EQ(fitProjectionRect(edges, window), 1.0);
}

TEST(ProjectionLabel, ShowsTheSizeOnlyWithoutAPanelAndThePercentageWhenScaled)
{
    struct Case
    {
        double scale;
        bool panel;
        const char *label;
    };
    // A scale of 0.996 rounds to 100 percent, so it is labelled as if unscaled.
    for (const Case &c : {Case{1.0, false, "8x10"}, Case{0.456, false, "8x10, 46%"}, Case{0.456, true, "46%"},
                          Case{1.0, true, ""}, Case{0.996, true, ""}}) {
        EXPECT_EQ(sizeLabel(QStringLiteral("8x10"), c.scale, c.panel), QString::fromLatin1(c.label))
            << c.scale << " " << c.panel;
    }
}

TEST(ProjectionShapes, CropTypeAndOrientationFollowTheAspectRatio)
{
    EXPECT_EQ(getCropType(1.5), 1);
    // A square has a crop type of its own, yet its default orientation below is horizontal.
    EXPECT_EQ(getCropType(1.0), 3);
    EXPECT_EQ(getCropType(0.75), 2);
    EXPECT_EQ(getDefaultOrientation(0.75), VERTICAL);
    EXPECT_EQ(getDefaultOrientation(1.0), HORIZONTAL);
    EXPECT_EQ(getDefaultOrientation(1.5), HORIZONTAL);
}

TEST(ProjectionCorrectValues, FillsMissingValuesSoThatPixelsAreSquare)
{
    struct Case
    {
        WallSettings stored;
        WallSettings corrected;
    };
    const QSize screen(1366, 768);
    // A missing height follows from the width: 12 * 768 / 1024 = 9. A missing width becomes 10, so
    // 10 * 800 / 1280 = 6.25. With no resolution stored the screen supplies it, and 10 * 768 /
    // 1366 = 5.622 is rounded to 5.62. Complete settings stay as they are.
    for (const Case &c : {Case{wall(12, 0, 1024, 768), wall(12, 9, 1024, 768)},
                          Case{wall(0, 0, 1280, 800), wall(10, 6.25, 1280, 800)},
                          Case{wall(0, 0, 0, 0), wall(10, 5.62, 1366, 768)},
                          Case{wall(40, 30, 1024, 768), wall(40, 30, 1024, 768)}}) {
        const WallSettings result = correctValues(c.stored, screen);
        EXPECT_DOUBLE_EQ(result.areaWidth, c.corrected.areaWidth);
        EXPECT_DOUBLE_EQ(result.areaHeight, c.corrected.areaHeight);
        EXPECT_EQ(result.resolutionWidth, c.corrected.resolutionWidth);
        EXPECT_EQ(result.resolutionHeight, c.corrected.resolutionHeight);
        EXPECT_TRUE(result.isValid());
    }
    EXPECT_FALSE(wall(12, 0, 1024, 768).isValid());
}

TEST(ProjectionCorrectValues, RoundsWithAPointWhateverTheLocale)
{
    // A default-built QLocale takes on the current default, which is put back below before the
    // check.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // German writes a decimal comma, so rounding by way of localised text would show here. The 1 x
    // 1 screen would give a height of 10 if it replaced the stored resolution.
    const WallSettings result = correctValues(wall(10, 0, 1366, 768), QSize(1, 1));
    QLocale::setDefault(previous);
    EXPECT_DOUBLE_EQ(result.areaHeight, 5.62);
}

} // namespace
} // namespace orvella
