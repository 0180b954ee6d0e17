/*
 * Checks the six-number crop form, with the centre first and the width and height last, all in
 * percent, and the conversion of line breaks into DP2 text marks. Masks bring their own crop type
 * and rotation, while frames pass a rectangle and an angle and have the fit chosen for them. Both
 * lead to the same numbers for the same geometry.
 */
#include "image/DP2Utils.h"

#include "image/CropSet.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

void expectDP2(const DP2Utils::DP2Crop &actual, const DP2Utils::DP2Crop &expected)
{
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-9) << "index " << i;
}

TEST(DP2UtilsCrop, MaskAndFrameForms)
{
    // In the first row 0.5 of 1200 and 0.6 of 1000 are both 600 pixels, already square, so nothing
    // is refitted away; the centre is 0.1 + 0.25 = 35 percent across.
    const struct
    {
        const char *name;
        QRectF rect;
        int cropType;
        double rotation;
        QSize image;
        double ratio;
        DP2Utils::DP2Crop expected;
    } cases[] = {
        {"refitted mask", {0.1, 0.2, 0.5, 0.6}, 1, 0, {1200, 1000}, 1.0, {35, 50, 50, 50, 50, 60}},
        {"full image", {0, 0, 1, 1}, 1, 0, {3000, 2000}, 1.5, {50, 50, 50, 50, 100, 100}},
        {"vertical mask fitted by height", {0, 0, 1, 1}, 2, 0, {2000, 2000}, 1.5,
         {50, 50, 50, 50, 200.0 / 3, 100}},
        // Turned a quarter, a centred crop stays centred and its sides swap frames.
        {"turned mask", {0.25, 0.25, 0.5, 0.5}, 1, 0.9, {200, 100}, 2.0, {50, 50, 50, 50, 100, 25}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CropSet crop(1, std::make_shared<QRectF>(c.rect), c.cropType, 1, c.rotation, -1);
        // The crop's own method must give the same numbers as the utility.
        expectDP2(DP2Utils::getOvCropAsDP2Crop(c.image, c.ratio, crop), c.expected);
        expectDP2(crop.getDP2Crop(c.image, c.ratio), c.expected);
    }
}

TEST(DP2UtilsCrop, FrameFormChoosesTheFitAndTurnsOnlyForNonZero)
{
    // Equal pixel sides are fitted by height: a 2:3 portrait crop in the middle.
    expectDP2(DP2Utils::getFRAMEOvCropAsDP2Crop(QRectF(0, 0, 1, 1), QSize(1000, 1000), 1.5, 0),
              {50, 50, 50, 50, 200.0 / 3, 100});
    // Wider than high: fitted by width.
    expectDP2(DP2Utils::getFRAMEOvCropAsDP2Crop(QRectF(0, 0, 1, 0.5), QSize(1000, 1000), 1.5, 0),
              {50, 25, 50, 50, 75, 50});
    // The 100 x 50 pixel crop lands in a frame of 100 x 200: all of the width, a quarter of the
    // height.
    expectDP2(DP2Utils::getFRAMEOvCropAsDP2Crop(QRectF(0.25, 0.25, 0.5, 0.5), QSize(200, 100), 2.0, 0.9),
              {50, 50, 50, 50, 100, 25});
}

TEST(DP2UtilsText, LineBreaks)
{
    // A run of newlines gives one mark and those at either end give none, while a carriage return
    // stays in the text.
    const struct
    {
        QString text;
        QString expected;
    } cases[] = {
        {QString(), QString("")},
        {QString(""), QString("")},
        {QStringLiteral("A\nB"), QStringLiteral("A<$Chr.CRLF>B")},
        {QStringLiteral("A\n\nB\n"), QStringLiteral("A<$Chr.CRLF>B")},
        {QStringLiteral("\nA\r\nB"), QStringLiteral("A\r<$Chr.CRLF>B")},
        {QStringLiteral("no break"), QStringLiteral("no break")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString converted = DP2Utils::getDP2LineBreakString(c.text);
        // Tested apart because Qt compares a null string equal to an empty one.
        EXPECT_FALSE(converted.isNull());
        EXPECT_EQ(converted, c.expected);
    }
}

} // namespace
} // namespace orvella
