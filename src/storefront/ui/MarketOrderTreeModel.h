#pragma once

#include <QAbstractItemModel>

#include <memory>

namespace orvella {

class MarketOrder;
class MarketOrderList;

// The item-model view of a MarketOrderList for the order manager's tree: its events at the top,
// each with its orders. The list's root is the invisible root. Keeps the list it shows alive.
// GUI thread.
class MarketOrderTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 40;

    explicit MarketOrderTreeModel(std::shared_ptr<MarketOrderList> list, QObject *parent = nullptr);
    ~MarketOrderTreeModel() override;

    const std::shared_ptr<MarketOrderList> &list() const { return m_list; }
    // The order of an order row; null for an event row.
    std::shared_ptr<MarketOrder> orderAt(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    std::shared_ptr<MarketOrderList> m_list;
};

} // namespace orvella
