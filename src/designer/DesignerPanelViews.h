#pragma once

#include "canvas/DesignerViews.h"
#include "designer/DesignerEditing.h"

#include <functional>

namespace orvella {

class TemplateDesignerPanel;

// What the designer's core and its effect dialogs see of the designer panel: the core's views
// (repaints, messages, the tools filled from a layer, the canvas shown, the window's title, the
// "Saving" message and the alignment check around a save) and the editing the dialogs' keys ask
// for. Most calls go on to the panel's own operations; the window's share is done here, and the
// panel's kinds (the designer tabs, the lab products designer, the cover editor) change it by
// deriving. The panel owns this and sets it as its core's views for as long as it lives.
//
// Calls may come from any thread that owns a canvas; what touches a widget is handed to the
// panel's thread or done only there.
class DesignerPanelViews : public DesignerViews, public DesignerEditing
{
public:
    explicit DesignerPanelViews(TemplateDesignerPanel &panel);

    // DesignerViews
    QSize getContainerSize() const override;
    double getLabGuideLineValue() const override { return -1.0; }
    void repaint(DigitalCanvas *canvas) override;
    void showOutOfMemoryError(const QString &title, const QString &message) override;
    void showWarning(const QString &title, const QString &message) override;
    void showTextEditor(TextImage &text) override;
    void editImage(const std::shared_ptr<ImageData> &image,
                   const std::shared_ptr<CropSet> &crop,
                   ImageArea *area) override;
    void setToolsToLayerValues(Layer *layer) override;
    void setToolsToDefaultValues() override;
    void updatedSelectedLayerPosition() override;
    void removeTextFieldFocus() override;
    void closeEffectsMenu() override;
    void setAddingLayer(bool adding) override;
    void setEditText(bool editing) override;
    bool designerHasFocus() const override;
    void openNewComposite(const QString &widthText, const QString &heightText) override;
    TemplateGroup *getSelectedTemplateGroup() const override;
    void templatesChanged() override;
    void canvasShown(DigitalCanvas *canvas) override;
    QWidget *getParentWindow() const override;
    void enableUndo(bool enabled) override;
    void enableRedo(bool enabled) override;
    void showWindowTitle(const QString &title) override;
    void revalidateCanvasSize() override;
    void zoomChanged() override;
    void runWhileSaving(const std::function<void()> &steps) override;
    void verifyBeforeSave() override;

    // DesignerEditing
    void undo() override;
    void redo() override;
    void copySelectedLayers() override;
    void pasteSelectedLayers() override;
    void removeSelectedLayers() override;
    void saveUndoStep() override;

protected:
    TemplateDesignerPanel &panel() const { return m_panel; }

private:
    // Runs the call at once on the panel's thread, else queued there while the panel lives.
    void onPanelThread(const std::function<void(TemplateDesignerPanel &)> &call) const;

    TemplateDesignerPanel &m_panel;
};

} // namespace orvella
