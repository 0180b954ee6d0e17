/*
 * Works the spinner with mouse events on its arrows and with text put into its editor, then
 * compares the value read through the control, the model's value and the shown text. The fixture
 * switches RepeatTimer to a manual clock, so a held arrow repeats only as far as a test advances
 * the time. Together the tests fix three rules: an arrow may pass a limit by up to half a step,
 * typed numbers are not clamped, and reading the value through the control replaces refused text.
 */
#include "widgets/spinner/SpinnerControl.h"

#include "support/TempHomeTest.h"
#include "widgets/RepeatTimer.h"
#include "widgets/spinner/DefaultSpinnerEditor.h"
#include "widgets/spinner/SpinnerListModel.h"
#include "widgets/spinner/SpinnerNumberModel.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orvella {
namespace {

class SpinnerControlTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The switch is static and so reaches beyond this test, which is why TearDown has to turn
        // it off again.
        RepeatTimer::setManualClock(true);
    }
    void TearDown() override
    {
        RepeatTimer::setManualClock(false);
        // One test makes German the default locale. Resetting it here works even if that test ends
        // early.
        QLocale::setDefault(QLocale::c());
        TempHomeTest::TearDown();
    }

    // The spinner is sized and shown before it is returned, so that simulated clicks reach arrows
    // that are laid out and visible.
    static std::unique_ptr<SpinnerControl> numberSpinner(double value, double minimum, double maximum,
                                                         double step)
    {
        auto spinner = std::make_unique<SpinnerControl>(
            std::make_unique<SpinnerNumberModel>(value, minimum, maximum, step));
        spinner->resize(120, 30);
        spinner->show();
        return spinner;
    }
    static QAbstractButton *arrow(SpinnerControl &spinner, const char *name)
    {
        auto *button = spinner.findChild<QAbstractButton *>(name);
        EXPECT_NE(button, nullptr) << name;
        return button;
    }
    static QLineEdit *editor(SpinnerControl &spinner) { return qobject_cast<QLineEdit *>(spinner.getEditor()); }
};

