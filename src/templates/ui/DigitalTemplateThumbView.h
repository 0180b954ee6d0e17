#pragma once

#include <QString>

class QPainter;
class QPixmap;
class QRect;

namespace orvella {

// How one cell of the template and composite browsers looks: black, blue while selected, the
// picture unscaled in the middle (3 pixels above it) and the name in white "Ariel" along the
// bottom, at 10 points or, for a template name wider than the cell, 9.
class DigitalTemplateThumbView
{
public:
    DigitalTemplateThumbView() = delete;

    // A null picture draws none; a null name none. shrinkWideName: the template cell's 9 points.
    static void paint(QPainter &g, const QRect &cell, const QPixmap &picture, const QString &name,
                      bool highlighted, bool shrinkWideName);
};

} // namespace orvella
