#include "widgets/LightSurface.h"

#include "support/TempHomeTest.h"
#include "framework/DarkThemeStyle.h"
#include "widgets/OvComboBox.h"
#include "widgets/SelectionLook.h"

#include <QCheckBox>
#include <QImage>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace orvella {
namespace {

// The dark look's field and text colours, as a dark window hands them to what stands on it.
QPalette lightSurfaceTestDark()
{
    QPalette dark;
    for (const auto &[role, colour] : {std::pair{QPalette::Window, QColor(53, 53, 53)},
                                       std::pair{QPalette::Base, QColor(35, 35, 35)},
                                       std::pair{QPalette::Button, QColor(53, 53, 53)},
                                       std::pair{QPalette::WindowText, QColor(230, 230, 230)},
                                       std::pair{QPalette::Text, QColor(230, 230, 230)},
                                       std::pair{QPalette::ButtonText, QColor(230, 230, 230)}})
        dark.setColor(role, colour);
    return dark;
}

double lightSurfaceLuminance(const QColor &colour)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double lightSurfaceContrast(const QColor &a, const QColor &b)
{
    const double la = lightSurfaceLuminance(a);
    const double lb = lightSurfaceLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class LightSurfaceTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        test::TempHomeTest::SetUp();
        m_window.setPalette(lightSurfaceTestDark());
        m_window.resize(200, 100);
    }

    QWidget m_window;
};

TEST_F(LightSurfaceTest, ABoxGivenNoColoursPaintsInItsSurfacesFieldColour)
{
    struct Case
    {
        const char *name;
        bool light;
        QColor field;
    };
    for (const Case &c : {Case{"dark window", false, QColor(35, 35, 35)}, Case{"light surface", true, Qt::white}}) {
        SCOPED_TRACE(c.name);
        auto *surface = new QWidget(&m_window);
        if (c.light)
            LightSurface::apply(surface);
        auto *box = new OvComboBox(surface);
        box->addItem(OvComboBox::makeItem(QStringLiteral("Group")));
        box->resize(120, 24);
        EXPECT_EQ(box->getDefaultBackground(), c.field);
        // The left edge, clear of the text: the style shades the field a little.
        const QImage shot = box->grab().toImage();
        const double shown = lightSurfaceLuminance(shot.pixelColor(4, shot.height() / 2));
        EXPECT_NEAR(shown, lightSurfaceLuminance(c.field), 0.1);
        delete surface;
    }
}

// The indicator of a check box on a white surface in a dark window: an unticked box stands out from
// the surface, and ticked and unticked are told apart, each by at least 3:1.
TEST_F(LightSurfaceTest, ACheckBoxOnALightSurfaceShowsWhetherItIsTicked)
{
    auto *surface = new QWidget(&m_window);
    LightSurface::apply(surface);
    auto *box = new QCheckBox(QStringLiteral("Proofs"), surface);
    DarkThemeStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    box->setStyle(&style);
    box->resize(box->sizeHint());
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);

    box->setChecked(false);
    const QImage unticked = box->grab().toImage();
    box->setChecked(true);
    const QImage ticked = box->grab().toImage();

    double rim = 1.0;
    double mark = 1.0;
    for (int y = indicator.top(); y <= indicator.bottom(); ++y) {
        for (int x = indicator.left(); x <= indicator.right(); ++x) {
            rim = std::max(rim, lightSurfaceContrast(unticked.pixelColor(x, y), Qt::white));
            mark = std::max(mark, lightSurfaceContrast(unticked.pixelColor(x, y), ticked.pixelColor(x, y)));
        }
    }
    EXPECT_GE(rim, 3.0);
    EXPECT_GE(mark, 3.0);
    // The inside of an unticked box reads as empty: the surface's own white.
    EXPECT_EQ(unticked.pixelColor(indicator.center()), QColor(Qt::white));
    delete surface;
}

// A check box made a light surface of its own, in a dark window, fills with the surface colour
// and not with its button colour: its row reads as the white list it stands in.
TEST_F(LightSurfaceTest, ACheckBoxMadeALightSurfaceFillsWithTheSurfaceColour)
{
    auto *box = new QCheckBox(QStringLiteral("Proofs"), &m_window);
    LightSurface::apply(box);
    box->resize(200, 20);
    const QImage shot = box->grab().toImage();
    EXPECT_EQ(shot.pixelColor(shot.width() - 3, shot.height() / 2), QColor(Qt::white));
    delete box;
}

TEST_F(LightSurfaceTest, ASelectionOnALightSurfaceKeepsTheThemesLook)
{
    const QPalette light = LightSurface::palette();
    EXPECT_EQ(light.color(QPalette::Highlight), SelectionLook::background());
    EXPECT_EQ(light.color(QPalette::HighlightedText), SelectionLook::text());
    EXPECT_EQ(light.color(QPalette::Window), QColor(Qt::white));
    EXPECT_LT(lightSurfaceLuminance(light.color(QPalette::Text)), 0.1);
    EXPECT_LT(lightSurfaceLuminance(light.color(QPalette::WindowText)), 0.1);
}

} // namespace
} // namespace orvella
