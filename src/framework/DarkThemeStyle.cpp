#include "framework/DarkThemeStyle.h"

#include <QPainter>
#include <QStyleOption>

namespace orvella {

namespace {

// The first colour taken this far (0..1) towards the second.
QColor darkThemeBlend(const QColor &from, const QColor &to, double share)
{
    const auto mix = [share](int one, int other) { return int(one + (other - one) * share + 0.5); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

// The palette's text colour taken this far from its window colour.
QColor darkThemeBlend(const QPalette &palette, QPalette::ColorGroup group, double share)
{
    return darkThemeBlend(palette.color(group, QPalette::Window), palette.color(group, QPalette::WindowText), share);
}

QPalette::ColorGroup darkThemeGroup(const QStyleOption &option)
{
    return option.state.testFlag(QStyle::State_Enabled) ? QPalette::Active : QPalette::Disabled;
}

// The rim of an indicator or field. A disabled control's rim is lighter than an enabled one's but
// still stands out of its surface: it blends towards the enabled text colour, since the disabled
// one lies too close to the window colour to draw an edge with.
QColor darkThemeRim(const QStyleOption &option)
{
    const QPalette &palette = option.palette;
    const QColor window = palette.color(darkThemeGroup(option), QPalette::Window);
    if (!option.state.testFlag(QStyle::State_Enabled))
        return darkThemeBlend(window, palette.color(QPalette::Active, QPalette::WindowText), 0.5);
    if (option.state.testFlag(QStyle::State_HasFocus))
        return darkThemeBlend(palette.color(QPalette::Active, QPalette::Highlight),
                              palette.color(QPalette::Active, QPalette::WindowText),
                              0.25);
    const double share = option.state.testFlag(QStyle::State_MouseOver) ? 0.8 : 0.6;
    return darkThemeBlend(window, palette.color(QPalette::Active, QPalette::WindowText), share);
}

// Over Fusion's field outline, in the same place: its rounded rectangle within the rectangle.
void darkThemeDrawFieldRim(QPainter *painter, const QRect &rect, const QColor &rim)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->translate(0.5, 0.5);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(rim, 1.0));
    painter->drawRoundedRect(rect.adjusted(0, 0, -1, -1), 2, 2);
    painter->restore();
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
    if (!option)
        return;
    if (element == PE_FrameLineEdit) {
        darkThemeDrawFieldRim(painter, option->rect, darkThemeRim(*option));
        return;
    }
    if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    QStyleOption unfocused(*option);
    // Only a keyboard focus marks the indicator; a clicked one keeps its rim.
    if (!option->state.testFlag(State_KeyboardFocusChange))
        unfocused.state.setFlag(State_HasFocus, false);
    painter->setPen(QPen(darkThemeRim(unfocused), 1.0));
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
    if (!option)
        return;
    if (control == CC_SpinBox) {
        // Fusion draws a spin box's frame itself, a pixel in from the top and bottom.
        const auto *spin = qstyleoption_cast<const QStyleOptionSpinBox *>(option);
        if (spin && spin->frame)
            darkThemeDrawFieldRim(painter, option->rect.adjusted(0, 1, 0, -1), darkThemeRim(*option));
        return;
    }
    if (control != CC_ScrollBar)
        return;
    const QRect handle = subControlRect(control, option, SC_ScrollBarSlider, widget);
    if (handle.isEmpty())
        return;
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
