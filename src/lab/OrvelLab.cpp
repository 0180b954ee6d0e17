#include "lab/OrvelLab.h"

#include "base/PlainText.h"
#include "image/ImageSize.h"
#include "lab/Package.h"
#include "lab/PhotographerLabPrefs.h"
#include "lab/Service.h"
#include "base/NumberText.h"
#include "base/XmlUtils.h"
#include "order/DisplayableService.h"
#include "order/OrderServiceSwitch.h"

#include <pugixml.hpp>

#include <algorithm>

namespace orvella {

namespace {

const QString kServiceIdSeparator = QStringLiteral("--");

bool readBool(const pugi::xml_node &root, const char *tag, bool fallback)
{
    const QString text = XmlUtils::getNodeValue(root, QString::fromLatin1(tag));
    return text.isNull() ? fallback : NumberText::isTrue(text);
}

// The catalogue's whole numbers are plain decimal digits: blanks around them make the value
// unparsable, so it keeps its default.
constexpr NumberText::Whole kCatalogueWhole = NumberText::Whole::DigitsOnly;

int readInt(const pugi::xml_node &root, const char *tag, int fallback)
{
    return NumberText::toInt(XmlUtils::getNodeValue(root, QString::fromLatin1(tag)), kCatalogueWhole)
        .value_or(fallback);
}

std::vector<pugi::xml_node> descendants(const pugi::xml_node &root, const char *tag)
{
    std::vector<pugi::xml_node> found;
    const QByteArray query = QByteArray(".//").append(tag);
    for (const pugi::xpath_node &hit : root.select_nodes(query.constData()))
        found.push_back(hit.node());
    return found;
}

int highestNumber(const std::vector<std::shared_ptr<const Service>> &services, int (Service::*number)() const)
{
    int highest = 0;
    for (const std::shared_ptr<const Service> &service : services)
        highest = std::max(highest, ((*service).*number)());
    return highest;
}

IoStatus readServiceList(const std::vector<pugi::xml_node> &elements,
                         std::vector<std::shared_ptr<const Service>> &list,
                         QHash<QString, std::shared_ptr<const Service>> &byId)
{
    for (const pugi::xml_node &element : elements) {
        IoResult<std::shared_ptr<const Service>> read = Service::getService(element);
        if (!read)
            return read.status();
        const std::shared_ptr<const Service> service = std::move(read).value();
        byId.insert(service->getID(), service);
        list.push_back(service);
    }
    return IoStatus::success();
}

} // namespace

OrvelLab::OrvelLab(const QString &labId, const QString &labName)
    : m_labId(labId)
    , m_labName(labName)
{}

OrvelLab::~OrvelLab() = default;

IoResult<std::shared_ptr<OrvelLab>> OrvelLab::fromDocument(const pugi::xml_document &document,
                                                           const QString &sourcePath,
                                                           const QString &sourceEntry)
{
    const pugi::xml_node root = document.document_element();
    auto lab = std::make_shared<OrvelLab>(QString(), QString());
    lab->m_sourcePath = sourcePath;
    lab->m_sourceEntry = sourceEntry;
    lab->readValues(root);
    const IoStatus sizes = lab->readSizes(root);
    if (!sizes)
        return sizes;
    const IoStatus services = lab->readServices(root);
    if (!services)
        return services;
    lab->readProductGroups(root);
    return lab;
}

void OrvelLab::readValues(const pugi::xml_node &root)
{
    m_labName = XmlUtils::getNodeValue(root, QStringLiteral("lab-name"));
    m_labId = XmlUtils::getNodeValue(root, QStringLiteral("lab-id"));
    m_maxImagesPerOrder = readInt(root, "max-num-images-in-order", m_maxImagesPerOrder);

    // A count whose bytes a 64-bit int cannot hold is as unparsable as a word.
    const std::optional<qint64> units = NumberText::toLong(
        XmlUtils::getNodeValue(root, QStringLiteral("max-upload-size")), kCatalogueWhole);
    if (const std::optional<qint64> bytes = units ? NumberText::timesWithin(*units, 1024000) : std::nullopt)
        m_maxUploadSize = *bytes;

    m_allowDropShipping = readBool(root, "drop-ship", m_allowDropShipping);
    m_restrictToSingleRotation = readBool(root, "restrict-to-single-rotation", m_restrictToSingleRotation);
    m_showOrderIDField = readBool(root, "show-order-id-field", m_showOrderIDField);
    m_showImageNotes = readBool(root, "show-image-notes", m_showImageNotes);
    m_allowPrintLevelServices = readBool(root, "allow-print-level-services", m_allowPrintLevelServices);
    m_blackAndWhiteId = XmlUtils::getNodeValue(root, QStringLiteral("bw-id"));
    m_sepiaId = XmlUtils::getNodeValue(root, QStringLiteral("sepia-id"));
    m_bwAndSepOnCropLevel = readBool(root, "bw-croplevel", m_bwAndSepOnCropLevel);
    m_showTemplateDesigner = readBool(root, "show-td", m_showTemplateDesigner);
    m_showOrderServicesInternal = readBool(root, "ol-services-internal", m_showOrderServicesInternal);
    m_requireAccountNumber = readBool(root, "require-account-number", m_requireAccountNumber);
    m_requireAccountPassword = readBool(root, "require-account-password", m_requireAccountPassword);
    m_requireLabAuthorizedAccountLogin
        = readBool(root, "require-lab-authorized-account-login", m_requireLabAuthorizedAccountLogin);
    m_includeAlbumPreviewInOrder
        = readBool(root, "include-album-previews-in-order", m_includeAlbumPreviewInOrder);
    m_uploadOrderClientPort = readInt(root, "upload-order-client-port", m_uploadOrderClientPort);
}

IoStatus OrvelLab::readSizes(const pugi::xml_node &root)
{
    for (const pugi::xml_node &element : descendants(root, "print")) {
        IoResult<ImageSize> read = ImageSize::fromXml(element);
        if (!read)
            return read.status();
        auto size = std::make_shared<ImageSize>(std::move(read).value());
        if (size->isStandardPrintSize())
            m_standardSizes.push_back(size);
        m_allSizes.push_back(size);
        addToSizeMaps(size, size->getID());
    }
    return IoStatus::success();
}

IoStatus OrvelLab::readServices(const pugi::xml_node &root)
{
    const IoStatus images
        = readServiceList(descendants(root, "image-service"), m_imageServices, m_imageServicesById);
    if (!images)
        return images;
    return readServiceList(descendants(root, "order-service"), m_orderServices, m_orderServicesById);
}

void OrvelLab::readProductGroups(const pugi::xml_node &root)
{
    const std::vector<pugi::xml_node> groupLists = descendants(root, "product-groups");
    if (groupLists.empty())
        return;
    for (const pugi::xml_node &element : descendants(groupLists.front(), "product-group"))
        m_productGroups.emplace_back(element);
    // The flag is program-wide: once any catalogue of the run has an exclusive group, no lab
    // offers the all-products group any more.
    if (!ProductGroup::areThereOneOrMoreProductExclusivities())
        m_productGroups.push_back(ProductGroup::getAllProductsGroup());
    std::reverse(m_productGroups.begin(), m_productGroups.end());
}

void OrvelLab::addToSizeMaps(const std::shared_ptr<ImageSize> &size, const QString &id)
{
    m_sizesById.insert(id, size);
    m_sizesByZeroPrecisionName.insert(size->getZeroPrecisionName(), size);
}

bool OrvelLab::getRequreUploadLogin() const
{
    if (m_labId == QLatin1String("5") || m_labId == QLatin1String("16"))
        return true;
    return m_requireLabAuthorizedAccountLogin;
}

void OrvelLab::addPackageToSizeList(const std::shared_ptr<Package> &package)
{
    for (auto it = m_allSizes.rbegin(); it != m_allSizes.rend(); ++it) {
        const auto *listed = dynamic_cast<const Package *>(it->get());
        if (listed && listed->equals(*package)) {
            *it = package;
            return;
        }
    }
    m_allSizes.push_back(package);
}

void OrvelLab::clearPackages()
{
    std::erase_if(m_allSizes, [](const std::shared_ptr<ImageSize> &size) {
        return dynamic_cast<const Package *>(size.get()) != nullptr;
    });
}

std::shared_ptr<ImageSize> OrvelLab::getImageSize(const QString &id) const
{
    return m_sizesById.value(id);
}

std::shared_ptr<ImageSize> OrvelLab::getImageSize(double width, double height) const
{
    for (const std::shared_ptr<ImageSize> &size : m_allSizes) {
        if (size->getWidth() == width && size->getHeight() == height)
            return size;
    }
    return nullptr;
}

std::shared_ptr<ImageSize> OrvelLab::getImageSizeFromZeroPrecisionName(const QString &name) const
{
    return m_sizesByZeroPrecisionName.value(name);
}

void OrvelLab::resetAvailableSizesIDMap(const ImageProject *project)
{
    m_sizesById.clear();
    m_sizesByZeroPrecisionName.clear();
    for (const std::shared_ptr<ImageSize> &size : m_allSizes)
        addToSizeMaps(size, size->getID(project));
}

std::shared_ptr<const Service> OrvelLab::getLabImageService(const QString &id) const
{
    return m_imageServicesById.value(id);
}

std::shared_ptr<const Service> OrvelLab::getLabOrderService(const QString &id) const
{
    return m_orderServicesById.value(id);
}

std::shared_ptr<const Service> OrvelLab::getDefualtPaperType() const
{
    for (const std::shared_ptr<const Service> &service : m_orderServices) {
        if (service->isPaperType() && service->isInitiallySelected())
            return service;
    }
    return nullptr;
}

std::vector<std::shared_ptr<DisplayableService>> OrvelLab::getDisplayableOrderServices(ServiceDisplay *display,
                                                                                       Order *order) const
{
    std::vector<std::shared_ptr<DisplayableService>> services;
    DisplayableService::ById byId;
    for (const std::shared_ptr<const Service> &service : m_orderServices) {
        std::shared_ptr<DisplayableService> shown = service->getDisplayableService(display, order);
        shown->setupSizes(m_allSizes);
        byId.insert(shown->getID(), shown);
        services.push_back(std::move(shown));
    }
    for (const std::shared_ptr<DisplayableService> &shown : services)
        shown->setupMutuallyExclusiveServices(byId);
    return services;
}

void OrvelLab::orderService(const ImageData &image,
                            const CropSet &crop,
                            const std::vector<std::shared_ptr<ImageSize>> &sizes,
                            Order &order,
                            bool on,
                            const QString &serviceId) const
{
    OrderServiceSwitch::orderService(*this, image, crop, sizes, order, on, serviceId);
}

void OrvelLab::orderBW(const ImageData &image,
                       const CropSet &crop,
                       const std::vector<std::shared_ptr<ImageSize>> &sizes,
                       Order &order,
                       bool on) const
{
    OrderServiceSwitch::orderBW(*this, image, crop, sizes, order, on);
}

void OrvelLab::orderSepia(const ImageData &image,
                          const CropSet &crop,
                          const std::vector<std::shared_ptr<ImageSize>> &sizes,
                          Order &order,
                          bool on) const
{
    OrderServiceSwitch::orderSepia(*this, image, crop, sizes, order, on);
}

int OrvelLab::getLabImageServicesButtonGroups() const
{
    return highestNumber(m_imageServices, &Service::getButtonGroup);
}

int OrvelLab::getLabImageServicesUnselectableButtonGroups() const
{
    return highestNumber(m_imageServices, &Service::getUnselectableButtonGroup);
}

int OrvelLab::getLabOrderServicesButtonGroups() const
{
    return highestNumber(m_orderServices, &Service::getButtonGroup);
}

QStringList OrvelLab::getCurrentServices(const QString &services)
{
    if (services.isNull())
        return {};
    QStringList ids = services.split(kServiceIdSeparator);
    if (ids.size() > 1 && ids.last().isEmpty())
        ids.removeLast();
    return ids;
}

QString OrvelLab::tokenizeServices(const QStringList &services)
{
    QString joined("");
    for (const QString &id : services) {
        if (!joined.isEmpty())
            joined += kServiceIdSeparator;
        joined += id;
    }
    return joined;
}

QString OrvelLab::getPhotographerLabUserID()
{
    return PhotographerLabPrefs::getPhotographerLabUserID(*this);
}

QString OrvelLab::getPhotographerLabPW()
{
    return PhotographerLabPrefs::getPhotographerLabPW(*this);
}

QString OrvelLab::getDefaultPriceListID()
{
    return PhotographerLabPrefs::getDefaultPriceListID(*this);
}

bool OrvelLab::getRememberLogin()
{
    return PhotographerLabPrefs::getRememberLogin(*this);
}

void OrvelLab::setPhotographerLabUserID(const QString &userId)
{
    PhotographerLabPrefs::setPhotographerLabUserID(*this, userId);
}

void OrvelLab::setPhotographerLabPW(const QString &password)
{
    PhotographerLabPrefs::setPhotographerLabPW(*this, password);
}

void OrvelLab::setDefaultPriceListID(const QString &priceListId)
{
    PhotographerLabPrefs::setDefaultPriceListID(*this, priceListId);
}

void OrvelLab::setRememberLogin(bool remember)
{
    PhotographerLabPrefs::setRememberLogin(*this, remember);
}

bool OrvelLab::loadPhotographerLabPrefs()
{
    return PhotographerLabPrefs::loadPhotographerLabPrefs(*this);
}

bool OrvelLab::savePhotographerLabPrefs()
{
    return PhotographerLabPrefs::savePhotographerLabPrefs(*this);
}

int OrvelLab::compareTo(const OrvelLab &other) const
{
    const QString mine = orEmpty(m_labName);
    const QString theirs = orEmpty(other.m_labName);
    return mine.compare(theirs, Qt::CaseSensitive);
}

} // namespace orvella
