/*
 * Checks that a relay hands each task bar call to its target and brings the answer back, and what
 * it answers when there is no target. The tests call a PointerRelay through the TaskbarListener
 * methods; the relay wraps the call in a function for pass(), which runs it on the target or drops
 * it. With a LoggingTaskbar as the target, each call leaves a line of text, so one list comparison
 * covers names, arguments, order and count.
 */
#include "base/TaskbarRelay.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// The task bar a relay reaches: each call as a line, and answers of its own.
class LoggingTaskbar final : public TaskbarListener
{
public:
    void configProgressTick(int maximum) override
    {
        log(QStringLiteral("configProgressTick %1").arg(maximum));
    }
    void updateProgressTick(int tick) override { log(QStringLiteral("updateProgressTick %1").arg(tick)); }
    void updateProgressText(const QString &text) override
    {
        log(QStringLiteral("updateProgressText ") + text);
    }
    void hideProgressBar() override { log(QStringLiteral("hideProgressBar")); }
    int getCurrentProgressTick() override
    {
        log(QStringLiteral("getCurrentProgressTick"));
        // 4 here and 9 for the maximum differ from each other and from the 0 a relay gives without
        // a target, so swapped or default answers would show.
        return 4;
    }
    int getMaximumProgressTick() override
    {
        log(QStringLiteral("getMaximumProgressTick"));
        return 9;
    }
    void updateBriefingText(const QString &text) override
    {
        log(QStringLiteral("updateBriefingText ") + text);
    }
    void hideBriefingBar() override { log(QStringLiteral("hideBriefingBar")); }
    void initProgressBar() override { log(QStringLiteral("initProgressBar")); }
    void stopProgressBar() override { log(QStringLiteral("stopProgressBar")); }
    bool continueProcessing() override
    {
        log(QStringLiteral("continueProcessing"));
        return true;
    }
    bool continueProcessing(bool flag) override
    {
        // The flag is logged as a number, so false reads "continueProcessing 0", and it is also
        // the answer, unlike the overload above, which gives true.
        log(QStringLiteral("continueProcessing %1").arg(flag));
        return flag;
    }
    QWidget *getParentWindow() override
    {
        log(QStringLiteral("getParentWindow"));
        return window;
    }

    // Lines in the order the calls arrived; the first test compares the whole list.
    QStringList calls;
    // Only compared, never touched: these tests have no widgets.
    QWidget *const window = reinterpret_cast<QWidget *>(this);

private:
    void log(const QString &call) { calls.append(call); }
};

// A relay over a task bar that may be missing.
class PointerRelay final : public TaskbarRelay
{
public:
    explicit PointerRelay(TaskbarListener *target)
        : m_target(target)
    {}

protected:
    // With a null target the function is never run, so a getter's answer must already be set
    // before pass() is called: 0, false or null, as the second test expects.
    void pass(const std::function<void(TaskbarListener &)> &call) override
    {
        if (m_target)
            call(*m_target);
    }

private:
    // The target must outlive the relay; the first test declares it before the relay, so it is
    // destroyed after it.
    TaskbarListener *m_target; // not owned
};

// Each operation that answers nothing, once, in the order the first test expects its calls.
void tellEveryOperation(TaskbarListener &taskbar)
{
    taskbar.configProgressTick(7);
    taskbar.updateProgressTick(3);
    taskbar.updateProgressText(QStringLiteral("Page 3"));
    taskbar.hideProgressBar();
    taskbar.updateBriefingText(QStringLiteral("Generating Layout..."));
    taskbar.hideBriefingBar();
    taskbar.initProgressBar();
    taskbar.stopProgressBar();
}

TEST(TaskbarRelay, EachOperationReachesTheSameOneWithItsArgumentAndBringsItsAnswerBack)
{
    LoggingTaskbar target;
    PointerRelay relay(&target);
    tellEveryOperation(relay);
    EXPECT_EQ(relay.getCurrentProgressTick(), 4);
    EXPECT_EQ(relay.getMaximumProgressTick(), 9);
    EXPECT_TRUE(relay.continueProcessing());
    // False tells the two overloads apart: had the argument been lost on the way, the target would
    // have answered true.
    EXPECT_FALSE(relay.continueProcessing(false));
    EXPECT_EQ(relay.getParentWindow(), target.window);
    EXPECT_EQ(target.calls,
              (QStringList{"configProgressTick 7",
                           "updateProgressTick 3",
                           "updateProgressText Page 3",
                           "hideProgressBar",
                           "updateBriefingText Generating Layout...",
                           "hideBriefingBar",
                           "initProgressBar",
                           "stopProgressBar",
                           "getCurrentProgressTick",
                           "getMaximumProgressTick",
                           "continueProcessing",
                           "continueProcessing 0",
                           "getParentWindow"}));
}

// A task whose window has gone on must read that as a stop.
TEST(TaskbarRelay, WithNoTaskbarReachedNothingHappensAndTheTaskIsToldToStop)
{
    PointerRelay relay(nullptr);
    tellEveryOperation(relay);
    EXPECT_EQ(relay.getCurrentProgressTick(), 0);
    EXPECT_EQ(relay.getMaximumProgressTick(), 0);
    EXPECT_FALSE(relay.continueProcessing());
    // Passing true shows that the argument is not echoed back when no task bar answers.
    EXPECT_FALSE(relay.continueProcessing(true));
    EXPECT_EQ(relay.getParentWindow(), nullptr);
}

} // namespace
} // namespace orvella
