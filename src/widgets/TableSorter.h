#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class QHeaderView;
class QPainter;

namespace orvella {

// A table model over another one that shows its rows in the order the user picks by clicking the
// header: a plain click makes the column the only key and steps it through ascending, descending and
// unsorted (Shift steps backwards), a Control-click adds, changes or removes that one key and keeps
// the others. The first key is primary, later ones break its ties; rows equal on every key keep their
// model order. The wrapped model's data is never moved: callers translate a view row with modelIndex.
//
// A column's declared value class is the QMetaType id the wrapped model answers for
// headerData(column, Qt::Horizontal, ColumnClassRole); a column that answers none has no natural
// order and sorts by the values' text.
//
// Threads: GUI thread only. The wrapped model and the header are not owned.
class TableSorter : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int DESCENDING = -1;
    static constexpr int NOT_SORTED = 0;
    static constexpr int ASCENDING = 1;

    static constexpr int ColumnClassRole = Qt::UserRole + 0x5150;

    // Negative, zero or positive as the first value sorts before, with or after the second.
    using Comparator = std::function<int(const QVariant &, const QVariant &)>;

    struct Directive
    {
        int column = -1;
        int direction = NOT_SORTED;

        bool operator==(const Directive &) const = default;
    };

    // The sort-order marker of one key: its size tells the key's rank among the keys.
    class Arrow
    {
    public:
        Arrow(bool descending, int size, int priority);

        bool isDescending() const { return m_descending; }
        int getPriority() const { return m_priority; }
        int getIconWidth() const { return m_size; }
        int getIconHeight() const { return m_size; }
        // Half the arrow's width: shrinks by a fifth for every rank below the primary key.
        int halfSize() const;
        // Draws with its top left corner at (x, y); an invalid background draws in grey.
        void paintIcon(QPainter &painter, const QColor &background, int x, int y) const;

    private:
        bool m_descending;
        int m_size;
        int m_priority;
    };

    static const Directive EMPTY_DIRECTIVE;
    static const Comparator COMPARABLE_COMAPRATOR;
    static const Comparator LEXICAL_COMPARATOR;

    explicit TableSorter(QObject *parent = nullptr);
    explicit TableSorter(QAbstractItemModel *model, QObject *parent = nullptr);
    TableSorter(QAbstractItemModel *model, QHeaderView *header, QObject *parent = nullptr);
    ~TableSorter() override;

    QAbstractItemModel *getTableModel() const;
    // Keeps the sort keys; the mapping is rebuilt and the views see a new structure.
    void setTableModel(QAbstractItemModel *model);

    QHeaderView *getTableHeader() const;
    // Takes the header's clicks and shows the arrows in it; the previous header gets its own
    // behaviour back. Null detaches.
    void setTableHeader(QHeaderView *header);

    bool isSorting() const;
    int getSortingStatus(int column) const;
    void setSortingStatus(int column, int status);
    void cancelSorting();
    // Used for columns that declare exactly that QMetaType id; an empty comparator removes it. Takes
    // effect when the order is next rebuilt.
    void setColumnComparator(int metaTypeId, Comparator comparator);
    Comparator getComparator(int column) const;
    std::optional<Arrow> getHeaderRendererIcon(int column, int size) const;
    // The sort keys in their order, the primary key first.
    std::vector<Directive> sortingColumns() const { return m_sortingColumns; }

    int modelIndex(int viewRow) const;
    // The view row that shows the model row, -1 when there is none.
    int viewIndex(int modelRow) const;

    // Reacts to a click on the header at that x position with these keys held.
    void headerClicked(int x, Qt::KeyboardModifiers modifiers);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Row
    {
        int modelIndex;
    };

    int compareRows(int modelRow1, int modelRow2) const;
    const std::vector<Row> &getViewToModel() const;
    const std::vector<int> &getModelToView() const;
    void clearSortingState();
    void sortingStatusChanged();
    void fireTableDataChanged();
    Directive getDirective(int column) const;
    QModelIndex sourceIndex(int viewRow, int column) const;

    void
    sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
    void sourceRowsAboutToChange();
    void sourceRowsChanged();
    void sourceColumnsAboutToChange();
    void sourceColumnsChanged();

    QPointer<QAbstractItemModel> m_tableModel;
    QPointer<QHeaderView> m_tableHeader;
    QList<QMetaObject::Connection> m_modelConnections;
    std::vector<Directive> m_sortingColumns;
    QHash<int, Comparator> m_columnComparators;
    mutable std::optional<std::vector<Row>> m_viewToModel;
    mutable std::optional<std::vector<int>> m_modelToView;
    // Set between a row change's announcement and its end when it is forwarded as it is.
    bool m_forwardingRows = false;
};

} // namespace orvella
