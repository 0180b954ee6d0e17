#pragma once

#include "widgets/Scrollable.h"

#include <QToolBar>

namespace orvella {

// A tool bar for a scroll area: it keeps its preferred size whatever the viewport's size, and the
// scroll bars move by the increment given at construction per step. GUI thread only.
class ScrollableToolBar : public QToolBar, public Scrollable
{
public:
    explicit ScrollableToolBar(int increment, QWidget *parent = nullptr);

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
    int mScrollIncrement;
};

} // namespace orvella
