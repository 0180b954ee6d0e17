/*
 * Forwards each progress operation through the subclass's pass, which invokes the given call with
 * the task bar it reaches or leaves it uncalled. Nothing is kept here between operations, so two
 * successive calls may land on different task bars. The getters bring their result out through a
 * captured local, which relies on pass running the call before it returns.
 */
#include "base/TaskbarRelay.h"

namespace orvella {

void TaskbarRelay::configProgressTick(int maximum)
{
    pass([&](TaskbarListener &taskbar) { taskbar.configProgressTick(maximum); });
}

void TaskbarRelay::updateProgressTick(int tick)
{
    pass([&](TaskbarListener &taskbar) { taskbar.updateProgressTick(tick); });
}

void TaskbarRelay::updateProgressText(const QString &text)
{
    pass([&](TaskbarListener &taskbar) { taskbar.updateProgressText(text); });
}

void TaskbarRelay::hideProgressBar()
{
    pass([](TaskbarListener &taskbar) { taskbar.hideProgressBar(); });
}

int TaskbarRelay::getCurrentProgressTick()
{
    int tick = 0;
    pass([&](TaskbarListener &taskbar) { tick = taskbar.getCurrentProgressTick(); });
    return tick;
}

int TaskbarRelay::getMaximumProgressTick()
{
    int maximum = 0;
    pass([&](TaskbarListener &taskbar) { maximum = taskbar.getMaximumProgressTick(); });
    return maximum;
}

void TaskbarRelay::updateBriefingText(const QString &text)
{
    pass([&](TaskbarListener &taskbar) { taskbar.updateBriefingText(text); });
}

void TaskbarRelay::hideBriefingBar()
{
    pass([](TaskbarListener &taskbar) { taskbar.hideBriefingBar(); });
}

void TaskbarRelay::initProgressBar()
{
    pass([](TaskbarListener &taskbar) { taskbar.initProgressBar(); });
}

void TaskbarRelay::stopProgressBar()
{
    pass([](TaskbarListener &taskbar) { taskbar.stopProgressBar(); });
}

bool TaskbarRelay::continueProcessing()
{
    // Starts as false, so a task that polls while no task bar is reached is told to stop.
    bool going = false;
    pass([&](TaskbarListener &taskbar) { going = taskbar.continueProcessing(); });
    return going;
}

bool TaskbarRelay::continueProcessing(bool flag)
{
    // The task bar reached combines the flag with its own; with none reached the flag is dropped
    // and the answer is false, even for true.
    bool going = false;
    pass([&](TaskbarListener &taskbar) { going = taskbar.continueProcessing(flag); });
    return going;
}

QWidget *TaskbarRelay::getParentWindow()
{
    QWidget *window = nullptr;
    pass([&](TaskbarListener &taskbar) { window = taskbar.getParentWindow(); });
    return window;
}

} // namespace orvella
