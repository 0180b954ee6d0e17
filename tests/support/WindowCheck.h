#pragma once

#include <QStringList>

class QColor;
class QImage;
class QRect;

class QWidget;

namespace orvella::test {

// The faults of a shown window that the kit can tell from its widgets and its picture, each
// finding naming the window and the widget:
// - a text cut off (TextFit's labels and buttons, and the sections of table and list headers);
// - two sibling controls (labels, buttons, fields, boxes) that lie over each other;
// - a check box, radio button or field whose indicator or frame stands under 3:1 in contrast
//   with the surface around it;
// - a dialog, or a top-level window of its own with push buttons, that shows a main action (OK,
//   Save, Open, Create, Send, Apply, Print, Yes, ...) and has no default button;
// - a text whose box lies over a picture or over another widget's painted area;
// - such a window whose default button is Cancel, Close or a help button while it shows a main
//   action, unless that action destroys something (a delete, a removal);
// - a text, list or pane that runs past what shows of it with no scroll bar to reach the rest;
// - a window that opens over another (a dialog, a tool window, a palette, a strip) and lies over
//   a control or the picture of the window it serves, unless it is a modal window centred on it
//   or on the part of it that it asks about, or covers it whole;
// - a slider handle, a spin box's arrow or a colour swatch's frame under 3:1 against its surface;
// - a label's text that runs into the control after it on its row;
// - a spin box whose arrows stand off its field.
// - the look's faults (lookFaults): a push button painted as a framed label among buttons, a
//   tab's words under 4.5:1 against their tab, chosen or not, and a list, chooser or pane with
//   nothing in it and no text saying what goes there.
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
    static QStringList textOverPictures(const QWidget *window);
    static QStringList defaultOffMainAction(const QWidget *window);
    static QStringList cutWithoutScrollBar(const QWidget *window);
    static QStringList overOwnerControls(const QWidget *window);
    static QStringList faintHandles(const QWidget *window);
    static QStringList textIntoNextControl(const QWidget *window);
    static QStringList arrowsOffField(const QWidget *window);
    // Every finding above and TextFit's, as the screenshot run asks of each window it shows.
    static QStringList faults(const QWidget *window);

    // The contrast ratio of two colours by their relative luminance: 1 to 21.
    static double contrast(const QColor &one, const QColor &other);
    // The colour most pixels of the area of the picture have: the surface they lie on; invalid
    // for an area off the picture.
    static QColor commonColour(const QImage &picture, const QRect &area);
    // A window's or widget's name as the findings give it.
    static QString windowName(const QWidget &window);
    static QString widgetName(const QWidget &widget);

    // The look's findings (WindowCheck_look.cpp). A push button whose face shows the surface around
    // it while a button beside it has a face of its own.
    static QStringList flatAmongButtons(const QWidget *window);
    // A tab of an enabled bar whose painting, its text or the picture that carries its words,
    // stands for the most part under 4.5:1 against the tab, in either state; each tab is painted chosen for the look
    // and the bar's own choice is given back, its signals held meanwhile.
    static QStringList faintTabTexts(const QWidget *window);
    // A shown, enabled list or table without rows, a chooser without entries or placeholder, or a scroll
    // pane that shows nothing, none of them with a text saying what goes there.
    static QStringList silentEmptyPanes(const QWidget *window);
    static QStringList lookFaults(const QWidget *window);
};

} // namespace orvella::test
