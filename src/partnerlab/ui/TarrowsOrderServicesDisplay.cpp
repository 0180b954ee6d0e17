/*
 * Builds the partner's finishing services dialog from the displayable services of one order.
 * Construction loads the services, creates the dialog and fills it with a service-by-size matrix
 * above a column of fixed options. Each half picks its own services from the shared list by id,
 * and keeps them in m_matrixServices or m_fixedServices. The toggles act on those same service
 * objects, so getSelectedServices later reads the choices from the two lists and not from the
 * widgets. The services must therefore be set before the display is built.
 */
#include "partnerlab/ui/TarrowsOrderServicesDisplay.h"

#include "framework/TableLayout.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "lab/Package.h"
#include "lab/Service.h"
#include "order/DisplayableService.h"
#include "order/DisplayableServiceSize.h"
#include "order/Order.h"
#include "order/ServiceToggleGroup.h"
#include "order/ui/ServiceToggleBinder.h"
#include "widgets/EmptyNote.h"
#include "widgets/VTextIcon.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace orvella {

namespace {

constexpr int kPartnerSizeColumnWidth = 27;
constexpr int kPartnerServiceRowHeight = 22;
const QColor kPartnerNotOnOrderBackground(0x90, 0x90, 0x90);

// A fixed option: its id, its row in the options grid and its group (none: on its own).
struct PartnerFixedOption
{
    // Compared with the ids of displayable services and used to look the option up in the lab's
    // catalogue.
    const char *id;
    // Even numbers only, since the odd rows of the options grid are the gaps.
    int row;
    std::optional<int> group;
};

// The values index the groups array in getServicesDisplay, so its entries must stay in this order:
// StudioLogo is 0, PaperFinish 1 and Archive 2.
enum PartnerOptionGroup { StudioLogo, PaperFinish, Archive };

// The order here is the order of fixedServiceIds() and of m_fixedServices, and so of the fixed
// options in the selection. A new entry also needs a row of its own in the height list of
// getServicesDisplay.
const PartnerFixedOption kPartnerFixedOptions[] = {
    {"Studiologo=0", 0, StudioLogo},
    {"Studiologo=1", 2, StudioLogo},
    {"Studiologo=2", 4, StudioLogo},
    {"Nocorrections=1", 6, std::nullopt},
    {"dieCutBillfolds=False", 8, std::nullopt},
    {"MetallicPaper=TRUE", 10, PaperFinish},
    {"TrueBlackAndWhite=TRUE", 12, PaperFinish},
    {"CDArchive=none", 14, Archive},
    {"CDArchive=All", 16, Archive},
    {"CDArchive=Retouched", 18, Archive},
};

// A size name drawn upwards, heading a matrix column.
class PartnerSizeHeading : public QWidget
{
public:
    PartnerSizeHeading(const QString &name, QWidget *parent)
        : QWidget(parent)
        , m_icon(this, name, VTextIcon::ROTATE_LEFT)
    {
        // A smaller face, so that the longer names fit the heading row.
        QFont smaller = font();
        smaller.setPointSizeF(smaller.pointSizeF() * 0.85);
        setFont(smaller);
        setToolTip(name);
    }
    // The rotated text's size; getMatrixDisplay reads the height to decide how tall the heading
    // row must be.
    QSize sizeHint() const override { return {m_icon.getIconWidth(), m_icon.getIconHeight()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Centred across the column, standing on the bottom of the heading row.
        m_icon.paintIcon(this,
                         &painter,
                         (width() - m_icon.getIconWidth()) / 2,
                         height() - m_icon.getIconHeight());
    }

private:
    VTextIcon m_icon;
};

// Keeps the fixed options out of the matrix. "metallicpaper=true" counts as fixed, but
// "studiologo=0" does not, because that id must match in its exact case. An option without a place
// in the options grid is still kept out of the matrix.
bool isFixedOptionId(const QString &id)
{
    for (const PartnerFixedOption &option : kPartnerFixedOptions) {
        const QString fixed = QString::fromLatin1(option.id);
        // The two paper finishes are known in any case.
        const bool anyCase = fixed == QLatin1String("MetallicPaper=TRUE")
                             || fixed == QLatin1String("TrueBlackAndWhite=TRUE");
        if (id.compare(fixed, anyCase ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

const QStringList &TarrowsOrderServicesDisplay::fixedServiceIds()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const QStringList ids = [] {
        QStringList all;
        for (const PartnerFixedOption &option : kPartnerFixedOptions)
            all << QString::fromLatin1(option.id);
        return all;
    }();
    return ids;
}

TarrowsOrderServicesDisplay::TarrowsOrderServicesDisplay(OrvelLab &lab, QWidget *owner, Order *order)
    : OrderServicesDisplay(lab, order)
{
    tarrowsInit(owner);
}

void TarrowsOrderServicesDisplay::tarrowsInit(QWidget *owner)
{
    // Comes first because both halves of the display read services(). The dialog follows, as
    // buildDisplay uses it as the parent of the widgets, and it is given its size and place once
    // it is filled.
    setServices(lab().getDisplayableOrderServices(this, order()));
    createDialog(owner, QStringLiteral("Tarrow's Finishing Services"));
    buildDisplay();
    placeDialog(WIDTH, HEIGHT);
}

void TarrowsOrderServicesDisplay::buildDisplay()
{
    QDialog *panel = dialog();
    // The two FILL columns share the spare width, which keeps the button in column 1 centred at
    // its preferred width. The scroll area spans all three columns and takes the spare height, so
    // the button stays in view while the content scrolls.
    auto *outer = new TableLayout({TableLayout::FILL, TableLayout::PREFERRED, TableLayout::FILL},
                                  {TableLayout::FILL, 10, TableLayout::PREFERRED, 10},
                                  panel);

    auto *inside = new QWidget;
    // Row 3 holds the matrix, row 5 the heading or note and row 7 the options; the others are
    // margins and gaps.
    auto *grid = new TableLayout({10, TableLayout::PREFERRED, 0, TableLayout::FILL, 10},
                                 {10, 0, 0, TableLayout::PREFERRED, 10, 30, 10, TableLayout::PREFERRED, 10},
                                 inside);
    grid->addWidget(getMatrixDisplay(inside), QStringLiteral("1,3,3,3,l,t"));
    // Must run before the test below, because this call fills m_fixedServices. The other way
    // round, the list would still be empty and the note would appear even when the lab offers
    // options.
    QWidget *options = getServicesDisplay(inside);
    // Without an option of the lab's below, the heading would send the photographer looking for none.
    grid->addWidget(m_fixedServices.empty()
                        ? static_cast<QWidget *>(EmptyNote::make(QStringLiteral("This lab offers no further options here."), inside))
                        : new QLabel(QStringLiteral("<html><font size=4><b>Scroll Down For More Options"), inside),
                    QStringLiteral("1,5,3,5"));
    grid->addWidget(options, QStringLiteral("1,7,3,7"));

    auto *scroll = new QScrollArea(panel);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Lets the content widen with the dialog; the scroll bars appear only when it needs more room
    // than the view has.
    scroll->setWidgetResizable(true);
    scroll->setWidget(inside);
    outer->addWidget(scroll, QStringLiteral("0,0,2,0"));

    // The doubled ampersand shows as a single one; a lone "&" would mark a keyboard shortcut
    // instead.
    auto *save = new QPushButton(QStringLiteral("Save && Close"), panel);
    save->setObjectName(QString::fromLatin1(SAVE_AND_CLOSE));
    QObject::connect(save, &QPushButton::clicked, panel, [this] {
        actionPerformed(QString::fromLatin1(SAVE_AND_CLOSE));
    });
    outer->addWidget(save, QStringLiteral("1,2"));
}

// Works in three steps: it picks the services that become rows, sorts the lab's sizes into columns
// while noting those not on order, then fills the cells. The row and column numbers follow the
// indexes of m_matrixServices and sizes, both offset by 3.
QWidget *TarrowsOrderServicesDisplay::getMatrixDisplay(QWidget *parent)
{
    m_matrixServices.clear();
    for (const std::shared_ptr<DisplayableService> &service : services()) {
        if (!service->isSeparator() && !isFixedOptionId(service->getID()))
            m_matrixServices.push_back(service);
    }

    std::vector<std::shared_ptr<ImageSize>> sizes;
    // Plain pointers are enough, as sizes keeps every one of these objects alive until the matrix
    // is built.
    QSet<const ImageSize *> notOnOrder;
    std::vector<std::shared_ptr<Package>> orderedPackages;
    // A package never gets a column. Ordered ones are put aside until the loop has seen every
    // size, since a package may come before the sizes it contains.
    for (const std::shared_ptr<ImageSize> &size : lab().getAvailableSizes()) {
        if (const auto package = std::dynamic_pointer_cast<Package>(size)) {
            if (order()->imageSizeHasOrders(*package))
                orderedPackages.push_back(package);
            continue;
        }
        sizes.push_back(size);
        if (!order()->imageSizeHasOrders(*size))
            notOnOrder.insert(size.get());
    }
    // A size ordered inside a package is on order, though no print of its own is.
    for (const std::shared_ptr<Package> &package : orderedPackages) {
        // If 8x10 has no orders of its own but an ordered package contains it, the first pass put
        // it in notOnOrder and this takes it out again, so its column gets working boxes. The id
        // is compared too, because the package may hold a different object for the same size.
        for (const auto &[content, count] : package->getContents()) {
            for (const std::shared_ptr<ImageSize> &size : sizes) {
                if (size.get() == content.get() || size->getID() == content->getID())
                    notOnOrder.remove(size.get());
            }
        }
    }

    auto *matrix = new QWidget(parent);
    auto *grid = new TableLayout({10, 160, 10, kPartnerSizeColumnWidth}, {10, 40, 10, kPartnerServiceRowHeight}, matrix);
    int headingHeight = 40;
    for (std::size_t index = 0; index < sizes.size(); ++index) {
        // Columns 0 to 2 are the margin, the service names and a gap, so the first size goes in
        // column 3.
        const int column = 3 + int(index);
        grid->insertColumn(column, kPartnerSizeColumnWidth);
        auto *heading = new PartnerSizeHeading(sizes[index]->getZeroPrecisionName(), matrix);
        headingHeight = std::max(headingHeight, heading->sizeHint().height());
        grid->addWidget(heading, QStringLiteral("%1,1").arg(column));
    }
    // The heading row grows to the longest size name, which it would otherwise cut at the top.
    grid->setRowSize(1, headingHeight);
    for (std::size_t index = 0; index < m_matrixServices.size(); ++index) {
        const std::shared_ptr<DisplayableService> &service = m_matrixServices[index];
        const int row = 3 + int(index);
        grid->insertRow(row, kPartnerServiceRowHeight);
        grid->addWidget(new QLabel(service->getDescription(), matrix), QStringLiteral("1,%1,l,c").arg(row));
        for (std::size_t column = 0; column < sizes.size(); ++column) {
            const ImageSize &size = *sizes[column];
            // Null when the service has no toggle for this size; the cell then stays empty, unlike
            // the grey disabled box of a size not on order.
            const std::shared_ptr<DisplayableServiceSize> sizeToggle = service->getDisplayableServiceSize(size);
            if (!sizeToggle)
                continue;
            QAbstractButton *box = nullptr;
            if (notOnOrder.contains(&size)) {
                // A plain box not bound to the size's toggle, so it cannot change the service's
                // state.
                box = new QCheckBox(matrix);
                box->setEnabled(false);
                box->setStyleSheet(QStringLiteral("QCheckBox { background-color: %1; }")
                                       .arg(kPartnerNotOnOrderBackground.name()));
            } else {
                box = binder()->toggleFor(sizeToggle, matrix);
                // The row label and column heading already name the box, and a text would not fit
                // the narrow column. The tool tip gives both names.
                box->setText(QString());
            }
            box->setToolTip(service->getDescription() + QStringLiteral(": ") + size.toString());
            // The second size of the first service, for example, goes to "4,3,c,c": column 3 + 1,
            // row 3 + 0, centred both ways.
            grid->addWidget(box, QStringLiteral("%1,%2,c,c").arg(3 + int(column)).arg(row));
        }
    }
    return matrix;
}

// Goes through the fixed table rather than the order's services, so the options appear in table
// order. An option is shown only if the lab's catalogue has it and the order's displayable
// services include it. Since the rows are fixed, a missing option leaves its row blank and the
// others do not move up.
QWidget *TarrowsOrderServicesDisplay::getServicesDisplay(QWidget *parent)
{
    auto *options = new QWidget(parent);
    // Rows 22 high, 5 apart inside a group and 15 between groups, then 5, 22 and 10.
    const QList<double> rows = {22, 5, 22, 5, 22, 15, 22, 15, 22, 15, 22, 5, 22, 15, 22, 5, 22, 5, 22, 5, 22, 10};
    auto *grid = new TableLayout({TableLayout::FILL}, rows, options);
    // Indexed by PartnerOptionGroup, so the paper finishes get the Unselectable group and the
    // other two get Radio groups.
    const std::shared_ptr<ServiceToggleGroup> groups[] = {
        std::make_shared<ServiceToggleGroup>(ServiceToggleGroup::Kind::Radio),
        std::make_shared<ServiceToggleGroup>(ServiceToggleGroup::Kind::Unselectable),
        std::make_shared<ServiceToggleGroup>(ServiceToggleGroup::Kind::Radio),
    };
    m_fixedServices.clear();
    for (const PartnerFixedOption &option : kPartnerFixedOptions) {
        // An option the lab's catalogue does not offer is left out.
        const std::shared_ptr<const Service> service = lab().getLabOrderService(QString::fromLatin1(option.id));
        if (!service)
            continue;
        // Compares the service objects themselves, not their ids, to find the displayable service
        // that wraps the catalogue's entry.
        const auto shown = std::find_if(services().begin(), services().end(), [&service](const auto &candidate) {
            return candidate->getService() == service;
        });
        if (shown == services().end())
            continue;
        const std::shared_ptr<DisplayableService> &fixed = *shown;
        m_fixedServices.push_back(fixed);
        // The group is joined before the initial selection is applied, so the option already
        // belongs to it when it becomes selected.
        if (option.group)
            fixed->joinGroup(groups[*option.group]);
        if (fixed->isInitiallySelected())
            fixed->setSelected(true);
        grid->addWidget(binder()->toggleFor(fixed, options), QStringLiteral("0,%1").arg(option.row));
    }
    return options;
}

std::vector<std::shared_ptr<DisplayableService>> TarrowsOrderServicesDisplay::getSelectedServices() const
{
    std::vector<std::shared_ptr<DisplayableService>> selected;
    for (const std::shared_ptr<DisplayableService> &service : m_matrixServices) {
        // One chosen size is enough to return the service, and it is returned once however many
        // sizes are chosen.
        if (service->hasAnySelectedSizes())
            selected.push_back(service);
    }
    for (const std::shared_ptr<DisplayableService> &service : m_fixedServices) {
        // If "CDArchive=none" starts selected and is left alone, nothing is returned for the
        // group; if "CDArchive=All" is picked instead, only that one is returned. Going back to
        // the initial choice therefore looks the same as never having changed it.
        if (service->isSelected() && !service->isInitiallySelected())
            selected.push_back(service);
    }
    return selected;
}

} // namespace orvella
