/*
 * Measures whether controls drawn by the dark style can be told from what lies behind them. Two
 * tests render a single widget to a picture and search its indicator or scroll bar handle for the
 * pixel whose lightness is furthest from the dark window colour. The third builds a window with
 * fields on a dark and a light surface and leaves the verdict to WindowCheck. The fixture's one
 * style both draws the widgets and reports where their parts lie, so the rectangles match the
 * pixels.
 */
#include "framework/DarkThemeStyle.h"

#include "framework/FusionTheme.h"
#include "support/WindowCheck.h"
#include "widgets/LightSurface.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace orvella {
namespace {

// The largest difference in lightness from the dark window colour inside the part of the picture.
int darkThemeContrast(const QImage &picture, const QRect &part)
{
    const int window = FusionTheme::darkPalette().color(QPalette::Window).lightness();
    int largest = 0;
    // Clipping keeps the pixel reads inside the picture. If nothing is left the loops do not run
    // and the result is 0, which fails each threshold used here.
    const QRect inside = part.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            largest = std::max(largest, std::abs(QColor(picture.pixel(x, y)).lightness() - window));
    }
    return largest;
}

// Widgets drawn as the dark theme draws them: its style and palette.
class DarkThemeStyleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"));
        ASSERT_NE(fusion, nullptr);
        style = std::make_unique<DarkThemeStyle>(fusion);
    }

    // Renders the widget without showing it. Callers ask for the rectangles of its parts
    // afterwards, since the size set here decides them.
    QImage drawn(QWidget &widget, QSize size)
    {
        widget.setStyle(style.get());
        widget.setPalette(FusionTheme::darkPalette());
        widget.resize(size);
        return widget.grab().toImage();
    }

    // Widgets do not own a style set on them, so it has to outlive them; those in the tests are
    // locals and go before the fixture does.
    std::unique_ptr<DarkThemeStyle> style;
};

TEST_F(DarkThemeStyleTest, UntickedBoxesAndRadioButtonsStandOutFromTheWindow)
{
    struct Case
    {
        const char *name;
        // A factory, so that the enabled and the disabled round each get a fresh widget.
        std::function<std::unique_ptr<QAbstractButton>()> make;
        QStyle::SubElement indicator;
    };
    const Case cases[] = {
        {"check box", [] { return std::make_unique<QCheckBox>(QStringLiteral("Rotate")); }, QStyle::SE_CheckBoxIndicator},
        {"radio button", [] { return std::make_unique<QRadioButton>(QStringLiteral("Fast")); },
         QStyle::SE_RadioButtonIndicator},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool enabled : {true, false}) {
            SCOPED_TRACE(enabled ? "enabled" : "disabled");
            const std::unique_ptr<QAbstractButton> button = c.make();
            button->setEnabled(enabled);
            const QImage picture = drawn(*button, QSize(120, 24));
            QStyleOptionButton option;
            // Takes over the widget's rectangle and state, so it must follow the drawing, which
            // resizes the widget to 120x24.
            option.initFrom(button.get());
            const QRect indicator = style->subElementRect(c.indicator, &option, button.get());
            ASSERT_FALSE(indicator.isEmpty());
            // A disabled indicator may be fainter, but has to stay visible.
            EXPECT_GE(darkThemeContrast(picture, indicator), enabled ? 80 : 40);
        }
    }
}

TEST_F(DarkThemeStyleTest, AScrollBarsHandleStandsOutFromItsGroove)
{
    QScrollBar bar(Qt::Vertical);
    bar.setRange(0, 100);
    // With a range of 100 and a page of 20 the handle takes about 20/120, a sixth, of the groove,
    // and the value 40 keeps it away from both ends.
    bar.setPageStep(20);
    bar.setValue(40);
    const QImage picture = drawn(bar, QSize(16, 240));
    // Filled in by hand because the scroll bar's own initStyleOption is protected.
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.pageStep = bar.pageStep();
    option.singleStep = bar.singleStep();
    option.sliderPosition = bar.value();
    option.sliderValue = bar.value();
    option.subControls = QStyle::SC_All;
    const QRect handle = style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
    ASSERT_FALSE(handle.isEmpty());
    // Three pixels are cut from each side so that the handle's body has to stand out, not merely
    // its rim.
    EXPECT_GE(darkThemeContrast(picture, handle.adjusted(3, 3, -3, -3)), 60);
}

// Every kind of field and indicator, enabled and disabled, on the dark window and on a light
// surface in it: each frame and rim stands at least 3:1 from what lies around it.
TEST_F(DarkThemeStyleTest, FieldsAndIndicatorsReadOnTheDarkWindowAndOnALightSurface)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Fields"));
    window.setPalette(FusionTheme::darkPalette());
    window.setAutoFillBackground(true);
    auto *light = new QWidget(&window);
    LightSurface::apply(light);
    light->setGeometry(0, 200, 400, 200);
    int row = 0;
    for (QWidget *surface : {&window, light}) {
        for (const bool enabled : {true, false}) {
            // The counter runs on over both surfaces, and its remainder gives each an enabled row
            // at 10 and a disabled one at 100, in that surface's own coordinates.
            const int top = (row++ % 2) * 90 + 10;
            auto *line = new QLineEdit(QStringLiteral("Smith"), surface);
            auto *spin = new QSpinBox(surface);
            auto *combo = new QComboBox(surface);
            combo->setEditable(true);
            combo->addItem(QStringLiteral("4x6"));
            auto *box = new QCheckBox(QStringLiteral("Proofs"), surface);
            auto *radio = new QRadioButton(QStringLiteral("Lustre"), surface);
            // Five controls in steps of 76 start at 10, 86, 162, 238 and 314; the last ends at
            // 384, inside the width of 400.
            int left = 10;
            for (QWidget *control : std::initializer_list<QWidget *>{line, spin, combo, box, radio}) {
                control->setEnabled(enabled);
                control->setGeometry(left, top, 70, 24);
                left += 76;
            }
        }
    }
    // A style set on a widget does not reach its children, so each descendant gets it, including
    // the editors inside the spin box and the combo box.
    for (QWidget *widget : window.findChildren<QWidget *>())
        widget->setStyle(style.get());
    window.setStyle(style.get());
    window.resize(400, 400);
    window.show();

    const QStringList faint = test::WindowCheck::faintIndicators(&window);
    EXPECT_TRUE(faint.isEmpty()) << faint.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace orvella
