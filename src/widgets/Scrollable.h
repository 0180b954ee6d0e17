#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace orvella {

// What a widget tells the scroll area it sits in: the viewport size it would like and how far
// one step and one page of the scroll bars move. attach applies it to the area whose viewport
// holds the client. GUI thread only.
class Scrollable
{
public:
    virtual ~Scrollable() = default;

    virtual QSize getPreferredScrollableViewportSize() const = 0;
    // direction: below 0 up or left, above 0 down or right.
    virtual int
    getScrollableUnitIncrement(const QRect &visible, Qt::Orientation orientation, int direction) const = 0;
    virtual int
    getScrollableBlockIncrement(const QRect &visible, Qt::Orientation orientation, int direction) const = 0;
    virtual bool getScrollableTracksViewportWidth() const = 0;
    virtual bool getScrollableTracksViewportHeight() const = 0;

    // When client sits in a scroll area's viewport: the scroll bars step by the unit increment,
    // and a client that tracks neither viewport side keeps its own size. Else nothing.
    static void attach(QWidget *client, const Scrollable &scrollable);
};

} // namespace orvella
