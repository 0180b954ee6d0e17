/*
 * Answers look-ups on a lab record and passes the order switches on to OrderServiceSwitch and the
 * account settings to PhotographerLabPrefs. The size list and the two size maps are separate
 * state: adding or clearing packages touches only the list, and the maps follow when
 * resetAvailableSizesIDMap rebuilds them. Id look-ups go through the maps, while searches by
 * dimensions or paper type walk the lists in order and stop at the first match. Order-screen
 * services are built anew at each request, in two passes.
 */
#include "lab/OrvelLab.h"

#include "base/PlainText.h"
#include "image/ImageSize.h"
#include "lab/LabCatalogueReader.h"
#include "lab/Package.h"
#include "lab/PhotographerLabPrefs.h"
#include "lab/Service.h"
#include "order/DisplayableService.h"
#include "order/OrderServiceSwitch.h"

#include <algorithm>

namespace orvella {

namespace {

// Splitting and joining must use the same separator; an id that contained it would come back as
// two ids.
const QString kServiceIdSeparator = QStringLiteral("--");

// The getter to compare is passed as a member pointer, so one loop serves both kinds of button
// group. Groups 2, 5 and 3 give 5; since the search starts at 0, negative numbers never show.
int highestNumber(const std::vector<std::shared_ptr<const Service>> &services, int (Service::*number)() const)
{
    int highest = 0;
    for (const std::shared_ptr<const Service> &service : services)
        highest = std::max(highest, ((*service).*number)());
    return highest;
}

} // namespace

// Everything but id and name starts from the defaults in the class definition, such as 99999
// images per order.
OrvelLab::OrvelLab(const QString &labId, const QString &labName)
    : m_labId(labId)
    , m_labName(labName)
{}

bool OrvelLab::getRequreUploadLogin() const
{
    // These two ids win over the catalogue's own switch, which still reads unchanged through
    // getRequireLabAuthorizedAccountLogin.
    if (m_labId == QLatin1String("5") || m_labId == QLatin1String("16"))
        return true;
    return m_requireLabAuthorizedAccountLogin;
}

void OrvelLab::addPackageToSizeList(const std::shared_ptr<Package> &package)
{
    // Walking backwards makes the last of several equal packages the one replaced, and it keeps
    // its place in the list. Plain sizes fail the cast and are passed over.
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
    // The remaining sizes keep their order. The maps are not touched, so a removed package that
    // was filed there can still be found by id until they are rebuilt.
    std::erase_if(m_allSizes, [](const std::shared_ptr<ImageSize> &size) {
        return dynamic_cast<const Package *>(size.get()) != nullptr;
    });
}

std::shared_ptr<ImageSize> OrvelLab::getImageSize(const QString &id) const
{
    // QHash::value returns a default-constructed pointer for an unknown key, which is the null
    // result; the look-up adds no entry.
    return m_sizesById.value(id);
}

std::shared_ptr<ImageSize> OrvelLab::getImageSize(double width, double height) const
{
    for (const std::shared_ptr<ImageSize> &size : m_allSizes) {
        // The doubles are compared exactly and in the given orientation: asking for 4 by 6 does
        // not find a size of 6 by 4. Packages in the list take part too.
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
    // Ids depend on the project, so both maps are emptied first; otherwise ids made for an earlier
    // project would still find a size.
    m_sizesById.clear();
    m_sizesByZeroPrecisionName.clear();
    for (const std::shared_ptr<ImageSize> &size : m_allSizes)
        LabCatalogueReader::addToSizeMaps(*this, size, size->getID(project));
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
    // Both conditions must hold for the same service; a preselected service that is no paper type
    // is passed over.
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
    // Linking needs a complete id table, because a service may exclude one that comes later in the
    // list. That is why the links are made in a second loop, after every service has been built.
    DisplayableService::ById byId;
    for (const std::shared_ptr<const Service> &service : m_orderServices) {
        std::shared_ptr<DisplayableService> shown = service->getDisplayableService(display, order);
        shown->setupSizes(m_allSizes);
        // The map entry has to come before the move below, which leaves the local pointer null.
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
    // The record itself stays const here; the order is passed as the object to change.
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
    // "12--7--" splits into "12", "7" and an empty piece, and the empty last piece is dropped.
    // Only one is removed, and a lone empty piece stays, so an empty text that is not null gives
    // one empty id.
    QStringList ids = services.split(kServiceIdSeparator);
    if (ids.size() > 1 && ids.last().isEmpty())
        ids.removeLast();
    return ids;
}

QString OrvelLab::tokenizeServices(const QStringList &services)
{
    QString joined("");
    for (const QString &id : services) {
        // "12" and "7" become "12--7", with no separator at the end. An empty id in the middle
        // survives the way back ("12----7"), but one at the end does not: "12--" splits into "12"
        // alone.
        if (!joined.isEmpty())
            joined += kServiceIdSeparator;
        joined += id;
    }
    return joined;
}

// The preference getters are not const because the first access may read the file into this
// record.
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
    // Comparison is by character code, not by locale, so "Zeta" orders before "alpha".
    return mine.compare(theirs, Qt::CaseSensitive);
}

} // namespace orvella
