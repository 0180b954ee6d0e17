// Services texts of an order and the service blocks of the lab order document.
#include "order/Order.h"

#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "lab/Service.h"
#include "base/PlainText.h"
#include "base/XmlUtils.h"

#include <pugixml.hpp>

#include <QSet>

namespace orvella {

namespace {

// Turns service ids stored as one text, joined by "--", into lists of id and Service, and writes
// such lists as blocks of the lab order document. The parsers ask the lab for each id and gather
// the pairs through addOnce, where the first entry for an id stays and later ones are dropped. An
// id the lab cannot resolve stays with a null service: servicesToXml leaves it out, while
// removeNonMasterPaperTypes keeps it when it rewrites the stored print texts.
void addOnce(Order::ServiceList &list, const QString &id, std::shared_ptr<const Service> service)
{
    for (const auto &entry : list) {
        if (entry.first == id)
            return;
    }
    list.emplace_back(id, std::move(service));
}

} // namespace

// Null pointers are skipped, but a service whose id is null still adds an empty part: ids A, null
// and B give "A----B".
QString Order::tokenizeServicesString(const std::vector<std::shared_ptr<const Service>> &services)
{
    QStringList ids;
    for (const std::shared_ptr<const Service> &service : services) {
        if (service)
            ids.append(orEmpty(service->getID()));
    }
    return ids.join(QStringLiteral("--"));
}

// An image service wins over an order service of the same id, the reverse of
// parseLabOrderServices. Without a lab every id is still listed, each with a null service.
Order::ServiceList Order::parseLabImageServices(const QString &services, const OrvelLab *orderLab)
{
    ServiceList list;
    if (services.isNull())
        return list;
    for (const QString &id : OrvelLab::getCurrentServices(services)) {
        std::shared_ptr<const Service> service = orderLab ? orderLab->getLabImageService(id) : nullptr;
        if (!service && orderLab)
            service = orderLab->getLabOrderService(id);
        addOnce(list, id, std::move(service));
    }
    return list;
}

Order::ServiceList Order::parseLabOrderServices(const QString &services, const OrvelLab *orderLab)
{
    ServiceList list;
    if (services.isEmpty())
        return list;
    for (const QString &id : OrvelLab::getCurrentServices(services)) {
        std::shared_ptr<const Service> service = orderLab ? orderLab->getLabOrderService(id) : nullptr;
        if (!service && orderLab)
            service = orderLab->getLabImageService(id);
        addOnce(list, id, std::move(service));
    }
    return list;
}

// The block is appended before any service is looked at, so an empty list still gives the parent
// an empty element. Unresolved ids are skipped, since both child values come from the Service
// itself.
pugi::xml_node Order::servicesToXml(pugi::xml_node parent,
                                    const ServiceList &services,
                                    const QString &blockName,
                                    const QString &childName)
{
    pugi::xml_node block = parent.append_child(blockName.toUtf8().constData());
    for (const auto &[id, service] : services) {
        if (!service)
            continue;
        pugi::xml_node child = block.append_child(childName.toUtf8().constData());
        XmlUtils::createNode(child, QStringLiteral("id"), orEmpty(service->getID()));
        XmlUtils::createNode(child, QStringLiteral("description"), orEmpty(service->getDescription()));
    }
    return block;
}

pugi::xml_node
Order::imageServicesToXml(pugi::xml_node parent, const QString &services, const OrvelLab *orderLab)
{
    return servicesToXml(parent,
                         parseLabImageServices(services, orderLab),
                         QStringLiteral("lab-image-services"),
                         QStringLiteral("image-service"));
}

pugi::xml_node
Order::imageCropServicesToXml(pugi::xml_node parent, const QString &services, const OrvelLab *orderLab)
{
    return servicesToXml(parent,
                         parseLabOrderServices(services, orderLab),
                         QStringLiteral("lab-crop-services"),
                         QStringLiteral("crop-service"));
}

// True only when none of the four flags is set; a single one is enough for false.
bool Order::isServiceOrderLevelOnly(const Service &service)
{
    return !service.isOfferedOnSizeLevelOnly() && !service.isOfferedOnCropLevel()
           && !service.isOfferedOnPrintLevelOnly() && !service.isOfferedOnSizeLevel();
}

// The master paper type comes first, marked for the whole order and with every size the lab
// offers. With a master id set, selected paper types are skipped, so no second one stands beside
// it.
pugi::xml_node Order::orderServicesToXml(pugi::xml_node parent,
                                         const std::vector<OrderData::SelectedService> &selected,
                                         const OrvelLab *orderLab) const
{
    pugi::xml_node block = parent.append_child("lab-order-services");
    const bool hasMaster = !m_masterPaperTypeId.isEmpty();
    const std::size_t labSizeCount = orderLab ? orderLab->getAvailableSizes().size() : 0;
    auto appendService = [&block](const Service &service,
                                  bool orderLevelOnly,
                                  const std::vector<std::shared_ptr<ImageSize>> &sizes) {
        pugi::xml_node element = block.append_child("order-service");
        XmlUtils::createNode(element, QStringLiteral("id"), orEmpty(service.getID()));
        XmlUtils::createNode(element, QStringLiteral("description"), orEmpty(service.getDescription()));
        XmlUtils::createNode(element,
                             QStringLiteral("order-level-only"),
                             orderLevelOnly ? QStringLiteral("true") : QStringLiteral("false"));
        pugi::xml_node sizeList = element.append_child("order-service-sizes");
        // The lab's own id of the size: a size without one is named by the empty text, never by
        // the zero-precision name that getID falls back to.
        for (const std::shared_ptr<ImageSize> &size : sizes)
            XmlUtils::createNode(sizeList,
                                 QStringLiteral("order-service-size"),
                                 size ? orEmpty(size->getStoredID()) : QString(""));
    };
    if (hasMaster && orderLab) {
        if (const std::shared_ptr<const Service> master = orderLab->getLabOrderService(m_masterPaperTypeId))
            appendService(*master, true, orderLab->getAvailableSizes());
    }
    for (const OrderData::SelectedService &choice : selected) {
        if (!choice.service || (hasMaster && choice.service->isPaperType()))
            continue;
        // A paper type chosen for as many sizes as the lab offers counts as order level: with 12
        // lab sizes, 12 chosen give "true", while 11 leave the answer to isServiceOrderLevelOnly.
        // Only the counts are compared, not the sizes themselves.
        const bool everySize = choice.service->isPaperType() && choice.sizes.size() == labSizeCount;
        appendService(*choice.service, everySize || isServiceOrderLevelOnly(*choice.service), choice.sizes);
    }
    return block;
}

// Rewrites each stored print text without the paper types other than the master and without the
// services the master excludes. With master P1, which excludes S1, and another paper type P2,
// "P1--P2--S1--S2" becomes "P1--S2".
void Order::removeNonMasterPaperTypes()
{
    if (m_masterPaperTypeId.isEmpty())
        return;
    const std::shared_ptr<OrvelLab> orderLab = labOfOrder(*this);
    QSet<QString> exclusive;
    if (const std::shared_ptr<const Service> master
        = orderLab ? orderLab->getLabOrderService(m_masterPaperTypeId) : nullptr) {
        for (const QString &id : master->getExclusiveIdList()) {
            const std::shared_ptr<const Service> service = orderLab->getLabOrderService(id);
            // Paper types stay out of this set because the loop below drops them by type; a master
            // paper type that lists its own id is thus not removed.
            if (service && !service->isPaperType())
                exclusive.insert(id);
        }
    }
    for (auto image = m_printServices.begin(); image != m_printServices.end(); ++image) {
        for (auto entry = image->begin(); entry != image->end(); ++entry) {
            QStringList kept;
            for (const auto &[id, service] : parseLabOrderServices(entry.value(), orderLab.get())) {
                // An id without a service is not known to be a paper type and stays. Parsing has
                // already dropped repeated ids, so a text can get shorter even when nothing is
                // excluded.
                const bool otherPaperType = service && service->isPaperType() && id != m_masterPaperTypeId;
                if (!otherPaperType && !exclusive.contains(id))
                    kept.append(id);
            }
            entry.value() = kept.join(QStringLiteral("--"));
        }
    }
}

} // namespace orvella
