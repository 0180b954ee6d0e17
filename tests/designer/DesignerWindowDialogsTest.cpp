/*
 * Works the designer window's dialogs and its photo edit panel as a person would, by menu items,
 * tool buttons, check boxes and double clicks, and checks what the window and the open composite
 * hold afterwards. Each test first makes a composite with newComposite and then reads results
 * through panel(), window(), canvas() and designer(). Dialogs that hold up the action opening them
 * are worked by a whenWindowShows handler, which must be registered before that action. The shadow
 * and mask dialogs stay open beside the window, so the tests work them directly.
 */
#include "canvas/ImageArea.h"
#include "canvas/TextLayer.h"
#include "canvas/ui/DigitalCanvasView.h"
#include "designer/AlignmentVerifier.h"
#include "designer/DesignerToolBars.h"
#include "designer/EditCanvasSize.h"
#include "designer/EditImage.h"
#include "designer/MaskSettingsDialog.h"
#include "designer/RulerPanel.h"
#include "designer/ShadowSettings.h"
#include "designer/TextEditor.h"
#include "image/CropSet.h"
#include "labproducts/DesignerPreferences.h"
#include "labproducts/SavePrefsModel.h"

#include "support/DesignerFixture.h"
#include "support/EventWait.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>

namespace orvella::test {
namespace {

// The designer window's dialogs, reached by the person from its menus and tools.
class DesignerWindowDialogsTest : public DesignerFixture
{
protected:
    // The effects button's menu, opened by a click when it is closed.
    QWidget *effectsMenu()
    {
        // The button toggles its menu, so a click while the menu is open would close it.
        if (!panel().effectsMenu())
            click(panel().toolBars().toolButton(QStringLiteral("showeffects")));
        // Asked for again because the click is what creates the menu; the result is null if it did
        // not open.
        return panel().effectsMenu();
    }

    // Opens the menu when needed. Boxes belong to the menu they were found in, so look them up
    // again after the menu has been closed.
    QCheckBox *effectsBox(const QString &name)
    {
        QWidget *menu = effectsMenu();
        return menu ? menu->findChild<QCheckBox *>(name) : nullptr;
    }

