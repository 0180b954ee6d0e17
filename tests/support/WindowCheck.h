#pragma once

#include <QStringList>

class QColor;

class QWidget;

namespace orvella::test {

// The faults of a shown window that the kit can tell from its widgets and its picture, each
// finding naming the window and the widget:
// - a text cut off (TextFit's labels and buttons, and the sections of table and list headers);
// - two sibling controls (labels, buttons, fields, boxes) that lie over each other;
// - a check box, radio button or field whose indicator or frame stands under 3:1 in contrast
//   with the surface around it;
// - a dialog that shows OK, Save, Continue or Next and has no default button.
// Hidden widgets are left out, and so are indicators and fields not wholly on the screen (a row
// scrolled partly out of its list). GUI thread.
class WindowCheck
{
public:
    WindowCheck() = delete;

    // The header sections whose titles are wider than the sections show them.
    static QStringList cutHeaders(const QWidget *window);
    static QStringList overlapping(const QWidget *window);
    static QStringList faintIndicators(const QWidget *window);
    static QStringList withoutDefaultButton(const QWidget *window);

    // The contrast ratio of two colours by their relative luminance: 1 to 21.
    static double contrast(const QColor &one, const QColor &other);
    // A window's or widget's name as the findings give it.
    static QString windowName(const QWidget &window);
    static QString widgetName(const QWidget &widget);
};

} // namespace orvella::test
