/*
 * Builds a scrolling table of toggles row by row and keeps radio services exclusive. A caller
 * brackets each group with beginGroup and endGroup; the toggle calls in between append rows and
 * raise m_groupToggles, from which endGroup tells whether the title stays. Toggles of services
 * with a non-zero button-group number are also tied together, whole services through a shared
 * ServiceToggleGroup and sizes through change listeners that the destructor takes off again. The
 * static helpers sort and filter service lists and need no grid.
 */
#include "orderentry/ServicesGrid.h"

#include "framework/TableLayout.h"
#include "lab/Service.h"
#include "order/DisplayableService.h"
#include "order/DisplayableServiceSize.h"
#include "order/ServiceToggleGroup.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace orvella {

namespace {

constexpr double kServicesGridRowHeight = 22;

} // namespace

ServicesGrid::Groups ServicesGrid::groupServices(const std::vector<std::shared_ptr<DisplayableService>> &services,
                                                 const std::function<bool(const DisplayableService &)> &accept)
{
    Groups groups;
    for (const std::shared_ptr<DisplayableService> &service : services) {
        const QString &group = service->getService()->getGroup();
        // Only a null group leaves a service out; an empty but non-null name would form a group of
        // its own. Without an accept function every service with a group passes.
        if (group.isNull() || (accept && !accept(*service)))
            continue;
        // The name has to be recorded before operator[] below creates the entry, or contains would
        // already be true and the group would be missing from order.
        if (!groups.services.contains(group))
            groups.order << group;
        groups.services[group].push_back(service);
    }
    return groups;
}

std::vector<std::shared_ptr<DisplayableService>>
ServicesGrid::getSelectedServices(const std::vector<std::shared_ptr<DisplayableService>> &services)
{
    std::vector<std::shared_ptr<DisplayableService>> selected;
    for (const std::shared_ptr<DisplayableService> &service : services) {
        if (service->hasAnySelectedSizes())
            selected.push_back(service);
    }
    return selected;
}

QString ServicesGrid::getExcludeSizesString(const DisplayableService &service, const QStringList &sizeNames)
{
    QStringList excluded;
    const QStringList &excludes = service.getService()->getExcludeSizesList();
    for (const QString &name : sizeNames) {
        if (excludes.contains(name))
            excluded << name;
    }
    return excluded.isEmpty() ? QString() : QStringLiteral("  (Excludes: ") + excluded.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// m_grid is built on m_panel, so the class must go on declaring m_panel first. The table starts
// with two rows, of 0 and 10 pixels, which puts the first group's title on row 2.
ServicesGrid::ServicesGrid()
    : m_scroll(new QScrollArea)
    , m_panel(new QWidget)
    , m_grid(new TableLayout({10, 15, TableLayout::PREFERRED, TableLayout::FILL, 15}, {0, 10}, m_panel))
{
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_panel);
    m_scroll->verticalScrollBar()->setSingleStep(20);
}

ServicesGrid::~ServicesGrid()
{
    // The listeners hold references into m_sizeButtonGroups, so they must go before the members
    // are destroyed. A size that has already gone fails to lock and is passed over.
    for (const auto &[weak, id] : m_sizeListeners) {
        if (const std::shared_ptr<DisplayableServiceSize> size = weak.lock())
            size->removeChangeListener(id);
    }
}

int ServicesGrid::addRow(double height)
{
    const int row = m_grid->rowCount();
    m_grid->insertRow(row, height);
    return row;
}

void ServicesGrid::beginGroup(const QString &name)
{
    m_groupTitleRow = addRow(kServicesGridRowHeight);
    m_groupTitle = new QLabel(QStringLiteral("<html><font size=4><b>") + name.toHtmlEscaped(), m_panel);
    // Both %1 take the same row, so on row 2 the cell reads "1,2,2,2": columns 1 to 2 of that row.
    // The title thus begins left of the toggles, which sit in column 2.
    m_grid->addWidget(m_groupTitle, QStringLiteral("1,%1,2,%1").arg(m_groupTitleRow));
    addRow(5);
    m_groupToggles = 0;
}

void ServicesGrid::addToggleRow(QAbstractButton *toggle)
{
    const int row = addRow(kServicesGridRowHeight);
    m_grid->addWidget(toggle, QStringLiteral("2,%1").arg(row));
    ++m_groupToggles;
}

void ServicesGrid::addToggle(QAbstractButton *toggle, const std::shared_ptr<DisplayableService> &service)
{
    addToggleRow(toggle);
    // Number 0 means that the service is no radio service and can be switched independently of the
    // others.
    if (service->getService()->getButtonGroup() != 0)
        addToButtonGroup(service);
}

void ServicesGrid::addSizeToggle(QAbstractButton *toggle, const std::shared_ptr<DisplayableServiceSize> &size)
{
    addToggleRow(toggle);
    if (size->getDisplayableService().getService()->getButtonGroup() != 0)
        addToButtonGroup(size);
}

void ServicesGrid::endGroup()
{
    if (m_groupToggles > 0) {
        addRow(10);
    } else if (m_groupTitle) {
        // An empty group's title and gap are the last two rows. The gap is deleted first: with the
        // title on row 7 and the gap on row 8, deleting row 7 first would move the gap up to 7 and
        // leave 8 pointing past it.
        delete m_groupTitle;
        m_grid->deleteRow(m_groupTitleRow + 1);
        m_grid->deleteRow(m_groupTitleRow);
    }
    m_groupTitle = nullptr;
    m_groupTitleRow = -1;
}

void ServicesGrid::addToButtonGroup(const std::shared_ptr<DisplayableService> &service)
{
    // A reference into the map, so the group made for a number's first service is stored there and
    // found by the later ones.
    std::shared_ptr<ServiceToggleGroup> &group = m_buttonGroups[service->getService()->getButtonGroup()];
    if (!group)
        group = std::make_shared<ServiceToggleGroup>(ServiceToggleGroup::Kind::Radio);
    service->joinGroup(group);
}

void ServicesGrid::addToButtonGroup(const std::shared_ptr<DisplayableServiceSize> &size)
{
    std::vector<std::weak_ptr<DisplayableServiceSize>> &group
        = m_sizeButtonGroups[size->getDisplayableService().getService()->getButtonGroup()];
    group.push_back(size);
    // The listener holds the size weakly; a shared pointer would let the size keep itself alive
    // through its own listener. Capturing group by reference works because a std::map does not
    // move its elements when other numbers are added.
    const std::weak_ptr<DisplayableServiceSize> weak = size;
    // The group lives in the map as long as the grid, which removes the listener when it goes.
    const int id = size->addChangeListener([weak, &group] {
        const std::shared_ptr<DisplayableServiceSize> turnedOn = weak.lock();
        // Switching a size off changes no other, so a group may end with none on. It also ends the
        // chain when the setSelected(false) below notifies the other sizes' listeners.
        if (!turnedOn || !turnedOn->isSelected())
            return;
        for (const std::weak_ptr<DisplayableServiceSize> &member : group) {
            const std::shared_ptr<DisplayableServiceSize> other = member.lock();
            if (other && other != turnedOn)
                other->setSelected(false);
        }
    });
    m_sizeListeners.emplace_back(weak, id);
}

} // namespace orvella
