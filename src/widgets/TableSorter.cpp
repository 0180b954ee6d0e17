/*
 * Puts a sortable row order in front of another item model without moving that model's rows. From
 * the list of sort keys, getViewToModel builds the row order and its reverse on demand, and both
 * stay cached until clearSortingState drops them. Cell reads, edits and flags pass through
 * sourceIndex, which translates the view row; columns keep their numbers. Changes in the source
 * model drop or reuse the cache and are passed on as precise signals where the order allows it,
 * otherwise as a model reset. Clicks on the attached header change the keys, and headerData draws
 * an arrow for each sorted column.
 */
#include "widgets/TableSorter.h"

#include "framework/GuiThreadCheck.h"

#include <QHeaderView>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace orvella {

namespace {

// Unordered results, such as a comparison with NaN, count as a tie, so the next sort key decides.
int orderingToInt(QPartialOrdering ordering)
{
    if (ordering == QPartialOrdering::Less)
        return -1;
    if (ordering == QPartialOrdering::Greater)
        return 1;
    return 0;
}

// Tells for which declared types the values are compared as themselves. Every other type,
// UnknownType included, is compared as text, so numbers in a column without a declared type sort
// 10 before 9.
bool hasNaturalOrder(int metaTypeId)
{
    switch (metaTypeId) {
    case QMetaType::QString:
    case QMetaType::QChar:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        return true;
    default:
        return false;
    }
}

} // namespace

// Stands for a column without a key, so getSortingStatus needs no special case.
const TableSorter::Directive TableSorter::EMPTY_DIRECTIVE{-1, TableSorter::NOT_SORTED};

const TableSorter::Comparator TableSorter::COMPARABLE_COMAPRATOR = [](const QVariant &a, const QVariant &b) {
    return orderingToInt(QVariant::compare(a, b));
};

// Compares UTF-16 code units, so upper case sorts before lower case and a prefix before its extensions.
const TableSorter::Comparator TableSorter::LEXICAL_COMPARATOR = [](const QVariant &a, const QVariant &b) {
    const int result = QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
};

TableSorter::Arrow::Arrow(bool descending, int size, int priority)
    : m_descending(descending)
    , m_size(size)
    , m_priority(priority)
{}

// Shrinks the arrow with its key's rank. For size 12 the ranks 0, 1 and 2 give 6, 4 and 3, as 6,
// 4.8 and 3.84 are cut to whole pixels.
int TableSorter::Arrow::halfSize() const
{
    return static_cast<int>((m_size / 2) * std::pow(0.8, m_priority));
}

// Draws a triangle from its two slanted sides, each doubled by a line one pixel further out, and
// its flat side. The dark left and light right edges make it look raised.
void TableSorter::Arrow::paintIcon(QPainter &painter, const QColor &background, int x, int y) const
{
    const QColor base = background.isValid() ? background : QColor(Qt::gray);
    const int d = halfSize();
    const int dy = m_descending ? d : -d;
    const int e = m_descending ? 1 : -1;
    // Keeps both directions in the same band. For size 12 and rank 0, the up arrow has its flat
    // side at y + 10 and its tip at y + 4; the down arrow has them the other way round.
    const int shiftY = y + (5 * m_size) / 6 + (m_descending ? -d : 0);

    painter.save();
    painter.translate(x, shiftY);
    painter.setPen(base.darker(140));
    painter.drawLine(d / 2, dy, 0, 0);
    painter.drawLine(d / 2, dy + e, 0, e);
    painter.setPen(base.lighter(140));
    painter.drawLine(d / 2, dy, d, 0);
    painter.drawLine(d / 2, dy + e, d, e);
    painter.setPen(m_descending ? base.darker(196) : base.lighter(196));
    painter.drawLine(d, 0, 0, 0);
    painter.restore();
}

TableSorter::TableSorter(QObject *parent)
    : QAbstractTableModel(parent)
{}

TableSorter::TableSorter(QAbstractItemModel *model, QObject *parent)
    : TableSorter(parent)
{
    setTableModel(model);
}

TableSorter::TableSorter(QAbstractItemModel *model, QHeaderView *header, QObject *parent)
    : TableSorter(parent)
{
    setTableHeader(header);
    setTableModel(model);
}

TableSorter::~TableSorter()
{
    if (m_tableHeader)
        m_tableHeader->viewport()->removeEventFilter(this);
}

