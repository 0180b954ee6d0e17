/*
 * Builds a modal dialog in which a lab's order services are toggled for the whole order or for one
 * ordered print size. init loads the services, works out the ordered sizes, then builds the toggle
 * panels, the list that switches them and the button. Header texts, stacked panels and list rows
 * share one index, with the entire order at 0. A toggle that excludes print-level services is
 * recorded in m_overrides when its warning is shown; the order keeps those services until close,
 * which applies the records still switched on, hides the dialog and calls the listeners.
 */
#include "orderentry/OrderServicesDisplay.h"

#include "base/AppState.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "framework/TableLayout.h"
#include "framework/WidgetUtils.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "lab/Package.h"
#include "lab/Service.h"
#include "order/DisplayableService.h"
#include "order/DisplayableServiceSize.h"
#include "order/Order.h"
#include "order/ui/ServiceToggleBinder.h"
#include "orderentry/ServicesGrid.h"
#include "project/ImageProject.h"

#include <QAbstractButton>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>

#include <algorithm>
#include <utility>

namespace orvella {

namespace {

// Joins the service ids of one print into a single text, so A and B become "A--B".
// removePrintServices writes this form and reads it back through OrvelLab::getCurrentServices, so
// the two must agree.
const QString kOrderServicesJoin = QStringLiteral("--");

} // namespace

OrderServicesDisplay::OrderServicesDisplay(OrvelLab &lab, QWidget *owner, Order *order)
    : m_lab(lab)
    , m_order(order)
{
    Q_ASSERT(UiUtils::isGuiThread());
    Q_ASSERT(m_order);
    init(owner);
}

// The dialog is also a child of its owner, so it may already be gone; the QPointer then gives null
// and the delete does nothing. Members are destroyed only after this body, which is why the dialog
// has to be deleted here by hand.
OrderServicesDisplay::~OrderServicesDisplay()
{
    // The toggles go before the grids and services they show.
    delete m_dialog.data();
}

OrderServicesDisplay::OrderServicesDisplay(OrvelLab &lab, Order *order)
    : m_lab(lab)
    , m_order(order)
{
    Q_ASSERT(UiUtils::isGuiThread());
    Q_ASSERT(m_order);
}

// Each step feeds the next. The panels need the ordered sizes, the dialog as parent and the binder
// made with it. buildDisplay reads the first header and places m_panels, so it follows
// setupSizePanels.
void OrderServicesDisplay::init(QWidget *owner)
{
    m_services = m_lab.getDisplayableOrderServices(this, m_order);
    setupOrderedSizes();
    createDialog(owner, QStringLiteral("Finishing Services"));
    setupSizePanels();
    buildDisplay();
    placeDialog(WIDTH, HEIGHT);
}

void OrderServicesDisplay::createDialog(QWidget *owner, const QString &title)
{
    m_dialog = new QDialog(owner ? owner : AppState::getDialogParent());
    m_dialog->setWindowTitle(title);
    m_dialog->setModal(true);
    m_binder = new ServiceToggleBinder(m_dialog);
    // The close box and Escape reject the dialog; both close it as the button does.
    QObject::connect(m_dialog, &QDialog::rejected, m_dialog, [this] { close(); });
}

void OrderServicesDisplay::placeDialog(int width, int height)
{
    m_dialog->resize(width, height);
    if (QWidget *parent = m_dialog->parentWidget())
        m_dialog->move(WidgetUtils::getLocationRelativeTo(m_dialog, parent));
}

// Collects the sizes with orders, replacing a package by the sizes it contains, each id once. With
// a lab list of P, S1, S2 where P holds S2 and S1, and orders for P and S1, the collection runs
// S2, S1, and the sort turns it into S1, S2.
void OrderServicesDisplay::setupOrderedSizes()
{
    const std::vector<std::shared_ptr<ImageSize>> &labSizes = m_lab.getAvailableSizes();
    std::vector<std::shared_ptr<ImageSize>> taken;
    auto take = [&taken](const std::shared_ptr<ImageSize> &size) {
        const QString id = size->getID();
        const bool known
            = std::any_of(taken.begin(), taken.end(), [&id](const std::shared_ptr<ImageSize> &other) {
                  return other->getID() == id;
              });
        if (!known)
            taken.push_back(size);
    };
    for (const std::shared_ptr<ImageSize> &size : labSizes) {
        if (!m_order->imageSizeHasOrders(*size))
            continue;
        if (const auto package = std::dynamic_pointer_cast<Package>(size)) {
            for (const auto &[content, count] : package->getContents())
                take(content);
        } else {
            take(size);
        }
    }
    // Sizes have no order of their own: they follow the lab's list, and a package's contents
    // stand where the lab lists them.
    auto rank = [&labSizes](const std::shared_ptr<ImageSize> &size) {
        // Compares pointers, not ids. A package's size that is not itself in the lab's list gets
        // the rank labSizes.size() and goes to the end, where the stable sort keeps the collected
        // order.
        const auto found = std::find(labSizes.begin(), labSizes.end(), size);
        return found - labSizes.begin();
    };
    std::stable_sort(
        taken.begin(), taken.end(), [&rank](const auto &a, const auto &b) { return rank(a) < rank(b); });
    m_orderedSizes = std::move(taken);
    for (const std::shared_ptr<ImageSize> &size : m_orderedSizes)
        m_orderedSizeNames << size->getZeroPrecisionName();
}

// Header and panel are added in step, so index i above 0 stands for m_orderedSizes[i - 1];
// buildDisplay fills the list in the same order and showSize relies on it. The entire-order panel
// comes first, since buildSizePanel reads the texts it stores in m_entireOrderTexts.
void OrderServicesDisplay::setupSizePanels()
{
    m_headers << QStringLiteral("<html><b>Services for the Entire Order");
    m_panels = new QStackedWidget(m_dialog);
    m_panels->addWidget(buildEntireOrderPanel());
    for (const std::shared_ptr<ImageSize> &size : m_orderedSizes) {
        // The header is rich text, so the size's name is escaped; a "<" or "&" in it would
        // otherwise be read as markup.
        m_headers << QStringLiteral("<html><b>Services for: ") + size->toString().toHtmlEscaped() + QStringLiteral(" prints");
        m_panels->addWidget(buildSizePanel(size));
    }
}

QWidget *OrderServicesDisplay::buildEntireOrderPanel()
{
    auto grid = std::make_unique<ServicesGrid>();
    const ServicesGrid::Groups groups = ServicesGrid::groupServices(m_services);
    for (const QString &group : groups.order) {
        grid->beginGroup(group);
        for (const std::shared_ptr<DisplayableService> &service : groups.services.value(group)) {
            const Service &record = *service->getService();
            if (record.isOfferedOnPrintLevelOnly() || record.isOfferedOnSizeLevelOnly())
                continue;
            QAbstractButton *toggle = m_binder->toggleFor(service, grid->panel());
            toggle->setText(toggle->text()
                            + ServicesGrid::getExcludeSizesString(*service, m_orderedSizeNames));
            m_entireOrderTexts.insert(service.get(), toggle->text());
            grid->addToggle(toggle, service);
            if (service->isInitiallySelected()) {
                service->setSelected(true);
                // With more than one paper type initially selected, the last one in panel order
                // stays as the master.
                if (record.isPaperType())
                    m_orderMasterPaperType = service.get();
            }
        }
        grid->endGroup();
    }
    QWidget *pane = grid->scrollPane();
    m_grids.push_back(std::move(grid));
    return pane;
}

QWidget *OrderServicesDisplay::buildSizePanel(const std::shared_ptr<ImageSize> &size)
{
    auto grid = std::make_unique<ServicesGrid>();
    const ServicesGrid::Groups groups = ServicesGrid::groupServices(m_services);
    for (const QString &group : groups.order) {
        grid->beginGroup(group);
        for (const std::shared_ptr<DisplayableService> &service : groups.services.value(group)) {
            if (service->getService()->isOfferedOnPrintLevelOnly())
                continue;
            const std::shared_ptr<DisplayableServiceSize> sizeToggle
                = service->getDisplayableServiceSize(*size);
            if (!sizeToggle)
                continue;
            // A metallic paper is offered for each size even where the catalogue keeps the service
            // to the order level.
            const QString text = m_entireOrderTexts.value(service.get(), service->getLabel());
            if (!service->isOfferedOnSizeLevel() && !text.endsWith(QLatin1String("Metallic")))
                continue;
            grid->addSizeToggle(m_binder->toggleFor(sizeToggle, grid->panel()), sizeToggle);
            if (service->isInitiallySelected())
                sizeToggle->setSelected(true);
        }
        grid->endGroup();
    }
    QWidget *pane = grid->scrollPane();
    m_grids.push_back(std::move(grid));
    return pane;
}

void OrderServicesDisplay::buildDisplay()
{
    // Positions are column,row counted from 0 with the margins included, so "1,4" is the 150-pixel
    // column in the filling row, and "3,4,3,5" stretches from row 4 to row 5 in the filling
    // column.
    auto *grid = new TableLayout({10, 150, 10, TableLayout::FILL, 10},
                                 {10, 22, 5, 0, TableLayout::FILL, 0, 10, TableLayout::PREFERRED, 10},
                                 m_dialog);
    grid->addWidget(new QLabel(QStringLiteral("<html><b>Select a print size"), m_dialog),
                    QStringLiteral("1,1,c,b"));

    m_sizeList = new QListWidget(m_dialog);
    m_sizeList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sizeList->addItem(QString::fromLatin1(ENTIRE_ORDER));
    for (const std::shared_ptr<ImageSize> &size : m_orderedSizes)
        m_sizeList->addItem(size->toString());
    // Row 0 is selected before the signal is connected; showSize would otherwise run while
    // m_headerLabel is still null. The stacked panels start at index 0 as well, and the label
    // below takes the first header, so all three agree.
    m_sizeList->setCurrentRow(0);
    QObject::connect(
        m_sizeList, &QListWidget::currentRowChanged, m_dialog, [this](int row) { showSize(row); });
    grid->addWidget(m_sizeList, QStringLiteral("1,4"));

    m_headerLabel = new QLabel(m_headers.first(), m_dialog);
    grid->addWidget(m_headerLabel, QStringLiteral("3,1,c,b"));
    grid->addWidget(m_panels, QStringLiteral("3,4,3,5"));

    auto *buttonRow = new QWidget(m_dialog);
    auto *buttons = new QHBoxLayout(buttonRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    auto *save = new QPushButton(QStringLiteral("Save && Close"), buttonRow);
    save->setObjectName(QString::fromLatin1(SAVE_AND_CLOSE));
    QObject::connect(save, &QPushButton::clicked, m_dialog, [this] {
        actionPerformed(QString::fromLatin1(SAVE_AND_CLOSE));
    });
    buttons->addWidget(save);
    buttons->addStretch();
    grid->addWidget(buttonRow, QStringLiteral("1,7,3,7"));
}

// QListWidget reports row -1 when no row is current; the range check covers that and leaves the
// panel and header as they were.
void OrderServicesDisplay::showSize(int entry)
{
    if (entry < 0 || entry >= m_panels->count())
        return;
    m_panels->setCurrentIndex(entry);
    m_headerLabel->setText(m_headers.at(entry));
}

void OrderServicesDisplay::actionPerformed(const QString &command)
{
    if (command == QLatin1String(SAVE_AND_CLOSE))
        close();
}

void OrderServicesDisplay::addServicesSelectedListener(OrderServicesSelected *listener)
{
    if (listener)
        m_listeners.push_back(listener);
}

void OrderServicesDisplay::removeServicesSelectedListener(OrderServicesSelected *listener)
{
    std::erase(m_listeners, listener);
}

// Reached from the button and from the dialog's rejected signal. The prints are updated first, so
// listeners find the order already without the overridden services. Hiding the dialog ends the
// exec() in setVisible and does not emit rejected, so this does not run a second time.
void OrderServicesDisplay::close()
{
    overridePrintLevelServices();
    if (m_dialog)
        m_dialog->hide();
    notifyListeners();
}

void OrderServicesDisplay::notifyListeners()
{
    // Copied: a listener may remove itself.
    const std::vector<OrderServicesSelected *> listeners = m_listeners;
    // A listener removed by an earlier one during this loop is still called from the copy, so it
    // must not be destroyed at that point.
    for (OrderServicesSelected *listener : listeners)
        listener->setOrderServices(m_services);
}

void OrderServicesDisplay::setVisible(bool visible)
{
    if (!m_dialog)
        return;
    // exec() blocks until the dialog is hidden. The false branch only hides it: no overrides are
    // applied and no listener is told, unlike close.
    if (visible)
        m_dialog->exec();
    else
        m_dialog->hide();
}

std::shared_ptr<OrderOverlays> OrderServicesDisplay::getOrderProduct(DisplayableService &service,
                                                                     const QString &productKind)
{
    Q_UNUSED(service);
    Q_UNUSED(productKind);
    return nullptr;
}

void OrderServicesDisplay::updateDisplayableServiceSizes(const ImageSize &size)
{
    for (const std::shared_ptr<DisplayableService> &service : m_services)
        service->updateSize(size);
}

void OrderServicesDisplay::updateDisplayableServices()
{
    for (const std::shared_ptr<DisplayableService> &service : m_services)
        service->updateService();
}

std::vector<std::shared_ptr<DisplayableService>> OrderServicesDisplay::getSelectedServices() const
{
    return ServicesGrid::getSelectedServices(m_services);
}

void OrderServicesDisplay::checkExclusiveOrderedPrintLevelServicesWarning(const QStringList &exclusiveIds,
                                                                          const QString &sizeName,
                                                                          Selectable &source)
{
    showExclusiveOrderedPrintLevelServicesWarning(exclusiveIds, sizeName, source);
}

// Crosses every image key that has print-level services with the image's crop sets and the lab's
// sizes, and keeps a print only if its current services include one of exclusiveIds. With A and C
// excluded, a print holding A and B is returned with A alone.
std::vector<OrderServicesDisplay::OverriddenPrint>
OrderServicesDisplay::getExclusiveOrderedPrintLevelServices(const QStringList &exclusiveIds,
                                                            const QString &sizeName) const
{
    std::vector<OverriddenPrint> prints;
    const ImageProject *project = m_order->getProject();
    if (!project || exclusiveIds.isEmpty())
        return prints;
    const QMap<QString, QMap<QString, QString>> &table = m_order->getPrintLevelServicesMap();
    for (auto entry = table.cbegin(); entry != table.cend(); ++entry) {
        const std::shared_ptr<ImageData> image = project->getImageData(entry.key());
        if (!image)
            continue;
        for (const std::shared_ptr<CropSet> &crop : image->getCropSets()) {
            const QString cropIdText = QString::number(crop->getId());
            for (const std::shared_ptr<ImageSize> &size : m_lab.getAvailableSizes()) {
                if (!sizeName.isNull() && size->getZeroPrecisionName() != sizeName)
                    continue;
                const QString sizeId = size->getID();
                QStringList overridden;
                for (const QString &id : OrvelLab::getCurrentServices(
                         m_order->getPrintLevelServices(entry.key(), cropIdText, sizeId))) {
                    if (exclusiveIds.contains(id) && !overridden.contains(id))
                        overridden << id;
                }
                if (!overridden.isEmpty())
                    prints.push_back({entry.key(), image->getName(), cropIdText, sizeId, overridden});
            }
        }
    }
    return prints;
}

// Records which prints the source overrides, then warns. The warning's answer is not used: the
// user decides by leaving the toggle on or off, which overridePrintLevelServices reads at closing.
void OrderServicesDisplay::showExclusiveOrderedPrintLevelServicesWarning(const QStringList &exclusiveIds,
                                                                         const QString &sizeName,
                                                                         Selectable &source)
{
    std::vector<OverriddenPrint> prints = getExclusiveOrderedPrintLevelServices(exclusiveIds, sizeName);
    // Dropped before the early return, so a source has at most one record and a stale one goes
    // even when no print is affected now.
    std::erase_if(m_overrides, [&source](const Override &held) { return held.source == &source; });
    if (prints.empty())
        return;

    // One entry per image, each overridden service of it once.
    QStringList imageKeys;
    // Keyed by image, because one image can appear in prints once per crop and size. A print with
    // A and another of the same image with A and B give one numbered entry listing A and B.
    QHash<QString, QStringList> descriptions;
    QHash<QString, QString> names;
    for (const OverriddenPrint &print : prints) {
        if (!imageKeys.contains(print.imageKey))
            imageKeys << print.imageKey;
        names.insert(print.imageKey, print.imageName);
        QStringList &listed = descriptions[print.imageKey];
        for (const QString &id : print.serviceIds) {
            // An id the lab does not know is left out of the text but stays in the print's record,
            // so closing still removes it.
            const std::shared_ptr<const Service> service = m_lab.getLabOrderService(id);
            if (service && !listed.contains(service->getDescription()))
                listed << service->getDescription();
        }
    }
    QStringList lines;
    for (qsizetype index = 0; index < imageKeys.size(); ++index) {
        QString line = QString::number(index + 1) + QStringLiteral(") ") + names.value(imageKeys.at(index));
        for (const QString &description : descriptions.value(imageKeys.at(index)))
            line += QStringLiteral("\n   -") + description;
        lines << line;
    }
    m_overrides.push_back({&source, std::move(prints)});

    Question(m_dialog,
             QStringLiteral("Override Print Level Services?"),
             QStringLiteral("<html>WARNING: The service you just selected is exclusive to other <p>services "
                            "you ordered on the print level. The services for the <p>following list of "
                            "images will be overridden if you leave this <p>this check box selected.<p><p>If "
                            "you would like to undo your selection simply unselect the <p>checkbox. To "
                            "continue to override the print level services <p>keep the checkbox selected."))
        .kind(UserDialogs::WARNING_MESSAGE)
        .buttons({QStringLiteral("OK")})
        .list(lines.join(QStringLiteral("\n\n")))
        .ask();
}

// m_overrides is emptied as the records are taken, so each is dealt with at one closing only; a
// source switched off since the warning is dropped with its prints untouched. The order's
// listeners are told once after the loop, not once per print.
void OrderServicesDisplay::overridePrintLevelServices()
{
    const std::vector<Override> overrides = std::exchange(m_overrides, {});
    bool changed = false;
    for (const Override &held : overrides) {
        if (!held.source->isSelected())
            continue;
        for (const OverriddenPrint &print : held.prints)
            removePrintServices(print);
        changed = true;
    }
    if (changed)
        m_order->notifyListeners();
}

// Reads the print's services afresh instead of using the state at warning time, so overrides add
// up: from A--B--C, one record removing A leaves B--C, and a second removing B leaves C. When
// nothing is left the entry is removed, not stored as an empty text.
void OrderServicesDisplay::removePrintServices(const OverriddenPrint &print)
{
    QStringList remaining = OrvelLab::getCurrentServices(
        m_order->getPrintLevelServices(print.imageKey, print.cropIdText, print.sizeId));
    for (const QString &id : print.serviceIds)
        remaining.removeAll(id);
    if (remaining.isEmpty())
        m_order->removePrintLevelServices(print.imageKey, print.cropIdText, print.sizeId, false);
    else
        m_order->addPrintLevelServices(
            print.imageKey, print.cropIdText, print.sizeId, remaining.join(kOrderServicesJoin), false);
}

} // namespace orvella
