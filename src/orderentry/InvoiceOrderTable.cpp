/*
 * Turns an order snapshot into a bill in two steps: buildCells computes the headings and cells as
 * plain values, and the widget then takes them over and shows them through a read-only model. Both
 * steps rely on one row format: name first, subtotal last, sizes between. When shown, the widget
 * finds the "Total" row by its text and the ordered sizes by their whole numbers, so a change to
 * the cells' types or texts in buildCells also affects the scrolling.
 */
#include "orderentry/InvoiceOrderTable.h"

#include "framework/TableLayout.h"
#include "framework/ThreadSafeProgressBar.h"
#include "image/ImageSize.h"
#include "order/ImageOrder.h"
#include "orderentry/InvoiceSnapshot.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <memory>
#include <utility>

namespace orvella {

namespace {

// The cells, read only.
class InvoiceCellsModel : public QAbstractTableModel
{
public:
    InvoiceCellsModel(InvoiceOrderTable::Cells cells, QObject *parent)
        : QAbstractTableModel(parent)
        , m_cells(std::move(cells))
    {}

    int rowCount(const QModelIndex &parent) const override
    {
        // The table is flat: a valid parent is a cell, and cells have no children.
        return parent.isValid() ? 0 : int(m_cells.rows.size());
    }
    int columnCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : int(m_cells.columns.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        // Needs every row to be as wide as the headings, which buildCells ensures by making each
        // row with the same width; at() throws on a shorter one.
        return m_cells.rows.at(std::size_t(index.row())).at(std::size_t(index.column()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal)
            return m_cells.columns.value(section);
        return section + 1;
    }

private:
    InvoiceOrderTable::Cells m_cells;
};

} // namespace

QString InvoiceOrderTable::moneyText(double amount)
{
    return QStringLiteral("$") + ImageSize::priceText(amount);
}

InvoiceOrderTable::Cells InvoiceOrderTable::buildCells(const InvoiceSnapshot &snapshot,
                                                       ThreadSafeProgressBar *progress)
{
    if (progress) {
        progress->setProgressText(QStringLiteral("Building Order Table"));
        progress->setProgressMaximum(int(snapshot.entries.size()));
        progress->setProgressValue(0);
    }
    const std::vector<std::shared_ptr<ImageSize>> &sizes = snapshot.sizes;

    // Each image's quantity of each size, and each size's total.
    std::vector<std::vector<int>> quantities;
    std::vector<int> totals(sizes.size(), 0);
    std::vector<const InvoiceSnapshot::Entry *> filled;
    int done = 0;
    for (const InvoiceSnapshot::Entry &entry : snapshot.entries) {
        // Counts before the test below, so the bar reaches its maximum even when images without
        // orders are skipped.
        if (progress)
            progress->setProgressValue(++done);
        if (!entry.lines->hasOrders())
            continue;
        std::vector<int> row(sizes.size(), 0);
        for (std::size_t index = 0; index < sizes.size(); ++index) {
            row[index] = entry.lines->getSizeTotal(*sizes[index]);
            totals[index] += row[index];
        }
        // The two lists grow together, so one index gives both an image's quantities and its
        // entry.
        quantities.push_back(std::move(row));
        filled.push_back(&entry);
    }

    // The columns: the last sizes always, the others when ordered, by description.
    const std::size_t count = sizes.size();
    std::vector<std::pair<QString, std::size_t>> columns;
    for (std::size_t index = 0; index < count; ++index) {
        // Of 30 sizes, those at index 18 to 29 always get a column, as 18 + 12 >= 30, and index 17
        // only with a total above zero; with 12 sizes or fewer all do. Each column keeps its
        // size's index, because the sort below takes it out of the catalogue's order while the
        // quantities stay in it.
        if (index + ALWAYS_SHOWN_SIZES >= count || totals[index] > 0)
            columns.emplace_back(sizes[index]->getDescription(), index);
    }
    // Compares as text, so "10x8" comes before "5x7"; sizes with equal descriptions stay in the
    // catalogue's order.
    std::stable_sort(
        columns.begin(), columns.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

    Cells cells;
    cells.columns.append(QStringLiteral("Name"));
    for (const auto &column : columns)
        cells.columns.append(column.first);
    cells.columns.append(QStringLiteral("SubTotal"));
    const std::size_t width = std::size_t(cells.columns.size());

    double total = 0;
    for (std::size_t row = 0; row < filled.size(); ++row) {
        std::vector<QVariant> cellsOfRow(width);
        cellsOfRow[0] = filled[row]->name;
        for (std::size_t column = 0; column < columns.size(); ++column) {
            const int qty = quantities[row][columns[column].second];
            if (qty != 0)
                cellsOfRow[column + 1] = qty;
        }
        // Sums over all sizes, not only the shown columns. Two prints at 4.50 and one at 12.00
        // give 21.00.
        double subtotal = 0;
        for (std::size_t index = 0; index < count; ++index)
            subtotal += quantities[row][index] * sizes[index]->getPrice();
        total += subtotal;
        cellsOfRow[width - 1] = moneyText(subtotal);
        cells.rows.push_back(std::move(cellsOfRow));
    }
    std::vector<QVariant> totalRow(width);
    totalRow[0] = QStringLiteral("Total");
    for (std::size_t column = 0; column < columns.size(); ++column) {
        const int qty = totals[columns[column].second];
        // The dash is text and a real quantity an int, which is the difference showEvent goes by
        // to find the first ordered size.
        totalRow[column + 1] = qty == 0 ? QVariant(QStringLiteral("-")) : QVariant(qty);
    }
    totalRow[width - 1] = moneyText(total);
    cells.rows.push_back(std::move(totalRow));
    // One row per image of the order and one more: the rows after the total stay empty.
    while (cells.rows.size() < snapshot.entries.size() + 1)
        cells.rows.emplace_back(width);
    // So 5 entries, 3 of them with orders, come to 3 image rows, the total and 2 empty rows, 6 in
    // all.
    return cells;
}

InvoiceOrderTable::InvoiceOrderTable(Cells cells, QWidget *parent)
    : QWidget(parent)
    , m_table(new QTableView(this))
{
    auto *layout = new TableLayout({1, TableLayout::FILL, 150, 1}, {10, 0.99, 1}, this);
    m_table->setObjectName(QStringLiteral("invoiceOrderTable"));
    m_table->setModel(new InvoiceCellsModel(std::move(cells), m_table));
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->horizontalHeader()->setStretchLastSection(false);
    // The size columns as wide as their titles and numbers, so the bill's ordered sizes show
    // beside the names on a laptop's screen rather than off its right edge.
    m_table->resizeColumnsToContents();
    // Has to follow the fit to contents, which would otherwise replace this width.
    m_table->setColumnWidth(0, 150);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_table, QStringLiteral("1,1,2,1"));
}

void InvoiceOrderTable::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Where the sizes still run past the table, it opens on the first one ordered: the "Total"
    // row holds its quantity as a number, "-" for the others.
    const QAbstractItemModel *model = m_table->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() != QLatin1String("Total"))
            continue;
        // Leaves out column 0, the name, and the last column, the subtotal.
        for (int column = 1; column + 1 < model->columnCount(); ++column) {
            if (model->index(row, column).data().typeId() == QMetaType::Int) {
                // Aims at row 0 rather than the total's row, so the table moves sideways and its
                // top rows stay in view.
                m_table->scrollTo(model->index(0, column), QAbstractItemView::EnsureVisible);
                return;
            }
        }
    }
}

InvoiceOrderTable::~InvoiceOrderTable() = default;

} // namespace orvella