    // A double click of the person at the middle of the layer, in the canvas's view.
    void doubleClick(const Layer &layer)
    {
        doubleClickAt(panel().ruler()->getCanvasView(), layer.getLayerPosition().center());
    }
};

TEST_F(DesignerWindowDialogsTest, EditCanvasSizeResizesTheOpenComposite)
{
    ASSERT_NE(newComposite(QStringLiteral("Family")), nullptr);
    QWidget *owner = nullptr;
    // The watch has to live until the menu choice below returns; by then the handler has filled in
    // owner and closed the dialog.
    const std::unique_ptr<WindowWatch> watch
        = whenWindowShows(QString::fromLatin1(EditCanvasSize::TITLE), [&owner](QWidget *shown) {
              auto *dialog = static_cast<EditCanvasSize *>(shown);
              owner = dialog->parentWidget();
              // Only the width is typed, so the height of 8 checked at the end shows that one
              // field leaves the other alone.
              typeInto(dialog->widthField(), QStringLiteral("12"));
              clickButton(dialog, QStringLiteral("OK"));
          });
    chooseMenuItem(&window(), {QStringLiteral("Edit"), QStringLiteral("Canvas Size")});
    EXPECT_EQ(owner, &window());
    EXPECT_EQ(canvas()->getCanvasWidth(), 12.0);
    EXPECT_EQ(canvas()->getCanvasHeight(), 8.0);
}

TEST_F(DesignerWindowDialogsTest, TheEffectsMenuOpensAndClosesTheShadowAndMaskDialogs)
{
    ASSERT_NE(newComposite(QStringLiteral("Effects")), nullptr);
    QAbstractButton *effects = panel().toolBars().toolButton(QStringLiteral("showeffects"));
    ASSERT_NE(effects, nullptr);
    EXPECT_TRUE(effects->isEnabled());
    QCheckBox *shadows = effectsBox(QStringLiteral("shadowwindow"));
    ASSERT_NE(shadows, nullptr);
    EXPECT_EQ(shadows->text(), QStringLiteral("Shadows..."));
    EXPECT_FALSE(shadows->isChecked());
    // The menu hangs from the button's lower left corner: the point (0, height) of the button in
    // screen coordinates.
    EXPECT_EQ(panel().effectsMenu()->pos(), effects->mapToGlobal(QPoint(0, effects->height())));

    click(shadows);
    ShadowSettings *shadowDialog = panel().getShadowDialog();
    ASSERT_NE(shadowDialog, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(shadowDialog));
    EXPECT_EQ(shadowDialog->parentWidget(), &window());
    EXPECT_TRUE(shadows->isChecked());

    QCheckBox *masks = effectsBox(QStringLiteral("maskwindow"));
    ASSERT_NE(masks, nullptr);
    EXPECT_EQ(masks->text(), QStringLiteral("Masks..."));
    click(masks);
    MaskSettingsDialog *maskDialog = panel().getMaskDialog();
    ASSERT_NE(maskDialog, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(maskDialog));
    // The mask dialog starts 5 pixels under the shadow dialog: with a shadow dialog at y 100 and
    // 300 high, it is expected at y 405.
    EXPECT_EQ(maskDialog->y() - shadowDialog->y(), shadowDialog->height() + 5) << "docked below the shadows";

    // A second press on the effects button closes its menu; its boxes follow the dialogs.
    click(effects);
    // The menu is gone after this click, so the effectsBox calls below open a new one, whose boxes
    // must show the state of the dialogs rather than start unchecked.
    EXPECT_EQ(panel().effectsMenu(), nullptr);
    EXPECT_TRUE(effectsBox(QStringLiteral("maskwindow"))->isChecked());
    click(effectsBox(QStringLiteral("maskwindow")));
    EXPECT_EQ(panel().getMaskDialog(), nullptr);

    // The panel forgets the dialog at once, but its deletion may come later from the event loop.
    // QPointer turns null when the object dies, so the wait can watch for that without touching a
    // dead dialog.
    const QPointer<ShadowSettings> gone(shadowDialog);
    // The key press is sent only once the dialog is the active window, as it would be for a
    // person.
    shadowDialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shadowDialog));
    pressKey(shadowDialog, Qt::Key_Escape);
    EXPECT_EQ(panel().getShadowDialog(), nullptr);
    EXPECT_TRUE(waitUntil([&gone] { return gone.isNull(); }));
    EXPECT_FALSE(effectsBox(QStringLiteral("shadowwindow"))->isChecked());
}

TEST_F(DesignerWindowDialogsTest, ASwitchInTheShadowDialogIsTheDesignersUndoStepAndCtrlZThereUndoesIt)
{
    ASSERT_NE(newComposite(QStringLiteral("Keys")), nullptr);
    click(effectsBox(QStringLiteral("shadowwindow")));
    ShadowSettings *dialog = panel().getShadowDialog();
    ASSERT_NE(dialog, nullptr);
    Layer *layer = addEditedLayer();
    // Counted after the layer is added, so the same count after Ctrl+Z shows that the undo took
    // back the shadow and not the layer.
    const std::size_t layers = canvas()->getLayers().size();

    // Switching the shadow on in the dialog is the designer's undo step.
    canvas()->clearSelectedLayers();
    // With the selection cleared first, this layer is the only one the dialog's switch can apply
    // to.
    canvas()->addSelectedLayer(layer);
    const std::size_t steps = designer().getUndoSnapshots().size();
    click(dialog->showShadowBox());
    // The undo list holds at most 10 snapshots: 3 steps become 4, while a full list of 10 stays at
    // 10.
    EXPECT_EQ(designer().getUndoSnapshots().size(), std::min<std::size_t>(steps + 1, 10));
    EXPECT_TRUE(layer->getShadow() != nullptr);

    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    pressKey(dialog->showShadowBox(), Qt::Key_Z, Qt::ControlModifier);
    // Canvas and layer are fetched anew after the undo, so the checks do not rest on the layer
    // pointer taken before it.
    ASSERT_NE(canvas(), nullptr);
    EXPECT_EQ(canvas()->getLayers().size(), layers);
    EXPECT_EQ(canvas()->getLayers().back()->getShadow(), nullptr) << "Ctrl+Z in the dialog undid the shadow";
}

