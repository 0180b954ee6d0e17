#pragma once

#include <QString>

class QWidget;

namespace orvella {

// The small progress window of a long run (an order build, a storefront upload), as the run sees
// it.
//
// Threads: every call may come from any thread; an implementation hands widget work to the GUI
// thread without waiting. close is the last call.
class WorkProgress
{
public:
    virtual ~WorkProgress() = default;

    virtual void setTitle(const QString &title) = 0;
    virtual void setMaximum(int maximum) = 0;
    virtual void setValue(int value) = 0;
    virtual void setString(const QString &text) = 0;
    // Hides the window for good.
    virtual void close() = 0;
    // The window, as the owner of the run's questions; null once it is gone. GUI thread.
    virtual QWidget *window() const = 0;
};

} // namespace orvella
