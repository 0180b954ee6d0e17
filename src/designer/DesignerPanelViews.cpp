/*
 * Passes the calls of the designer and its canvas on to the panel, its bars and dialogs, and the
 * container around it. It keeps no state but the reference to the panel. Repainting and the undo
 * and redo switches may come from a worker, so they go through onPanelThread(); the plain forwards
 * run on the caller's thread and belong on the panel's. canvasShown() does the most work: it
 * switches every part that shows a canvas to a new one, or to none, in a fixed order.
 */
#include "designer/DesignerPanelViews.h"

#include "base/AppState.h"
#include "base/UiUtils.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/ui/DigitalCanvasView.h"
#include "designer/AlignmentVerifier.h"
#include "designer/DesignerCanvasArea.h"
#include "designer/DesignerToolBars.h"
#include "designer/FullScreenDesigner.h"
#include "designer/LayerPanel.h"
#include "designer/MaskSettingsDialog.h"
#include "designer/RulerPanel.h"
#include "designer/SavingMessage.h"
#include "designer/ShadowSettings.h"
#include "designer/TemplateDesignerPanel.h"
#include "templates/ui/CreateNewComposite.h"
#include "templates/ui/DigitalTemplateThumbs.h"

#include <QPointer>
#include <QScrollArea>
#include <QThread>

