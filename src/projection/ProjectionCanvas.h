#pragma once

#include "base/IoResult.h"
#include "canvas/CanvasPopupItem.h"

#include <QColor>
#include <QString>

#include <memory>
#include <vector>

namespace orvella {

class DigitalCanvas;
class ImageProject;
class Layer;
class TemplateDesigner;

// The page the projection shows: a plain canvas of the print size, or a loaded frame whose photo
// layer receives the projected image. It holds the composite document (DigitalCanvas builds its
// pages only through its own factories) and adds what the projection asks of it: the photo
// layer, the full-canvas projection layer and the pop-up menu. No widget: the projection's view
// shows it and handles its mouse.
//
// Threads: as DigitalCanvas, the GUI thread's.
class ProjectionCanvas
{
public:
    using Result = IoResult<std::unique_ptr<ProjectionCanvas>>;

    // The two colours of the projection screens.
    static QColor backgroundColor();
    static QColor textColor();

    // A canvas of the print's width and height in inches, without layers and without a folder.
    static Result plain(ImageProject *project, TemplateDesigner *designer, double width, double height);
    // The frame of that template.xml.
    static Result frame(ImageProject *project, TemplateDesigner *designer, const QString &templateFile);
    ~ProjectionCanvas();

    DigitalCanvas &canvas() const { return *m_canvas; }
    bool hasFrame() const { return m_frame; }
    // Template width / height; 0 for a page of height 0.
    double getAspectRatio() const;

    // The layer that shows the photo in a frame: the topmost that is neither a frame nor a text
    // layer. Null for a canvas without layers or with frame and text layers only.
    Layer *findPhotoLayer() const;
    // A layer over the whole canvas on top of the others, in the background colour, opaque, with
    // one image area over it.
    Layer *addProjectionLayer();

    // With a frame one item, "Remove Frame"; otherwise the two orientation check items, the one
    // of the orientation given ticked.
    std::vector<CanvasPopupItem> getPopupMenu(int orientation) const;

private:
    ProjectionCanvas(std::unique_ptr<DigitalCanvas> canvas, bool frame);

    std::unique_ptr<DigitalCanvas> m_canvas;
    bool m_frame;
};

} // namespace orvella
