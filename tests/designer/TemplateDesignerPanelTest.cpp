/*
 * Drives the designer panel's tools with clicks and keys and checks the layers, the modified flag
 * and the undo snapshots that result. The fixture makes a composite with one selected layer and
 * sets the tools to its values, and each test then works a tool and compares the snapshot count
 * with the one taken before. Colour choosers and messages are answered by scripted replies, and
 * since some of them come with a delay, the tests wait for the effect before they check it. The
 * tools differ in when they take an undo step, and the counts pin that down.
 */
#include "designer/TemplateDesignerPanel.h"

#include "canvas/DigitalCanvas.h"
#include "canvas/FrameLayer.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/TextImage.h"
#include "canvas/TextLayer.h"
#include "designer/DesignerLayerFields.h"
#include "designer/DesignerToolBars.h"
#include "designer/RulerPanel.h"

#include "designer/DesignerOpacityWindow.h"
#include "designer/DesignerTints.h"
#include "support/ColorChooserAnswer.h"
#include "support/DesignerFixture.h"
#include "support/EventWait.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QSlider>

#include <algorithm>

namespace orvella::test {
namespace {

// The panel's tools worked by real input on a composite with one selected layer.
class TemplateDesignerPanelTest : public DesignerFixture
{
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        ASSERT_NE(newComposite(QStringLiteral("Tools")), nullptr);
        m_layer = addEditedLayer();
        select(m_layer);
        activate();
    }

    // Changing the selection on the canvas does not go through the panel here, so the tools are
    // set to the layer's values in a separate step.
    void select(Layer *layer)
    {
        canvas()->clearSelectedLayers();
        canvas()->addSelectedLayer(layer);
        panel().setToolsToLayerValues(layer);
    }

    // The canvas takes ownership and hands back a plain Layer pointer; the cast down holds because
    // the object was made as a TextLayer right here. The string is updated last, after the text
    // and the size are set.
    TextLayer *addTextLayer()
    {
        auto *text = static_cast<TextLayer *>(
            canvas()->addLayer(std::make_unique<TextLayer>(canvas(),
                                                           canvas()->getNextLayerSequenceNum(),
                                                           QRectF(0.5, 0.1, 0.4, 0.1),
                                                           m_project.get(),
                                                           Qt::white,
                                                           false)));
        text->getTextImage().setText(QStringLiteral("The Smith Family"));
        text->getTextImage().setFontSize(12.0f);
        text->getTextImage().updateString();
        return text;
    }

    QWidget *opacityField() { return panel().layerFields().field(QStringLiteral("opacity")); }

