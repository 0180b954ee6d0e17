#pragma once

#include "framework/PageFormat.h"

namespace orvella {

class Printable2D;

// A printable document: its pages, each with its own paper and drawing.
class Pageable
{
public:
    virtual ~Pageable() = default;

    virtual int getNumberOfPages() const = 0;
    // For 0 <= pageIndex < getNumberOfPages().
    virtual PageFormat getPageFormat(int pageIndex) const = 0;
    // For 0 <= pageIndex < getNumberOfPages(); owned by the document, never null.
    virtual Printable2D *getPrintable(int pageIndex) const = 0;
};

} // namespace orvella