namespace orvella {

DesignerPanelViews::DesignerPanelViews(TemplateDesignerPanel &panel)
    : m_panel(panel)
{}

// The size of the holder around the canvas, not of the whole panel with its bars.
QSize DesignerPanelViews::getContainerSize() const
{
    return m_panel.m_canvasArea->holder()->size();
}

void DesignerPanelViews::repaint(DigitalCanvas *canvas)
{
    onPanelThread([canvas](TemplateDesignerPanel &panel) { panel.repaint(canvas); });
}

void DesignerPanelViews::showOutOfMemoryError(const QString &title, const QString &message)
{
    m_panel.showOutOfMemoryError(title, message);
}

void DesignerPanelViews::showWarning(const QString &title, const QString &message)
{
    UiUtils::showMessageLater(m_panel.getParentWindow(), message, title, UserDialogs::WARNING_MESSAGE);
}

void DesignerPanelViews::showTextEditor(TextImage &text)
{
    m_panel.showTextEditor(text);
}

void DesignerPanelViews::editImage(const std::shared_ptr<ImageData> &image,
                                   const std::shared_ptr<CropSet> &crop,
                                   ImageArea *area)
{
    m_panel.editImage(image, crop, area);
}

void DesignerPanelViews::setToolsToLayerValues(Layer *layer)
{
    m_panel.setToolsToLayerValues(layer);
}

void DesignerPanelViews::setToolsToDefaultValues()
{
    m_panel.setToolsToDefaultValues();
}

void DesignerPanelViews::updatedSelectedLayerPosition()
{
    m_panel.updatedSelectedLayerPosition();
}

void DesignerPanelViews::removeTextFieldFocus()
{
    m_panel.removeTextFieldFocus();
}

void DesignerPanelViews::closeEffectsMenu()
{
    m_panel.closeEffectsMenu();
}

void DesignerPanelViews::setAddingLayer(bool adding)
{
    m_panel.setAddingLayer(adding);
}

void DesignerPanelViews::setEditText(bool editing)
{
    m_panel.setEditText(editing);
}

// hasFocus() is true for the widget itself and not for its children, so a focused text field of
// the panel does not count as the designer having the focus.
bool DesignerPanelViews::designerHasFocus() const
{
    return m_panel.hasFocus() || m_panel.ruler()->getCanvasView()->hasFocus();
}

// Without an open project the request is dropped.
void DesignerPanelViews::openNewComposite(const QString &widthText, const QString &heightText)
{
    if (ImageProject *open = AppState::getProject())
        CreateNewComposite::open(m_panel.designer(), m_panel.getParentWindow(), *open, widthText, heightText);
}

// Null if the container has no template browser, as well as when the browser reports no selected
// group.
TemplateGroup *DesignerPanelViews::getSelectedTemplateGroup() const
{
    DigitalTemplateThumbs *templates = m_panel.m_container.getTemplateThumbs();
    return templates ? templates->getSelectedGroup() : nullptr;
}

void DesignerPanelViews::templatesChanged()
{
    // The reset runs later from the event loop; the guarded pointer covers a browser that is
    // missing now or destroyed by then.
    QPointer<DigitalTemplateThumbs> browser(m_panel.m_container.getTemplateThumbs());
    UiUtils::invokeLater([browser] {
        if (browser)
            browser->resetTemplates();
    });
}

// A null canvas means that none is shown any more: the effect dialogs are closed and the tools
// disabled and reset. Otherwise the tools take the values of the first layer in the canvas's list.
void DesignerPanelViews::canvasShown(DigitalCanvas *canvas)
{
    LayerPanel *layers = m_panel.m_bars->layerPanel();
    // The layer panel lets go of the old canvas before the ruler changes over, and gets the new
    // one once the ruler has it. The copied layers are dropped too, so they cannot be pasted into
    // another canvas.
    layers->setCanvas(nullptr);
    m_panel.m_copiedLayers.clear();
    // A canvas never shown yet takes its size in the holder before the view measures it.
    if (canvas && !canvas->getSize().isValid())
        canvas->setSize(canvas->getCanvasDimension());
    m_panel.ruler()->setCanvas(canvas);
    if (canvas)
        layers->setCanvas(canvas);
    if (canvas) {
        // Effect dialogs that exist are pointed at the new canvas; otherwise they would go on
        // working with the former one.
        if (ShadowSettings *shadows = m_panel.getShadowDialog())
            shadows->setCanvas(*canvas);
        if (MaskSettingsDialog *masks = m_panel.getMaskDialog())
            masks->setCanvas(*canvas);
    } else {
        // Their canvas is gone: nothing is left for them to change.
        m_panel.showShadowDialog(false);
        m_panel.showMaskDialog(false);
    }
    // Comes after the ruler has taken the canvas, so that the new one is measured.
    m_panel.revalidateCanvasSize();
    m_panel.setToolsEnabled(canvas != nullptr);
    m_panel.m_container.compositeShown(canvas != nullptr);
    if (canvas) {
        if (!canvas->getLayers().empty())
            m_panel.setToolsToLayerValues(canvas->getLayers().front().get());
    } else {
        m_panel.setToolsToDefaultValues();
    }
    layers->update();
}

QWidget *DesignerPanelViews::getParentWindow() const
{
    return m_panel.getParentWindow();
}

// On the panel's thread the call runs at once and its effect is there on return. From another
// thread it is queued and this returns before it has run, so a call must capture its values by
// copy, not refer to the caller's locals. If the panel is destroyed in between, the queued call
// does nothing.
void DesignerPanelViews::onPanelThread(const std::function<void(TemplateDesignerPanel &)> &call) const
{
    if (QThread::currentThread() == m_panel.thread()) {
        call(m_panel);
        return;
    }
    const QPointer<TemplateDesignerPanel> panel(&m_panel);
    UiUtils::invokeLater([panel, call] {
        if (panel)
            call(*panel);
    });
}

void DesignerPanelViews::enableUndo(bool enabled)
{
    // A save's steps take their snapshot on the saving worker.
    onPanelThread([enabled](TemplateDesignerPanel &panel) { panel.m_container.enableUndo(enabled); });
}

void DesignerPanelViews::enableRedo(bool enabled)
{
    onPanelThread([enabled](TemplateDesignerPanel &panel) { panel.m_container.enableRedo(enabled); });
}

void DesignerPanelViews::showWindowTitle(const QString &title)
{
    if (QWidget *frame = m_panel.getParentWindow())
        frame->setWindowTitle(title);
}

void DesignerPanelViews::revalidateCanvasSize()
{
    m_panel.revalidateCanvasSize();
}

void DesignerPanelViews::zoomChanged()
{
    m_panel.m_container.zoomChanged();
}

// Painting is switched off before the steps start and back on after the message has returned, with
// the wait cursor set in between. Disabling updates on the scroll pane covers the canvas view
// inside it.
void DesignerPanelViews::runWhileSaving(const std::function<void()> &steps)
{
    // The canvas is the worker's while it is written: its view paints again afterwards.
    QScrollArea *pane = m_panel.ruler()->getContainer();
    pane->setUpdatesEnabled(false);
    m_panel.setCursor(Qt::WaitCursor);
    SavingMessage::runWhileShown(m_panel.getParentWindow(), steps);
    m_panel.unsetCursor();
    pane->setUpdatesEnabled(true);
    // Update requests made while painting was off were dropped, so the pane is asked to paint once
    // more.
    pane->update();
}

// On another thread the check is skipped, not postponed: it is given a parent window, and widgets
// may be used on the GUI thread only.
void DesignerPanelViews::verifyBeforeSave()
{
    if (QThread::currentThread() == m_panel.thread())
        AlignmentVerifier::verifyBeforeSave(m_panel.designer(), m_panel.getParentWindow());
}

void DesignerPanelViews::undo()
{
    m_panel.undo();
}

void DesignerPanelViews::redo()
{
    m_panel.redo();
}

void DesignerPanelViews::copySelectedLayers()
{
    m_panel.copySelectedLayers();
}

void DesignerPanelViews::pasteSelectedLayers()
{
    m_panel.pasteSelectedLayers();
}

void DesignerPanelViews::removeSelectedLayers()
{
    m_panel.removeSelectedLayers();
}

// Goes to the designer and not the panel: saveCanvas() is the same call with which the border-size
// box and the opacity window record their steps.
void DesignerPanelViews::saveUndoStep()
{
    m_panel.designer().saveCanvas();
}

} // namespace orvella
