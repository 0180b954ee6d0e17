// The order's project form: order<n>.xml, written by toXml and read by init.
#include "order/Order.h"

#include "base/Console.h"
#include "base/DoubleFormat.h"
#include "base/FileUtils.h"
#include "base/NumberText.h"
#include "base/PlainText.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/XmlUtils.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "lab/Package.h"
#include "order/ImageOrder.h"
#include "order/ImageOrderProducts.h"
#include "order/OrderDocumentImage.h"
#include "order/OrderFormFile.h"
#include "order/OrderOverlays.h"
#include "project/ImageProject.h"

#include <QFile>

#include <pugixml.hpp>

namespace orvella {

namespace {

// The zero print size of composite lines, shared by every order.
const std::shared_ptr<ImageSize> &zeroSize()
{
    // Built on the first call and kept for the life of the program. Reading and writing composite
    // lines both use its id, so the services stored under it are found again.
    static const std::shared_ptr<ImageSize> size
        = std::make_shared<ImageSize>(ImageSize::COMPOSITE_DUMMY_SIZE());
    return size;
}

} // namespace

// ---- Reading -------------------------------------------------------------------------------

IoStatus Order::init(const pugi::xml_document &document)
{
    // The plain fields come first, then the recipients, then the images. A number or version that
    // cannot be read ends the reading with a failure at that point, so no recipient or image has
    // been taken in by then.
    const pugi::xml_node root = document.document_element();
    const QString name = XmlUtils::getNodeValue(root, QStringLiteral("order-name"));
    m_orderName = orEmpty(name);

    const QString number = XmlUtils::getNodeValue(root, QStringLiteral("order-number"));
    // An empty number means 0 and is no error, unlike a text that does not parse; that sets 0 as
    // well but fails.
    if (number.isEmpty()) {
        m_orderNumber = 0;
    } else {
        const std::optional<int> value = NumberText::toInt(number, OrderFormFile::kWhole);
        m_orderNumber = value.value_or(0);
        if (!value)
            return IoStatus::failure(NumberText::forInputString(number));
    }

    const QString version = XmlUtils::getNodeValue(root, QStringLiteral("order-version"));
    // An empty version leaves the order's present value untouched, as does an empty paper type
    // below.
    if (!version.isEmpty()) {
        const std::optional<double> value = NumberText::toDouble(version);
        if (!value)
            return IoStatus::failure(NumberText::forInputString(version));
        m_orderVersion = *value;
    }

    const QString paperType = XmlUtils::getNodeValue(root, QStringLiteral("master-paper-type-id"));
    if (!paperType.isEmpty())
        m_masterPaperTypeId = paperType;

    openBillingShippingInfo(root);

    // The lab may be null; everything that follows has to cope with that.
    const std::shared_ptr<OrvelLab> orderLab = labOfOrder(*this);
    // Both ids must be present because readImageInfo searches the service text for them, and
    // QString::contains finds a null string in any text, which would mark every mask.
    const bool markColour
        = orderLab && !orderLab->getBlackAndWhiteID().isNull() && !orderLab->getSepiaID().isNull();
    // Without a lab, services are taken as belonging to the single print.
    const bool printLevel = !orderLab || orderLab->getAllowPrintLevelServices();
    for (pugi::xml_node imageInfo = root.child("image-info"); imageInfo;
         imageInfo = imageInfo.next_sibling("image-info"))
        OrderFormFile::readImageInfo(*this, imageInfo, orderLab.get(), markColour, printLevel);
    return IoStatus::success();
}

void Order::openBillingShippingInfo(const pugi::xml_node &root)
{
    // If the element is absent, pugixml returns an empty node whose children are empty too, so the
    // loop does not run.
    const pugi::xml_node info = root.child("drop-shipping-info");
    for (pugi::xml_node recipient = info.child("drop-shipping-recipient"); recipient;
         recipient = recipient.next_sibling("drop-shipping-recipient")) {
        Recipient fields;
        for (const QString &field : OrderRecipients::FIELDS()) {
            const QString value = XmlUtils::getNodeValue(recipient, field);
            // Empty fields are left out of the table, but a recipient with no filled field is
            // still added and keeps its place in the list.
            if (!value.isEmpty())
                fields.insert(field, value);
        }
        m_recipients.add(fields);
    }
}

void Order::addLabImageServices(const QString &imageKey, const pugi::xml_node &imageInfo)
{
    int count = 0;
    pugi::xml_node services;
    for (pugi::xml_node child = imageInfo.child("lab-image-services"); child;
         child = child.next_sibling("lab-image-services")) {
        services = child;
        ++count;
    }
    // The services are taken only if the element occurs exactly once; with none or with two,
    // nothing is stored for the image.
    if (count != 1)
        return;
    const QString text = XmlUtils::getNodeValue(services);
    if (!text.isNull() && !imageKey.isNull())
        m_imageServices.insert(imageKey, text);
}

void OrderFormFile::readImageInfo(
    Order &order, const pugi::xml_node &imageInfo, const OrvelLab *orderLab, bool markColour, bool printLevel)
{
    const QString key = XmlUtils::getNodeValue(imageInfo, QStringLiteral("name"));
    // All that is read here is stored under the image's name, so an entry without one is skipped
    // whole.
    if (key.isNull())
        return;
    // Image services and notes are stored before the image is looked up, so they are kept even
    // when the project does not have that image.
    order.addLabImageServices(key, imageInfo);
    const QString notes = XmlUtils::getNodeValue(imageInfo, QStringLiteral("image-notes"));
    if (!notes.isEmpty())
        order.m_imageNotes.insert(key, notes);

    // May be null. The lines are still read, so that removed ones can be reported, under the key
    // instead of the image's name.
    const std::shared_ptr<ImageData> image = order.m_project ? order.m_project->getImageData(key) : nullptr;
    const bool detailed = orderLab && OrderOverlays::isDetailedLab(orderLab->getLabID());
    const pugi::xml_node sizes = imageInfo.child("image-sizes");
    for (pugi::xml_node line = sizes.child("image-size"); line; line = line.next_sibling("image-size")) {
        const QString width = XmlUtils::getNodeValue(line, QStringLiteral("width"));
        const QString height = XmlUtils::getNodeValue(line, QStringLiteral("height"));
        const QString sizeId = XmlUtils::getNodeValue(line, QStringLiteral("size-id"));
        const QString description = XmlUtils::getNodeValue(line, QStringLiteral("description"));
        const QString productText = XmlUtils::getNodeValue(line, QStringLiteral("type-of-product"));
        // A missing kind counts as 0, an ordinary print. The composite lines written by
        // appendCompositeImageServices have no such element and rely on this.
        const std::optional<int> productRead = productText.isEmpty()
                                                   ? std::optional<int>(0)
                                                   : NumberText::toInt(productText, OrderFormFile::kWhole);
        const QString qtyText = XmlUtils::getNodeValue(line, QStringLiteral("qty"));
        const std::optional<int> qtyRead
            = qtyText.isEmpty() ? std::optional<int>(0) : NumberText::toInt(qtyText, OrderFormFile::kWhole);
        // A line whose kind or quantity cannot be read is removed like a line of a dropped size,
        // so the project names it to the user rather than losing it unseen.
        if (!productRead || !qtyRead) {
            Console::log(QStringLiteral("An order line of ") + key + QStringLiteral(" could not be read: ")
                         + NumberText::forInputString(productRead ? qtyText : productText));
            // Uses the quantity as text, since it may be the very value that did not parse. The
            // entry reads order name, " - ", image, ", ", description, " x " and quantity.
            order.m_formFile->m_removedLines.append(
                order.m_orderName + QStringLiteral(" - ") + (image ? image->getName() : key)
                + QStringLiteral(", ") + orEmpty(description) + QStringLiteral(" x ") + orEmpty(qtyText));
            continue;
        }
        const int typeOfProduct = *productRead;
        const int qty = *qtyRead;

        // The size is sought in steps, each only if the one before found nothing: by id in the
        // lab, as a package of the project, by the rounded name in the lab, and last as the zero
        // size of composite lines.
        std::shared_ptr<ImageSize> size
            = orderLab && !sizeId.isNull() ? orderLab->getImageSize(sizeId) : nullptr;
        // Kind 1 marks a package, which belongs to the project and not to the lab. If it is gone,
        // the user is told by a message and the line is dropped here, without trying the later
        // steps.
        if (!size && typeOfProduct == 1) {
            size = order.m_project ? order.m_project->getPackage(sizeId) : nullptr;
            if (!size) {
                UiUtils::showMessageLater(nullptr,
                                          QStringLiteral("An order for package ") + orEmpty(description)
                                              + QStringLiteral(" has been removed\n")
                                              + QStringLiteral("as a result of the package being deleted."),
                                          QStringLiteral("Order Removed"),
                                          UserDialogs::INFORMATION_MESSAGE);
                continue;
            }
        }
        if (!size && orderLab) {
            // A width or height that cannot be read counts as 0 here and does not end the reading.
            const ImageSize built(NumberText::toDoubleWithinInt(width).value_or(0),
                                  NumberText::toDoubleWithinInt(height).value_or(0));
            size = orderLab->getImageSizeFromZeroPrecisionName(built.getZeroPrecisionName());
        }
        // Compares the text itself, not the number: "0.0" is exactly what
        // appendCompositeImageServices writes, and "0" would not match.
        if (!size && width == QLatin1String("0.0") && height == QLatin1String("0.0"))
            size = zeroSize();

        if (!size) {
            Console::log(QStringLiteral("A print size that previously existed : \n") + orEmpty(width)
                         + QStringLiteral("x") + orEmpty(height)
                         + (sizeId.isNull() ? QString() : QStringLiteral(" lab id: ") + sizeId)
                         + QStringLiteral("\n") + QStringLiteral("is no longer available."));
            // Here the quantity has been parsed, so the number is written: "x 3" for three prints.
            order.m_formFile->m_removedLines.append(
                order.m_orderName + QStringLiteral(" - ") + (image ? image->getName() : key)
                + QStringLiteral(", ") + orEmpty(description) + QStringLiteral(" x ") + QString::number(qty));
            continue;
        }

        const QString cropIdText = XmlUtils::toQString(line.attribute("crop-set-id").value());
        const std::optional<qint64> cropId = NumberText::toLong(cropIdText, OrderFormFile::kWhole);
        // Needs the image, a readable id and a mask of that id on the image. Without all three the
        // rest of the line is passed over, services and products included.
        const std::shared_ptr<CropSet> crop = image && cropId ? image->getCropSet(*cropId) : nullptr;
        if (!crop)
            continue;
        // A quantity of 0 adds no print, but reading goes on, because composite lines have
        // quantity 0 and exist for their services.
        if (qty > 0)
            order.updateQty(image, crop, size, qty, false);

        const QString services = XmlUtils::getNodeValue(line, QStringLiteral("lab-crop-services"));
        if (!services.isEmpty()) {
            // The level must be the one at which the services are later looked up. The crop-level
            // key is the image key joined to the mask id, the same form
            // OrderServiceSwitch::orderService uses.
            if (printLevel)
                order.addPrintLevelServices(key, cropIdText, size->getID(), services, false);
            else
                order.m_imageServices.insert(key + cropIdText, services);
            // The mask's colour flag is set again from the services. Black and white is tested
            // first, so a text with both ids sets only that flag. markColour being true also
            // guarantees that the lab is not null.
            if (markColour && services.contains(orderLab->getBlackAndWhiteID()))
                crop->setIsBlackAndWhite(true);
            else if (markColour && services.contains(orderLab->getSepiaID()))
                crop->setIsSepia(true);
        }

        // Products of all groups under the line are collected in document order and handed over in
        // a single call.
        std::vector<pugi::xml_node> products;
        for (pugi::xml_node group = line.child("image-products"); group;
             group = group.next_sibling("image-products")) {
            for (pugi::xml_node product = group.child("order-product"); product;
                 product = product.next_sibling("order-product"))
                products.push_back(product);
        }
        order.m_products->openProducts(key, products, *crop, *size, detailed);
    }
}

// ---- Writing -------------------------------------------------------------------------------

void Order::appendBillingShippingInfo(pugi::xml_node root) const
{
    // An order without recipients gets no element at all, which the reader treats as no
    // recipients.
    if (m_recipients.all().empty())
        return;
    pugi::xml_node info = root.append_child("drop-shipping-info");
    for (const Recipient &recipient : m_recipients.all()) {
        pugi::xml_node element = info.append_child("drop-shipping-recipient");
        // Every entry of the recipient, in map order: a key beside the ten fields is kept too.
        for (auto field = recipient.constBegin(); field != recipient.constEnd(); ++field)
            XmlUtils::createNode(element, field.key(), field.value());
    }
}

namespace {

std::vector<std::shared_ptr<CropSet>> compositeCropSets(const Order &order, const ImageData &image)
{
    // The image's composite crop masks of this order. Writing an order never adds a crop mask to
    // the image: an image with none of this order lists none.
    std::vector<std::shared_ptr<CropSet>> crops;
    for (const std::shared_ptr<CropSet> &crop : image.getCropSets()) {
        // Both tests are needed: the image's masks are not limited to composite ones, nor to those
        // of this order.
        if (crop && crop->getParent() == CropSet::PARENT_COMPOSITE && orderOwnsCropSet(order, image, *crop))
            crops.push_back(crop);
    }
    return crops;
}

} // namespace

bool Order::appendCompositeImageServices(pugi::xml_node imageSizes,
                                         const ImageData &image,
                                         const QString &imageKey,
                                         const OrvelLab *orderLab,
                                         bool labDocument) const
{
    // Reports whether any mask had services, so that the caller can decide if the image's element
    // is worth keeping. The lines themselves are appended in either case.
    bool anyServices = false;
    for (const std::shared_ptr<CropSet> &crop : compositeCropSets(*this, image)) {
        const QString cropIdText = QString::number(crop->getId());
        pugi::xml_node line = imageSizes.append_child("image-size");
        line.append_attribute("crop-set-id").set_value(cropIdText.toUtf8().constData());
        // Size 0.0 x 0.0 with quantity 0 makes the line recognisable on reading: it resolves to
        // the zero size when the lab offers no other match, adds no print and still brings back
        // its services.
        XmlUtils::createNode(line, QStringLiteral("width"), QStringLiteral("0.0"));
        XmlUtils::createNode(line, QStringLiteral("height"), QStringLiteral("0.0"));
        XmlUtils::createNode(line, QStringLiteral("qty"), QStringLiteral("0"));
        const QString services = getCropAndPrintLevelServices(imageKey, cropIdText, zeroSize()->getID());
        if (!services.isEmpty())
            anyServices = true;
        // The project form keeps the raw service text, even when empty, so that it can be read
        // back; a lab document has the services written out as elements, and only if there are
        // any.
        if (!labDocument)
            XmlUtils::createNode(line, QStringLiteral("lab-crop-services"), orEmpty(services));
        else if (!services.isEmpty())
            imageCropServicesToXml(line, services, orderLab);
    }
    return anyServices;
}

std::unique_ptr<pugi::xml_document> Order::toXml(const ImageProject &project) const
{
    // Builds the form that init reads, so element names and number formats must stay in step with
    // it. The caller owns the returned document.
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_node root = document->append_child("orvella-order");
    XmlUtils::createNode(root, QStringLiteral("order-number"), QString::number(m_orderNumber));
    XmlUtils::createNode(root, QStringLiteral("order-version"), DoubleFormat::toText(m_orderVersion));
    XmlUtils::createNode(root, QStringLiteral("order-name"), m_orderName);
    XmlUtils::createNode(root, QStringLiteral("master-paper-type-id"), orEmpty(m_masterPaperTypeId));
    appendBillingShippingInfo(root);

    const std::shared_ptr<OrvelLab> orderLab = labOfOrder(*this);
    // The project's list of names sets the sequence of the image elements; names for which no
    // image is found are skipped.
    for (const QString &key : project.getAllImageNames()) {
        const auto [image, ordered, composite] = OrderDocumentImage::of(*this, project, key);
        if (!image)
            continue;
        // The element is filled first and removed at the end of the pass if it proves to hold
        // nothing that counts, as that is known only after the composite lines have been written.
        pugi::xml_node info = root.append_child("image-info");
        XmlUtils::createNode(info, QStringLiteral("name"), key);
        const bool services = hasServices(key);
        if (services)
            XmlUtils::createNode(info, QStringLiteral("lab-image-services"), getLabImageService(key));
        const QString notes = getImageNotes(key);
        if (!notes.isEmpty())
            XmlUtils::createNode(info, QStringLiteral("image-notes"), notes);
        pugi::xml_node sizes = info.append_child("image-sizes");
        if (const std::shared_ptr<ImageOrder> order = m_imageOrders.find(*image)) {
            for (const ImageOrder::Qty &line : order->getOrders()) {
                // Lines without a positive quantity are not written, so they do not come back when
                // the order is read.
                if (line.getQty() <= 0)
                    continue;
                const ImageSize &size = *line.getImageSize();
                const QString cropIdText = QString::number(line.getCropSet()->getId());
                pugi::xml_node element = sizes.append_child("image-size");
                element.append_attribute("crop-set-id").set_value(cropIdText.toUtf8().constData());
                // "1" sends the reader to the project's packages when the lab does not know the
                // size id.
                XmlUtils::createNode(element,
                                     QStringLiteral("type-of-product"),
                                     line.isPackage() ? QStringLiteral("1") : QStringLiteral("0"));
                XmlUtils::createNode(element, QStringLiteral("description"), size.getDescription());
                XmlUtils::createNode(element, QStringLiteral("width"), DoubleFormat::toText(size.getWidth()));
                XmlUtils::createNode(
                    element, QStringLiteral("height"), DoubleFormat::toText(size.getHeight()));
                XmlUtils::createNode(element, QStringLiteral("size-id"), orEmpty(size.getID()));
                XmlUtils::createNode(element, QStringLiteral("qty"), QString::number(line.getQty()));
                // Written even when empty; the reader ignores an empty text.
                XmlUtils::createNode(element,
                                     QStringLiteral("lab-crop-services"),
                                     orEmpty(getCropAndPrintLevelServices(key, cropIdText, size.getID())));
                m_products->productsToXml(key, *line.getCropSet(), size, element);
            }
        }
        // Composite lines are appended only for images marked composite. The final false selects
        // the project form.
        const bool compositeServices
            = composite && appendCompositeImageServices(sizes, *image, key, orderLab.get(), false);
        // The element stays if the image is ordered, has services of its own or has composite
        // lines with services; any one of these is enough.
        if (!ordered && !services && !compositeServices)
            root.remove_child(info);
    }
    return document;
}

} // namespace orvella
