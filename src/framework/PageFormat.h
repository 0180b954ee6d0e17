#pragma once

#include <QRectF>
#include <QSizeF>

namespace orvella {

// The paper of one page and the part of it a printer can mark, all in points (1/72 inch) from the
// page's top left corner. A plain value: documents make them on any thread.
class PageFormat
{
public:
    PageFormat() = default;
    PageFormat(double width, double height, const QRectF &imageableArea)
        : m_width(width)
        , m_height(height)
        , m_imageable(imageableArea)
    {}

    double getWidth() const { return m_width; }
    double getHeight() const { return m_height; }
    QSizeF getSize() const { return QSizeF(m_width, m_height); }
    double getImageableX() const { return m_imageable.x(); }
    double getImageableY() const { return m_imageable.y(); }
    double getImageableWidth() const { return m_imageable.width(); }
    double getImageableHeight() const { return m_imageable.height(); }
    QRectF getImageableArea() const { return m_imageable; }

private:
    double m_width = 0.0;
    double m_height = 0.0;
    QRectF m_imageable;
};

} // namespace orvella
