// The order file of the outside studio program Quill Ex.
#include "order/Order.h"

#include "base/FileUtils.h"
#include "base/PlainText.h"
#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"
#include "base/settings/StudioPreferences.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "lab/Service.h"
#include "order/ImageOrder.h"
#include "order/OrderDocumentImage.h"
#include "order/QuillEx.h"
#include "order/QuillExOrderDocument.h"
#include "project/ImageProject.h"
#include "project/ProjectPreferences.h"

#include <QDateTime>
#include <QDir>

#include <pugixml.hpp>

namespace orvella {

namespace {

// The known services' descriptions, each followed by ", " and the last by two blanks; empty
// when the text names no service the lab knows.
QString describe(const QString &prefix, const Order::ServiceList &services)
{
    QStringList descriptions;
    for (const auto &entry : services) {
        // Entries whose service the lab does not know carry no service object and are passed over.
        if (entry.second)
            descriptions.append(orEmpty(entry.second->getDescription()));
    }
    // Without this the prefix would stand alone in the notes. With services "Matte" and "Mount"
    // the result is the prefix, then "Matte, Mount" and two blanks, which set it off from the text
    // that follows.
    if (descriptions.isEmpty())
        return QString("");
    return prefix + descriptions.join(QStringLiteral(", ")) + QStringLiteral("  ");
}

} // namespace

// Builds the whole document: customer data, one order with the shipping fields, then one
// OrderDetail per print line. It goes through all images of the project, not the selection the lab
// document was asked for. A package line stays a single detail here instead of being broken into
// its contents.
std::unique_ptr<pugi::xml_document>
QuillExOrderDocument::build(const Order &record, ImageProject &project, OrderData &orderData)
{
    const std::shared_ptr<OrvelLab> orderLab = project.getLab();
    // The same rule as for the lab document: no lab counts as print level services being allowed.
    const bool printLevel = !orderLab || orderLab->getAllowPrintLevelServices();
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_node root = document->append_child("Customer");
    const ProjectPreferences *preferences = project.getProjectPreferences();
    // The phone number serves as the customer id too, and both elements are empty when there are
    // no preferences.
    const QString phone = preferences ? orEmpty(preferences->getCustomerPhoneNumber()) : QString("");
    XmlUtils::createNode(root, QStringLiteral("Customerid"), phone);
    XmlUtils::createNode(root, QStringLiteral("Phone_1"), phone);
    XmlUtils::createNode(root, QStringLiteral("Studio"), StudioPreferences::getUserStudioName());
    XmlUtils::createNode(root, QStringLiteral("Studio_id"), StudioPreferences::getUserAccountNumber());

    pugi::xml_node order = root.append_child("Orders").append_child("Order");
    const std::vector<Order::Recipient> &recipients = record.recipients().all();
    // The order has room for one shipping address, so the first recipient is used and further ones
    // are ignored. Without recipients the shipping elements are missing.
    if (!recipients.empty()) {
        const Order::Recipient &recipient = recipients.front();
        auto field = [&recipient](const char *key) {
            return recipient.value(QString::fromLatin1(key));
        };
        auto ship = [&order](const char *element, const QString &value) {
            // Leaves out an element with no value instead of writing it empty.
            if (!value.isEmpty())
                XmlUtils::createNode(order, QString::fromLatin1(element), value);
        };
        const QString first = field("drop-ship-first-name");
        // The first name decides: a last name on its own writes no Ship_Name.
        if (!first.isEmpty())
            ship("Ship_Name", first + QStringLiteral(" ") + orEmpty(field("drop-ship-last-name")));
        ship("Ship_Address", field("drop-ship-address-1"));
        ship("Ship_City", field("drop-ship-city"));
        ship("Ship_State", field("drop-ship-state"));
        ship("Ship_Zip", field("drop-ship-zip"));
        ship("Ship_Phone", field("drop-ship-phone"));
    }
    // Used twice, as Order_ID and as the opening of the notes. Project "Spring", order "A1" and id
    // "77" give "Job: Spring Order: A1 ID: 77".
    const QString orderId = QStringLiteral("Job: ")
                            + FileUtils::removeSpecialCharacters(project.getProjectName())
                            + QStringLiteral(" Order: ") + record.getOrderName() + QStringLiteral(" ID: ")
                            + orEmpty(orderData.getOrderSelectionsMap().value(QStringLiteral("Order ID")));
    XmlUtils::createNode(order,
                         QStringLiteral("Order_Notes"),
                         orderId + QStringLiteral(" Order Notes: ") + orderData.getNotesToLab());
    XmlUtils::createNode(order, QStringLiteral("Order_ID"), orderId);
    XmlUtils::createNode(order, QStringLiteral("Order_Status"), QStringLiteral("Submitted"));

    pugi::xml_node details = order.append_child("OrderDetails");
    // Runs on across all images, so each detail has its own number within the order. Lines that
    // are skipped use up none.
    int detailId = 0;
    for (const QString &key : project.getAllImageNames()) {
        const std::shared_ptr<ImageData> image = OrderDocumentImage::of(record, project, key).image;
        if (!image)
            continue;
        const std::shared_ptr<ImageOrder> imageOrder = record.getImageOrder(*image);
        if (!imageOrder)
            continue;
        const QString notes = record.getImageNotes(key);
        const QString imageServices = record.getLabImageService(key);
        for (const ImageOrder::Qty &line : imageOrder->getOrders()) {
            // Must come before the detail is appended, or a line without quantity would leave an
            // empty OrderDetail.
            if (line.getQty() <= 0)
                continue;
            const ImageSize &size = *line.getImageSize();
            const QString cropIdText = QString::number(line.getCropSet()->getId());
            pugi::xml_node detail = details.append_child("OrderDetail");
            XmlUtils::createNode(detail, QStringLiteral("OrderDetailID"), QString::number(++detailId));
            XmlUtils::createNode(detail, QStringLiteral("description"), size.getDescription());
            XmlUtils::createNode(detail, QStringLiteral("Quantity"), QString::number(line.getQty()));
            XmlUtils::createNode(detail, QStringLiteral("Product_ID"), QuillEx::getQuillExID(size));
            XmlUtils::createNode(detail, QStringLiteral("Image_ID"), image->getImageNameNoExt());
            // Notes, print services and retouching are strung together in this sequence; each part
            // ends in two blanks, and a part with nothing to say adds nothing.
            QString text;
            if (!notes.isEmpty())
                text += QStringLiteral("Image Notes To Lab: ") + notes + QStringLiteral("  ");
            const QString lineServices
                = printLevel ? record.getPrintLevelServices(key, cropIdText, size.getID())
                             : record.getCropAndPrintLevelServices(key, cropIdText, size.getID());
            text += describe(QStringLiteral("Services for this print: "),
                             Order::parseLabOrderServices(lineServices, orderLab.get()));
            // The image's own services are repeated on each of its print lines, as this document
            // has no element for the image itself.
            if (!imageServices.isNull())
                text += describe(QStringLiteral("Retouching for this print: "),
                                 Order::parseLabOrderServices(imageServices, orderLab.get()));
            XmlUtils::createNode(detail, QStringLiteral("Notes"), text);
        }
    }
    return document;
}

// Returns the path of the written file, or a failure whose message the lab document's method puts
// in the log. It builds a fresh document from the same order, so the lab's tree is not touched.
IoResult<QString> Order::writeQuillExXml(ImageProject &project, OrderData &orderData)
{
    const QString folder = QuillEx::getQuillExPath();
    // Checked first, since an empty folder would turn the file name below into a path relative to
    // the working directory.
    if (folder.isEmpty())
        return IoStatus::failure(QStringLiteral("No Quill Ex folder is set"));
    // The current time in milliseconds names the file, so orders written at different moments do
    // not overwrite each other.
    const QString file = QDir(folder).filePath(QString::number(QDateTime::currentMSecsSinceEpoch())
                                               + QStringLiteral(".xml"));
    const std::unique_ptr<pugi::xml_document> document
        = QuillExOrderDocument::build(*this, project, orderData);
    const IoStatus written = XmlDocumentWriter::writePrivate(*document, file);
    if (!written)
        return written;
    return file;
}

} // namespace orvella
