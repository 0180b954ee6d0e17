/*
 * Turns a proof order into a lab order and its order.xml in two stages. The constructor takes the
 * group's image ids and books the images through bookImages(), creating crop sets where the order
 * does not use the existing ones. Later addOrderDataFile() generates the XML from that lab order
 * and the same ids, adds the chosen print options and zips the result. The ids are therefore fixed
 * at construction, while the print options are read from the proof order during the build.
 */
#include "proofing/BuildProofOrderFile.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/NumberText.h"
#include "base/XmlUtils.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "order/Order.h"
#include "order/OrderData.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "proofing/BasicProofCatalog.h"
#include "proofing/ProofOrder.h"


#include <pugixml.hpp>

#include <stdexcept>

namespace orvella {

namespace {

// A free function, because it runs for the base constructor's argument, when this object's own
// members do not exist yet.
std::unique_ptr<Order> proofLabOrder(const ProofOrder &proofOrder)
{
    return std::make_unique<Order>(proofOrder.getOrderName(), AppState::getProject());
}

} // namespace

BuildProofOrderFile::BuildProofOrderFile(const ProofOrder &proofOrder,
                                         QWidget *owner,
                                         std::shared_ptr<OrderData> orderData,
                                         bool upload,
                                         const BasicProofCatalog *catalog)
    : BuildOrderFile(upload, std::move(orderData), owner, proofLabOrder(proofOrder).release())
    , m_labOrder(m_order)
    , m_proofOrder(proofOrder)
{
    // Must come before bookImages(), which loops over these ids. Without a group the list stays
    // empty and no image is booked, though the proof size is still made.
    if (const std::shared_ptr<ImageGroup> &group = proofOrder.getOrderGroup())
        m_imageIds = group->getImageList();
    bookImages(catalog);
}

BuildProofOrderFile::~BuildProofOrderFile() = default;

void BuildProofOrderFile::bookImages(const BasicProofCatalog *catalog)
{
    const QString sizeText = m_proofOrder.getOrderSize();
    // The object is still constructed, but with no images booked and a null proof size.
    if (sizeText.isNull()) {
        Console::log(QStringLiteral("Order Size equals NULL"));
        return;
    }
    // A missing catalogue is logged and does not stop the booking; the size id just gets no frame
    // part.
    if (!catalog)
        Console::log(QStringLiteral("Exception loading in the proofing XML from the catalog file: the lab has "
                                    "no proof catalogue"));

    QString id = m_proofOrder.getOrderSizeId();
    const QString frame = m_proofOrder.getDigitalFrameType();
    const QString frameId = catalog && !frame.isEmpty() ? catalog->getDigitalFrameID(frame) : QString();
    // The frame is carried in the size id: size id "12" with frame id "7" gives "12_7". A frame
    // the catalogue does not know leaves "12".
    if (!frameId.isNull())
        id += QLatin1Char('_') + frameId;
    // "8x10" gives width 8 and height 10. Without an "x" the index is -1, for which left() returns
    // the whole text, so "8" gives width 8 and height 0. A part that is not a number becomes 0.
    const qsizetype cross = sizeText.indexOf(QLatin1Char('x'));
    const double width = NumberText::toDouble(sizeText.left(cross)).value_or(0.0);
    const double height = cross < 0 ? 0.0 : NumberText::toDouble(sizeText.mid(cross + 1)).value_or(0.0);
    m_proofSize = std::make_shared<ImageSize>(width, height);
    m_proofSize->setID(id);
    m_proofSize->setDescription(sizeText);
    m_proofSize->setProductGroup(QStringLiteral("Standard Products"));

    // Longer side over shorter, so "8x10" and "10x8" both give 1.25. A side of 0 would divide by
    // zero; the ratio is then 1.0.
    const double shorter = std::min(width, height);
    const double ratio = shorter > 0 ? std::max(width, height) / shorter : 1.0;
    const int quantity = m_proofOrder.getQuantity();
    // Each new mask's record is written at once but made durable in one batch at the end: a
    // group of thousands must not wait for a disk flush per image.
    bool written = false;
    for (const QString &imageId : std::as_const(m_imageIds)) {
        // An id without image data, or a missing project, skips the image without a message.
        const std::shared_ptr<ImageData> image = m_project ? m_project->getImageData(imageId) : nullptr;
        if (!image)
            continue;
        std::shared_ptr<CropSet> crop;
        // With cropping chosen the image's first crop set is booked as it stands. Otherwise a new
        // one is made from the full image size and the proof's ratio, and is added to the image
        // and saved, so booking changes project data. An unknown image size falls back to 1 by 1.
        if (m_proofOrder.getCropImages()) {
            crop = image->getFirstCropSet();
        } else {
            const QSize full = image->getHighResSize().value_or(QSize(1, 1));
            crop = image->createCropSet(QSizeF(full), ratio, 1.0, -1, CropSet::PARENT_EDIT_ORDER, true, -1);
            image->addCropSet(crop, false);
            image->saveData(image->isTrash(), false);
            written = true;
        }
        m_labOrder->updateQty(image, crop, m_proofSize, quantity, false);
    }
    // The flag is set only after an image came from m_project, so the project is not null here.
    if (written)
        FileUtils::syncFileSystem(m_project->getProjectDir());
}

bool BuildProofOrderFile::addOrderDataFile()
{
    std::unique_ptr<pugi::xml_document> document
        = m_labOrder->getLabOrderXml(*m_project, *m_orderData, m_imageIds, QStringLiteral("proofs"));
    // Besides reporting the failure, this guarantees the root element under which
    // addCustomProofServices() may have to append.
    if (!document || !document->document_element())
        throw std::runtime_error("There was an error creating the order XML file: no document");
    // The order matters: services added afterwards do not pass through the id replacement, and
    // zipping comes last so that the file contains both changes.
    replaceIdsWithNames(*document);
    addCustomProofServices(*document);
    // An order part without its order.xml is no order: a failed write stops the build.
    zipOrderDocument(*document);
    return true;
}

void BuildProofOrderFile::addCustomProofServices(pugi::xml_document &document) const
{
    // An existing services element is extended wherever it stands in the document; otherwise one
    // is added under the root.
    pugi::xml_node services = document.select_node("//lab-order-services").node();
    if (!services)
        services = document.document_element().append_child("lab-order-services");
    const struct
    {
        bool chosen;
        QString id;
        const char *description;
    } options[] = {
        {m_proofOrder.getInsertStudioLogo(), m_proofOrder.getStudioLogoId(), "Add Studio Logo"},
        {m_proofOrder.getInsertProofFileName(), m_proofOrder.getFileNameId(), "Add Proof File Name"},
        {m_proofOrder.getUseWatermark(), m_proofOrder.getWatermarkId(), "Add Watermark"},
    };
    for (const auto &option : options) {
        if (!option.chosen)
            continue;
        pugi::xml_node service = services.append_child("order-service");
        // A null id does not drop a chosen option: its service is still written.
        XmlUtils::createNode(service, QStringLiteral("id"), option.id.isNull() ? QString("") : option.id);
        XmlUtils::createNode(service, QStringLiteral("description"), QString::fromLatin1(option.description));
        XmlUtils::createNode(service, QStringLiteral("order-level-only"), QStringLiteral("true"));
        service.append_child("order-service-sizes");
    }
}

} // namespace orvella
