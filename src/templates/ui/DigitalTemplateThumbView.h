#pragma once

#include <QString>

class QFont;
class QPainter;
class QPixmap;
class QRect;
class QSize;

namespace orvella {

// How one cell of the template and composite browsers looks: black, the theme's highlight while
// selected, the name in white "Ariel" in a band along the bottom, at 10 points or, for a template
// name wider than the cell, 9 (a name that still does not fit ends in "..."), and the picture
// unscaled in the middle of the rest, scaled down only where it is taller or wider than that rest:
// the picture never runs under the name.
class DigitalTemplateThumbView
{
public:
    DigitalTemplateThumbView() = delete;

    // A null picture draws none; a null name none. shrinkWideName: the template cell's 9 points.
    static void paint(QPainter &g, const QRect &cell, const QPixmap &picture, const QString &name,
                      bool highlighted, bool shrinkWideName);
    // Where the picture of that size stands in the cell, clear of the name's band.
    static QRect
    pictureRect(const QRect &cell, const QSize &picture, const QString &name, bool shrinkWideName);
    // The name as the cell shows it: whole, or cut to end in "..." when it is wider.
    static QString shownName(const QRect &cell, const QString &name, bool shrinkWideName);

private:
    static constexpr int NAME_MARGIN = 2;

    static QFont nameFont(const QRect &cell, const QString &name, bool shrinkWideName);
};

} // namespace orvella
