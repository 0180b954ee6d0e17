#pragma once

#include "base/TaskbarListener.h"

#include <QString>

namespace orvella {

class ThreadSafeProgressBar;

// The task-bar progress interface of a progress dialog over one ThreadSafeProgressBar
// (ProgressBarDialog, ThreadDialogWithMessage): ticks and text go to the bar, the dialog never asks
// the work to stop, has no briefing bar of its own and lies in no window pane. The dialog decides
// what hiding the bar, the briefing and the start of the bar do.
//
// Threads: the bar is set on the GUI thread while the dialog is built; every other call may come
// from any thread (the bar hands its widget work to the GUI thread).
class ProgressBarListener : public TaskbarListener
{
public:
    void setMaximum(int maximum);
    // Elsewhere than on a Mac the bar repaints at once, even while the GUI thread is busy.
    void setValue(int value);
    void setString(const QString &text);
    void setStringPainted(bool painted);
    bool getIsStringPainted();

    void configProgressTick(int maximum) override;
    // Tick n shows as value n.
    void updateProgressTick(int tick) override;
    void updateProgressText(const QString &text) override;
    int getCurrentProgressTick() override;
    int getMaximumProgressTick() override;
    void hideBriefingBar() override;
    void stopProgressBar() override;
    bool continueProcessing() override;
    bool continueProcessing(bool flag) override;
    // These dialogs lie in no window pane: null.
    QWidget *getParentWindow() override;

    // GUI thread: the widget itself; null until the dialog has built it.
    ThreadSafeProgressBar *progressBar() const { return m_bar; }

protected:
    ProgressBarListener() = default;
    // GUI thread, once, while the dialog is built; the bar is the dialog's child.
    void setProgressBar(ThreadSafeProgressBar *bar) { m_bar = bar; }

private:
    ThreadSafeProgressBar *m_bar = nullptr;
};

} // namespace orvella
