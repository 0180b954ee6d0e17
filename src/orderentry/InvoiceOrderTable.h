#pragma once

#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <vector>

class QTableView;

namespace orvella {

class ThreadSafeProgressBar;
struct InvoiceSnapshot;

// The Invoicing tab's bill: one row per ordered image with its quantity of each print size and its
// subtotal, then a "Total" row. Columns: "Name", the sizes by description sorted as text (the last
// 12 of the project's sizes always, the others only when ordered), "SubTotal".
//
// Threads: buildCells is plain computation for any thread (the rebuild's worker); the widget is
// made and used on the GUI thread.
class InvoiceOrderTable : public QWidget
{
    Q_OBJECT

public:
    // The sizes before the last this many become columns only when ordered.
    static constexpr int ALWAYS_SHOWN_SIZES = 12;

    struct Cells
    {
        QStringList columns;
        // Each row holds one cell per column: a text, a whole number, or nothing (an empty cell).
        std::vector<std::vector<QVariant>> rows;
    };

    // The table of the snapshot's order; advances the progress bar (may be null) by one per image.
    static Cells buildCells(const InvoiceSnapshot &snapshot, ThreadSafeProgressBar *progress);
    // "$" and the amount with two decimals.
    static QString moneyText(double amount);

    explicit InvoiceOrderTable(Cells cells, QWidget *parent = nullptr);
    ~InvoiceOrderTable() override;

    QTableView *getTable() const { return m_table; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTableView *m_table; // owned by this widget
};

} // namespace orvella
