#pragma once

#include <QString>

namespace pugi {
class xml_node;
}

namespace orvella {

// An extra product attached to one order line (a logo overlay, so far the only kind).
class OrderProduct
{
public:
    virtual ~OrderProduct() = default;

    // Appends the product's order-product element to the parent.
    virtual void toXml(pugi::xml_node parent) const = 0;
    virtual QString getProductType() const = 0;
};

} // namespace orvella
