#pragma once

#include <QString>

class QWidget;

namespace orvella {

// The progress interface through which a long task reports to the window that started it: the task
// bar of a pane, the wizard and the progress dialogs. A task configures the ticks when it starts,
// updates tick and text for each step, polls continueProcessing and stops once it turns false.
//
// Threads: every operation may be called from any thread. On the GUI thread an operation acts on its
// widgets at once; from another thread the widget update is queued and the call returns without
// waiting. The getters and continueProcessing answer from copies that are safe to read anywhere, so a
// task never waits on a GUI thread that may itself be waiting for the task.
class TaskbarListener
{
public:
    virtual ~TaskbarListener() = default;

    virtual void configProgressTick(int maximum) = 0;
    virtual void updateProgressTick(int tick) = 0;
    // A null text gives the bar back its own percentage text.
    virtual void updateProgressText(const QString &text) = 0;
    virtual void hideProgressBar() = 0;
    virtual int getCurrentProgressTick() = 0;
    virtual int getMaximumProgressTick() = 0;
    virtual void updateBriefingText(const QString &text) = 0;
    virtual void hideBriefingBar() = 0;
    virtual void initProgressBar() = 0;
    virtual void stopProgressBar() = 0;
    virtual bool continueProcessing() = 0;
    // The continue flag becomes itself AND the flag; returns the new value.
    virtual bool continueProcessing(bool flag) = 0;
    // The window the task's dialogs take as their parent; may be null. Not owned; the widget itself is
    // touched on the GUI thread only.
    virtual QWidget *getParentWindow() = 0;
};

} // namespace orvella
