/*
 * Drives a wizard window through its moves, default key, event guard, buttons, progress and
 * closing. StepForm supplies the pages and sits behind the wizard's content listener: the wizard
 * acts on Next and Back itself and then hands each event it accepts to the form, which writes it
 * down. Tests compare that record and the current page with what they expect. Steps must be given
 * before the wizard is shown, because it does not load without them.
 */
#include "framework/WizardPane.h"

#include "support/DialogDriver.h"
#include "framework/GuiThreadCheck.h"
#include "framework/TabbedForm.h"
#include "framework/TaskbarForm.h"
#include "framework/WindowEvent.h"
#include "support/TempHomeTest.h"

#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>

namespace orvella {
namespace {

// Steps made of plain forms, shown one at a time; writes down every event the wizard hands on.
class StepForm : public TabbedForm
{
public:
    // Only stores the count. The pages are built in loadWindowView, so the widget pointers stay
    // null until then.
    StepForm(WindowViewListener *listener, int steps)
        : TabbedForm(listener)
        , mSteps(steps)
    {}

    bool loadWindowView() override
    {
        // The base view has to be there before pages are added to it. Its result is not looked at,
        // and this method reports success in every case.
        TabbedForm::loadWindowView();
        for (int step = 0; step < mSteps; ++step) {
            WindowForm *form = loadWindowForm(QStringLiteral("Step %1").arg(step + 1));
            form->addLayoutColumn(-2.0);
            form->addLayoutRow(-2.0);
            // Only the first page gets widgets, so tests use them while that page is current. The
            // pages after it are empty and serve just to be moved to.
            if (step == 0) {
                lab = form->loadBtnComponent("Choose lab", "choose-lab", "0,0", 0);
                copies = form->loadDateSpdComponent("", QDate(2024, 1, 3), "0,0", "0,0", 0x8);
            }
            addTabbedForm(form);
        }
        setSinglePaneMode();
        return true;
    }

    void handleActionEvent(const WindowEvent &event) override
    {
        // Written down before onAction runs, so an event raised from inside it would appear after
        // this one if it were let through.
        handled.append(event.command);
        if (onAction)
            onAction(event);
    }
    // The command is ignored and a fixed word is logged, which lets a test tell edits from
    // commands and filter them out.
    void handleChangeEvent(const WindowEvent &) override { handled.append("change"); }

    QStringList handled;
    std::function<void(const WindowEvent &)> onAction;
    QPushButton *lab = nullptr;
    QSpinBox *copies = nullptr;

private:
    int mSteps;
};

class WizardPaneTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        wizard = std::make_unique<WizardPane>("Portfolio");
    }

    // Must run before the wizard is loaded. The returned pointer is good only while the wizard
    // keeps the form: closing the wizard has it deleted.
    StepForm *giveSteps(int count)
    {
        auto *steps = new StepForm(wizard->contentPaneListener(), count);
        wizard->setWizardForm(steps);
        return steps;
    }

    // A click where the button takes one, the bare event where it is disabled.
    void press(const QString &command)
    {
        // Any command other than Next picks the Back button, so this is meant for the two moves.
        // The button may be null, in which case the bare event is sent.
        QPushButton *button = command == WizardPane::WizardPaneBtnNextCTag ? wizard->wizardPaneNextBtn()
                                                                           : wizard->wizardPaneBackBtn();
        // Qt gives a disabled button no click, so the press would never get to the wizard. Sending
        // the event directly tests that the wizard itself refuses a move that is not possible, or
        // one made while it is hidden.
        if (button && button->isEnabled() && button->isVisible())
            QTest::mouseClick(button, Qt::LeftButton);
        else
            wizard->wizardListener()->actionPerformed(WindowEvent{button, QString(), command});
    }

    std::unique_ptr<WizardPane> wizard;
};

struct ButtonState
{
    // Means not explicitly hidden, so it can be true for a button in a frame that is not on
    // screen.
    bool shown;
    bool enabled;
};

void expectButton(const QPushButton *button, ButtonState state, const char *which)
{
    SCOPED_TRACE(which);
    // Ends only this helper. The calling test continues with its next check.
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(!button->isHidden(), state.shown);
    EXPECT_EQ(button->isEnabled(), state.enabled);
}

