#pragma once

#include "project/group/ImageGroup.h"

#include <memory>

namespace orvella {

class Order;

// "Ordered Images": the project's images on which its current order has orders, computed on every
// read (empty without a current order). Its own list stays empty in use. Moving moves in All
// Images. It registers with the project for changes of the current order, and unregisters when
// it goes. Threads as ImageGroup; orderChanged may come on any thread and only notifies.
class OrderedImagesGroup : public ImageGroup
{
public:
    explicit OrderedImagesGroup(ImageProject *project);
    ~OrderedImagesGroup() override;

    ImageList getImageDataList() const override;
    QStringList getImageList() const override;

    void moveImage(const ImagePtr &image, const ImagePtr &previous, const ImagePtr &next) override;
    void moveImages(const ImageList &images, const ImagePtr &previous, const ImagePtr &next) override;

    // Notify only.
    void orderChanged(Order *order);
    void updated();

private:
    class OrderListenerAdapter;
    std::unique_ptr<OrderListenerAdapter> m_orderListener; // registered with the project
};

} // namespace orvella
