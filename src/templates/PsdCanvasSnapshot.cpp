/*
 * Reopens a composite from its saved XML on a second, off-screen designer. take() works out the
 * pixel size first, because both the designer and the copy are created with it. The destructor
 * then takes the pair apart in a set order.
 */
#include "templates/PsdCanvasSnapshot.h"

#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "labproducts/DesignerPreferences.h"
#include "templates/PSDWriter.h"

#include <algorithm>

namespace orvella {

IoResult<std::unique_ptr<PsdCanvasSnapshot>> PsdCanvasSnapshot::take(const DigitalCanvas &open, QWidget *mainWindow)
{
    const int dpi = TemplateDesigner::getPreferences().getDefaultDPI();
    const double columns = dpi * open.getCanvasWidth();
    const double rows = dpi * open.getCanvasHeight();
    // A document the writer refuses keeps the open canvas's size: no picture is scaled for it.
    const bool writable = columns >= 1 && rows >= 1 && columns < PSDWriter::kMaxSide + 1
                          && rows < PSDWriter::kMaxSide + 1;
    // The longer side serves both dimensions: 300 dpi and 8 by 10 inches give 2400 and 3000, so
    // the designer is 3000 square.
    const int side = writable ? int(std::max(columns, rows)) : std::max(open.getWidth(), open.getHeight());

    std::unique_ptr<PsdCanvasSnapshot> snapshot(new PsdCanvasSnapshot);
    snapshot->m_designer = TemplateDesigner::getRenderingInstance(mainWindow, QSize(side, side));
    DigitalCanvas::Result copy
        = DigitalCanvas::open(snapshot->m_designer.get(), open.getProject(), open.getCanvasXmlFile(), false, side);
    if (!copy)
        return copy.status();
    snapshot->m_canvas = std::move(copy).value();
    snapshot->m_designer->setDigitalCanvas(snapshot->m_canvas.get());
    return snapshot;
}

PsdCanvasSnapshot::~PsdCanvasSnapshot()
{
    // Null when take() could not open the copy; there is nothing to detach then.
    if (!m_canvas)
        return;
    // The designer lets go of the canvas before it is flushed and, as the member declared last,
    // destroyed first.
    m_designer->setDigitalCanvas(nullptr);
    m_canvas->flush();
}

} // namespace orvella
