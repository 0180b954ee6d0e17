/*
 * Drives the canvas size dialog as a user would and checks what it leaves on a 10 by 8 inch
 * canvas: the size, the layers, the modified flag and the writes of template.xml. Each fixture
 * test opens the dialog through run, which hands it to a step while it is shown, and reads the
 * canvas once run has returned. Tests that count writes create their counter before run and read
 * it after. The number formatting is checked without a fixture.
 */
#include "designer/EditCanvasSize.h"

#include "canvas/DigitalCanvas.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"

#include "DesignerToolFixture.h"
#include "support/EventWait.h"
#include "support/UiDriver.h"
#include "support/WriteCounter.h"

#include <QCheckBox>
#include <QLineEdit>

namespace orvella::test {

class EditCanvasSizeTest : public DesignerToolFixture
{
protected:
    void SetUp() override
    {
        DesignerToolFixture::SetUp();
        // Written once, so that every later write replaces the file.
        ASSERT_TRUE(designer().saveCanvas().ok());
    }

    // Opens the dialog on the fixture's canvas and passes it to step while it is on screen. Checks
    // on the dialog belong inside the step; checks on the canvas follow the call.
    void run(const std::function<void(EditCanvasSize *)> &step)
    {
        // The window is found by its title and cast on the strength of it, so TITLE must belong to
        // an EditCanvasSize.
        whileShown(
            QString::fromLatin1(EditCanvasSize::TITLE),
            [this] { EditCanvasSize::open(*m_canvas, designer(), &window()); },
            [&step](QWidget *window) { step(static_cast<EditCanvasSize *>(window)); });
    }

