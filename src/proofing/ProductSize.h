#pragma once

#include <QString>

namespace orvella {

// A portfolio template's page size: the catalogue's size text with the width and height its sheet
// template gives. A value type.
class ProductSize
{
public:
    ProductSize(const QString &size, double width, double height)
        : m_size(size)
        , m_width(width)
        , m_height(height)
    {}

    const QString &getSize() const { return m_size; }
    double getWidth() const { return m_width; }
    double getHeight() const { return m_height; }

    bool operator==(const ProductSize &other) const = default;
    // By size text, then width, then height: -1, 0 or 1.
    int compareTo(const ProductSize &other) const;

private:
    QString m_size;
    double m_width;
    double m_height;
};

} // namespace orvella
