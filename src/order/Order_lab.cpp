// The lab order document order.xml (format "2.4").
#include "order/Order.h"

#include "base/Console.h"
#include "base/DoubleFormat.h"
#include "base/FileUtils.h"
#include "base/PlainText.h"
#include "base/XmlUtils.h"
#include "base/settings/DataHome.h"
#include "base/settings/PhotographerAccount.h"
#include "base/settings/StudioPreferences.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageFileNames.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "lab/Package.h"
#include "order/ImageOrder.h"
#include "order/ImageOrderProducts.h"
#include "order/OrderDocumentImage.h"
#include "project/ImageProject.h"
#include "project/ProjectPreferences.h"
#include "project/group/OrderedImagesGroup.h"
#include "templates/CompositeUtils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <pugixml.hpp>

#include <algorithm>

namespace orvella {

namespace {

// Builds the lab's order document as an XML tree in memory: header elements first, then an
// image-info element for each image that has something ordered. The longer getLabOrderXml drives
// the work: it fills the header, settles the image sequence, then adds crop sets, print lines,
// events and the composite layout image by image. Elements are appended while it is still open
// whether an image belongs in the order, and are taken out again if it does not. Package lines are
// broken up into their contents on the way, which adds entries to the image's crop set list as
// well. The finished tree goes to the caller, and a Quill Ex file may be written beside it.
QString sideText(const std::optional<QSize> &size, bool width)
{
    if (!size)
        return QString("");
    return QString::number(width ? size->width() : size->height());
}

// Searches depth first in document order, testing the node itself before its children, so the
// first match in the text wins. A whole document can be passed in: its root is not an element, so
// the search moves straight on to its children. The empty node returned for "not found" tests as
// false, which both the recursion and the caller rely on.
pugi::xml_node findDigitalTemplate(const pugi::xml_node &node)
{
    if (node.type() == pugi::node_element && std::string_view(node.name()) == "DigitalTemplate")
        return node;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (const pugi::xml_node found = findDigitalTemplate(child))
            return found;
    }
    return {};
}

// The files of a composite go into the order under their names: the order's copy of its layout
// names them so, never by where they lie on the photographer's disk. Every element whose name
// ends with "File" holds such a path.
void nameCompositeFilesAsInTheOrder(pugi::xml_node layout)
{
    for (pugi::xml_node child = layout.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        // Text inside an element is a child node too, so the test looks for element children
        // instead of any children. An element whose name ends with "File" but which holds further
        // elements is therefore descended into, and its nested structure survives.
        const bool leaf = !child.find_child([](const pugi::xml_node &node) { return node.type() == pugi::node_element; });
        if (leaf && std::string_view(child.name()).ends_with("File")) {
            const QString path = XmlUtils::getNodeValue(child);
            // An empty entry stays as it is. Otherwise the folders are cut off, so
            // "/work/art/frame.png" becomes "frame.png".
            if (!path.isEmpty())
                child.text().set(QFileInfo(path).fileName().toUtf8().constData());
        } else {
            nameCompositeFilesAsInTheOrder(child);
        }
    }
}

} // namespace

// Orders over the whole project: hands every image name of the project to the overload below,
// which does the work.
std::unique_ptr<pugi::xml_document>
Order::getLabOrderXml(ImageProject &project, OrderData &orderData, const QString &jobType)
{
    return getLabOrderXml(project, orderData, project.getAllImageNames(), jobType);
}

namespace {

// Picks the service text for one print line. Without a lab the print level lookup applies, just as
// with a lab that allows such services; a lab that does not allow them gets the combined crop and
// print level text. The Quill Ex document makes the same choice, so a change here belongs there
// too.
QString lineServices(const Order &order,
                     const QString &imageKey,
                     const CropSet &crop,
                     const ImageSize &size,
                     const OrvelLab *orderLab)
{
    const QString cropIdText = QString::number(crop.getId());
    if (!orderLab || orderLab->getAllowPrintLevelServices())
        return order.getPrintLevelServices(imageKey, cropIdText, size.getID());
    return order.getCropAndPrintLevelServices(imageKey, cropIdText, size.getID());
}

} // namespace

