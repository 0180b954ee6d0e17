#pragma once

#include <QColor>

class QPalette;
class QWidget;

namespace orvella {

// A surface that stays light under any theme (a list or panel drawn white, say). It takes the
// style's own light palette with the surface colour as its window and field colour, so what stands
// on it (labels, check boxes, radio buttons, fields, scroll bars) reads as on a light window; a
// selection on it keeps the theme's look. Children inherit the palette. GUI thread.
class LightSurface
{
public:
    static QPalette palette(const QColor &surface = Qt::white);
    // Gives the widget that palette and lets it fill its background with the surface colour.
    static void apply(QWidget *widget, const QColor &surface = Qt::white);
};

} // namespace orvella
