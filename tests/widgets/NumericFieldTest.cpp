/*
 * Tests a number field as a user meets it: keys, clipboard, slider and focus. Typed and pasted
 * text passes through the field's document, which refuses what would break the bounds, and
 * setValue obeys the same range. The fixture keeps an active window because key input and focus
 * changes depend on one. Fields placed in it belong to that window.
 */
#include "widgets/NumericField.h"

#include "widgets/DocumentEditListener.h"
#include "widgets/NumericDocument.h"
#include "support/TempHomeTest.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace orvella {
namespace {

class CountingEditListener : public DocumentEditListener
{
public:
    void redoDocumentEdit() override {}
    void saveDocumentEdit() override { ++saves; }
    void undoDocumentEdit() override {}

    int saves = 0;
};

class NumericFieldTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_window.resize(200, 80);
        m_window.show();
        QApplication::setActiveWindow(&m_window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    // Hands ownership over through the parent: m_window deletes the field, so callers pass a plain
    // new. The field also gets the focus, which the key and focus tests rely on.
    NumericField *placed(NumericField *field)
    {
        field->setParent(&m_window);
        field->show();
        field->setFocus();
        return field;
    }

    QWidget m_window;
};

TEST_F(NumericFieldTest, ColumnCountFollowsTheLargerMagnitude)
{
    struct Case
    {
        int a;
        int b;
        int expected;
    };
    // The result is one less than the digit count of the larger magnitude: 1000 has four digits
    // and gives 3, and -150 outweighs 20 and gives 2. The smallest int matters because its
    // magnitude doesn't fit an int.
    const std::vector<Case> cases = {
        {0, 9, 0},
        {-150, 20, 2},
        {0, 1000, 3},
        {10, 99, 1},
        {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.a).arg(c.b).toStdString());
        EXPECT_EQ(NumericField::columnCnt(c.a, c.b), c.expected);
    }
    // Without bounds the field is sized for the whole int range.
    EXPECT_EQ(NumericField(5).columns(), 9);
}

TEST_F(NumericFieldTest, TypingAndPastingGoThroughTheDocument)
{
    NumericField *field = placed(new NumericField(10, 10, 99, 0, 0));
    field->selectAll();
    // Emptying works although an empty text is no number from 10 to 99, because removals aren't
    // checked against the bounds.
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "");

    QTest::keyClicks(field, "1");
    EXPECT_EQ(field->text(), "") << "1 is below the lower bound of 10";
    QApplication::clipboard()->setText("15");
    QTest::keySequence(field, QKeySequence::Paste);
    EXPECT_EQ(field->text(), "15");
    EXPECT_EQ(field->numericDocument()->getText(), "15");
    QTest::keyClicks(field, "0");
    EXPECT_EQ(field->text(), "15") << "150 is above the upper bound";
    QTest::keyClicks(field, "x");
    EXPECT_EQ(field->text(), "15");
    EXPECT_EQ(field->getValue(), 15);
}

TEST_F(NumericFieldTest, SetValueKeepsTheTextOutsideTheRange)
{
    NumericField field(5, 1, 10, 0, 0);
    EXPECT_EQ(field.text(), "5");
    field.setValue(11);
    EXPECT_EQ(field.text(), "5");
    field.setValue(10);
    EXPECT_EQ(field.text(), "10");
    EXPECT_EQ(field.getValue(), 10);
}

TEST_F(NumericFieldTest, SliderExistsOnlyWithBothTickSpacings)
{
    EXPECT_EQ(NumericField(5).guideSlider(), nullptr);
    // One spacing of 0 is enough to leave out the slider.
    EXPECT_EQ(NumericField(5, 0, 100, 0, 10).guideSlider(), nullptr);

    NumericField *field = placed(new NumericField(30, 0, 100, 5, 10));
    ASSERT_NE(field->guideSlider(), nullptr);
    EXPECT_EQ(field->guideDialog()->size(), QSize(100, 40));
    field->showSlider();
    EXPECT_TRUE(field->guideDialog()->isVisible());
    EXPECT_EQ(field->guideSlider()->value(), 30);
    // Moving the slider writes its value back into the field.
    field->guideSlider()->setValue(70);
    EXPECT_EQ(field->text(), "70");
    field->guideDialog()->hide();
}

TEST_F(NumericFieldTest, LosingTheFocusAsksForASavePoint)
{
    CountingEditListener listener;
    NumericField *field = placed(new NumericField(3));
    auto *other = new QWidget(&m_window);
    other->setFocusPolicy(Qt::StrongFocus);
    other->show();
    field->setDocumentEditListener(&listener);
    field->setFocus();
    // One move of the focus away from the field must ask for exactly one save.
    other->setFocus();
    EXPECT_EQ(listener.saves, 1);
}

} // namespace
} // namespace orvella
