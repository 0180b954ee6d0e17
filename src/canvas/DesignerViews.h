#pragma once

#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace orvella {

class CropSet;
class DigitalCanvas;
class TextImage;
class ImageArea;
class ImageData;
class Layer;
class TemplateGroup;

// What the designer's window shows of its core: the one way a canvas or its designer reaches a
// widget. An off-screen designer has none. Calls may come from any thread that owns a canvas (the
// scale jobs included); an implementation that touches widgets delivers them queued to the GUI
// thread.
class DesignerViews
{
public:
    virtual ~DesignerViews() = default;

    // The width and height the canvas may take in the designer's view.
    virtual QSize getContainerSize() const = 0;
    // The number that decides whether lab guide lines show while custom guides are hidden: none
    // are drawn when it is -1.0.
    virtual double getLabGuideLineValue() const = 0;
    // The canvas changed what it shows.
    virtual void repaint(DigitalCanvas *canvas) = 0;
    // The out-of-memory message that fits the operation under way.
    virtual void showOutOfMemoryError(const QString &title, const QString &message) = 0;
    // A warning that an edit was refused; the message is HTML.
    virtual void showWarning(const QString &title, const QString &message) = 0;
    // Opens the text editor on the text image (not owned), which it changes while it lives.
    virtual void showTextEditor(TextImage &text) = 0;

    // The tool panel, for views that have one; a view without it ignores these (GUI thread).
    // The panel shows the layer's values, or its defaults with no layer selected.
    virtual void setToolsToLayerValues(Layer *) {}
    virtual void setToolsToDefaultValues() {}
    // The selected layer moved or changed size.
    virtual void updatedSelectedLayerPosition() {}
    // The panel's text fields give the keyboard focus back to the designer.
    virtual void removeTextFieldFocus() {}
    virtual void closeEffectsMenu() {}
    // The new-layer and text tool buttons follow the designer's modes.
    virtual void setAddingLayer(bool) {}
    virtual void setEditText(bool) {}
    // Whether the designer itself holds the keyboard focus.
    virtual bool designerHasFocus() const { return false; }
    // The host's image editor opens the area's image through its crop mask.
    virtual void editImage(const std::shared_ptr<ImageData> &, const std::shared_ptr<CropSet> &, ImageArea *)
    {}

    // The New Composite dialog with these texts (null: the remembered ones), modal. A view that
    // offers no new composites does nothing.
    virtual void openNewComposite(const QString & /*widthText*/, const QString & /*heightText*/) {}
    // The group the template browser shows; none without a browser.
    virtual TemplateGroup *getSelectedTemplateGroup() const { return nullptr; }
    // The library's templates or groups changed: the template browser shows them again.
    virtual void templatesChanged() {}

    // The interactive designer's window (GUI thread). A new current canvas (null for none) is
    // shown before the one it replaces is flushed; the view lets go of that one here.
    virtual void canvasShown(DigitalCanvas *) {}
    // The window that owns the designer's questions; null for the main window.
    virtual QWidget *getParentWindow() const { return nullptr; }
    virtual void enableUndo(bool) {}
    virtual void enableRedo(bool) {}
    virtual void showWindowTitle(const QString &) {}
    // The title for the composite's name (null or empty: none); the composite designer's by
    // default (DesignerWindowLink::windowTitleFor).
    virtual QString windowTitle(const QString &name) const;
    // The canvas is fitted again to the view at the designer's zoom.
    virtual void revalidateCanvasSize() {}
    virtual void zoomChanged() {}
    // Runs a save's document steps, which do not throw, and returns once they are done; a window
    // shows its "Saving" message meanwhile.
    virtual void runWhileSaving(const std::function<void()> &steps) { steps(); }
    // A save's check of the composite before it is written: the window offers to fix edges that
    // almost line up. Nothing off screen (GUI thread).
    virtual void verifyBeforeSave() {}
};

} // namespace orvella
