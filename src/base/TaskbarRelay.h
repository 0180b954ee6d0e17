#pragma once

#include "base/TaskbarListener.h"

#include <functional>

namespace orvella {

// A task bar that hands every progress operation on to the task bar that pass reaches at that
// moment: a wizard's content side, or the window a task reports to for as long as it has one. Where
// pass reaches none, an operation does nothing and a getter answers 0, false or null. A relay whose
// own behaviour differs for an operation overrides that one.
//
// Threads: as the task bar reached; pass says whether reaching it holds a lock.
class TaskbarRelay : public TaskbarListener
{
public:
    void configProgressTick(int maximum) override;
    void updateProgressTick(int tick) override;
    void updateProgressText(const QString &text) override;
    void hideProgressBar() override;
    int getCurrentProgressTick() override;
    int getMaximumProgressTick() override;
    void updateBriefingText(const QString &text) override;
    void hideBriefingBar() override;
    void initProgressBar() override;
    void stopProgressBar() override;
    bool continueProcessing() override;
    bool continueProcessing(bool flag) override;
    QWidget *getParentWindow() override;

protected:
    // Calls call once with the task bar reached now, or not at all.
    virtual void pass(const std::function<void(TaskbarListener &)> &call) = 0;
};

} // namespace orvella