TEST_F(DesignerWindowDialogsTest, ADoubleClickOnATextLayerOpensEditTextOverTheWindow)
{
    ASSERT_NE(newComposite(QStringLiteral("Words")), nullptr);
    // The canvas takes ownership of the layer and hands back a plain Layer pointer; the cast holds
    // because the object was made as a TextLayer right here.
    auto *layer = static_cast<TextLayer *>(canvas()->addLayer(std::make_unique<TextLayer>(
        canvas(), canvas()->getNextLayerSequenceNum(), QRectF(0.2, 0.2, 0.4, 0.2), m_project.get(), Qt::white, false)));
    QWidget *owner = nullptr;
    const std::unique_ptr<WindowWatch> watch
        = whenWindowShows(QString::fromLatin1(TextEditor::TITLE), [&owner](QWidget *dialog) {
              owner = dialog->parentWidget();
              clickButton(dialog, QStringLiteral("Cancel"));
          });
    doubleClick(*layer);
    // The dialog may open only after the double click has returned, so the test waits for the
    // handler to set owner.
    EXPECT_TRUE(waitUntil([&owner] { return owner != nullptr; }));
    EXPECT_EQ(owner, &window());
}

TEST_F(DesignerWindowDialogsTest, ADoubleClickOnAPhotoAreaSwapsInTheEditPanelUntilReturnToDesigner)
{
    ASSERT_NE(newComposite(QStringLiteral("Photo")), nullptr);
    Layer *layer = addEditedLayer(Qt::blue);
    ImageArea *area = layer->getFirstImageArea();
    ASSERT_NE(area, nullptr);
    const std::shared_ptr<ImageData> &image = m_images.front();
    area->setImageData(image);
    area->setCropSet(image->createDefaultCropSet());
    // Cleared so that the modified flag checked at the end must come from the edit panel's round
    // trip and not from the setup above.
    canvas()->setCanvasModified(false);

    doubleClick(*layer);
    EditImage *edit = window().editImagePanel();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_FALSE(panel().isVisible());
    // While a photo is being edited, the designer's panel, tabs and File menu are all out of
    // reach; the return has to bring back each of them.
    EXPECT_FALSE(window().templateTabs()->isVisible());
    EXPECT_FALSE(findMenuAction(window().menuBar(), {QStringLiteral("File")})->isEnabled());

    clickButton(edit, QStringLiteral("<< Return To Designer"));
    EXPECT_EQ(window().editImagePanel(), nullptr);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_TRUE(panel().isVisible());
    EXPECT_TRUE(window().templateTabs()->isVisible());
    EXPECT_TRUE(findMenuAction(window().menuBar(), {QStringLiteral("File")})->isEnabled());
    EXPECT_TRUE(canvas()->isCanvasModified());
}

TEST_F(DesignerWindowDialogsTest, SaveCompositeAsksAboutEdgesThatAlmostLineUpAndDontFixSavesAsTheyAre)
{
    // Switched on explicitly, before the save, so that the edge check does not depend on a stored
    // or default preference.
    TemplateDesigner::getPreferences().setPreference(QString::fromLatin1(SavePrefsModel::ELEMENT),
                                                     QString::fromLatin1(SavePrefsModel::ENABLE_ALIGNMENT_VERIFICATION),
                                                     true);
    ASSERT_NE(newComposite(QStringLiteral("Edges")), nullptr);
    const double w = canvas()->getWidth();
    Layer *upper = addEditedLayer();
    // In pixels the upper layer runs from 100 to 240 across and the lower from 102 to 274. The
    // left edges are 2 apart and nearly line up, while the right edges are 34 apart.
    upper->setLayerPercentages(QRectF(100 / w, 0.1, 140 / w, 0.2));
    Layer *lower = addEditedLayer();
    lower->setLayerPercentages(QRectF(102 / w, 0.4, 172 / w, 0.5));
    // Option 2 is the Don't Fix reply. It must be in place before the menu choice, which raises
    // the question.
    ScriptedUser::current().answer(QString::fromLatin1(AlignmentVerifier::QUESTION_TITLE), {2, false, QString()});
    chooseMenuItem(&window(), {QStringLiteral("File"), QStringLiteral("Save Composite")});
    EXPECT_EQ(ScriptedUser::current().shownTitled(QString::fromLatin1(AlignmentVerifier::QUESTION_TITLE)).size(), 1u);
    EXPECT_FALSE(canvas()->isCanvasModified()) << "Don't Fix lets the save go on";
}

} // namespace
} // namespace orvella::test
