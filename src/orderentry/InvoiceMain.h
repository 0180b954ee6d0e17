#pragma once

#include "project/ImageProject.h"

#include <QWidget>

namespace orvella {

class Order;

// The Invoicing tab of the main window. So far it offers what the main window's tab change and a
// batch order ask of it; it shows no invoice yet. As an order-change listener of the project it
// rebuilds itself whenever an order changes. GUI thread.
class InvoiceMain : public QWidget, public ImageProject::OrderListener
{
    Q_OBJECT

public:
    explicit InvoiceMain(QWidget *mainWindow);
    ~InvoiceMain() override;

    // Brings the panel up to date for the open project; announces each rebuild.
    void setPane() { Q_EMIT paneSet(); }
    // Whether an invoice was shown since the tab was last left.
    bool wasShown() const { return false; }
    void clearInvoice() {}

    void orderChanged(Order *order) override;

Q_SIGNALS:
    void paneSet();
};

} // namespace orvella
