/*
 * Lets the base style paint first and then paints over the result: a rim on check boxes and radio
 * buttons, a new handle on scroll bars. Both overrides pick a colour group from the enabled state
 * and have darkThemeBlend mix the colours from the option's palette, so a changed palette needs no
 * change here. No state is kept between calls, and the painter is restored after use.
 */
#include "shell/DarkThemeStyle.h"

#include <QPainter>
#include <QStyleOption>

namespace orvella {

namespace {

// The palette's text colour taken this far (0..1) from its window colour.
QColor darkThemeBlend(const QPalette &palette, QPalette::ColorGroup group, double share)
{
    const QColor window = palette.color(group, QPalette::Window);
    const QColor text = palette.color(group, QPalette::WindowText);
    // Adding 0.5 rounds to the nearest whole value: from 30 to 238 at a share of 0.6 gives 154.8
    // and so 155, where plain truncation would give 154.
    const auto mix = [share](int from, int to) { return int(from + (to - from) * share + 0.5); };
    return QColor(mix(window.red(), text.red()), mix(window.green(), text.green()), mix(window.blue(), text.blue()));
}

QPalette::ColorGroup darkThemeGroup(const QStyleOption &option)
{
    return option.state.testFlag(QStyle::State_Enabled) ? QPalette::Active : QPalette::Disabled;
}

} // namespace

DarkThemeStyle::DarkThemeStyle(QStyle *base)
    : QProxyStyle(base)
{}

void DarkThemeStyle::drawPrimitive(PrimitiveElement element,
                                   const QStyleOption *option,
                                   QPainter *painter,
                                   const QWidget *widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (!option || (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton))
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    // The disabled text colour is already dim: its rim takes more of it.
    const bool enabled = option->state.testFlag(State_Enabled);
    const bool hovered = enabled && option->state.testFlag(State_MouseOver);
    const double share = !enabled ? 0.8 : hovered ? 0.8 : 0.6;
    painter->setPen(QPen(darkThemeBlend(option->palette, darkThemeGroup(*option), share), 1.0));
    // A one-pixel pen is centred on its path, so the half-pixel inset keeps the rim inside the
    // indicator: at a width of 16 the right edge runs at 15.5 and covers 15 to 16.
    const QRectF rim = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    if (element == PE_IndicatorCheckBox)
        painter->drawRect(rim);
    else
        painter->drawEllipse(rim);
    painter->restore();
}

void DarkThemeStyle::drawComplexControl(ComplexControl control,
                                        const QStyleOptionComplex *option,
                                        QPainter *painter,
                                        const QWidget *widget) const
{
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (control != CC_ScrollBar || !option)
        return;
    const QRect handle = subControlRect(control, option, SC_ScrollBarSlider, widget);
    if (handle.isEmpty())
        return;
    // The handle itself must be the active part; otherwise pointing at the groove or an arrow
    // would brighten it too.
    const bool active = option->activeSubControls.testFlag(SC_ScrollBarSlider)
                        && (option->state.testFlag(State_MouseOver) || option->state.testFlag(State_Sunken));
    const QPalette::ColorGroup group = darkThemeGroup(*option);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(darkThemeBlend(option->palette, group, 0.15), 1.0));
    painter->setBrush(darkThemeBlend(option->palette, group, active ? 0.6 : 0.45));
    painter->drawRoundedRect(QRectF(handle).adjusted(1.5, 1.5, -1.5, -1.5), 2.0, 2.0);
    painter->restore();
}

} // namespace orvella
