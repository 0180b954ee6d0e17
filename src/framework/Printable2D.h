#pragma once

#include "base/IoResult.h"

class QPainter;

namespace orvella {

class PageFormat;

// A document's drawing of its pages. The painter's origin is the page's top left corner and its unit
// is the point, whatever device it paints on: an image for the preview, a printer for print.
// Implementations need no widgets and may be called on any thread that owns the painter's device.
class Printable2D
{
public:
    virtual ~Printable2D() = default;

    // Draws the page; a failure carries the text the preview shows in place of the page.
    virtual IoStatus print(QPainter &painter, const PageFormat &format, int pageIndex) = 0;
};

} // namespace orvella
