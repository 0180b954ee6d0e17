#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAbstractButton;
class QScrollArea;
class QWidget;

namespace orvella {

class DisplayableService;
class DisplayableServiceSize;
class ServiceToggleGroup;
class TableLayout;

// The grid on which the order-service displays list their toggles by catalogue group: columns of
// 10 and 15 pixels, the toggles' preferred width, the rest and 15 pixels; a bold title row and a
// 5-pixel gap opening each group, one 22-pixel row per toggle, a 10-pixel gap closing it, and a
// group without a toggle losing its title again. Radio services join one model group per
// button-group number; the size toggles of radio services, one group of sizes per number, of
// which at most one is on. GUI thread only.
class ServicesGrid
{
public:
    // Services per catalogue group, the groups in order of first appearance.
    struct Groups
    {
        QStringList order;
        QHash<QString, std::vector<std::shared_ptr<DisplayableService>>> services;
    };

    // Every accepted service that has a group; services without one are left out.
    static Groups groupServices(const std::vector<std::shared_ptr<DisplayableService>> &services,
                                const std::function<bool(const DisplayableService &)> &accept = {});
    // The services chosen for the entire order or for any size (hasAnySelectedSizes), in their order.
    static std::vector<std::shared_ptr<DisplayableService>>
    getSelectedServices(const std::vector<std::shared_ptr<DisplayableService>> &services);
    // "  (Excludes: 8x10, 5x7)" naming the given sizes that the service excludes, in their order;
    // empty when it excludes none of them.
    static QString getExcludeSizesString(const DisplayableService &service, const QStringList &sizeNames);

    // The grid on a new scrollable panel (its unit increment 20 pixels).
    ServicesGrid();
    ~ServicesGrid();
    ServicesGrid(const ServicesGrid &) = delete;
    ServicesGrid &operator=(const ServicesGrid &) = delete;

    // The scroll area holding the panel; the caller places it and owns it from then on.
    QScrollArea *scrollPane() const { return m_scroll; }
    QWidget *panel() const { return m_panel; }

    void beginGroup(const QString &name);
    // The toggle in the group's next row; a radio service joins its number's group.
    void addToggle(QAbstractButton *toggle, const std::shared_ptr<DisplayableService> &service);
    // The size toggle in the group's next row; the size of a radio service joins its number's
    // group of sizes.
    void addSizeToggle(QAbstractButton *toggle, const std::shared_ptr<DisplayableServiceSize> &size);
    void endGroup();

private:
    void addToButtonGroup(const std::shared_ptr<DisplayableService> &service);
    void addToButtonGroup(const std::shared_ptr<DisplayableServiceSize> &size);
    void addToggleRow(QAbstractButton *toggle);
    int addRow(double height);

    QScrollArea *m_scroll;          // handed to the caller
    QWidget *m_panel;               // owned by the scroll area
    TableLayout *m_grid;            // owned by the panel
    QWidget *m_groupTitle = nullptr; // owned by the panel
    int m_groupTitleRow = -1;
    int m_groupToggles = 0;
    std::map<int, std::shared_ptr<ServiceToggleGroup>> m_buttonGroups;
    // Not owned: each size belongs to its service. The listener ids end with the grid.
    std::map<int, std::vector<std::weak_ptr<DisplayableServiceSize>>> m_sizeButtonGroups;
    std::vector<std::pair<std::weak_ptr<DisplayableServiceSize>, int>> m_sizeListeners;
};

} // namespace orvella
