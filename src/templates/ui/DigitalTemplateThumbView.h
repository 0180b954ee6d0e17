#pragma once

#include <QString>

class QFont;
class QPainter;
class QPixmap;
class QRect;

namespace orvella {

// How one cell of the template and composite browsers looks: black, blue while selected, the
// picture unscaled in the middle (3 pixels above it) and the name in white "Ariel" along the
// bottom, at 10 points or, for a template name wider than the cell, 9; a name that still does not
// fit ends in "...".
class DigitalTemplateThumbView
{
public:
    DigitalTemplateThumbView() = delete;

    // A null picture draws none; a null name none. shrinkWideName: the template cell's 9 points.
    static void paint(QPainter &g, const QRect &cell, const QPixmap &picture, const QString &name,
                      bool highlighted, bool shrinkWideName);
    // The name as the cell shows it: whole, or cut to end in "..." when it is wider.
    static QString shownName(const QRect &cell, const QString &name, bool shrinkWideName);

private:
    static constexpr int NAME_MARGIN = 2;

    static QFont nameFont(const QRect &cell, const QString &name, bool shrinkWideName);
};

} // namespace orvella
