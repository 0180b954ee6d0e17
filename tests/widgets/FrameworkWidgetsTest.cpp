/*
 * Checks small widgets, a login model and the picture loader by looking at results a caller can
 * see. The line button, the label and the tint button are rendered into images and sampled at
 * chosen pixels, so those tests depend on the sizes set first. The style buttons are taken through
 * plain, modified and disabled states in one run, each step building on the last. The login and
 * picture tests compare return values, including those for wrong or missing input.
 */
#include "widgets/LineStyleButton.h"
#include "widgets/LineStyleLabel.h"
#include "framework/PasswordModel.h"
#include "widgets/ResourcePack.h"
#include "widgets/TextStyleButton.h"
#include "widgets/TintFacetButton.h"

#include "support/TempHomeTest.h"
#include "base/SystemResources.h"

#include <QImage>

#include <gtest/gtest.h>

#include <vector>

namespace orvella {
namespace {

class FrameworkWidgetsTest : public test::TempHomeTest
{
};

TEST_F(FrameworkWidgetsTest, TextStyleButtonShowsOnlyAModifiedStyleWhileEnabled)
{
    TextStyleButton button("Font...");
    const QFont ownFont = button.font();
    TextStyle style("Courier", 1, 20.0f, QColor(Qt::red), QColor(Qt::white));
    button.setTextStyle(style);
    EXPECT_EQ(button.text(), "Font...");

    // The style as constructed counts as unmodified; moving the size from 20 to 24 is what makes
    // the button show it.
    style.setFontSize(24.0f);
    button.setTextStyle(style);
    EXPECT_EQ(button.text(), "Courier");
    EXPECT_EQ(button.font().family(), style.getTextFont().family());
    // The button takes family and colour from the style but keeps its own point size, so a 24
    // point style doesn't make its text grow.
    EXPECT_EQ(button.font().pointSizeF(), ownFont.pointSizeF());
    EXPECT_EQ(button.palette().color(QPalette::ButtonText), QColor(Qt::red));

    button.setEnabled(false);
    EXPECT_EQ(button.text(), "Font...");
    EXPECT_EQ(button.font(), ownFont);
    button.setEnabled(true);
    EXPECT_EQ(button.text(), "Courier");
}

TEST_F(FrameworkWidgetsTest, LineStyleButtonDrawsTheLineOnlyForAModifiedStyleWhileEnabled)
{
    LineStyleButton button("Line...");
    button.resize(100, 25);
    LineStyle style;
    button.setLineStyle(style);
    EXPECT_FALSE(button.showsLine());

    style.setLineTint(QColor(Qt::blue));
    button.setLineStyle(style);
    EXPECT_TRUE(button.showsLine());
    QImage shown(button.size(), QImage::Format_ARGB32);
    shown.fill(Qt::transparent);
    button.render(&shown);
    // On a 100 x 25 button, (50, 12) is the middle, where the line runs; the next sample lies
    // three pixels before kExternalOffset, where the line must not reach.
    EXPECT_EQ(shown.pixelColor(50, 12), QColor(Qt::blue));
    EXPECT_NE(shown.pixelColor(LineStyleButton::kExternalOffset - 3, 12), QColor(Qt::blue));

    button.setEnabled(false);
    EXPECT_FALSE(button.showsLine());
}

TEST_F(FrameworkWidgetsTest, LineStyleLabelPaintsTheViewAndTheLine)
{
    LineStyleLabel label;
    label.resize(100, 20);
    LineStyle style;
    style.setLineSize(3.0f);
    style.setLineTint(QColor(Qt::red));
    label.updateLineStyle(style);
    EXPECT_EQ(label.lineStroke().widthF(), 3.0);
    EXPECT_EQ(label.lineStroke().joinStyle(), Qt::MiterJoin);

    QImage shown(label.size(), QImage::Format_ARGB32);
    label.render(&shown);
    // The 3 wide stroke runs through the middle of the 20 high label, so row 10 has the line
    // colour, while column 5 lies in the margin beside the line and row 2 lies above it.
    EXPECT_EQ(shown.pixelColor(50, 10), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(5, 10), style.getViewTint());
    EXPECT_EQ(shown.pixelColor(50, 2), style.getViewTint());
}

TEST_F(FrameworkWidgetsTest, TintFacetButtonPaintsItsColourInsetByTwo)
{
    TintFacetButton button;
    EXPECT_EQ(button.getTintStyle(), QColor(0, 0, 0));
    button.resize(30, 20);
    button.updateTintStyle(QColor(0, 200, 0));
    QImage shown(button.size(), QImage::Format_ARGB32);
    shown.fill(Qt::transparent);
    button.render(&shown);
    // An inset of 2 in 30 x 20 leaves columns 2 to 27 and rows 2 to 17, so both of these corners
    // are painted and (1, 1) is not.
    EXPECT_EQ(shown.pixelColor(2, 2), QColor(0, 200, 0));
    EXPECT_EQ(shown.pixelColor(27, 17), QColor(0, 200, 0));
    EXPECT_NE(shown.pixelColor(1, 1), QColor(0, 200, 0));
}

TEST_F(FrameworkWidgetsTest, PasswordModelComparesExactly)
{
    struct Case
    {
        const char *name;
        PasswordModel model;
        QString userName;
        QString password;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"user name differs in case", PasswordModel("lab", "secret"), "Lab", "secret", false},
        {"both match", PasswordModel("lab", "secret"), "lab", "secret", true},
        {"missing user name", PasswordModel("lab", "secret"), QString(), "secret", false},
        {"password differs", PasswordModel("lab", "secret"), "lab", "Secret", false},
        {"no user name expected, any given", PasswordModel("secret"), "anyone", "secret", true},
        {"no user name expected, none given", PasswordModel("secret"), QString(), "secret", true},
    };
    // Each case is taken by value because login leaves its outcome in the model, and the table is
    // const.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.model.login(c.userName, c.password), c.expected);
        EXPECT_EQ(c.model.isLoggedIn(), c.expected);
    }
    PasswordModel model("lab", "secret");
    EXPECT_TRUE(model.isUserNameRequired());
    EXPECT_FALSE(PasswordModel("secret").isUserNameRequired());
    model.login("lab", "secret");
    model.logout();
    EXPECT_FALSE(model.isLoggedIn());
    model.login("lab", "secret");
    // A failed login also ends the one that succeeded just before.
    model.login("lab", "wrong");
    EXPECT_FALSE(model.isLoggedIn());
}

TEST_F(FrameworkWidgetsTest, ResourcePackReadsTheProgramsPictures)
{
    const QImage expected = SystemResources::getImageIcon("RedX16.png");
    ASSERT_FALSE(expected.isNull());
    const QIcon icon = ResourcePack::getImageIcon("RedX16.png");
    ASSERT_FALSE(icon.isNull());
    // value(0) yields an invalid size when the icon has none, so the comparison fails instead of
    // reading past the list.
    EXPECT_EQ(icon.availableSizes().value(0), expected.size());
    EXPECT_FALSE(ResourcePack::getImageIcon("image/", "RedX16.png").isNull());
    EXPECT_TRUE(ResourcePack::getImageIcon("NoSuchPicture.png").isNull());
    EXPECT_TRUE(ResourcePack::getSystemBytes("image/NoSuchPicture.png").isNull());
    EXPECT_FALSE(ResourcePack::getSystemBytes("image/RedX16.png").isEmpty());
}

} // namespace
} // namespace orvella
