/*
 * Builds a palette from the style's standard one, not the application's current one, and puts it
 * on a widget as an opaque background.
 */
#include "widgets/LightSurface.h"

#include "widgets/SelectionLook.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QWidget>

namespace orvella {

QPalette LightSurface::palette(const QColor &surface)
{
    QPalette light = QApplication::style()->standardPalette();
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base})
        light.setColor(role, surface);
    // The disabled group is left out, so selections in disabled widgets keep the colours of the
    // style's palette.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        light.setColor(group, QPalette::Highlight, SelectionLook::background());
        light.setColor(group, QPalette::HighlightedText, SelectionLook::text());
    }
    return light;
}

void LightSurface::apply(QWidget *widget, const QColor &surface)
{
    widget->setAutoFillBackground(true);
    // A button (a check box, say) fills with its button colour unless told otherwise.
    widget->setBackgroundRole(QPalette::Window);
    widget->setPalette(palette(surface));
}

} // namespace orvella