// Writes elements in the sequence in which they appear in the document, so moving a call moves its
// element. The job type steers two things: null or "proofs" keeps the images in the given
// sequence, and "proofs" also leaves out composite crops and composite services. Images that
// cannot be found, or that turn out to have nothing ordered, leave no image-info behind.
std::unique_ptr<pugi::xml_document> Order::getLabOrderXml(ImageProject &project,
                                                          OrderData &orderData,
                                                          const QStringList &imageKeys,
                                                          const QString &jobType)
{
    // Held for the whole method, because the helpers below receive the bare pointer. It may be
    // null, and they are passed that null.
    const std::shared_ptr<OrvelLab> orderLab = project.getLab();
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_node root = document->append_child("orvella-order");
    XmlUtils::createNode(root, QStringLiteral("order-number"), QString::number(m_orderNumber));
    XmlUtils::createNode(root, QStringLiteral("order-name"), m_orderName);
    XmlUtils::createNode(root, QStringLiteral("order-file-version"), QString::fromLatin1(ORDER_FILE_VERSION));
    XmlUtils::createNode(
        root, QStringLiteral("order-time-stamp"), QString::number(QDateTime::currentMSecsSinceEpoch()));
    XmlUtils::createNode(
        root, QStringLiteral("project-name"), FileUtils::removeSpecialCharacters(project.getProjectName()));
    XmlUtils::createNode(root, QStringLiteral("uid"), PhotographerAccount::getPhotographerID());
    XmlUtils::createNode(
        root, QStringLiteral("ov-version"), QString::fromLatin1(DataHome::ORVELLA_BUILD));
    const ProjectPreferences *preferences = project.getProjectPreferences();
    XmlUtils::createNode(
        root, QStringLiteral("job-type"), preferences ? preferences->getJobType() : QString(""));
    // The order type comes from the argument, while the job type above comes from the project
    // preferences, so the two elements can differ. Null and empty arguments are written alike
    // here, though they part ways in the sorting below.
    XmlUtils::createNode(root, QStringLiteral("order-type"), jobType.isEmpty() ? QString("") : jobType);
    appendLabHeader(root, project, orderData, orderLab.get());

    // The order in which the lab sees the images.
    QStringList keys;
    // Null and empty differ here: a null job type keeps the given sequence, while an empty but
    // non-null one goes on to the sorting branches.
    if (jobType.isNull() || jobType == QLatin1String("proofs")) {
        keys = imageKeys;
    } else if (StudioPreferences::getSortOptionCurrentlySelected() == QLatin1String(SORT_VIA_ORDERED_IMAGES)
               && project.getOrderedImagesGroup()) {
        // The group alone decides in this branch: imageKeys is not consulted, so both the choice
        // of images and their sequence come from the group's list.
        for (const std::shared_ptr<ImageData> &image : project.getOrderedImagesGroup()->getImageDataList()) {
            if (image)
                keys.append(orderImageKey(*image));
        }
    } else {
        // Name and key are paired so that the sort can go by the name while the key is carried
        // along. An image that cannot be found sorts by its key.
        std::vector<std::pair<QString, QString>> named;
        named.reserve(static_cast<std::size_t>(imageKeys.size()));
        for (const QString &key : imageKeys) {
            const std::shared_ptr<ImageData> image = project.getImageData(key);
            named.emplace_back(image ? image->getName() : key, key);
        }
        // The stable sort keeps images of equal name in the sequence of imageKeys. Comparison goes
        // by character code, so "Zoo.jpg" comes before "apple.jpg".
        std::stable_sort(named.begin(), named.end(), [](const auto &a, const auto &b) {
            return a.first.compare(b.first, Qt::CaseSensitive) < 0;
        });
        for (const auto &entry : named)
            keys.append(entry.second);
    }

    // The part that carries each image: the last list holding its key, 1 when none does.
    QHash<QString, int> parts;
    const std::vector<QStringList> &lists = orderData.getOrderFileImageList();
    for (std::size_t index = 0; index < lists.size(); ++index) {
        // Parts count from 1, and insert replaces an earlier entry: a key in the lists at index 0
        // and 2 ends up with part 3.
        for (const QString &key : lists[index])
            parts.insert(key, static_cast<int>(index) + 1);
    }

    // Projects from this file version on take the events from the image record; older ones have
    // them read from a text file beside the image data.
    const bool currentEvents = project.getProjectFileVersion() >= ImageData::RECORD_FILE_VERSION;
    // A proof order prints each image at the proof size alone: the crop masks it carries for
    // composites and portfolio pages are no prints of it, and a lab reads their empty lines as
    // prints of no size.
    const bool proofs = jobType == QLatin1String("proofs");
    for (const QString &key : keys) {
        const auto [image, ordered, composite] = OrderDocumentImage::of(*this, project, key);
        if (!image)
            continue;
        // Appended before it is known whether the image belongs in the order; the test at the end
        // of the loop removes it again if not.
        pugi::xml_node info = root.append_child("image-info");
        XmlUtils::createNode(info, QStringLiteral("name"), key);
        // An unknown size gives empty elements rather than zeros, here and for the rotated size.
        XmlUtils::createNode(
            info, QStringLiteral("original-size-width"), sideText(image->getHighResOriginalSize(), true));
        XmlUtils::createNode(
            info, QStringLiteral("original-size-height"), sideText(image->getHighResOriginalSize(), false));
        XmlUtils::createNode(
            info, QStringLiteral("rotated-size-width"), sideText(image->getHighResSize(), true));
        XmlUtils::createNode(
            info, QStringLiteral("rotated-size-height"), sideText(image->getHighResSize(), false));
        XmlUtils::createNode(info, QStringLiteral("in-order"), QString::number(parts.value(key, 1)));
        // Kept for the test at the end of the loop, where services alone are enough to hold the
        // image in the order.
        const bool services = hasServices(key);
        if (services)
            imageServicesToXml(info, getLabImageService(key), orderLab.get());
        // Notes do not count in that final test: an image that has notes but nothing ordered is
        // removed along with them.
        const QString notes = getImageNotes(key);
        if (!notes.isEmpty())
            XmlUtils::createNode(info, QStringLiteral("image-notes"), notes);

        // Created ahead of image-sizes and kept at hand, since package lines add their own crop
        // sets to it while the sizes are being written.
        pugi::xml_node cropList = info.append_child("crop-set-list");
        for (const std::shared_ptr<CropSet> &crop : image->getCropSets()) {
            // A crop set goes in when it has orders, or, outside proof orders, when it belongs to
            // a composite even though nothing is ordered from it.
            if (crop
                && (cropSetHasOrders(*image, *crop)
                    || (!proofs && crop->getParent() == CropSet::PARENT_COMPOSITE)))
                crop->createCropSetNode(cropList);
        }

        pugi::xml_node sizes = info.append_child("image-sizes");
        if (const std::shared_ptr<ImageOrder> order = m_imageOrders.find(*image)) {
            for (const ImageOrder::Qty &line : order->getOrders()) {
                // Lines reduced to zero can remain in the image's order. They are passed over
                // before their size and crop set are looked at; a line with a quantity must carry
                // both.
                if (line.getQty() <= 0)
                    continue;
                const ImageSize &size = *line.getImageSize();
                const CropSet &crop = *line.getCropSet();
                // A package gets no image-size of its own. Its contents are written instead, and
                // the product step below is skipped for it.
                if (line.isPackage()) {
                    appendPackageInfo(
                        sizes, cropList, *image, key, size, crop, line.getQty(), project, orderLab.get());
                    continue;
                }
                pugi::xml_node element = sizes.append_child("image-size");
                // Ties the print to its crop: the id names an entry of this image's crop-set-list.
                element.append_attribute("crop-set-id")
                    .set_value(QString::number(crop.getId()).toUtf8().constData());
                XmlUtils::createNode(element, QStringLiteral("width"), DoubleFormat::toText(size.getWidth()));
                XmlUtils::createNode(
                    element, QStringLiteral("height"), DoubleFormat::toText(size.getHeight()));
                XmlUtils::createNode(element, QStringLiteral("size-id"), orEmpty(size.getID()));
                XmlUtils::createNode(element, QStringLiteral("qty"), QString::number(line.getQty()));
                imageCropServicesToXml(
                    element, lineServices(*this, key, crop, size, orderLab.get()), orderLab.get());
                m_products->productsToXml(key, crop, size, element);
            }
        }
        // The call adds elements to the sizes as well as answering whether there were services, so
        // the two conditions must stand before it: for a proof order or an ordinary image it must
        // not run at all.
        const bool compositeServices
            = composite && !proofs && appendCompositeImageServices(sizes, *image, key, orderLab.get(), true);

        // The two sources treat "no events" differently: the record branch leaves an empty
        // image-events element, while the file branch removes it.
        pugi::xml_node events = info.append_child("image-events");
        if (currentEvents) {
            for (const QString &event : image->getEvents())
                XmlUtils::createNode(events, QStringLiteral("event"), event);
        } else {
            QFile file(ImageFileNames(*image).eventFile());
            QStringList lines;
            // A file that cannot be opened leaves the list empty, just as an empty file does, and
            // the order goes on without events for this image.
            if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
                QTextStream in(&file);
                while (!in.atEnd())
                    lines.append(in.readLine());
            }
            if (!lines.isEmpty() && !lines.first().isNull()) {
                for (const QString &line : lines)
                    XmlUtils::createNode(events, QStringLiteral("event"), line);
            } else {
                info.remove_child(events);
            }
        }

        if (image->isCompositeImage())
            appendCompositeTemplate(info, *image, project);
        // Decided last because compositeServices is known only after the sizes have been written.
        // An ordered print, a service on the image or a composite service each suffices to keep
        // it; otherwise the whole element goes, with its crops, notes and events.
        if (!ordered && !services && !compositeServices)
            root.remove_child(info);
    }

    // A side product: a failure is logged and the lab document is returned all the same.
    if (StudioPreferences::getOutputToQuillEx()) {
        const IoResult<QString> written = writeQuillExXml(project, orderData);
        if (!written)
            Console::log(QStringLiteral(" COULD NOT WRITE THE QUILL EX ORDER FILE ") + written.errorMessage());
    }
    return document;
}

