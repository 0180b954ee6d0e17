#pragma once

#include <QSize>

namespace orvella {

// The size records of a pane's two sides: for each of the content and context side its current,
// default, minimum and maximum size. The current sizes are what the next layout gives the sides (an
// empty one leaves a side at its own preferred size); showing the frame resets them to the defaults
// and resizing it copies the sides' sizes back. The other records are what the pane's setters and
// its help page gave.
//
// Owned by its pane (WindowPane), which writes them; GUI thread only, like the pane.
class PaneSizes
{
public:
    QSize contentSize() const { return mContentSize; }
    QSize contextSize() const { return mContextSize; }
    QSize defaultContentSize() const { return mDefaultContentSize; }
    QSize minimumContentSize() const { return mMinimumContentSize; }
    QSize maximumContentSize() const { return mMaximumContentSize; }
    QSize defaultContextSize() const { return mDefaultContextSize; }
    QSize minimumContextSize() const { return mMinimumContextSize; }
    QSize maximumContextSize() const { return mMaximumContextSize; }

    void setContentSize(const QSize &size) { mContentSize = size; }
    void setContextSize(const QSize &size) { mContextSize = size; }
    void setDefaultContentSize(const QSize &size) { mDefaultContentSize = size; }
    void setMinimumContentSize(const QSize &size) { mMinimumContentSize = size; }
    void setMaximumContentSize(const QSize &size) { mMaximumContentSize = size; }
    // The help page fixes all three records of the context side at once.
    void setContextLimits(const QSize &size);
    // The current sizes become the defaults.
    void resetToDefaults();

private:
    QSize mContentSize{0, 0};
    QSize mDefaultContentSize{0, 0};
    QSize mMinimumContentSize{0, 0};
    QSize mMaximumContentSize{0, 0};
    QSize mContextSize{0, 0};
    QSize mDefaultContextSize{0, 0};
    QSize mMinimumContextSize{0, 0};
    QSize mMaximumContextSize{0, 0};
};

} // namespace orvella
