#pragma once

#include "base/IoResult.h"
#include "order/ImageOrderTable.h"
#include "order/OrderData.h"
#include "order/OrderRecipients.h"
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

namespace orvella {

class CropSet;
class ImageData;
class ImageOrder;
class ImageOrderProducts;
class OrderFormFile;
class ImageProject;
class ImageSize;
class OrvelLab;
class Service;

// One lab order of a project: per image, crop mask and print size (or package) the quantity, the
// services chosen for an image, a crop mask or a single print, the image notes, the drop-ship
// recipients and the products of single prints. Kept in the project's order<n>.xml (root
// "orvella-order"); the same object builds the lab order document order.xml and the order file
// of the outside studio program Quill Ex. Every announced change makes the project save it.
//
// Threads: the image-order table is guarded by the order's mutex, so each lookup, insertion or
// removal is atomic. Everything else is used from the GUI thread, from the worker that opens the
// project (reading) and from the order-file builder, which reads while no screen changes the
// order. No operation creates or reads a widget.
class Order
{
public:
    // A bare order's version, before a new order takes the program's short version.
    static constexpr double BARE_ORDER_VERSION = 2.0;
    // The lab order document's format.
    static constexpr char ORDER_FILE_VERSION[] = "2.4";
    // The setting that makes the lab order document follow the Ordered Images group.
    static constexpr char SORT_VIA_ORDERED_IMAGES[] = "sort_images_via_ordered_images";

    // A services text parsed: each id in text order (once) with the lab's service, or null for
    // an id the lab does not know.
    using ServiceList = std::vector<std::pair<QString, std::shared_ptr<const Service>>>;
    using Recipient = OrderRecipients::Recipient;
    // A print size (or package) and its total quantity.
    using SizeTotals = std::vector<std::pair<std::shared_ptr<ImageSize>, int>>;

    // An empty order whose version is the program's short version ("5.7").
    Order(int orderNumber, const QString &orderName, ImageProject *project);
    // The same with order number -1.
    Order(const QString &orderName, ImageProject *project);
    // Virtual: the storefront's web order extends the order with operations of its own.
    virtual ~Order();
    Order(const Order &) = delete;
    Order &operator=(const Order &) = delete;

    // Reads the project form into this order. Lines whose size the project's lab (or its
    // packages) no longer has are dropped, printed and listed in the form file's removed lines.
    // OrderFormFile reads an order from its file. Works without
    // a lab too (every line is then dropped). Announces nothing. Fails when the header's order
    // number or version does not parse.
    IoStatus init(const pugi::xml_document &document);
    // The project form.
    std::unique_ptr<pugi::xml_document> toXml(const ImageProject &project) const;

    // ---- Header -----------------------------------------------------------------------------

    int getOrderNumber() const { return m_orderNumber; }
    void setOrderNumber(int number) { m_orderNumber = number; }
    const QString &getOrderName() const { return m_orderName; }
    // Null when none.
    const QString &getMasterPaperTypeID() const { return m_masterPaperTypeId; }
    void setMasterPaperTypeID(const QString &id) { m_masterPaperTypeId = id; }
    ImageProject *getProject() const { return m_project; }

    // ---- Quantities -------------------------------------------------------------------------

    // A quantity above 0 sets the line of that crop mask and size; 0 or less removes it. A
    // change is announced to the project when notify is set. True when something changed.
    bool updateQty(const std::shared_ptr<ImageData> &image,
                   const std::shared_ptr<CropSet> &crop,
                   const std::shared_ptr<ImageSize> &size,
                   int qty,
                   bool notify = true);
    // Null when the image has no lines.
    std::shared_ptr<ImageOrder> getImageOrder(const ImageData &image) const;
    // Every image's lines, by image.
    const ImageOrderTable &imageOrders() const { return m_imageOrders; }
    int getQty(const ImageData &image, const CropSet &crop, const ImageSize &size) const;
    int getImageSizeQty(const ImageData &image, const ImageSize &size) const;
    int getCropOrderTotal(const ImageData &image, const CropSet &crop) const;
    // The image's lines of that crop mask (copies).
    std::vector<std::pair<std::shared_ptr<ImageSize>, int>> getCropsOrders(const ImageData &image,
                                                                           const CropSet &crop) const;
    // Any order line of the image with a quantity above 0.
    bool hasOrders(const ImageData &image) const;
    bool cropSetHasOrders(const ImageData &image, const CropSet &crop) const;
    friend bool orderOwnsCropSet(const Order &order, const ImageData &image, const CropSet &crop);
    bool cropSetHasOrder(const ImageData &image, const CropSet &crop) const
    {
        return cropSetHasOrders(image, crop);
    }
    bool imageSizeHasOrders(const ImageSize &size) const;
    int getNumImagesInOrder() const;
    // Prints: package lines count their quantity times the package's print count.
    int getTotalNumOrderedPrints() const;
    std::vector<std::shared_ptr<ImageData>> getOrderedImagesList() const;
    // The total of every size of the lab's size list that has one, in that list's order. With
    // expandPackages a package adds count x total to each size it holds instead.
    SizeTotals getSizeTotals(bool expandPackages) const;

