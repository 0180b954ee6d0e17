#pragma once

#include "base/IoResult.h"

#include <memory>

class QWidget;

namespace orvella {

class DigitalCanvas;
class TemplateDesigner;

// The composite as the layered Photoshop writer reads it, apart from the open one: a canvas of
// its own, read from the composite's saved template.xml at the document's pixel size (the
// designers' DefaultDPI times the page's inches), shown by an off-screen designer. The writer's
// thread then shares no canvas, layer or image area with the designer's thread, which goes on
// painting the open composite.
//
// Threads: taken on the thread of the open canvas, after its save; afterwards used by one thread
// at a time (the writer's).
class PsdCanvasSnapshot
{
public:
    // Fails when the composite's template.xml cannot be read.
    static IoResult<std::unique_ptr<PsdCanvasSnapshot>> take(const DigitalCanvas &open, QWidget *mainWindow);
    ~PsdCanvasSnapshot();
    PsdCanvasSnapshot(const PsdCanvasSnapshot &) = delete;
    PsdCanvasSnapshot &operator=(const PsdCanvasSnapshot &) = delete;

    // The off-screen designer whose current canvas is the copy.
    TemplateDesigner &designer() const { return *m_designer; }
    DigitalCanvas &canvas() const { return *m_canvas; }

private:
    PsdCanvasSnapshot() = default;

    std::unique_ptr<TemplateDesigner> m_designer;
    std::unique_ptr<DigitalCanvas> m_canvas;
};

} // namespace orvella