TEST_F(WizardPaneTest, BackAndNextEnableOnlyWhereAMoveIsPossible)
{
    const QString next = WizardPane::WizardPaneBtnNextCTag;
    const QString back = WizardPane::WizardPaneBtnBackCTag;
    // The index and both button states are those expected after the press, not before it.
    struct Step
    {
        QString command;
        int index;
        ButtonState back;
        ButtonState next;
    };
    struct Case
    {
        const char *name;
        int tabs;
        std::vector<Step> steps;
    };
    const ButtonState on{true, true};
    const ButtonState shownOff{true, false};
    // The three-step case walks 0, 1, 2, then stays at 2 on a Next too many, and returns 1, 0,
    // staying at 0 on a Back too many.
    const std::vector<Case> cases = {
        {"three steps",
         3,
         {{next, 1, on, on},
          {next, 2, on, shownOff},
          {next, 2, on, shownOff},
          {back, 1, on, on},
          {back, 0, shownOff, on},
          {back, 0, shownOff, on}}},
        // Nothing before or after, yet the first Next turns Back on.
        {"one step", 1, {{next, 0, on, shownOff}, {back, 0, shownOff, on}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Back is hidden only until the first press and merely disabled later, so each case needs
        // a new wizard to see that start.
        wizard = std::make_unique<WizardPane>("Portfolio");
        StepForm *steps = giveSteps(c.tabs);
        wizard->showWindow();
        ASSERT_TRUE(wizard->isVisible());
        // On the first page at the start Back is hidden. After coming back to the same page it is
        // shown but disabled.
        expectButton(wizard->wizardPaneBackBtn(), {false, false}, "Back at the start");
        expectButton(wizard->wizardPaneNextBtn(), on, "Next at the start");
        QStringList commands;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step &step = c.steps[i];
            SCOPED_TRACE(QStringLiteral("press %1: %2").arg(i + 1).arg(step.command).toStdString());
            press(step.command);
            commands.append(step.command);
            EXPECT_EQ(steps->currentIndex(), step.index);
            expectButton(wizard->wizardPaneBackBtn(), step.back, "Back");
            expectButton(wizard->wizardPaneNextBtn(), step.next, "Next");
            expectButton(wizard->wizardPaneMakeBtn(), on, "Create");
            expectButton(wizard->wizardPaneStopBtn(), on, "Cancel");
        }
        // Every command, the two moves included, reached the step form.
        EXPECT_EQ(steps->handled, commands);
        EXPECT_FALSE(wizard->windowPaneLocked());
    }
}

TEST_F(WizardPaneTest, ReturnPressesNextWhileItCanBePressedThenCreate)
{
    StepForm *steps = giveSteps(3);
    wizard->showWindow();
    ASSERT_TRUE(wizard->isVisible());

    // From a field of the first step, which leaves Return to the window.
    QTest::keyClick(steps->copies, Qt::Key_Return);
    // The key went to the spin box, yet the page moved from 0 to 1, so the window got it.
    EXPECT_EQ(steps->currentIndex(), 1);
    // Keypad Enter arrives with its own modifier and must count as a plain press, unlike
    // Ctrl+Return below.
    QTest::keyClick(wizard.get(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(steps->currentIndex(), 2);
    // Next is disabled on the last step: Create is the default.
    QTest::keyClick(wizard.get(), Qt::Key_Return);
    // Create leaves the page where it is, so the press shows only in the list of commands.
    EXPECT_EQ(steps->currentIndex(), 2);
    QTest::keyClick(wizard.get(), Qt::Key_Return, Qt::ControlModifier);
    // The field's own Return ends its edit: a change, no command.
    const auto commands = [steps] {
        QStringList handled = steps->handled;
        handled.removeAll(QStringLiteral("change"));
        return handled;
    };
    // Four keys were sent after the field's own, or with it, but only three commands are expected:
    // two moves and one Create.
    const QStringList pressed{WizardPane::WizardPaneBtnNextCTag,
                              WizardPane::WizardPaneBtnNextCTag,
                              WizardPane::WizardPaneBtnMakeCTag};
    EXPECT_EQ(commands(), pressed) << "Ctrl+Return is no press";

    // Next is already disabled on the last page. With Create disabled too there is no default
    // button left, and Return adds no command.
    wizard->hushWizardMake();
    QTest::keyClick(wizard.get(), Qt::Key_Return);
    EXPECT_EQ(commands(), pressed) << "nothing to press";
}

TEST_F(WizardPaneTest, EventsWhileTheFrameIsHiddenAreIgnored)
{
    StepForm *steps = giveSteps(3);
    // Loading builds the pages and buttons without showing the frame, so the events below have a
    // complete wizard to reach and are still ignored.
    ASSERT_TRUE(wizard->loadWindow());
    ASSERT_FALSE(wizard->isVisible());
    press(WizardPane::WizardPaneBtnNextCTag);
    wizard->wizardListener()->actionPerformed(WindowEvent{nullptr, QString(), "make-target"});
    wizard->wizardListener()->stateChanged(WindowEvent{});
    EXPECT_EQ(steps->currentIndex(), 0);
    EXPECT_TRUE(steps->handled.isEmpty());
    expectButton(wizard->wizardPaneBackBtn(), {false, false}, "Back");

    // The same must hold for a frame that was on screen and then hidden, not only for one never
    // shown.
    wizard->showWindow();
    wizard->hide();
    press(WizardPane::WizardPaneBtnNextCTag);
    EXPECT_EQ(steps->currentIndex(), 0);
    EXPECT_TRUE(steps->handled.isEmpty());

    wizard->showWindow();
    press(WizardPane::WizardPaneBtnNextCTag);
    EXPECT_EQ(steps->currentIndex(), 1);
    // Just one command is logged, so the presses made while hidden were lost and not kept for
    // later.
    EXPECT_EQ(steps->handled, QStringList({"next-wizard"}));
}

TEST_F(WizardPaneTest, HushedOrBusyTheWizardDropsEvents)
{
    StepForm *steps = giveSteps(3);
    wizard->showWindow();
    wizard->grabWindowLock();
    // The button is still enabled and visible under the lock, so this is a real click that the
    // guard has to stop.
    press(WizardPane::WizardPaneBtnNextCTag);
    QTest::mouseClick(steps->lab, Qt::LeftButton);
    EXPECT_EQ(steps->currentIndex(), 0);
    EXPECT_TRUE(steps->handled.isEmpty());
    wizard->freeWindowLock();

    // An event raised by a handler while the first is handled is dropped, not queued.
    steps->onAction = [this](const WindowEvent &) {
        QTest::mouseClick(wizard->wizardPaneNextBtn(), Qt::LeftButton);
    };
    QTest::mouseClick(steps->lab, Qt::LeftButton);
    // Cleared before events are processed, so that a late delivery would only be logged and not
    // click Next once more.
    steps->onAction = nullptr;
    QCoreApplication::processEvents();
    EXPECT_EQ(steps->handled, QStringList({"choose-lab"}));
    // The nested click did not turn the page either: the guard stops the wizard's own move as well
    // as the handing on.
    EXPECT_EQ(steps->currentIndex(), 0);

    // The step form's own widgets reach it through the content listener.
    steps->copies->setValue(12);
    // A spin box signals only when its value really changes, so the new value has to differ from
    // the one the field was loaded with.
    EXPECT_EQ(steps->handled, QStringList({"choose-lab", "change"}));
}

// The cases share one wizard and run in order, each starting from the button state the earlier
// ones left.
TEST_F(WizardPaneTest, ButtonOperationsSetVisibilityEnablingAndText)
{
    giveSteps(2);
    wizard->showWindow();
    struct Case
    {
        const char *name;
        std::function<void(WizardPane &)> act;
        std::function<QPushButton *(WizardPane &)> button;
        ButtonState state;
        QString text;
        QString tip;
    };
    // The buttons are looked up through functions, after the operation has run, so the table holds
    // no button pointers.
    const auto make = [](WizardPane &w) {
        return w.wizardPaneMakeBtn();
    };
    const auto stop = [](WizardPane &w) {
        return w.wizardPaneStopBtn();
    };
    const auto next = [](WizardPane &w) {
        return w.wizardPaneNextBtn();
    };
    const auto back = [](WizardPane &w) {
        return w.wizardPaneBackBtn();
    };
    const std::vector<Case> cases = {
        {"hide Create", [](WizardPane &w) { w.hideWizardMake(); }, make, {false, false}, "Create", ""},
        {"hush Create with text",
         [](WizardPane &w) { w.hushWizardMake("Generate", "Make the portfolio"); },
         make,
         {true, false},
         "Generate",
         "Make the portfolio"},
        {"show Create with text",
         [](WizardPane &w) { w.showWizardMake("Print", "Print it"); },
         make,
         {true, true},
         "Print",
         "Print it"},
        {"hush Cancel keeps it hidden",
         [](WizardPane &w) {
             // Disabling a hidden Cancel does not bring it back. Next behaves differently:
             // disabling it after it was hidden shows it again.
             w.hideWizardStop();
             w.hushWizardStop();
         },
         stop,
         {false, false},
         "Cancel",
         ""},
        {"Cancel reset after a change",
         [](WizardPane &w) {
             // Calling it again without arguments puts back the text, and sets the tip to "Cancel"
             // too, where the untouched button has an empty tip.
             w.showWizardStop("Stop", "Stop the run");
             w.showWizardStop();
         },
         stop,
         {true, true},
         "Cancel",
         "Cancel"},
        {"hide Next", [](WizardPane &w) { w.hideWizardNext(); }, next, {false, false}, "Next", ""},
        {"hush Next shows it", [](WizardPane &w) { w.hushWizardNext(); }, next, {true, false}, "Next", ""},
        {"show Next with focus",
         [](WizardPane &w) { w.showWizardNext(true); },
         next,
         {true, true},
         "Next",
         ""},
        {"hush Back keeps it hidden",
         [](WizardPane &w) { w.hushWizardBack(); },
         back,
         {false, false},
         "Back",
         ""},
        {"show Back", [](WizardPane &w) { w.showWizardBack(); }, back, {true, true}, "Back", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.act(*wizard);
        QPushButton *button = c.button(*wizard);
        expectButton(button, c.state, c.name);
        EXPECT_EQ(button->text(), c.text);
        EXPECT_EQ(button->toolTip(), c.tip);
    }
}

TEST_F(WizardPaneTest, ProgressGoesToTheContentTaskbarFromAnyThread)
{
    giveSteps(2);
    wizard->showWindow();
    TaskbarForm *bar = wizard->getContentTaskbar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(wizard->getParentWindow(), wizard.get());

    // The count is compared with its value before the run, so violations counted earlier do not
    // matter.
    const int violationsBefore = GuiThreadCheck::violationCount();
    // Written on the worker and read here, hence atomic. The start values differ from the expected
    // ones, so a worker that did nothing would be noticed.
    std::atomic<int> seen{-1};
    std::atomic<bool> goingOn{true};
    ASSERT_TRUE(test::runOnWorker([&] {
        wizard->configProgressTick(10);
        // The last tick sent is 9, yet the value read after the text update is 10, the configured
        // maximum.
        for (int tick = 0; tick < 10; ++tick)
            wizard->updateProgressTick(tick);
        wizard->updateProgressText("Page 10");
        // Read before the bar is stopped, so that it tells how far the run got.
        seen = wizard->getCurrentProgressTick();
        wizard->stopProgressBar();
        // Once the bar is stopped the answer is false, even with true passed in.
        goingOn = wizard->continueProcessing(true);
    }));
    EXPECT_EQ(GuiThreadCheck::violationCount(), violationsBefore);
    EXPECT_EQ(seen.load(), 10);
    EXPECT_EQ(wizard->getMaximumProgressTick(), 10);
    EXPECT_FALSE(goingOn.load());
    EXPECT_TRUE(bar->progressBar()->isHidden());

    // Starting the bar again lifts the stop, and processing may go on.
    wizard->initProgressBar();
    EXPECT_TRUE(wizard->continueProcessing());
}

// No giveSteps here: showWindow has nothing to load, so the frame stays hidden and the console
// form is not made.
TEST_F(WizardPaneTest, WithoutStepsTheWizardNeitherLoadsNorShows)
{
    wizard->showWindow();
    EXPECT_FALSE(wizard->windowPaneLoaded());
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(wizard->consoleForm(), nullptr);
}

TEST_F(WizardPaneTest, ClosingTheFrameDropsTheWizard)
{
    // A QPointer turns null when its object is deleted, which a plain pointer could not show.
    QPointer<StepForm> steps = giveSteps(2);
    wizard->showWindow();
    wizard->close();
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_FALSE(wizard->windowPaneLoaded());
    // The wizard lets go of its form and buttons at once, before the form object itself is
    // deleted.
    EXPECT_EQ(wizard->wizardForm(), nullptr);
    EXPECT_EQ(wizard->wizardPaneNextBtn(), nullptr);
    // Deferred deletions wait for an event loop, and none is running here, so they are carried out
    // by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(steps.isNull());
    // A dropped wizard does not come back half built.
    wizard->showWindow();
    // The step form is gone, so the wizard is refused just like one that was never given steps.
    EXPECT_FALSE(wizard->isVisible());
}

} // namespace
} // namespace orvella
