/*
 * Checks the defaults of LineStyle, its modified flag, and how setViewColor() turns the line tint
 * black or white to stand out from the view. A tint set through setLineTint() ends that automatic
 * choice.
 */
#include "proofing/LineStyle.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

TEST(LineStyleTest, DefaultsAndChangedFlags)
{
    LineStyle style;
    EXPECT_EQ(style.getLineSize(), 1.0f);
    EXPECT_EQ(style.getLineTint(), QColor(Qt::black));
    EXPECT_EQ(style.getViewTint(), QColor(Qt::white));
    EXPECT_FALSE(style.isModified());
    // Setting the values already held must not raise the flag.
    style.setLineSize(1.0f);
    style.setLineTint(Qt::black);
    EXPECT_FALSE(style.isModified());
    style.setLineSize(3.0f);
    EXPECT_TRUE(style.isModified());

    const LineStyle copy(style);
    EXPECT_TRUE(copy.isModified());
    EXPECT_EQ(copy.getLineSize(), 3.0f);
}

TEST(LineStyleTest, ViewColourPicksAContrastingTintUntilTheTintIsChosen)
{
    struct Case
    {
        const char *label;
        QColor startTint; // invalid: the default, never chosen
        QColor view;
        // What setViewColor() returns: false when it had to change the line tint, true when the
        // tint stayed.
        bool answer;
        QColor tint;
    };
    const std::vector<Case> cases = {
        {"black on a light view stays (distance 750)",
         QColor(),
         QColor(250, 250, 250),
         true,
         QColor(Qt::black)},
        {"black on a dark view turns white (distance 90)",
         QColor(),
         QColor(30, 30, 30),
         false,
         QColor(Qt::white)},
        {"a chosen tint never changes", QColor(1, 1, 1), QColor(30, 30, 30), true, QColor(1, 1, 1)},
        {"an invalid view changes nothing", QColor(), QColor(), true, QColor(Qt::black)},
        {"an equal view changes nothing", QColor(), QColor(Qt::white), true, QColor(Qt::black)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        LineStyle style;
        // Calling the setter is what marks the tint as chosen, so the default cases must skip it.
        if (c.startTint.isValid())
            style.setLineTint(c.startTint);
        EXPECT_EQ(style.setViewColor(c.view), c.answer);
        EXPECT_EQ(style.getLineTint(), c.tint);
    }

    LineStyle white;
    white.setViewColor(QColor(30, 30, 30));
    ASSERT_EQ(white.getLineTint(), QColor(Qt::white));
    // An automatic change is neither a modification nor a choice, so the next view can switch the
    // tint again. By the distance used in the labels, white is 3 x 15 = 45 from (240, 240, 240).
    EXPECT_FALSE(white.isModified());
    // White on a near-white view: white turns black.
    EXPECT_FALSE(white.setViewColor(QColor(240, 240, 240)));
    EXPECT_EQ(white.getLineTint(), QColor(Qt::black));
}

} // namespace
} // namespace orvella
