/*
 * Offers services for the ordered prints of one image and crop mask and writes the choices back to
 * the order. Construction does everything up to the display: it fetches the lab's services,
 * collects the ordered sizes and builds either a grid of toggles or an explaining message. The
 * grid pass also records which sizes each service fits, and saveSelectedServices() works from that
 * record and the services' own selected state, not from the toggles. Overlay products are held
 * aside by getOrderProduct() until saving enters or removes them.
 */
#include "orderentry/FinishingServicesPanel.h"

#include "base/PlainText.h"
#include "base/UiUtils.h"
#include "framework/TableLayout.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "lab/Package.h"
#include "lab/Service.h"
#include "order/DisplayableService.h"
#include "order/ImageOrderProducts.h"
#include "order/Order.h"
#include "order/OrderOverlays.h"
#include "order/ui/ServiceToggleBinder.h"
#include "orderentry/ServicesGrid.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>

namespace orvella {

namespace {

// Stands between service ids in a print's stored text. Reading and saving both use it, so the two
// must stay in step.
const QString kFinishingServicesJoin = QStringLiteral("--");

} // namespace

// The image, the crop mask and the order are used during construction, so none of them may be
// null. The lab and the order are not owned and have to outlive the panel.
FinishingServicesPanel::FinishingServicesPanel(OrvelLab &lab,
                                               std::shared_ptr<ImageData> imageData,
                                               std::shared_ptr<CropSet> cropSet,
                                               Order *order,
                                               bool inProjectionSales)
    : m_lab(lab)
    , m_imageData(std::move(imageData))
    , m_cropSet(std::move(cropSet))
    , m_order(order)
    , m_inProjectionSales(inProjectionSales)
    , m_binder(new ServiceToggleBinder(this))
{
    init();
}

FinishingServicesPanel::~FinishingServicesPanel() = default;

void FinishingServicesPanel::init()
{
    // The set-up makes toggles, so it stays on the GUI thread rather than on a worker it waits for.
    Q_ASSERT(UiUtils::isGuiThread());
    m_services = m_lab.getDisplayableOrderServices(this, m_order);
    // Has to run before the condition below, which reads the sizes and the package flag it fills
    // in.
    setupOrderedSizes();
    if (!m_orderedSizes.empty() && m_cropSet->getParent() != CropSet::PARENT_COMPOSITE && !m_inProjectionSales
        && !m_hasPackagePrints)
        buildDisplay();
    else
        showPleaseOrderSomething();
    updateDisplayableServices();
}

// Fills m_orderedSizes and m_orderedSizeNames in parallel; productSizes() depends on equal
// indexes. A package print is not listed but sets a flag, and one such print is enough to replace
// the grid with the message, even beside ordinary sizes.
void FinishingServicesPanel::setupOrderedSizes()
{
    const QString imageKey = m_imageData->getID();
    const QString cropId = QString::number(m_cropSet->getId());
    QStringList stored;
    for (const auto &[size, quantity] : m_order->getCropsOrders(*m_imageData, *m_cropSet)) {
        if (std::dynamic_pointer_cast<Package>(size)) {
            m_hasPackagePrints = true;
            continue;
        }
        m_orderedSizes.push_back(size);
        m_orderedSizeNames << size->getZeroPrecisionName();
        const QString services = m_order->getPrintLevelServices(imageKey, cropId, size->getID());
        if (!services.isEmpty())
            stored << services;
    }
    // The texts of all sizes are merged into one list. If one size stores a--b and another b, the
    // merged text is a--b--b, so a service starts out selected as soon as a single size has it.
    m_currentServices = OrvelLab::getCurrentServices(stored.join(kFinishingServicesJoin));
}

// More than a test: a service that fits at least one ordered size is recorded with those sizes,
// and saving walks that record. A service that fits none is neither recorded nor shown.
bool FinishingServicesPanel::checkService(const std::shared_ptr<DisplayableService> &service)
{
    std::vector<std::shared_ptr<ImageSize>> sizes;
    for (const std::shared_ptr<ImageSize> &size : m_orderedSizes) {
        if (service->getDisplayableServiceSize(*size))
            sizes.push_back(size);
    }
    if (sizes.empty())
        return false;
    m_sizeServices.emplace_back(service, std::move(sizes));
    return true;
}

void FinishingServicesPanel::buildDisplay()
{
    auto *grid = new TableLayout({10, TableLayout::FILL, 10},
                                 {10, TableLayout::PREFERRED, 10, TableLayout::FILL, 10},
                                 this);
    auto *note = new QLabel(QStringLiteral("<html>PLEASE NOTE: All the services you select below will be applied "
                                           "to the specific print selected unless otherwise specified."),
                            this);
    note->setWordWrap(true);
    grid->addWidget(note, QStringLiteral("1,1"));
    grid->addWidget(getServicesDisplay(), QStringLiteral("1,3"));
}

QWidget *FinishingServicesPanel::getServicesDisplay()
{
    m_grid = std::make_unique<ServicesGrid>();
    const ServicesGrid::Groups groups = ServicesGrid::groupServices(m_services);
    const QString &masterId = m_order->getMasterPaperTypeID();
    for (const QString &group : groups.order) {
        m_grid->beginGroup(group);
        for (const std::shared_ptr<DisplayableService> &service : groups.services.value(group)) {
            // checkService() has to be asked first. A service not offered on the size level gets
            // no toggle, but its sizes are recorded all the same, so it is saved if it is
            // selected.
            if (!checkService(service) || !service->isOfferedOnSizeLevel())
                continue;
            QAbstractButton *toggle = m_binder->toggleFor(service, m_grid->panel());
            toggle->setText(toggle->text()
                            + escapeMnemonics(ServicesGrid::getExcludeSizesString(*service, m_orderedSizeNames)));
            m_grid->addToggle(toggle, service);
            // Keyed by the plain pointer, which stays valid because m_services holds the service.
            m_toggles.emplace(service.get(), toggle);
            const QString &id = service->getID();
            // Three reasons preselect a service: its own default, an id stored for one of the
            // prints, or being the order's master paper type. The empty check keeps an order
            // without a master from matching anything.
            if (service->isInitiallySelected() || m_currentServices.contains(id)
                || (!masterId.isEmpty() && id == masterId)) {
                service->setSelected(true);
                // If several paper types are preselected, the last one in display order is
                // remembered.
                if (service->getService()->isPaperType())
                    m_orderMasterPaperType = service.get();
            }
        }
        m_grid->endGroup();
    }
    return m_grid->scrollPane();
}

// The order of the cases decides the text when several apply: a composite part with package prints
// gets the package text. The last case is reached only when no size is ordered, as init() rules
// out everything else.
void FinishingServicesPanel::showPleaseOrderSomething()
{
    QString text;
    if (m_inProjectionSales)
        text = QStringLiteral("<html>Print services are currently not available within the <p>Projection Sales tool.");
    else if (m_hasPackagePrints)
        text = QStringLiteral(
            "<html>Services are currently not available for packages on the print level. <p><p>You can add "
            "services to these prints in your package when you are ready to submit your order by:<ol><li>On "
            "Step 2 of 2 of the Create Lab Order process, press the Add Order Services button.</li><li>From "
            "here you can apply services to either the whole order, or specific print sizes by selecting the "
            "size on the left.</li></ol>In the future you will be able to order services on the print level "
            "for packages.");
    else if (m_cropSet->getParent() == CropSet::PARENT_COMPOSITE)
        text = QStringLiteral(
            "<html>PLEASE NOTE: You cannot order print services for an image as PART of a composite image.");
    else
        text = QStringLiteral(
            "<html>PLEASE NOTE: You have not yet ordered any prints for this Crop Mask. You must have an order "
            "for this Crop Mask before you can select finishing services for it. <p><p>Please close this screen "
            "and place an order for this Crop Mask.");
    auto *grid = new TableLayout({10, TableLayout::FILL, 10}, {10, TableLayout::PREFERRED, TableLayout::FILL}, this);
    m_message = new QLabel(text, this);
    m_message->setWordWrap(true);
    grid->addWidget(m_message, QStringLiteral("1,1"));
}

// Null for a service without a toggle: one that fits no ordered size, one not offered on the size
// level, or any service while the message is shown.
QAbstractButton *FinishingServicesPanel::toggleOf(const DisplayableService &service) const
{
    const auto found = m_toggles.find(&service);
    return found == m_toggles.end() ? nullptr : found->second;
}

void FinishingServicesPanel::updateDisplayableServiceSizes(const ImageSize &size)
{
    for (const std::shared_ptr<DisplayableService> &service : m_services)
        service->updateSize(size);
}

void FinishingServicesPanel::updateDisplayableServices()
{
    for (const std::shared_ptr<DisplayableService> &service : m_services)
        service->updateService();
}

// Goes by the service's list of excluded size names, unlike checkService(), which asks for a
// matching service size. With A, B and C ordered and B excluded, A and C come back.
std::vector<std::shared_ptr<ImageSize>> FinishingServicesPanel::productSizes(const DisplayableService &service) const
{
    std::vector<std::shared_ptr<ImageSize>> sizes;
    const QStringList &excludes = service.getService()->getExcludeSizesList();
    for (std::size_t index = 0; index < m_orderedSizes.size(); ++index) {
        if (!excludes.contains(m_orderedSizeNames.at(qsizetype(index))))
            sizes.push_back(m_orderedSizes[index]);
    }
    return sizes;
}

// One product per service stands for all its sizes. The first call looks for an existing one under
// the first size only and makes a new one if there is none of this type; later calls return the
// held product whatever kind they name. Null means that every ordered size is excluded.
std::shared_ptr<OrderOverlays> FinishingServicesPanel::getOrderProduct(DisplayableService &service,
                                                                      const QString &productKind)
{
    if (const auto held = m_products.find(&service); held != m_products.end())
        return held->second;
    const std::vector<std::shared_ptr<ImageSize>> sizes = productSizes(service);
    if (sizes.empty())
        return nullptr;
    std::shared_ptr<OrderOverlays> product = std::dynamic_pointer_cast<OrderOverlays>(
        m_order->getProducts().getProduct(*m_imageData, *m_cropSet, *sizes.front(), productKind));
    if (!product)
        product = std::make_shared<OrderOverlays>(OrderOverlays::isDetailedLab(m_lab.getLabID()));
    m_products.emplace(&service, product);
    return product;
}

// Only adds ids to the lists, so a deselected service drops out only because the caller has
// rewritten the stored lists beforehand.
void FinishingServicesPanel::saveSelectedServices()
{
    const bool toneHere = !m_lab.getBwAndSepOnCropLevel();
    // If the lab does not keep tones on the crop level, both flags start cleared here and the loop
    // below sets them again from the selected services.
    if (toneHere) {
        m_cropSet->setIsBlackAndWhite(false);
        m_cropSet->setIsSepia(false);
    }
    const QString imageKey = m_imageData->getID();
    const QString cropId = QString::number(m_cropSet->getId());
    // Each print's list starts from what the dialog stored for it just before: its crop-level services.
    std::vector<std::pair<std::shared_ptr<ImageSize>, QStringList>> lists;
    // Returns a reference into the vector, which a later call may invalidate by adding a size; use
    // it before asking for the next one. Comparing pointers is enough, as the sizes all come from
    // m_orderedSizes.
    auto listOf = [&](const std::shared_ptr<ImageSize> &size) -> QStringList & {
        for (auto &[listed, ids] : lists) {
            if (listed == size)
                return ids;
        }
        lists.emplace_back(size,
                           OrvelLab::getCurrentServices(m_order->getPrintLevelServices(imageKey, cropId, size->getID())));
        return lists.back().second;
    };
    for (const auto &[service, sizes] : m_sizeServices) {
        const Service &record = *service->getService();
        if (!service->isSelected() || service->isInitiallySelected() || record.isMasterPaperType())
            continue;
        const QString &id = service->getID();
        for (const std::shared_ptr<ImageSize> &size : sizes) {
            QStringList &ids = listOf(size);
            if (!ids.contains(id))
                ids << id;
        }
        // A tone kept for the prints keeps the mask's look too, also where the dialog cleared it
        // for the tones of its own list.
        if (id == m_lab.getBlackAndWhiteID())
            m_cropSet->setIsBlackAndWhite(true);
        if (id == m_lab.getSepiaID())
            m_cropSet->setIsSepia(true);
    }
    // Only sizes that gained a list are written. If A stores x and B stores z, selecting y for
    // both gives x--y and z--y; a size no selected service fits keeps its text.
    for (const auto &[size, ids] : lists)
        m_order->addPrintLevelServices(imageKey, cropId, size->getID(), ids.join(kFinishingServicesJoin));
    // Follows the writing of the lists, so that paper types just added are covered too.
    if (!m_order->getMasterPaperTypeID().isEmpty())
        m_order->removeNonMasterPaperTypes();

    // Service changes alone end here; saveOrderManually() is reached only if getOrderProduct() has
    // handed out a product.
    if (m_products.empty())
        return;
    ImageOrderProducts &products = m_order->getProducts();
    for (const auto &[service, product] : m_products) {
        for (const std::shared_ptr<ImageSize> &size : productSizes(*service)) {
            // All sizes of a service share the same product object. A product requested for a
            // service that is now deselected is taken out of the order by its type.
            if (service->isSelected())
                products.addProduct(*m_imageData, *m_cropSet, *size, product);
            else
                products.removeProduct(*m_imageData, *m_cropSet, *size, product->getProductType());
        }
    }
    m_order->saveOrderManually();
}

} // namespace orvella
