#pragma once

#include <QList>
#include <QPair>
#include <QPoint>
#include <QRect>

class QWidget;

namespace orvella {

// Keeps a small window that serves another (a progress window, a palette) off what it serves: of
// the places over the served window where it hides none of its controls (buttons, texts, fields,
// tabs) and none of its pictures (a photograph's pane), the one nearest to where it stands; with
// none, beside the served window where its screen has room, else just below the served window's
// content. GUI thread.
class ClearPlacement
{
public:
    // Moves the top-level `window` so that it hides no control of `served` (a window); a window
    // that hides none already stays where it is.
    static void moveClear(QWidget *window, const QWidget *served);
    // The screen rectangles of the visible controls and pictures of the window `served`.
    static QList<QRect> controlsOf(const QWidget *served);
    // The visible controls and pictures of the window `served`, each with its screen rectangle.
    static QList<QPair<const QWidget *, QRect>> controlWidgetsOf(const QWidget *served);
    // The top-left corner for a frame of `size` now at `preferred` inside `area`, nearest to it
    // and clear of `controls`; below the lowest control when none is clear.
    static QPoint clearPlace(const QSize &size, const QPoint &preferred, const QRect &area,
                             const QList<QRect> &controls);
};

} // namespace orvella
