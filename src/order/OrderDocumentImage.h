#pragma once

#include <QString>

#include <memory>

namespace orvella {

class ImageData;
class ImageProject;
class Order;

// An image that an order's documents (its project form, the lab order document and the Quill Ex
// file) describe: one with an order line or used in a composite. image is null when the key names
// no such image. Read where the documents are built.
struct OrderDocumentImage
{
    std::shared_ptr<ImageData> image;
    bool ordered = false;
    bool composite = false;

    static OrderDocumentImage of(const Order &order, const ImageProject &project, const QString &imageKey);
};

} // namespace orvella
