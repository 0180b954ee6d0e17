#pragma once

#include <memory>

namespace orvella {

class CropSet;
class Order;

// The Edit/Order panel's ordering parts as other views refresh them after changing orders,
// prices or settings. The shell implements it; with no panel the calls do nothing. GUI thread.
class EditorOrdering
{
public:
    virtual void refreshEditorCropSets() = 0;
    virtual void selectEditorCropSet(const std::shared_ptr<CropSet> &crop) = 0;
    virtual void reloadEditorQuantities() = 0;
    virtual void resetEditorPrices() = 0;
    // The quantities panel works on the order and refills its fields.
    virtual void editorTakesOrder(Order *order) = 0;
    // The image services changed; the image repaints when its colour treatment changed.
    virtual void refreshEditorServices(bool repaintImage) = 0;
    virtual void rebuildEditorCropper() = 0;
    // The editor's preferences changed: its crops panel, lists and layout are rebuilt.
    virtual void editorSettingsChanged() = 0;

protected:
    ~EditorOrdering() = default;
};

} // namespace orvella
