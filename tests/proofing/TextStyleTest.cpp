/*
 * Checks how a text style takes its values: which ones it refuses, which ones mark it as modified,
 * and how its QFont follows. A fresh style is Arial at 8 points, plain and black, and several
 * tests count on these defaults.
 */
#include "proofing/TextStyle.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

TEST(TextStyleTest, FontSizeIsKeptBetween8And72)
{
    struct Case
    {
        float size;
        float kept;
        bool changed;
    };
    // A size out of range is refused, not clamped: 73 leaves the default 8 instead of becoming 72.
    // Setting 8 is within the range but changes nothing, so the style stays unmodified.
    const std::vector<Case> cases = {
        {7.0f, 8.0f, false},
        {73.0f, 8.0f, false},
        {72.0f, 72.0f, true},
        {8.0f, 8.0f, false},
        {std::nanf(""), 8.0f, false},
        {10.5f, 10.5f, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        TextStyle style;
        style.setFontSize(c.size);
        EXPECT_EQ(style.getFontSize(), c.kept);
        EXPECT_EQ(style.isModified(), c.changed);
        EXPECT_EQ(style.getTextFont().pointSizeF(), double(c.kept));
    }
}

TEST(TextStyleTest, FaceDrivesBoldAndItalic)
{
    TextStyle style;
    // The face is a sum of bits, 1 for bold and 2 for italic, so 3 means both.
    style.setFontFace(3);
    EXPECT_TRUE(style.hasBoldFontFace());
    EXPECT_TRUE(style.hasItlcFontFace());
    EXPECT_TRUE(style.getTextFont().bold());
    EXPECT_TRUE(style.getTextFont().italic());
    style.setFontFace(0);
    EXPECT_FALSE(style.hasBoldFontFace());
    EXPECT_FALSE(style.hasItlcFontFace());
    EXPECT_FALSE(style.getTextFont().bold());
    EXPECT_FALSE(style.getTextFont().italic());
}

TEST(TextStyleTest, AddAndRemoveFaceBitsWithoutMarkingTheFace)
{
    TextStyle style;
    // Repeating a call shows that bits are set and cleared, not added: the face goes 1, 1, 3, then
    // 2, 2, 0. Adding bits leaves the modified flag alone.
    style.addBoldFontFace();
    style.addBoldFontFace();
    EXPECT_EQ(style.getFontFace(), 1);
    style.addItlcFontFace();
    EXPECT_EQ(style.getFontFace(), 3);
    EXPECT_TRUE(style.getTextFont().italic());
    EXPECT_FALSE(style.isModified());
    style.rmvBoldFontFace();
    style.rmvBoldFontFace();
    EXPECT_EQ(style.getFontFace(), 2);
    EXPECT_FALSE(style.getTextFont().bold());
    style.rmvItlcFontFace();
    EXPECT_EQ(style.getFontFace(), 0);
}

TEST(TextStyleTest, FiveValueConstructorAndCopies)
{
    TextStyle style(QStringLiteral("Serif"), 1, 20.0f, QColor(Qt::red), QColor(Qt::gray));
    EXPECT_FALSE(style.isModified());
    EXPECT_EQ(style.getTextFont().family(), QStringLiteral("Serif"));
    EXPECT_EQ(style.getTextFont().pointSizeF(), 20.0);
    EXPECT_TRUE(style.getTextFont().bold());
    EXPECT_EQ(style.getViewTint(), QColor(Qt::gray));

    style.setFontName(QStringLiteral("Sans"));
    const TextStyle copy(style);
    EXPECT_TRUE(copy.isModified());
    EXPECT_TRUE(copy.getTextFont().bold());
    EXPECT_EQ(copy.getTextFont().family(), QStringLiteral("Sans"));
}

TEST(TextStyleTest, NullOrEqualValuesChangeNothing)
{
    TextStyle style;
    style.setFontName(QString());
    style.setFontName(QStringLiteral("Arial"));
    style.setFontTint(QColor());
    style.setFontTint(Qt::black);
    style.setFontFace(0);
    EXPECT_FALSE(style.isModified());
    EXPECT_EQ(style.getFontName(), QStringLiteral("Arial"));
}

TEST(TextStyleTest, ViewTintPicksAContrastingTint)
{
    TextStyle style;
    // With no tint chosen, a dark background turns the text white, and this does not count as a
    // change. A chosen tint is kept even when it is close to the background, as 40 is to 30, and
    // the call then returns true.
    EXPECT_FALSE(style.setViewTint(QColor(30, 30, 30)));
    EXPECT_EQ(style.getFontTint(), QColor(Qt::white));
    EXPECT_FALSE(style.isModified());

    TextStyle chosen;
    chosen.setFontTint(QColor(40, 40, 40));
    EXPECT_TRUE(chosen.setViewTint(QColor(30, 30, 30)));
    EXPECT_EQ(chosen.getFontTint(), QColor(40, 40, 40));
}

} // namespace
} // namespace orvella