    // Drops the image's lines and announces the change when there were any.
    void removeImageOrders(const ImageData &image);
    // Removes the image's lines of that crop mask; true (and the change announced) when one went.
    bool removeCropsOrders(const ImageData &image, const CropSet &crop);
    // ---- Services and notes -----------------------------------------------------------------
    // Keys: the image key; the image key followed directly by the decimal crop-mask id for a
    // crop mask's services; print-level services under the crop id followed by the size id.

    // Nothing for a null key; otherwise replaces the key's entry (a null text removes it) and
    // announces the change.
    void addLabImageServices(const QString &imageKey, const QString &services);
    // The lab-image-services child of an image-info element (when exactly one has a text),
    // stored without announcing.
    void addLabImageServices(const QString &imageKey, const pugi::xml_node &imageInfo);
    // Null when none.
    QString getLabImageService(const QString &imageKey) const;
    bool hasServices(const QString &imageKey) const;
    void removeLabImageServices(const QString &imageKey);

    void addPrintLevelServices(const QString &imageKey,
                               const QString &cropIdText,
                               const QString &sizeId,
                               const QString &services,
                               bool notify = true);
    // Null when none.
    QString
    getPrintLevelServices(const QString &imageKey, const QString &cropIdText, const QString &sizeId) const;
    // The print's entry (when not empty) and the crop mask's entry joined by "--"; either alone;
    // null when neither exists.
    QString getCropAndPrintLevelServices(const QString &imageKey,
                                         const QString &cropIdText,
                                         const QString &sizeId) const;
    // Every print entry of the image whose key holds the crop id, joined by "--".
    QString getAllCropSetsPrintLevelServices(const QString &imageKey, const QString &cropIdText) const;
    bool cropSetHasPrintServices(const QString &imageKey, const QString &cropIdText) const;
    void removeCropSetsPrintLevelServices(const QString &imageKey, const QString &cropIdText);
    void removePrintLevelServices(const QString &imageKey,
                                  const QString &cropIdText,
                                  const QString &sizeId,
                                  bool notify = true);
    void removePrintLevelServices(const QString &imageKey);
    // image key -> (crop id + size id -> services text).
    const QMap<QString, QMap<QString, QString>> &getPrintLevelServicesMap() const { return m_printServices; }

    // Empty when none.
    QString getImageNotes(const QString &imageKey) const;
    // Null notes remove the entry.
    void setImageNotes(const QString &imageKey, const QString &notes);

    // The ids joined by "--"; the empty text for none.
    static QString tokenizeServicesString(const std::vector<std::shared_ptr<const Service>> &services);
    // A null text gives none; each id is the lab's image service, else its order service.
    static ServiceList parseLabImageServices(const QString &services, const OrvelLab *lab);
    // A null or empty text gives none; each id is the lab's order service, else its image service.
    static ServiceList parseLabOrderServices(const QString &services, const OrvelLab *lab);
    // blockName holding one childName (id, description) per known service; ids the lab does not
    // know are left out, as the lab could not act on them.
    static pugi::xml_node servicesToXml(pugi::xml_node parent,
                                        const ServiceList &services,
                                        const QString &blockName,
                                        const QString &childName);
    static pugi::xml_node
    imageServicesToXml(pugi::xml_node parent, const QString &services, const OrvelLab *lab);
    static pugi::xml_node
    imageCropServicesToXml(pugi::xml_node parent, const QString &services, const OrvelLab *lab);
    // lab-order-services: the master paper type first (for every lab size), then the selected
    // order-level services, paper types skipped while a master is set.
    pugi::xml_node orderServicesToXml(pugi::xml_node parent,
                                      const std::vector<OrderData::SelectedService> &selected,
                                      const OrvelLab *lab) const;
    static bool isServiceOrderLevelOnly(const Service &service);
    // Keeps in every print's services only the master paper type among paper types and none of
    // the master's non-paper-type exclusive services. Not announced.
    void removeNonMasterPaperTypes();

