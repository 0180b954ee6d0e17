#pragma once

#include <memory>

namespace pugi {
class xml_document;
}

namespace orvella {

class ImageProject;
class Order;
class OrderData;

// The order file of the outside studio program Quill Ex for one order: the customer, the first
// drop-ship recipient, and one detail per print with its notes and services. Order::writeQuillExXml
// writes it. Reads the order and the project only.
class QuillExOrderDocument
{
public:
    static std::unique_ptr<pugi::xml_document>
    build(const Order &order, ImageProject &project, OrderData &orderData);
};

} // namespace orvella