// Fills the part of the document ahead of the images. Plain fields are written even when they have
// no value, whereas the password, the size totals and the shipping block are left out entirely
// when they do not apply.
void Order::appendLabHeader(pugi::xml_node root,
                            ImageProject &,
                            OrderData &orderData,
                            const OrvelLab *orderLab) const
{
    XmlUtils::createNode(root,
                         QStringLiteral("number-order-files"),
                         QString::number(orderData.getNumberOfOrderFileImageLists()));
    orderServicesToXml(root, orderData.getSelectedServices(), orderLab);
    XmlUtils::createNode(root, QStringLiteral("studio-name"), StudioPreferences::getUserStudioName());
    XmlUtils::createNode(root, QStringLiteral("account-number"), StudioPreferences::getUserAccountNumber());
    XmlUtils::createNode(root, QStringLiteral("email-address"), StudioPreferences::getUserEmail());
    XmlUtils::createNode(root, QStringLiteral("notes"), orderData.getNotesToLab());
    XmlUtils::createNode(root, QStringLiteral("phone-number"), StudioPreferences::getUserPhoneNumber());
    XmlUtils::createNode(
        root, QStringLiteral("studio-contact-name"), StudioPreferences::getUserStudioContactName());
    // A selection map without an "Order ID" entry yields a default string, so the element is still
    // written.
    XmlUtils::createNode(root,
                         QStringLiteral("order-id"),
                         orEmpty(orderData.getOrderSelectionsMap().value(QStringLiteral("Order ID"))));
    XmlUtils::createNode(root,
                         QStringLiteral("working-with-low-res"),
                         StudioPreferences::getWorkingWithLowRes() ? QStringLiteral("true")
                                                                   : QStringLiteral("false"));
    // Without a lab, or with one that does not require it, the element is absent rather than
    // empty.
    if (orderLab && orderLab->getRequireAccountPassword()) {
        // The lab reads the password here; the document is never printed.
        XmlUtils::createNode(root,
                             QStringLiteral("account-password"),
                             const_cast<OrvelLab *>(orderLab)->getPhotographerLabPW());
    }
    // Despite the element's name, the figure is the count of ordered prints, so one image printed
    // five times can raise it by five.
    XmlUtils::createNode(root, QStringLiteral("total-images"), QString::number(getTotalNumOrderedPrints()));
    const SizeTotals totals = getSizeTotals(true);
    if (!totals.empty()) {
        pugi::xml_node list = root.append_child("size-totals");
        for (const auto &[size, qty] : totals) {
            pugi::xml_node total = list.append_child("total");
            XmlUtils::createNode(total, QStringLiteral("size"), size->toString());
            XmlUtils::createNode(total, QStringLiteral("qty"), QString::number(qty));
        }
    }
    if (orderData.getDropShip()) {
        pugi::xml_node dropShip = root.append_child("drop-ship");
        XmlUtils::createNode(dropShip, QStringLiteral("drop-ship-name"), orderData.getDropShipName());
        XmlUtils::createNode(dropShip, QStringLiteral("drop-ship-address-1"), orderData.getDropShipAddress());
        XmlUtils::createNode(
            dropShip, QStringLiteral("drop-ship-address-2"), orderData.getDropShipAddress2());
        XmlUtils::createNode(dropShip, QStringLiteral("drop-ship-city"), orderData.getDropShipCity());
        XmlUtils::createNode(dropShip, QStringLiteral("drop-ship-state"), orderData.getDropShipState());
        XmlUtils::createNode(dropShip, QStringLiteral("drop-ship-zip"), orderData.getDropShipZip());
        XmlUtils::createNode(dropShip, QStringLiteral("drop-ship-service"), orderData.getDropShipService());
        // The lab gets the file name without its folders: "/papers/slip.pdf" is written as
        // "slip.pdf".
        const QString invoice = orderData.getDropShipInvoice();
        XmlUtils::createNode(dropShip,
                             QStringLiteral("drop-ship-file"),
                             invoice.isEmpty() ? QString("") : QFileInfo(invoice).fileName());
    }
}

