#pragma once

#include <QList>
#include <QSet>
#include <QString>

class QWidget;

namespace orvella {

class TableLayout;

// The grid of a wizard page: a 10-pixel margin row, the numbered rows of the page's cells, one of
// which takes the space left, and a 10-pixel margin row. Rows that hold no control once the page
// is built become 5-pixel gaps, so the cells keep their numbers and the controls their spacing.
// GUI thread only.
class ProofingGrid
{
public:
    // Rows 1 to lastRow are the page's; the layout belongs to the page.
    ProofingGrid(QWidget *page, const QList<double> &columns, int lastRow, int fillRow);

    void add(QWidget *control, const QString &cell);
    void finish();
    TableLayout *layout() const { return m_layout; }

private:
    TableLayout *m_layout; // owned by the page
    QSet<int> m_used;
    const int m_fillRow;
};

} // namespace orvella