TEST_F(SpinnerControlTest, ArrowsStepAndStopAtTheLimitsWithinHalfAStep)
{
    struct Case
    {
        const char *name;
        double value, minimum, maximum, step;
        const char *arrowName;
        int clicks;
        double expected;
    };
    // A step is taken if it ends no more than half a step past the limit. With step 3 and maximum
    // 10, 9 would become 12, which is 2 over and more than 1.5, so it is refused; 8 becomes 11, 1
    // over, and is taken. Downwards 2 may become -1, but 1.4 may not become -1.6.
    const std::vector<Case> cases = {
        {"up within range", 5, 1, 10, 1, "up", 2, 7},
        {"up stays at the maximum", 10, 1, 10, 1, "up", 1, 10},
        {"down stays at the minimum", 1, 1, 10, 1, "down", 3, 1},
        {"up refused beyond half a step", 9, 0, 10, 3, "up", 1, 9},
        {"up taken within half a step", 8, 0, 10, 3, "up", 1, 11},
        {"down from a typed top", 10, 0, 10, 3, "down", 1, 7},
        {"down taken within half a step", 2, 0, 10, 3, "down", 1, -1},
        {"down refused beyond half a step", 1.4, 0, 10, 3, "down", 1, 1.4},
        {"decimal step", 0.5, 0, 1, 0.25, "up", 3, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto spinner = numberSpinner(c.value, c.minimum, c.maximum, c.step);
        for (int i = 0; i < c.clicks; ++i)
            QTest::mouseClick(arrow(*spinner, c.arrowName), Qt::LeftButton);
        EXPECT_DOUBLE_EQ(spinner->getValue().toDouble(), c.expected);
        // The expected text comes from the model's own format, so this checks that the editor
        // follows the value, not how numbers look. The cast holds because numberSpinner always
        // installs a SpinnerNumberModel.
        EXPECT_EQ(editor(*spinner)->text(),
                  static_cast<SpinnerNumberModel *>(spinner->getModel())->format(c.expected));
    }
}

TEST_F(SpinnerControlTest, TypedNumbersAreStoredUnclampedAndRefusedTextIsPutBackOnReading)
{
    auto spinner = numberSpinner(50, 1, 100, 1);
    QLineEdit *field = editor(*spinner);

    field->setText("500");
    // The text reaches the model at once, without Enter or a change of focus, and 500 stays
    // although the maximum is 100.
    EXPECT_DOUBLE_EQ(spinner->getModel()->getValue().toDouble(), 500);
    EXPECT_DOUBLE_EQ(spinner->getValue().toDouble(), 500);
    EXPECT_EQ(field->text(), "500");

    field->setText("abc");
    // The model is asked first because that leaves the editor alone. The getValue of the control
    // further down is what puts "500" back, so swapping these reads would break the check for
    // "abc".
    EXPECT_DOUBLE_EQ(spinner->getModel()->getValue().toDouble(), 500);
    EXPECT_EQ(field->text(), "abc");
    EXPECT_DOUBLE_EQ(spinner->getValue().toDouble(), 500);
    EXPECT_EQ(field->text(), "500");

    // Grouped text is not a plain number.
    field->setText("1,200");
    EXPECT_DOUBLE_EQ(spinner->getValue().toDouble(), 500);

    // The up arrow from a typed value above the maximum does not move it.
    QTest::mouseClick(arrow(*spinner, "up"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(spinner->getValue().toDouble(), 500);
}

TEST_F(SpinnerControlTest, TextShowsTheDecimalsTheStepNeedsWithoutGrouping)
{
    // The user's locale must not reach the text: German would group and use a comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case
    {
        double value, step;
        const char *expected;
        int maximumLength; // of the bounds 0 and 100000 and the step, plus one
    };
    // The length follows from the longest bound. Step 0.25 shows one decimal, so 100000.0 takes 8
    // characters and the result is 9; step 0.05 shows two and gives 10. The value 123456 lies
    // above the maximum and is still shown in full.
    const std::vector<Case> cases = {
        {1, 1, "1", 7},          {1, 0.25, "1.0", 9},       {1, 0.1, "1.0", 9},
        {1, 0.05, "1.00", 10},   {2.5, 0.01, "2.50", 10},   {1200, 10, "1200", 7},
        {123456, 8, "123456", 7}, {0.333, 0.001, "0.333", 11},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        auto spinner = numberSpinner(c.value, 0, 100000, c.step);
        EXPECT_EQ(editor(*spinner)->text(), c.expected);
        EXPECT_EQ(spinner->getModel()->getMaximumLength(), c.maximumLength);
        // The shown text reads back as the value.
        editor(*spinner)->setText(editor(*spinner)->text());
        // Half a step is allowed because the text can carry fewer decimals than the value.
        EXPECT_NEAR(spinner->getValue().toDouble(), c.value, c.step / 2);
    }
}

TEST_F(SpinnerControlTest, HeldArrowStepsAtOnceAndThenEvery150Milliseconds)
{
    struct Case
    {
        const char *arrowName;
        double start;
        double direction;
    };
    for (const Case &c : {Case{"up", 50, 1}, Case{"down", 50, -1}}) {
        SCOPED_TRACE(c.arrowName);
        auto spinner = numberSpinner(c.start, 0, 100, 1);
        QAbstractButton *button = arrow(*spinner, c.arrowName);

        // The press itself makes the first step, before any time has passed on the manual clock.
        QTest::mousePress(button, Qt::LeftButton);
        EXPECT_DOUBLE_EQ(spinner->getValue().toDouble(), c.start + c.direction);
        struct Tick
        {
            int advanceMs;
            int steps;
        };
        // The advances add up while steps counts from the start. At 149 ms there is still the one
        // step of the press, at 150 the second, at 300 the third; 900 ms make 1 + 6 = 7, and 999
        // falls short of the next at 1050.
        for (const Tick &tick : {Tick{149, 1}, Tick{1, 2}, Tick{150, 3}, Tick{600, 7}, Tick{99, 7}}) {
            RepeatTimer::advanceManualClock(tick.advanceMs);
            EXPECT_DOUBLE_EQ(spinner->getValue().toDouble(), c.start + c.direction * tick.steps);
        }
        QTest::mouseRelease(button, Qt::LeftButton);
        // Long enough for several more repeats, so an unchanged value shows that the release ended
        // them.
        RepeatTimer::advanceManualClock(1000);
        EXPECT_DOUBLE_EQ(spinner->getValue().toDouble(), c.start + c.direction * 7);
    }
}

TEST_F(SpinnerControlTest, HeldArrowStopsAtTheLimit)
{
    auto spinner = numberSpinner(97, 0, 100, 1);
    QAbstractButton *up = arrow(*spinner, "up");
    QTest::mousePress(up, Qt::LeftButton);
    // Time for ten repeats, though 100 is reached after two. The step to 101 would be a whole step
    // over, so it is refused each time.
    RepeatTimer::advanceManualClock(1500);
    EXPECT_DOUBLE_EQ(spinner->getValue().toDouble(), 100);
    QTest::mouseRelease(up, Qt::LeftButton);
}

TEST_F(SpinnerControlTest, SetEnabledSwitchesTheArrowsOnly)
{
    auto spinner = numberSpinner(5, 0, 10, 1);
    spinner->setEnabled(false);
    EXPECT_FALSE(spinner->isEnabled());
    // QWidget's own setEnabled would disable the children as well. Here the editor must stay
    // usable while the control reports itself disabled.
    EXPECT_TRUE(editor(*spinner)->isEnabled());
    QTest::mouseClick(arrow(*spinner, "up"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(spinner->getValue().toDouble(), 5);
    spinner->setEnabled(true);
    EXPECT_TRUE(spinner->isEnabled());
}

TEST_F(SpinnerControlTest, ListSpinnerStopsAtBothEndsAndRefusesUnknownItems)
{
    SpinnerControl spinner(std::make_unique<SpinnerListModel>(QVariantList{"small", "medium", "large"}));
    spinner.show();
    // The length of the longest item, "medium".
    EXPECT_EQ(spinner.getModel()->getMaximumLength(), 6);
    EXPECT_EQ(editor(spinner)->text(), "small");

    QTest::mouseClick(arrow(spinner, "down"), Qt::LeftButton);
    EXPECT_EQ(spinner.getValue().toString(), "small");
    // Two clicks reach the last item; the third shows that the list does not wrap round to
    // "small".
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(arrow(spinner, "up"), Qt::LeftButton);
    EXPECT_EQ(spinner.getValue().toString(), "large");
    EXPECT_EQ(editor(spinner)->text(), "large");

    // A value that is not in the list leaves the current item in place.
    spinner.setValue("huge");
    EXPECT_EQ(spinner.getValue().toString(), "large");
    spinner.setValue("medium");
    EXPECT_EQ(editor(spinner)->text(), "medium");

    // A model without items must answer too: length 0 and an invalid QVariant as the next value.
    SpinnerListModel empty;
    EXPECT_EQ(empty.getMaximumLength(), 0);
    EXPECT_FALSE(empty.getNextValue().isValid());
}

} // namespace
} // namespace orvella