    Layer *m_layer = nullptr;
};

TEST_F(TemplateDesignerPanelTest, TheTintColoursTheSelectionAndWaitsForTheNextUndoStep)
{
    QAbstractButton *tint = panel().toolBars().toolButton(QStringLiteral("selecttint"));
    ASSERT_TRUE(tint->isEnabled());
    const QColor before = m_layer->getColor();
    const std::size_t snapshots = designer().getUndoSnapshots().size();
    {
        const auto cancelled = ColorChooserAnswer::cancel();
        click(tint);
        ASSERT_TRUE(waitUntil([&] { return !cancelled->answeredTitle().isNull(); }));
        EXPECT_EQ(cancelled->answeredTitle(), QStringLiteral("Choose Layer Color"));
    }
    EXPECT_EQ(m_layer->getColor(), before) << "Cancel changes nothing";
    canvas()->setCanvasModified(false);

    const auto chosen = ColorChooserAnswer::choose(Qt::black);
    click(tint);
    ASSERT_TRUE(waitUntil([&] { return m_layer->getColor() == QColor(Qt::black); }));
    EXPECT_EQ(panel().getTint(), QColor(Qt::black));
    EXPECT_TRUE(canvas()->isCanvasModified());
    EXPECT_EQ(designer().getUndoSnapshots().size(), snapshots) << "the tint takes no undo step of its own";
    // This edit takes the undo step that the tint did not. Undoing and redoing it restores the
    // state after the edit, which must include the tint. The layers are then fetched anew from the
    // canvas instead of through m_layer, and one black layer among them is enough.
    addEditedLayer();
    ASSERT_TRUE(designer().undo());
    ASSERT_TRUE(designer().redo());
    const auto &layers = canvas()->getLayers();
    EXPECT_TRUE(std::any_of(layers.begin(), layers.end(), [](const auto &layer) {
        return layer->getColor() == QColor(Qt::black);
    })) << "the next edit's step holds the tint";
}

TEST_F(TemplateDesignerPanelTest, TheBorderColourGoesToEveryAreaOfTheSelectionWithAnUndoStep)
{
    // An image layer and a text layer are selected together, so the colour has to reach both
    // kinds, yet the snapshot count may grow by just one.
    TextLayer *text = addTextLayer();
    canvas()->clearSelectedLayers();
    canvas()->addSelectedLayer(m_layer);
    canvas()->addSelectedLayer(text);
    panel().setToolsToLayerValues(m_layer);
    ASSERT_EQ(panel().toolBars().tints().borderTint(), QColor(Qt::black))
        << "the button shows the layer's border colour";
    const std::size_t snapshots = designer().getUndoSnapshots().size();
    const auto chosen = ColorChooserAnswer::choose(QColor(255, 0, 0));
    click(panel().toolBars().toolButton(QStringLiteral("selectbordertint")));
    ASSERT_TRUE(
        waitUntil([&] { return m_layer->getFirstImageArea()->getBorderColor() == QColor(255, 0, 0); }));
    EXPECT_EQ(chosen->answeredTitle(), QStringLiteral("Choose Border Color"));
    EXPECT_EQ(text->getBorderColor(), QColor(255, 0, 0));
    EXPECT_EQ(panel().toolBars().tints().borderTint(), QColor(255, 0, 0));
    EXPECT_EQ(designer().getUndoSnapshots().size(), snapshots + 1);
}

TEST_F(TemplateDesignerPanelTest, TheBorderSizeGoesToEveryAreaOfTheSelection)
{
    m_layer->addImageArea(std::make_unique<ImageArea>(QRectF(0.5, 0.5, 0.5, 0.5), QStringLiteral("rectangle"), m_layer,
                                                      nullptr, nullptr, m_project.get()));
    ASSERT_EQ(m_layer->getImageAreas().size(), 2u);
    TextLayer *text = addTextLayer();
    canvas()->clearSelectedLayers();
    canvas()->addSelectedLayer(m_layer);
    canvas()->addSelectedLayer(text);
    panel().setToolsToLayerValues(m_layer);
    canvas()->setCanvasModified(false);

    QComboBox *sizes = panel().layerFields().borderSizeBox();
    // Home goes to the first entry and three steps down reach the one reading 3, which the
    // assertion confirms before the layers are checked. Both image areas and the text layer must
    // then have a border of 3.0.
    sizes->setFocus();
    QTest::keyClick(sizes, Qt::Key_Home);
    for (int step = 0; step < 3; ++step)
        QTest::keyClick(sizes, Qt::Key_Down);
    ASSERT_EQ(sizes->currentText(), QStringLiteral("3"));
    for (const std::unique_ptr<ImageArea> &area : m_layer->getImageAreas())
        EXPECT_EQ(area->getBorderSize(), 3.0f);
    EXPECT_EQ(text->getBorderSize(), 3.0f);
    EXPECT_TRUE(canvas()->isCanvasModified());
}

TEST_F(TemplateDesignerPanelTest, TheOpacityWindowMovesTheSelectionsOpacityAndClosesWithOneUndoStep)
{
    const std::size_t snapshots = designer().getUndoSnapshots().size();
    click(opacityField());
    QDialog *popUp = panel().layerFields().opacityWindow().dialog();
    ASSERT_NE(popUp, nullptr);
    ASSERT_TRUE(waitUntil([popUp] { return popUp->isVisible(); }));
    EXPECT_EQ(popUp->size(), QSize(40, 100));
    EXPECT_TRUE(popUp->windowFlags() & Qt::FramelessWindowHint);
    // The window's top left corner lies 20 pixels below the field's own, in screen coordinates.
    EXPECT_EQ(popUp->pos(), opacityField()->mapToGlobal(QPoint(0, 20)));
    EXPECT_TRUE(popUp->isAncestorOf(panel().layerFields().opacityWindow().slider()));

    // Typing in the field moves the slider and the layer together: 40 percent becomes an opacity
    // of 0.4. The field is empty for a moment while the number is replaced, and that must not
    // raise the message about bad values.
    typeInto(opacityField(), QStringLiteral("40"));
    EXPECT_EQ(panel().layerFields().opacityWindow().slider()->value(), 40);
    EXPECT_FLOAT_EQ(m_layer->getOpacity(), 0.4f);
    EXPECT_TRUE(ScriptedUser::current().shownTitled(QStringLiteral("Bad value")).empty())
        << "a field emptied on the way to a number is no bad value";
    // A page step is 10, so the slider goes from 40 to 30, and the field's text has to follow it.
    pressKey(panel().layerFields().opacityWindow().slider(), Qt::Key_PageDown);
    EXPECT_EQ(panel().layerFields().opacityWindow().slider()->value(), 30);
    EXPECT_FLOAT_EQ(m_layer->getOpacity(), 0.3f);
    EXPECT_EQ(panel().layerFields().field(QStringLiteral("opacity"))->text(), QStringLiteral("30"));
    EXPECT_EQ(designer().getUndoSnapshots().size(), snapshots) << "no step while the slider moves";

    // With the flag cleared here, it can only be set again by closing the window, which a click
    // elsewhere in the panel brings about.
    canvas()->setCanvasModified(false);
    click(panel().findChild<QWidget *>(QStringLiteral("canvasholder")));
    ASSERT_TRUE(waitUntil([this] { return panel().layerFields().opacityWindow().dialog() == nullptr; }));
    EXPECT_EQ(designer().getUndoSnapshots().size(), snapshots + 1);
    EXPECT_TRUE(canvas()->isCanvasModified());
    ASSERT_TRUE(designer().undo());
    ASSERT_TRUE(designer().redo());
    // The redone state must hold 0.3, the slider's last value, which shows that the step was taken
    // after the changes and not when the window opened.
    EXPECT_FLOAT_EQ(canvas()->getLayers().back()->getOpacity(), 0.3f);

    typeInto(opacityField(), QStringLiteral("abc"));
    EXPECT_TRUE(
        waitUntil([] { return !ScriptedUser::current().shownTitled(QStringLiteral("Bad value")).empty(); }));
    EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("Bad value")).back().message.text,
              QStringLiteral("Please use whole numbers only."));
}

