#pragma once

#include <memory>

class QWidget;

namespace orvella {

class CropSet;
class DigitalTemplateThumbs;
class ImageArea;
class ImageData;
class SavedCompositeThumbs;
class TemplateDesignerPanel;

// A window that hosts a composite designer panel: the owner of the dialogs it opens, the window
// told when the image it edits was changed outside it, and the menus and browsers the panel
// switches. GUI thread only.
class FullScreenDesigner
{
public:
    virtual ~FullScreenDesigner() = default;

    // The designer's window.
    virtual QWidget *getFrame() const = 0;
    // Whether that window is the designer's own, so the designer's hot keys take its keys from the
    // start; a tab of the main window lends the main window's keys only while it shows.
    virtual bool ownsFrameKeys() const { return true; }
    // The image the designer edits was updated: it shows it again.
    virtual void updateEditImage() = 0;

    // The designer panel, its template browser and its saved-composites browser; null while the
    // window has not built them.
    virtual TemplateDesignerPanel *getTemplateDesigner() const { return nullptr; }
    virtual DigitalTemplateThumbs *getTemplateThumbs() const { return nullptr; }
    virtual SavedCompositeThumbs *getSavedCompositeThumbs() const { return nullptr; }

    virtual void enableUndo(bool) {}
    virtual void enableRedo(bool) {}
    virtual void enableManageTemplates(bool) {}
    virtual void enableDefaultGuidesButton(bool) {}
    // The menus that act on a canvas follow the designer's tools.
    virtual void setToolsEnabled(bool) {}
    // The designer shows a composite now, or none: the items that act on an open composite follow.
    virtual void compositeShown(bool) {}
    // Each grid option is on when the grid-options tool and its preference both are.
    virtual void gridOptionsPressed(bool, bool, bool, bool) {}
    virtual void zoomChanged() {}
    virtual void showImportPSD() {}
    // The image edit panel takes the designer's place on the area's image and crop mask; a
    // container without one ignores it.
    virtual void showEditImage(const std::shared_ptr<ImageData> &, const std::shared_ptr<CropSet> &, ImageArea *) {}
};

} // namespace orvella
