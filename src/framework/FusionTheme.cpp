/*
 * Builds a Fusion style with a matching palette, dark or standard, and hands both to the
 * application. Either factory returns null when Qt cannot create the Fusion style. The theme owns
 * its style until install passes it on, so a theme can be installed once.
 */
#include "framework/FusionTheme.h"

#include "framework/DarkThemeStyle.h"

#include <QApplication>
#include <QColor>
#include <QStyle>
#include <QStyleFactory>

namespace orvella {

namespace {

std::unique_ptr<QStyle> createFusion()
{
    return std::unique_ptr<QStyle>(QStyleFactory::create(QStringLiteral("Fusion")));
}

} // namespace

std::unique_ptr<FusionTheme> FusionTheme::createDark()
{
    std::unique_ptr<QStyle> fusion = createFusion();
    if (!fusion)
        return nullptr;
    // The dark style wraps plain Fusion and receives it as a raw pointer, so the local owner has
    // to let go of it here.
    auto style = std::make_unique<DarkThemeStyle>(fusion.release());
    return std::unique_ptr<FusionTheme>(new FusionTheme(std::move(style), darkPalette(), true));
}

std::unique_ptr<FusionTheme> FusionTheme::createPlain()
{
    std::unique_ptr<QStyle> style = createFusion();
    if (!style)
        return nullptr;
    // Read before the style is moved: the order in which call arguments are evaluated is not
    // fixed, and the pointer is null after the move.
    const QPalette standard = style->standardPalette();
    return std::unique_ptr<FusionTheme>(new FusionTheme(std::move(style), standard, false));
}

FusionTheme::FusionTheme(std::unique_ptr<QStyle> style, const QPalette &palette, bool dark)
    : m_style(std::move(style))
    , m_palette(palette)
    , m_dark(dark)
{}

FusionTheme::~FusionTheme() = default;

QPalette FusionTheme::darkPalette()
{
    // Input areas at 35 are darker than the window at 53, and alternate rows at 66 are lighter
    // than both.
    const QColor window(53, 53, 53);
    const QColor base(35, 35, 35);
    const QColor alternateBase(66, 66, 66);
    const QColor text(230, 230, 230);
    const QColor disabledText(127, 127, 127);
    const QColor highlight(42, 130, 218);

    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, alternateBase);
    palette.setColor(QPalette::ToolTipBase, alternateBase);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, QColor(255, 80, 80));
    // The shades used for edges keep falling from Light at 80 to Shadow at 10, with the button
    // colour, 53, between Midlight and Mid.
    palette.setColor(QPalette::Light, QColor(80, 80, 80));
    palette.setColor(QPalette::Midlight, QColor(66, 66, 66));
    palette.setColor(QPalette::Mid, QColor(45, 45, 45));
    palette.setColor(QPalette::Dark, QColor(25, 25, 25));
    palette.setColor(QPalette::Shadow, QColor(10, 10, 10));
    // A factor of 130 asks for 30 percent more brightness and 110 for 10 percent, so visited links
    // look dimmer than new ones.
    palette.setColor(QPalette::Link, highlight.lighter(130));
    palette.setColor(QPalette::LinkVisited, highlight.lighter(110));
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);

    // These must follow the calls above: setColor without a group writes all the groups and would
    // overwrite the disabled colours.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(80, 80, 80));
    palette.setColor(QPalette::Disabled, QPalette::HighlightedText, disabledText);
    return palette;
}

bool FusionTheme::install()
{
    // A second call fails here, since the first released the style to the application. It also
    // fails when there is no application object or it is not a QApplication, which styles need.
    if (!m_style || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    // The style first: setting a style brings its own palette, which ours then replaces.
    QApplication::setStyle(m_style.release());
    QApplication::setPalette(m_palette);
    return true;
}

} // namespace orvella
