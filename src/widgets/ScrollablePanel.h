#pragma once

#include "widgets/Scrollable.h"

#include <QWidget>

class QLayout;

namespace orvella {

// A panel for a scroll area: it keeps its preferred size whatever the viewport's size, and the
// scroll bars move by the scroll increment (20 pixels unless set) per step. GUI thread only.
class ScrollablePanel : public QWidget, public Scrollable
{
public:
    static constexpr int kDefaultScrollIncrement = 20;

    // The layout, when given, becomes the panel's (owned by it).
    explicit ScrollablePanel(QLayout *layout, QWidget *parent = nullptr);
    explicit ScrollablePanel(QWidget *parent = nullptr);

    void setScrollIncrement(int increment);
    int getScrollIncrement() const { return mScrollIncrement; }

    QSize getPreferredScrollableViewportSize() const override { return sizeHint(); }
    int getScrollableUnitIncrement(const QRect &, Qt::Orientation, int) const override
    {
        return mScrollIncrement;
    }
    int getScrollableBlockIncrement(const QRect &, Qt::Orientation, int) const override
    {
        return mScrollIncrement;
    }
    bool getScrollableTracksViewportWidth() const override { return false; }
    bool getScrollableTracksViewportHeight() const override { return false; }

protected:
    bool event(QEvent *event) override;

private:
    int mScrollIncrement = kDefaultScrollIncrement;
};

} // namespace orvella
