/*
 * Builds a page's row list, records which rows receive controls and finally shrinks the untouched
 * ones, so finish must come after the last add.
 */
#include "proofing/ui/ProofingGrid.h"

#include "framework/TableLayout.h"

namespace orvella {

ProofingGrid::ProofingGrid(QWidget *page, const QList<double> &columns, int lastRow, int fillRow)
    : m_fillRow(fillRow)
{
    QList<double> rows{10};
    for (int row = 1; row <= lastRow; ++row)
        rows << (row == fillRow ? TableLayout::FILL : TableLayout::PREFERRED);
    rows << 10;
    m_layout = new TableLayout(columns, rows, page);
}

void ProofingGrid::add(QWidget *control, const QString &cell)
{
    // A span marks each row it covers, so "1,5,7,16" keeps rows 5 to 16 from shrinking.
    if (const std::optional<TableLayout::Cell> parsed = TableLayout::parseCell(cell)) {
        for (int row = parsed->row1; row <= parsed->row2; ++row)
            m_used.insert(row);
    }
    m_layout->addWidget(control, cell);
}

void ProofingGrid::finish()
{
    // The bounds leave out both margin rows.
    for (int row = 1; row + 1 < m_layout->rowCount(); ++row) {
        if (row != m_fillRow && !m_used.contains(row))
            m_layout->setRowSize(row, 5);
    }
}

} // namespace orvella