    // ---- Drop ship and products ------------------------------------------------------------

    void addBillingShippingInfo(const Recipient &recipient) { m_recipients.add(recipient); }
    void setBillingShippingInfo(std::vector<Recipient> recipients)
    {
        m_recipients.set(std::move(recipients));
    }
    const OrderRecipients &recipients() const { return m_recipients; }
    ImageOrderProducts &getProducts() const { return *m_products; }
    // ---- Lab order document and studio output ----------------------------------------------

    // order.xml over every image of the project.
    std::unique_ptr<pugi::xml_document>
    getLabOrderXml(ImageProject &project, OrderData &orderData, const QString &jobType);
    // order.xml over the given image keys. Changes nothing in the project. Writes the Quill Ex
    // file too when the setting asks for it.
    std::unique_ptr<pugi::xml_document> getLabOrderXml(ImageProject &project,
                                                       OrderData &orderData,
                                                       const QStringList &imageKeys,
                                                       const QString &jobType);
    // The Quill Ex order file (QuillExOrderDocument), into QuillEx::getQuillExPath, the owner's
    // alone; the written file's path, or the failure (no folder set, or the write failed).
    IoResult<QString> writeQuillExXml(ImageProject &project, OrderData &orderData);

    // Orders two image keys by the names of their images (case-sensitive); below 0, 0, above 0.
    int compare(const QString &a, const QString &b) const;

    // Both announce the order's change to its project, which saves the order.
    void notifyListeners();
    void saveOrderManually() { notifyListeners(); }

private:
    friend class OrderFormFile;

    // Project form parts (Order_form.cpp).
    void appendBillingShippingInfo(pugi::xml_node root) const;
    void openBillingShippingInfo(const pugi::xml_node &root);
    bool appendCompositeImageServices(pugi::xml_node imageSizes,
                                      const ImageData &image,
                                      const QString &imageKey,
                                      const OrvelLab *lab,
                                      bool labDocument) const;
    // Lab order document parts (Order_lab.cpp).
    void appendLabHeader(pugi::xml_node root,
                         ImageProject &project,
                         OrderData &orderData,
                         const OrvelLab *lab) const;
    void appendPackageInfo(pugi::xml_node imageSizes,
                           pugi::xml_node cropSetList,
                           const ImageData &image,
                           const QString &imageKey,
                           const ImageSize &packageSize,
                           const CropSet &crop,
                           int qty,
                           ImageProject &project,
                           const OrvelLab *lab) const;
    static void
    appendCompositeTemplate(pugi::xml_node imageInfo, const ImageData &image, const ImageProject &project);
    ImageProject *m_project; // not owned
    int m_orderNumber = -1;
    QString m_orderName;
    double m_orderVersion = BARE_ORDER_VERSION;
    QString m_masterPaperTypeId;

    ImageOrderTable m_imageOrders;
    QMap<QString, QString> m_imageServices;
    QMap<QString, QMap<QString, QString>> m_printServices;
    QMap<QString, QString> m_imageNotes;
    OrderRecipients m_recipients;
    std::unique_ptr<ImageOrderProducts> m_products;
    std::unique_ptr<OrderFormFile> m_formFile;
};

// The key under which the project and the order documents name the image: its id, or its name for
// an image without one.
QString orderImageKey(const ImageData &image);
// The lab of the order's project; none for an order without a project.
std::shared_ptr<OrvelLab> labOfOrder(const Order &order);
// Whether the crop mask is one of the order's: by order number, and in orders below 2.12 also by a
// quantity on it. The one rule for the image's masks of an order.
bool orderOwnsCropSet(const Order &order, const ImageData &image, const CropSet &crop);
// The image's quantities of that crop mask in the order, by print-size id.
QMap<QString, int> cropOrderMap(const Order &order, const ImageData &image, const CropSet &crop);

} // namespace orvella
