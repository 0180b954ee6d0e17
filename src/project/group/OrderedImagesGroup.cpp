/*
 * Computes the group's content on each read by filtering the project's images through the current
 * order, so no list has to follow the order's changes. A small adapter registered with the project
 * turns each order change into a plain notification, after which listeners read the group afresh.
 * Moves are passed on to All Images, because this group keeps no sequence of its own.
 */
#include "project/group/OrderedImagesGroup.h"

#include "project/ImageProject.h"
#include "image/ImageData.h"
#include "order/Order.h"

namespace orvella {

class OrderedImagesGroup::OrderListenerAdapter : public ImageProject::OrderListener
{
public:
    explicit OrderListenerAdapter(OrderedImagesGroup &group)
        : m_group(group)
    {}
    void orderChanged(Order *order) override { m_group.orderChanged(order); }

private:
    OrderedImagesGroup &m_group;
};

OrderedImagesGroup::OrderedImagesGroup(ImageProject *project)
    : ImageGroup(QString::fromLatin1(ORDERED_IMAGES_NAME), project)
    , m_orderListener(std::make_unique<OrderListenerAdapter>(*this))
{
    // The project is handed a raw pointer to an adapter this group owns, so every registration
    // needs the matching removal in the destructor.
    if (project)
        project->addOrderChangedListener(m_orderListener.get());
}

OrderedImagesGroup::~OrderedImagesGroup()
{
    // The destructor body runs before the members are destroyed, so the adapter still exists while
    // the project drops it.
    if (ImageProject *project = getProject())
        project->removeOrderChangedListener(m_orderListener.get());
}

ImageGroup::ImageList OrderedImagesGroup::getImageDataList() const
{
    ImageList ordered;
    ImageProject *project = getProject();
    Order *order = project ? project->getCurrentOrder() : nullptr;
    if (!order)
        return ordered;
    const ImageList all = project->getList();
    // Guards the holdsOwn lookups below; the project's list was already copied.
    const std::lock_guard lock(membershipLock());
    for (const ImagePtr &image : all) {
        if (image && order->hasOrders(*image) && !holdsOwn(image.get()))
            ordered.push_back(image);
    }
    return ordered;
}

QStringList OrderedImagesGroup::getImageList() const
{
    QStringList ids;
    ImageProject *project = getProject();
    Order *order = project ? project->getCurrentOrder() : nullptr;
    if (!order)
        return ids;
    // All Images may contain empty places, hence the null test; the identifiers follow its order.
    for (const ImagePtr &image : project->getAllGroup().getImageDataList()) {
        if (image && order->hasOrders(*image))
            ids.append(image->getID());
    }
    return ids;
}

void OrderedImagesGroup::moveImage(const ImagePtr &image, const ImagePtr &previous, const ImagePtr &next)
{
    if (ImageProject *project = getProject())
        project->getAllGroup().moveImage(image, previous, next);
}

void OrderedImagesGroup::moveImages(const ImageList &images, const ImagePtr &previous, const ImagePtr &next)
{
    if (ImageProject *project = getProject())
        project->getAllGroup().moveImages(images, previous, next);
}

void OrderedImagesGroup::orderChanged(Order * /*order*/)
{
    notifyListeners();
}

void OrderedImagesGroup::updated()
{
    notifyListeners();
}

} // namespace orvella