// Breaks one package line into an image-size per content, each with a crop set of its own added to
// the image's list. That is why both lists are passed in: an entry in one refers to an entry in
// the other.
void Order::appendPackageInfo(pugi::xml_node imageSizes,
                              pugi::xml_node cropSetList,
                              const ImageData &image,
                              const QString &imageKey,
                              const ImageSize &packageSize,
                              const CropSet &crop,
                              int qty,
                              ImageProject &project,
                              const OrvelLab *orderLab) const
{
    // Looked up once under the package's own size id and repeated for each content, since the
    // order holds the services for the package as a whole.
    const QString services = lineServices(*this, imageKey, crop, packageSize, orderLab);
    const Package *package = dynamic_cast<const Package *>(&packageSize);
    // Declared outside the block so that a package fetched from the project stays alive while the
    // bare pointer to it is in use.
    std::shared_ptr<Package> projectPackage;
    // The ordered size may not be a Package object, or may be one without contents. In both cases
    // the project is asked for the package with the same id, and if it has none, the line writes
    // nothing.
    if (!package || package->getContents().empty()) {
        projectPackage = project.getPackage(packageSize.getID());
        package = projectPackage.get();
    }
    if (!package)
        return;
    const std::optional<QSize> pixels = image.getHighResSize();
    for (const auto &[content, count] : package->getContents()) {
        if (!content)
            continue;
        // A clone for the document only: the image keeps its own crop masks.
        const std::shared_ptr<CropSet> clone = crop.cloneCropSet(false);
        // A fitted crop needs the image's pixel size, an existing crop location and a content
        // height other than zero. If one is missing, the clone is written without a new location
        // being set.
        if (pixels && crop.getCropSetLocation() && content->getHeight() != 0) {
            const double ratio = content->getAspectRatio();
            // A horizontal crop is fitted by the width rectangle and any other type by the height
            // rectangle, both from the ordered crop and the content's aspect ratio.
            const QRectF rect
                = crop.getCropType() == CropSet::CROP_HORIZONTAL
                      ? CropSet::getPackageWidthRect(*crop.getCropSetLocation(), ratio, *pixels)
                      : CropSet::getPackageHeightRect(*crop.getCropSetLocation(), ratio, *pixels);
            clone->setCropSetLocation(std::make_shared<QRectF>(rect));
        }
        clone->createCropSetNode(cropSetList);
        pugi::xml_node element = imageSizes.append_child("image-size");
        // The id is the clone's, so the print refers to the crop set just appended and not to the
        // one the package was ordered with.
        element.append_attribute("crop-set-id")
            .set_value(QString::number(clone->getId()).toUtf8().constData());
        XmlUtils::createNode(element, QStringLiteral("width"), DoubleFormat::toText(content->getWidth()));
        XmlUtils::createNode(element, QStringLiteral("height"), DoubleFormat::toText(content->getHeight()));
        XmlUtils::createNode(element, QStringLiteral("size-id"), orEmpty(content->getStoredID()));
        // Count within the package times packages ordered: a package with 2 prints of this size,
        // ordered 3 times, gives 6.
        XmlUtils::createNode(element, QStringLiteral("qty"), QString::number(count * qty));
        imageCropServicesToXml(element, services, orderLab);
    }
}

// Copies the composite's layout into its image-info. Failure in any step is logged and leaves the
// image without a layout, while the order itself carries on.
void Order::appendCompositeTemplate(pugi::xml_node imageInfo,
                                    const ImageData &image,
                                    const ImageProject &project)
{
    // Starts out as the message for a missing folder; the later steps replace it with their own
    // reason.
    QString error = QStringLiteral("no composite folder holds image ") + image.getID();
    const QString folder = CompositeUtils::getCompositeTemplateDir(image, project);
    if (!folder.isNull()) {
        const QString templateFile = QDir(folder).filePath(QStringLiteral("template.xml"));
        const IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(templateFile);
        if (!document) {
            error = document.errorMessage();
        } else if (const pugi::xml_node found = findDigitalTemplate(*document.value())) {
            // append_copy makes a deep copy owned by the order document, so the paths are
            // shortened in the copy alone and the loaded template can be released on return.
            nameCompositeFilesAsInTheOrder(imageInfo.append_copy(found));
            return;
        } else {
            error = templateFile + QStringLiteral(" holds no DigitalTemplate");
        }
    }
    Console::log(QStringLiteral("Could not find Composite Template: ") + error);
}

} // namespace orvella