    // The designer's save step, its undo step, replaces template.xml: one write is one recorded
    // change.
    int recordedChanges(WriteCounter &counter) const
    {
        // Pending write events are taken in before the count, which covers template.xml in the
        // canvas folder and no other file.
        counter.drain();
        return counter.writesOf(m_canvas->getCanvasDir() + QStringLiteral("/template.xml"));
    }
};

TEST_F(EditCanvasSizeTest, ConstrainedProportionsWriteTheOtherField)
{
    run([](EditCanvasSize *dialog) {
        EXPECT_TRUE(dialog->isModal());
        EXPECT_EQ(dialog->widthField()->text(), QStringLiteral("10"));
        EXPECT_EQ(dialog->heightField()->text(), QStringLiteral("8"));
        EXPECT_FALSE(dialog->constrainBox()->isChecked());
        EXPECT_FALSE(dialog->resizeLayoutBox()->isChecked());
        // Unticked, a field changes alone.
        typeInto(dialog->widthField(), QStringLiteral("9"));
        EXPECT_EQ(dialog->heightField()->text(), QStringLiteral("8"));
        clickButton(dialog, QStringLiteral("Constrain proportions."));
        // The ratio is the canvas's 10 to 8, not that of the 9 and 8 now in the fields: 5 × 8 / 10
        // = 4, and back from the height 6 × 10 / 8 = 7.5.
        typeInto(dialog->widthField(), QStringLiteral("5"));
        EXPECT_EQ(dialog->heightField()->text(), QStringLiteral("4"));
        typeInto(dialog->heightField(), QStringLiteral("6"));
        EXPECT_EQ(dialog->widthField()->text(), QStringLiteral("7.5"));
        EXPECT_TRUE(ScriptedUser::current().shownTitled(QStringLiteral("Numbers Only")).empty());
        // A word typed while proportions are kept is no number.
        typeInto(dialog->heightField(), QStringLiteral("x"));
        EXPECT_EQ(dialog->widthField()->text(), QStringLiteral("7.5"));
        EXPECT_TRUE(waitUntil([] { return !ScriptedUser::current().shownTitled(QStringLiteral("Numbers Only")).empty(); }));
        clickButton(dialog, QStringLiteral("Cancel"));
    });
    EXPECT_EQ(m_canvas->getCanvasWidth(), 10.0);
    EXPECT_EQ(m_canvas->getCanvasHeight(), 8.0);
}

TEST_F(EditCanvasSizeTest, NumbersBelowOneAreRefusedAndOneIsAccepted)
{
    // One value is a number below the limit, the other no number; both must end in the same
    // message, with the dialog still open and the typed text kept.
    for (const QString &width : {QStringLiteral("0.5"), QStringLiteral("ten")}) {
        ScriptedUser::install();
        run([&width](EditCanvasSize *dialog) {
            typeInto(dialog->widthField(), width);
            clickButton(dialog, QStringLiteral("OK"));
            EXPECT_TRUE(waitUntil(
                [] { return !ScriptedUser::current().shownTitled(QStringLiteral("Numbers Only")).empty(); }));
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(dialog->widthField()->text(), width);
        });
        const auto shown = ScriptedUser::current().shownTitled(QStringLiteral("Numbers Only"));
        ASSERT_FALSE(shown.empty()) << width.toStdString();
        EXPECT_EQ(shown.front().message.text, QStringLiteral("<html>Please use numbers greater than 1!"));
        EXPECT_EQ(m_canvas->getCanvasWidth(), 10.0);
    }
    run([](EditCanvasSize *dialog) {
        typeInto(dialog->widthField(), QStringLiteral("1"));
        typeInto(dialog->heightField(), QStringLiteral("1"));
        clickButton(dialog, QStringLiteral("OK"));
        EXPECT_FALSE(dialog->isVisible());
    });
    EXPECT_EQ(m_canvas->getCanvasWidth(), 1.0);
    EXPECT_EQ(m_canvas->getCanvasHeight(), 1.0);
}

TEST_F(EditCanvasSizeTest, AWiderCanvasKeepsTheLayersInchesAndRecordsOneChange)
{
    WriteCounter counter({m_canvas->getCanvasDir()});
    Layer *background = m_canvas->getLayers().front().get();
    run([](EditCanvasSize *dialog) {
        typeInto(dialog->widthField(), QStringLiteral("12"));
        clickButton(dialog, QStringLiteral("OK"));
    });
    EXPECT_EQ(m_canvas->getCanvasWidth(), 12.0);
    EXPECT_EQ(m_canvas->getCanvasHeight(), 8.0);
    EXPECT_TRUE(m_canvas->isCanvasModified());
    // The rect is read as edges, with the right one in width and the bottom one in height. Two
    // extra inches put one on either side of the ten-inch layer, so it runs from 1/12 to 11/12,
    // give or take a view pixel.
    const QRectF edges = background->getLayerPercentages();
    const double pixel = 1.0 / m_canvas->getWidth();
    EXPECT_NEAR(edges.x(), 1.0 / 12, pixel);
    EXPECT_NEAR(edges.width(), 11.0 / 12, pixel);
    EXPECT_NEAR(edges.y(), 0.0, 1e-12);
    EXPECT_NEAR(edges.height(), 1.0, 1e-12);
    EXPECT_EQ(recordedChanges(counter), 1);
}

TEST_F(EditCanvasSizeTest, ResizingTheLayoutKeepsTheLeftHalfOnTheLeftHalf)
{
    Layer *left = m_canvas->addLayer(QRectF(0, 0, 0.5, 1), Qt::red);
    // The half as the view's whole pixels hold it.
    const QRectF half = left->getLayerPercentagePosition();
    ASSERT_NEAR(half.width(), 0.5, 1.0 / m_canvas->getWidth());
    run([](EditCanvasSize *dialog) {
        typeInto(dialog->widthField(), QStringLiteral("16"));
        // Ticked after the width is typed, so the choice counts when OK is pressed. The layer's
        // half grows from 5 of 10 inches to 8 of 16.
        clickButton(dialog, QStringLiteral("Resize layout with the canvas."));
        clickButton(dialog, QStringLiteral("OK"));
    });
    EXPECT_EQ(m_canvas->getCanvasWidth(), 16.0);
    EXPECT_EQ(left->getLayerPercentagePosition(), half);
}

TEST_F(EditCanvasSizeTest, OkOnTheUnchangedSizeRecordsNothing)
{
    WriteCounter counter({m_canvas->getCanvasDir()});
    // Cleared first, so that a flag found set at the end was raised by the dialog.
    m_canvas->setCanvasModified(false);
    run([](EditCanvasSize *dialog) {
        // The same size in other characters: 10.0 against the 10 shown at opening, so sizes must
        // be compared as numbers and not as text.
        typeInto(dialog->widthField(), QStringLiteral("10.0"));
        clickButton(dialog, QStringLiteral("OK"));
        EXPECT_FALSE(dialog->isVisible());
    });
    EXPECT_EQ(recordedChanges(counter), 0);
    EXPECT_FALSE(m_canvas->isCanvasModified());
}

TEST(EditCanvasSizeText, WholeSizesShowNoFraction)
{
    // A zero fraction is dropped together with its point, while a half is kept.
    EXPECT_EQ(EditCanvasSize::sizeText(8.0), QStringLiteral("8"));
    EXPECT_EQ(EditCanvasSize::sizeText(8.5), QStringLiteral("8.5"));
    EXPECT_EQ(EditCanvasSize::sizeText(7.5), QStringLiteral("7.5"));
}

} // namespace orvella::test