TEST_F(TemplateDesignerPanelTest, AFrameLayerRefusesTheOpacityWindow)
{
    Layer *frame = canvas()->addLayer(std::make_unique<FrameLayer>(canvas(),
                                                                   canvas()->getNextLayerSequenceNum(),
                                                                   QRectF(0.2, 0.2, 0.3, 0.3),
                                                                   m_project.get(),
                                                                   Qt::gray));
    select(frame);
    // For a frame layer the click has to bring the error message in place of the window, so no
    // dialog may exist afterwards.
    click(opacityField());
    EXPECT_TRUE(
        waitUntil([] { return !ScriptedUser::current().shownTitled(QStringLiteral("Error")).empty(); }));
    EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("Error")).back().message.text,
              QStringLiteral("<html>The opacity cannot be set for a frame layer. <p>"));
    EXPECT_EQ(panel().layerFields().opacityWindow().dialog(), nullptr);
}

TEST_F(TemplateDesignerPanelTest, CtrlTAsksForTheTextSizeOfTheSelectedTextLayers)
{
    TextLayer *text = addTextLayer();
    select(text);
    QWidget *keys = panel().findChild<QWidget *>(QStringLiteral("canvasholder"));
    // The text image fits its font to the view, so the size shown is near the one given.
    const float shown = text->getTextImage().getFontSize();
    struct Case
    {
        ScriptedUser::Reply reply;
        float size;
        bool undoStep;
        const char *warning;
    };
    // The first reply gives a valid number but picks button 1, so the 30 must be ignored. The
    // second picks button 0 with text that is no number, which brings the warning and leaves the
    // size alone. Only the third changes the size, to 24, and only it adds an undo step.
    const Case cases[] = {
        {choose(1, QStringLiteral("30")), shown, false, nullptr},
        {choose(0, QStringLiteral("abc")), shown, false, "Please enter numbers only!"},
        {choose(0, QStringLiteral("24")), 24.0f, true, nullptr},
    };
    std::vector<ScriptedUser::Reply> replies;
    for (const Case &c : cases)
        replies.push_back(c.reply);
    // The replies are handed out in the order of the table, one for each press of Ctrl+T, so the
    // loop below must go through the cases in the same order.
    ScriptedUser::current().answerInTurn(QStringLiteral("Please enter the text size:"), replies);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply.text.toStdString());
        const std::size_t asked = ScriptedUser::current().shownCount();
        const std::size_t snapshots = designer().getUndoSnapshots().size();
        pressKey(keys, Qt::Key_T, Qt::ControlModifier);
        EXPECT_GT(ScriptedUser::current().shownCount(), asked);
        // The tolerance is one percent of the expected size, 0.24 for a size of 24, because the
        // font is fitted to the view.
        EXPECT_NEAR(text->getTextImage().getFontSize(), c.size, c.size * 0.01f);
        EXPECT_EQ(designer().getUndoSnapshots().size(), snapshots + (c.undoStep ? 1 : 0));
        if (c.warning) {
            ASSERT_TRUE(waitUntil(
                [] { return !ScriptedUser::current().shownTitled(QStringLiteral("Numbers Only")).empty(); }));
            EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("Numbers Only")).back().message.text,
                      QString::fromLatin1(c.warning));
        }
    }
}

} // namespace
} // namespace orvella::test
