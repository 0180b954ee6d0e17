/*
 * Checks by pixel colour that a button paints its background, icon and text and nothing else. Each
 * test sets the palette, grabs the button as an image and uses boxOf to find the area covered by
 * pixels of a given kind.
 */
#include "widgets/PaintedButton.h"

#include "support/TempHomeTest.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace orvella {
namespace {

using PaintedButtonTest = test::TempHomeTest;

// Background, icon and text have clearly different colours, so a pixel can be sorted by its colour
// alone.
const QColor kBackground(10, 120, 200);
const QColor kIconColor(255, 0, 0);
const QColor kTextColor(255, 255, 255);

QIcon solidIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(kIconColor);
    return QIcon(pixmap);
}

// The bounding box of the pixels for which keep is true; null when there are none.
QRect boxOf(const QImage &image, const std::function<bool(QColor)> &keep)
{
    // Starts null, and uniting a null rectangle with another gives the other, so the first kept
    // pixel sets the box without a special case.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (keep(image.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST_F(PaintedButtonTest, ShowsOnlyBackgroundIconAndTextCentred)
{
    struct Case
    {
        const char *name;
        // A factory and not a button, because widgets cannot be copied and the case list copies
        // its elements.
        std::function<std::unique_ptr<PaintedButton>()> make;
        bool icon;
        bool text;
    };
    const std::vector<Case> cases = {
        {"nothing", [] { return std::make_unique<PaintedButton>(); }, false, false},
        {"text", [] { return std::make_unique<PaintedButton>(QString("Go")); }, false, true},
        {"icon", [] { return std::make_unique<PaintedButton>(solidIcon()); }, true, false},
        {"text and icon",
         [] { return std::make_unique<PaintedButton>(QString("Go"), solidIcon()); },
         true,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<PaintedButton> button = c.make();
        QPalette palette = button->palette();
        palette.setColor(QPalette::Button, kBackground);
        palette.setColor(QPalette::ButtonText, kTextColor);
        button->setPalette(palette);
        button->setIconSize(QSize(16, 16));
        button->resize(150, 50);
        const QImage image = button->grab().toImage();

        const QRect iconBox = boxOf(image, [](QColor p) { return p == kIconColor; });
        // Text is whatever is neither background nor icon, since antialiased glyph edges are
        // mixtures that would not equal kTextColor. A stray frame would land here too and make the
        // "nothing" case fail.
        const QRect textBox = boxOf(image, [](QColor p) { return p != kBackground && p != kIconColor; });
        const QRect content = iconBox | textBox;
        // The corners are the first and last pixels of 150 by 50, where a frame or rounded edge
        // would show first.
        for (const QPoint corner : {QPoint(0, 0), QPoint(149, 0), QPoint(0, 49), QPoint(149, 49)})
            EXPECT_EQ(image.pixelColor(corner), kBackground)
                << "no frame at " << corner.x() << "," << corner.y();
        EXPECT_EQ(iconBox.isNull(), !c.icon);
        EXPECT_EQ(textBox.isNull(), !c.text);
        if (c.icon) {
            EXPECT_EQ(iconBox.size(), QSize(16, 16));
        }
        if (c.icon && c.text) {
            EXPECT_LT(iconBox.right(), textBox.left()) << "the icon is left of the text";
        }
        if (!content.isNull()) {
            // Centring applies to icon and text as one block, so their union is measured. The
            // middle of 150 by 50 is (75, 25), and 3 pixels are allowed for glyph shape and
            // rounding.
            EXPECT_NEAR(content.center().x(), 75, 3);
            EXPECT_NEAR(content.center().y(), 25, 3);
        }
    }
}

TEST_F(PaintedButtonTest, ANewBackgroundColourRepaintsTheWholeButton)
{
    PaintedButton button;
    button.resize(40, 20);
    // The same button is used for both colours, so the second pass shows that a palette change
    // replaces what was painted before.
    for (const QColor colour : {QColor(0, 0, 0), QColor(250, 240, 10)}) {
        QPalette palette = button.palette();
        palette.setColor(QPalette::Button, colour);
        button.setPalette(palette);
        const QImage image = button.grab().toImage();
        // A null box means that not one pixel differs from the new colour, edges included.
        EXPECT_TRUE(boxOf(image, [&](QColor p) { return p != colour; }).isNull());
    }
}

} // namespace
} // namespace orvella
