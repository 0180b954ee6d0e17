/*
 * Checks the timing of a button that repeats its action while it is held down. Time is moved by
 * hand through RepeatTimer, so the tests press, advance the clock by exact milliseconds and count
 * the actions without waiting.
 */
#include "widgets/AutoButton.h"

#include "support/TempHomeTest.h"
#include "widgets/RepeatTimer.h"

#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace orvella {
namespace {

class AutoButtonTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The clock setting is static and shared by the whole process, so TearDown switches it
        // back for the tests that follow.
        RepeatTimer::setManualClock(true);
    }
    void TearDown() override
    {
        RepeatTimer::setManualClock(false);
        TempHomeTest::TearDown();
    }
};

// Keeps the command of each release notice, so that both their number and their text can be
// checked.
class ReleaseLog : public AutoButton::AutoButtonReleased
{
public:
    void autoButtonReleased(const QString &command) override { commands.append(command); }
    QStringList commands;
};

TEST_F(AutoButtonTest, RepeatsAt600PlusDelayThenEveryDelayUntilRelease)
{
    struct Case
    {
        qint64 delay;
        int holdMs;
        int expectedActions;
    };
    // One action at the press, the second at 600 + delay, then one every delay.
    const std::vector<Case> cases = {
        {50, 0, 1}, {50, 649, 1}, {50, 650, 2}, {50, 1000, 9}, {200, 799, 1}, {200, 1000, 3}, {200, 1400, 5},
    };
    // With delay 50 and 1000 ms held, actions come at 0 and at 650, 700 and so on to 1000, which
    // makes 9. With delay 200 and 1400 ms they come at 0, 800, 1000, 1200 and 1400, which makes 5.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << " held " << c.holdMs);
        AutoButton button("Rotate", c.delay);
        button.resize(80, 30);
        button.show();
        std::vector<QString> commands;
        button.addActionListener([&](const WindowEvent &event) { commands.push_back(event.command); });
        ReleaseLog released;
        button.addAutoButtonReleasedListener(&released);
        // Added twice on purpose: a single release notice is expected below, so a duplicate
        // listener must not count.
        button.addAutoButtonReleasedListener(&released);

        QTest::mousePress(&button, Qt::LeftButton);
        RepeatTimer::advanceManualClock(c.holdMs);
        EXPECT_EQ(int(commands.size()), c.expectedActions);
        QTest::mouseRelease(&button, Qt::LeftButton);
        // Long enough for many more repeats, so an unchanged count shows that the release ended
        // the schedule.
        RepeatTimer::advanceManualClock(2000);
        EXPECT_EQ(int(commands.size()), c.expectedActions);
        EXPECT_EQ(commands.front(), "Rotate");
        EXPECT_EQ(released.commands, QStringList{"Rotate"});
    }
}

TEST_F(AutoButtonTest, LeavingTheButtonDoesNotStopTheRepeatAndANewPressRestartsIt)
{
    AutoButton button("Up", 50);
    button.setActionCommand("up");
    button.resize(80, 30);
    button.show();
    int actions = 0;
    button.addActionListener([&](const WindowEvent &event) {
        EXPECT_EQ(event.command, "up");
        EXPECT_EQ(event.source, &button);
        ++actions;
    });
    QTest::mousePress(&button, Qt::LeftButton);
    // The point lies outside the 80x30 button, with the mouse button still down.
    QTest::mouseMove(&button, QPoint(200, 200));
    RepeatTimer::advanceManualClock(700); // at 0, 650 and 700 ms
    EXPECT_EQ(actions, 3);

    // A second press replaces the first schedule: its first repeat is 650 ms after it.
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(actions, 4);
    // Had the first schedule lived on, its next action would come 50 ms after the second press and
    // be counted here.
    RepeatTimer::advanceManualClock(649);
    EXPECT_EQ(actions, 4);
    RepeatTimer::advanceManualClock(1);
    EXPECT_EQ(actions, 5);
    QTest::mouseRelease(&button, Qt::LeftButton);
}

} // namespace
} // namespace orvella