QAbstractItemModel *TableSorter::getTableModel() const
{
    return m_tableModel;
}

void TableSorter::setTableModel(QAbstractItemModel *model)
{
    GuiThreadCheck::assertGuiThread("TableSorter::setTableModel");
    // The whole switch lies inside one reset, so attached views drop their old indexes before the
    // row and column counts change. The sort keys are kept and apply to the new model by column
    // number.
    beginResetModel();
    for (const QMetaObject::Connection &connection : std::as_const(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
    m_tableModel = model;
    if (model) {
        m_modelConnections = {
            connect(model, &QAbstractItemModel::dataChanged, this, &TableSorter::sourceDataChanged),
            connect(model,
                    &QAbstractItemModel::rowsAboutToBeInserted,
                    this,
                    [this](const QModelIndex &parent, int first, int last) {
                        // Only top-level rows are shown. The handlers before and after a change
                        // must skip the same parents, or a begin call would lack its end call.
                        if (parent.isValid())
                            return;
                        // Without sorting, view rows equal model rows and the range can be passed
                        // on as it is. With sorting, new rows may land anywhere, so a reset is
                        // used. The choice is stored because the handler that runs afterwards must
                        // call the matching end function.
                        m_forwardingRows = !isSorting();
                        if (m_forwardingRows)
                            beginInsertRows(QModelIndex(), first, last);
                        else
                            beginResetModel();
                    }),
            connect(model,
                    &QAbstractItemModel::rowsInserted,
                    this,
                    [this](const QModelIndex &parent) {
                        if (parent.isValid())
                            return;
                        // Must come before the end call: views read the model again on that signal
                        // and would otherwise meet an order with the old row count.
                        clearSortingState();
                        if (m_forwardingRows)
                            endInsertRows();
                        else
                            endResetModel();
                    }),
            connect(model,
                    &QAbstractItemModel::rowsAboutToBeRemoved,
                    this,
                    [this](const QModelIndex &parent, int first, int last) {
                        if (parent.isValid())
                            return;
                        // Chosen and stored as for insertion; a block of adjacent model rows may
                        // be scattered across a sorted view.
                        m_forwardingRows = !isSorting();
                        if (m_forwardingRows)
                            beginRemoveRows(QModelIndex(), first, last);
                        else
                            beginResetModel();
                    }),
            connect(model,
                    &QAbstractItemModel::rowsRemoved,
                    this,
                    [this](const QModelIndex &parent) {
                        if (parent.isValid())
                            return;
                        clearSortingState();
                        if (m_forwardingRows)
                            endRemoveRows();
                        else
                            endResetModel();
                    }),
            connect(
                model, &QAbstractItemModel::rowsAboutToBeMoved, this, &TableSorter::sourceRowsAboutToChange),
            connect(model, &QAbstractItemModel::rowsMoved, this, &TableSorter::sourceRowsChanged),
            connect(model,
                    &QAbstractItemModel::layoutAboutToBeChanged,
                    this,
                    &TableSorter::sourceRowsAboutToChange),
            connect(model, &QAbstractItemModel::layoutChanged, this, &TableSorter::sourceRowsChanged),
            connect(
                model, &QAbstractItemModel::modelAboutToBeReset, this, &TableSorter::sourceRowsAboutToChange),
            connect(model, &QAbstractItemModel::modelReset, this, &TableSorter::sourceRowsChanged),
            connect(model,
                    &QAbstractItemModel::columnsAboutToBeInserted,
                    this,
                    &TableSorter::sourceColumnsAboutToChange),
            connect(model, &QAbstractItemModel::columnsInserted, this, &TableSorter::sourceColumnsChanged),
            connect(model,
                    &QAbstractItemModel::columnsAboutToBeRemoved,
                    this,
                    &TableSorter::sourceColumnsAboutToChange),
            connect(model, &QAbstractItemModel::columnsRemoved, this, &TableSorter::sourceColumnsChanged),
            connect(model,
                    &QAbstractItemModel::columnsAboutToBeMoved,
                    this,
                    &TableSorter::sourceColumnsAboutToChange),
            connect(model, &QAbstractItemModel::columnsMoved, this, &TableSorter::sourceColumnsChanged),
            connect(model,
                    &QAbstractItemModel::headerDataChanged,
                    this,
                    [this](Qt::Orientation orientation, int first, int last) {
                        Q_EMIT headerDataChanged(orientation, first, last);
                    }),
        };
    }
    // Comes before endResetModel, since views start reading the new model through the row order as
    // soon as that is called.
    clearSortingState();
    endResetModel();
}

QHeaderView *TableSorter::getTableHeader() const
{
    return m_tableHeader;
}

// Moves the click handling and the sort arrows to another header. The old header is repainted, and
// null just detaches it.
void TableSorter::setTableHeader(QHeaderView *header)
{
    GuiThreadCheck::assertGuiThread("TableSorter::setTableHeader");
    if (m_tableHeader) {
        m_tableHeader->viewport()->removeEventFilter(this);
        m_tableHeader->viewport()->update();
    }
    m_tableHeader = header;
    // Mouse events of a header reach its viewport, not the header itself, so the filter has to sit
    // there.
    if (header)
        header->viewport()->installEventFilter(this);
    // The limit of 0 keeps the last section from falling below the first when there are no
    // columns.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
}

bool TableSorter::isSorting() const
{
    return !m_sortingColumns.empty();
}

TableSorter::Directive TableSorter::getDirective(int column) const
{
    for (const Directive &directive : m_sortingColumns) {
        if (directive.column == column)
            return directive;
    }
    return EMPTY_DIRECTIVE;
}

int TableSorter::getSortingStatus(int column) const
{
    return getDirective(column).direction;
}

// Replaces the column's key and puts it at the end of the list, where it ranks lowest. With keys
// on columns 0 and 2, a new status for column 0 leaves the order 2, 0. NOT_SORTED just removes the
// key.
void TableSorter::setSortingStatus(int column, int status)
{
    GuiThreadCheck::assertGuiThread("TableSorter::setSortingStatus");
    std::erase_if(m_sortingColumns,
                  [column](const Directive &directive) { return directive.column == column; });
    if (status != NOT_SORTED)
        m_sortingColumns.push_back(Directive{column, status});
    sortingStatusChanged();
}

void TableSorter::cancelSorting()
{
    GuiThreadCheck::assertGuiThread("TableSorter::cancelSorting");
    m_sortingColumns.clear();
    sortingStatusChanged();
}

// Nothing is sorted here: the old order is dropped, and the next read builds the new one from the
// current keys.
void TableSorter::sortingStatusChanged()
{
    fireTableDataChanged();
    if (m_tableHeader) {
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
        m_tableHeader->viewport()->update();
    }
}

// Announces a reset rather than a data change because any row may have moved; views give up their
// selection and current cell with it.
void TableSorter::fireTableDataChanged()
{
    beginResetModel();
    clearSortingState();
    endResetModel();
}

// Both maps are dropped together, which getModelToView relies on. Call it between the begin and
// end signals of a structural change.
void TableSorter::clearSortingState()
{
    m_viewToModel.reset();
    m_modelToView.reset();
}

// Registers a comparator for every column declaring this type, ahead of the built-in choice. An
// empty comparator brings the built-in choice back.
void TableSorter::setColumnComparator(int metaTypeId, Comparator comparator)
{
    if (comparator)
        m_columnComparators.insert(metaTypeId, std::move(comparator));
    else
        m_columnComparators.remove(metaTypeId);
}

// Looks for a registered comparator first, then uses the type's own order, then text. The type
// comes from the source model's header under ColumnClassRole; a column that declares none is
// looked up as UnknownType.
TableSorter::Comparator TableSorter::getComparator(int column) const
{
    const QVariant declared
        = m_tableModel ? m_tableModel->headerData(column, Qt::Horizontal, ColumnClassRole) : QVariant();
    const int metaTypeId = declared.isValid() ? declared.toInt() : QMetaType::UnknownType;
    const auto found = m_columnComparators.constFind(metaTypeId);
    if (found != m_columnComparators.constEnd())
        return found.value();
    return hasNaturalOrder(metaTypeId) ? COMPARABLE_COMAPRATOR : LEXICAL_COMPARATOR;
}

// The key's place in the list becomes the arrow's priority, so the main key has the largest arrow.
// Columns without a key give no arrow.
std::optional<TableSorter::Arrow> TableSorter::getHeaderRendererIcon(int column, int size) const
{
    for (std::size_t i = 0; i < m_sortingColumns.size(); ++i) {
        if (m_sortingColumns[i].column == column)
            return Arrow(m_sortingColumns[i].direction == DESCENDING, size, static_cast<int>(i));
    }
    return std::nullopt;
}

// Goes through the keys in order until one tells the rows apart; 0 means they tie on all of them.
int TableSorter::compareRows(int modelRow1, int modelRow2) const
{
    for (const Directive &directive : m_sortingColumns) {
        const QVariant first = m_tableModel->index(modelRow1, directive.column).data();
        const QVariant second = m_tableModel->index(modelRow2, directive.column).data();
        int comparison = 0;
        // A missing value sorts before any present one and never reaches a comparator. The sign is
        // turned below for descending keys, so missing values then come last.
        if (!first.isValid() && !second.isValid())
            comparison = 0;
        else if (!first.isValid())
            comparison = -1;
        else if (!second.isValid())
            comparison = 1;
        else
            comparison = getComparator(directive.column)(first, second);
        if (comparison != 0)
            return directive.direction == DESCENDING ? -comparison : comparison;
    }
    return 0;
}

// Builds the order on first use after a change. Model values 30, 10, 20 sorted ascending give the
// view order 1, 2, 0 and the reverse map 2, 0, 1. Without keys both maps are the identity.
const std::vector<TableSorter::Row> &TableSorter::getViewToModel() const
{
    if (!m_viewToModel) {
        const int count = m_tableModel ? m_tableModel->rowCount() : 0;
        std::vector<Row> rows;
        rows.reserve(count);
        for (int i = 0; i < count; ++i)
            rows.push_back(Row{i});
        if (isSorting()) {
            // The stable sort keeps rows that tie on all keys in model order, whether the keys
            // ascend or descend.
            std::stable_sort(rows.begin(), rows.end(), [this](const Row &a, const Row &b) {
                return compareRows(a.modelIndex, b.modelIndex) < 0;
            });
        }
        // The reverse map is built with the order, so that a one-cell edit outside the keys can be
        // repainted in place from the first edit on.
        std::vector<int> modelToView(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            modelToView[rows[i].modelIndex] = static_cast<int>(i);
        m_viewToModel = std::move(rows);
        m_modelToView = std::move(modelToView);
    }
    return *m_viewToModel;
}

const std::vector<int> &TableSorter::getModelToView() const
{
    // Called for its effect: it fills both maps, so the dereference below has a value.
    getViewToModel();
    return *m_modelToView;
}

// The row must exist in the view; at() throws for any other. sourceIndex checks the range before
// it calls this.
int TableSorter::modelIndex(int viewRow) const
{
    return getViewToModel().at(viewRow).modelIndex;
}

// Gives -1 for a row the source model doesn't have.
int TableSorter::viewIndex(int modelRow) const
{
    const std::vector<int> &modelToView = getModelToView();
    if (modelRow < 0 || modelRow >= static_cast<int>(modelToView.size()))
        return -1;
    return modelToView[modelRow];
}

// The one way from a view cell to its source cell. A missing model or a row out of range gives an
// invalid index, which data answers with an empty QVariant, setData with false and flags with no
// flags.
QModelIndex TableSorter::sourceIndex(int viewRow, int column) const
{
    if (!m_tableModel || viewRow < 0 || viewRow >= static_cast<int>(getViewToModel().size()))
        return QModelIndex();
    return m_tableModel->index(modelIndex(viewRow), column);
}

// A plain click makes the column the only key; with Ctrl the other keys stay and this one goes to
// the end of the list. Shift reverses the cycle of states.
void TableSorter::headerClicked(int x, Qt::KeyboardModifiers modifiers)
{
    if (!m_tableHeader)
        return;
    const int column = m_tableHeader->logicalIndexAt(x);
    if (column < 0)
        return;
    // Read before cancelSorting, which would wipe the state that the cycle continues from.
    const int status = getSortingStatus(column);
    if (!modifiers.testFlag(Qt::ControlModifier))
        cancelSorting();
    const int step = modifiers.testFlag(Qt::ShiftModifier) ? -1 : 1;
    // Cycles through three states: a plain click goes 0, 1, -1, 0 and a Shift click 0, -1, 1, 0.
    // From 1, (1 + 4 + 1) % 3 - 1 is -1. Adding 4 keeps the left side of % positive, as a negative
    // one would give a negative remainder.
    setSortingStatus(column, (status + 4 + step) % 3 - 1);
}

bool TableSorter::eventFilter(QObject *watched, QEvent *event)
{
    // The header's viewport also sends events while the header is being destroyed, when it is no
    // longer a header: only a release, which a live header alone receives, looks at it.
    if (event->type() == QEvent::MouseButtonRelease && m_tableHeader
        && watched == static_cast<QObject *>(m_tableHeader->viewport())) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A press dragged off the header and released outside it doesn't sort.
        if (m_tableHeader->viewport()->rect().contains(mouse->position().toPoint()))
            headerClicked(mouse->position().toPoint().x(), mouse->modifiers());
    }
    // The event isn't consumed, so the header still does its own work with the release, such as
    // ending a column resize.
    return QAbstractTableModel::eventFilter(watched, event);
}

int TableSorter::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_tableModel)
        return 0;
    return m_tableModel->rowCount();
}

