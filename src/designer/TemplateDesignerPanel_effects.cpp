/*
 * Runs the effects menu, the shadow and mask dialogs, and the colours chosen for the selected
 * layers. The menu's check boxes open and close the dialogs through showShadowDialog() and
 * showMaskDialog(), and a dialog that asks to be closed comes back through the same method with
 * false. Both methods then set the menu's box to match, so menu and dialogs agree whichever side
 * began. Colours take two steps: a chooser is opened for the tint or the border, and a later call
 * reads the choice and applies it to the canvas.
 */
#include "designer/TemplateDesignerPanel.h"

#include "base/AppState.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/TextImage.h"
#include "canvas/TextLayer.h"
#include "designer/DesignerLayerFields.h"
#include "designer/DesignerOpacityWindow.h"
#include "designer/DesignerPanelViews.h"
#include "designer/DesignerTints.h"
#include "designer/DesignerToolBars.h"
#include "designer/FullScreenDesigner.h"
#include "designer/MaskSettingsDialog.h"
#include "designer/ShadowSettings.h"
#include "framework/WidgetUtils.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
#include <QVBoxLayout>

namespace orvella {

namespace {

// The room an effect dialog leaves below itself when the other one docks under it.
int offsetBelow(const QWidget *dialog)
{
    // A visible dialog 200 pixels high gives 205; a missing or hidden one gives 0.
    return dialog && dialog->isVisible() ? dialog->height() + 5 : 0;
}

} // namespace

// ---- Effects menu --------------------------------------------------------------------------------

void TemplateDesignerPanel::openEffectsMenu()
{
    // Any earlier menu goes first, so m_effectsMenu refers to the one on screen.
    closeEffectsMenu();
    const QAbstractButton *button = m_bars->toolButton(QStringLiteral("showeffects"));
    QWidget *owner = m_container.getFrame() ? m_container.getFrame() : window();
    auto *menu = new QFrame(owner, Qt::Tool | Qt::FramelessWindowHint);
    menu->setObjectName(QStringLiteral("effectsmenu"));
    menu->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto *column = new QVBoxLayout(menu);
    const auto addBox = [&](const QString &text, const QString &name, bool shown, void (TemplateDesignerPanel::*opener)(bool)) {
        auto *box = new QCheckBox(text, menu);
        box->setObjectName(name);
        box->setChecked(shown);
        // Uses clicked, which setChecked() does not emit. The dialog methods can therefore correct
        // a box without being called again by it. The opener is captured by value because the
        // connection outlives this call.
        connect(box, &QCheckBox::clicked, this, [this, opener](bool checked) { (this->*opener)(checked); });
        column->addWidget(box);
    };
    addBox(QStringLiteral("Shadows..."), QStringLiteral("shadowwindow"), m_shadowDialog && m_shadowDialog->isVisible(),
           &TemplateDesignerPanel::showShadowDialog);
    addBox(QStringLiteral("Masks..."), QStringLiteral("maskwindow"), m_maskDialog && m_maskDialog->isVisible(),
           &TemplateDesignerPanel::showMaskDialog);
    menu->adjustSize();
    // Places the menu's top left corner at the button's lower left corner, in screen coordinates.
    if (button)
        menu->move(button->mapToGlobal(QPoint(0, button->height())));
    m_effectsMenu = menu;
    menu->show();
}

void TemplateDesignerPanel::closeEffectsMenu()
{
    if (m_effectsMenu) {
        // Hidden at once, but deleted only when control is back in the event loop, so a handler
        // still running in the menu can finish. Clearing the pointer makes the next "showeffects"
        // command open a new menu.
        m_effectsMenu->hide();
        m_effectsMenu->deleteLater();
    }
    m_effectsMenu = nullptr;
}

// ---- Effect dialogs ------------------------------------------------------------------------------

void TemplateDesignerPanel::showShadowDialog(bool show)
{
    // An open dialog is dropped on every call, even with show true, because a dialog is tied to
    // the canvas it was built with. Asking for one without a canvas leaves none open and the box
    // unchecked.
    if (m_shadowDialog) {
        // The dialog may be asking from its own close event: it goes once that is over.
        m_shadowDialog->hide();
        m_shadowDialog->deleteLater();
        m_shadowDialog = nullptr;
    }
    DigitalCanvas *canvas = m_designer->getDigitalCanvas();
    if (show && canvas) {
        auto *dialog = new ShadowSettings(AppState::getProject(),
                                          *canvas,
                                          offsetBelow(m_maskDialog),
                                          m_container.getFrame(),
                                          m_views.get());
        WidgetUtils::addEscCloseListener(dialog);
        connect(dialog, &ShadowSettings::closeRequested, this, [this] { showShadowDialog(false); });
        m_shadowDialog = dialog;
    }
    if (m_effectsMenu) {
        if (auto *box = m_effectsMenu->findChild<QCheckBox *>(QStringLiteral("shadowwindow")))
            box->setChecked(m_shadowDialog != nullptr);
    }
}

void TemplateDesignerPanel::showMaskDialog(bool show)
{
    // Works as showShadowDialog() does, with the roles swapped: here the shadow dialog's height
    // gives the offset. Deletion is again deferred, as the call may come from the dialog's own
    // closeRequested signal.
    if (m_maskDialog) {
        m_maskDialog->hide();
        m_maskDialog->deleteLater();
        m_maskDialog = nullptr;
    }
    DigitalCanvas *canvas = m_designer->getDigitalCanvas();
    if (show && canvas) {
        auto *dialog = new MaskSettingsDialog(
            *canvas, offsetBelow(m_shadowDialog), m_container.getFrame(), m_views.get());
        WidgetUtils::addEscCloseListener(dialog);
        connect(dialog, &MaskSettingsDialog::closeRequested, this, [this] { showMaskDialog(false); });
        m_maskDialog = dialog;
    }
    if (m_effectsMenu) {
        if (auto *box = m_effectsMenu->findChild<QCheckBox *>(QStringLiteral("maskwindow")))
            box->setChecked(m_maskDialog != nullptr);
    }
}

// Null while no shadow dialog is open.
ShadowSettings *TemplateDesignerPanel::getShadowDialog() const
{
    return m_shadowDialog;
}

MaskSettingsDialog *TemplateDesignerPanel::getMaskDialog() const
{
    return m_maskDialog;
}

// ---- Editing for the effect dialogs --------------------------------------------------------------

void TemplateDesignerPanel::undo()
{
    m_designer->undo();
}

void TemplateDesignerPanel::redo()
{
    m_designer->redo();
}

// ---- Colour choosers -----------------------------------------------------------------------------

QColor TemplateDesignerPanel::getTint() const
{
    return m_bars->tints().tint();
}

void TemplateDesignerPanel::setTint()
{
    // The flag tells the chooser what it is for: false for the layer's tint, true for its border,
    // as in setBorderTint().
    m_bars->tints().openChooser(false, m_container.getFrame());
}

void TemplateDesignerPanel::setBorderTint()
{
    m_bars->tints().openChooser(true, m_container.getFrame());
}

void TemplateDesignerPanel::setTintFromColorChooser()
{
    DigitalCanvas *canvas = m_designer->getDigitalCanvas();
    // Without a canvas the result is empty, so the one test below covers both a missing canvas and
    // no chosen colour, and canvas can be used after it.
    const std::optional<QColor> chosen
        = canvas ? m_bars->tints().chosenColorFor(m_bars->tints().tint()) : std::nullopt;
    if (!chosen)
        return;
    m_bars->tints().showButtonColor(QStringLiteral("selecttint"), *chosen);
    // The next edit's undo step takes the colour with it.
    for (Layer *layer : canvas->getSelectedLayers())
        layer->setColor(*chosen);
    canvas->repaint();
    canvas->setCanvasModified(true);
}

void TemplateDesignerPanel::setBorderTintFromColorChooser()
{
    DigitalCanvas *canvas = m_designer->getDigitalCanvas();
    const std::optional<QColor> chosen
        = canvas ? m_bars->tints().chosenColorFor(m_bars->tints().borderTint()) : std::nullopt;
    if (!chosen)
        return;
    m_bars->tints().showButtonColor(QStringLiteral("selectbordertint"), *chosen);
    for (Layer *layer : canvas->getSelectedLayers()) {
        // A text layer has a border colour of its own, and its string is updated after the change.
        // Other layers carry the border on their image areas, so every area of the layer is set.
        if (auto *text = dynamic_cast<TextLayer *>(layer)) {
            text->setBorderColor(*chosen);
            text->getTextImage().updateString();
            continue;
        }
        for (const std::unique_ptr<ImageArea> &area : layer->getImageAreas())
            area->setBorderColor(*chosen);
    }
    canvas->repaint();
    canvas->setCanvasModified(true);
    m_designer->saveCanvas();
}

// ---- Opacity window ------------------------------------------------------------------------------

void TemplateDesignerPanel::showOpacityDialog()
{
    m_fields->opacityWindow().show();
}

} // namespace orvella
