#pragma once

#include "framework/WindowForm.h"

#include <QHash>
#include <QIcon>

#include <array>
#include <memory>

class QCheckBox;
class QPushButton;
class QTreeView;

class QModelIndex;

namespace orvella {

class MarketOrder;
class MarketOrderTreeModel;
class OrderManagePane;
class OrderManageTool;

// The order tree of the order manager window: an event row (its name, or its home) above a row per
// order with its check box, status icon, name, date, total due and details button, and the status
// message under an order that is not Pass. The rows are live widgets over the tool's current list;
// their commands reach handleActionEvent through the pane. GUI thread.
class OrderManageContentForm : public WindowForm
{
    Q_OBJECT

public:
    static constexpr int kIndent = 10;
    static constexpr char kMarkCommand[] = "mark-market-order";
    static constexpr char kViewCommand[] = "view-market-order";

    OrderManageContentForm(OrderManageTool &tool, OrderManagePane &pane, WindowViewListener *listener);
    ~OrderManageContentForm() override;

    bool loadWindowView() override;
    bool showWindowView() override;
    // Shows the tool's current list, rebuilding the rows when it is another list.
    void updateWindowView();
    void handleActionEvent(const WindowEvent &event) override;

    QTreeView *tree() const { return m_tree; }
    // The row widgets of an order of the shown list; null when it has none.
    QCheckBox *checkBoxOf(const MarketOrder &order) const;
    QPushButton *detailsButtonOf(const MarketOrder &order) const;
    QWidget *rowOf(const MarketOrder &order) const;

private:
    // The row's labels take the selection's text colour while it is the current row.
    void markRowSelected(const QModelIndex &index, bool selected);
    QWidget *eventRow(int eventIndex);
    QWidget *orderRow(const std::shared_ptr<MarketOrder> &order);
    void buildRows();
    std::shared_ptr<MarketOrder> orderOfSource(const QWidget *source) const;

    OrderManageTool &m_tool;
    OrderManagePane &m_pane;
    QTreeView *m_tree = nullptr;
    std::unique_ptr<MarketOrderTreeModel> m_model;
    std::array<QIcon, 5> m_statusIcons;
    QIcon m_detailsIcon;
    QHash<const MarketOrder *, QWidget *> m_rows;
    std::shared_ptr<MarketOrder> m_current;
};

} // namespace orvella