int TableSorter::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_tableModel)
        return 0;
    return m_tableModel->columnCount();
}

QVariant TableSorter::data(const QModelIndex &index, int role) const
{
    return sourceIndex(index.row(), index.column()).data(role);
}

bool TableSorter::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The view isn't notified here; the source model's own dataChanged comes back through
    // sourceDataChanged.
    const QModelIndex source = sourceIndex(index.row(), index.column());
    return source.isValid() && m_tableModel->setData(source, value, role);
}

Qt::ItemFlags TableSorter::flags(const QModelIndex &index) const
{
    const QModelIndex source = sourceIndex(index.row(), index.column());
    return source.isValid() ? m_tableModel->flags(source) : Qt::NoItemFlags;
}

QVariant TableSorter::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!m_tableModel)
        return QVariant();
    // The arrow takes the place of the source's own decoration only on sorted columns and only
    // while a header is attached.
    if (orientation == Qt::Horizontal && role == Qt::DecorationRole && m_tableHeader) {
        // fontInfo gives the pixel size actually in use, even when the font was set in points.
        const int size = m_tableHeader->fontInfo().pixelSize();
        const std::optional<Arrow> arrow = getHeaderRendererIcon(section, size);
        if (!arrow)
            return m_tableModel->headerData(section, orientation, role);
        QPixmap pixmap(arrow->getIconWidth(), arrow->getIconHeight());
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        arrow->paintIcon(painter, m_tableHeader->palette().color(m_tableHeader->backgroundRole()), 0, 0);
        // Painting has to end before the pixmap is copied into the icon.
        painter.end();
        return QIcon(pixmap);
    }
    return m_tableModel->headerData(section, orientation, role);
}

