#pragma once

#include <QString>
#include <Qt>

class QAbstractItemView;
class QLabel;
class QWidget;

namespace orvella {

// The short line that says a list, table or pane is empty ("No orders yet"), so that an empty
// area reads as empty rather than as not loaded yet. One look for all of them: the surface's
// own text colour, in italics. GUI thread.
class EmptyNote
{
public:
    // A label of the line, for a pane that puts it in place of its rows.
    static QLabel *make(const QString &text, QWidget *parent = nullptr);
    // Shows the line inside the view while its model has no rows and hides it once it has some;
    // a second call gives the view's line a new text.
    static void attach(QAbstractItemView *view, const QString &text);
    // The line over a pane that lays its items out itself, kept across it as it resizes, outside
    // its layout; the pane shows and hides it.
    static QLabel *overPane(QWidget *pane, const QString &text, Qt::Alignment alignment);
    // The line the view shows now; null when it shows none.
    static QLabel *shownOn(const QAbstractItemView *view);
};

} // namespace orvella