// Picks the smallest signal that is still right: the same range when unsorted, one cell when the
// edit can't move its row, otherwise a reset and a new sort.
void TableSorter::sourceDataChanged(const QModelIndex &topLeft,
                                    const QModelIndex &bottomRight,
                                    const QList<int> &roles)
{
    if (!isSorting()) {
        clearSortingState();
        Q_EMIT dataChanged(
            index(topLeft.row(), topLeft.column()), index(bottomRight.row(), bottomRight.column()), roles);
        return;
    }
    const bool oneCell = topLeft.row() == bottomRight.row() && topLeft.column() == bottomRight.column();
    // Sorted by column 0, an edit of model cell (4, 2) leaves the order alone and only repaints
    // that cell at its view row. A larger range always takes the reset, since its rows may be
    // scattered in the view. So does an edit before the maps are built.
    if (oneCell && getSortingStatus(topLeft.column()) == NOT_SORTED && m_modelToView) {
        const int viewRow = viewIndex(topLeft.row());
        Q_EMIT dataChanged(index(viewRow, topLeft.column()), index(viewRow, topLeft.column()), roles);
        return;
    }
    fireTableDataChanged();
}

// Moves, layout changes and resets of the source all become a reset here, sorted or not. Each call
// must be followed by sourceRowsChanged, which closes it.
void TableSorter::sourceRowsAboutToChange()
{
    beginResetModel();
}

void TableSorter::sourceRowsChanged()
{
    clearSortingState();
    endResetModel();
}

void TableSorter::sourceColumnsAboutToChange()
{
    beginResetModel();
}

// A change of the columns themselves invalidates every key.
void TableSorter::sourceColumnsChanged()
{
    // Keys hold column numbers: after a column is inserted at 0, a key on 1 would sort by what
    // used to be column 0. Cleared before endResetModel, so views never read the new columns with
    // old keys.
    m_sortingColumns.clear();
    clearSortingState();
    endResetModel();
    if (m_tableHeader)
        m_tableHeader->viewport()->update();
}

} // namespace orvella
