#pragma once

#include <QWidget>

namespace orvella {

// The Invoicing tab of the main window. So far it offers what the main window's tab change asks
// of it; it shows no invoice yet. GUI thread.
class InvoiceMain : public QWidget
{
    Q_OBJECT

public:
    explicit InvoiceMain(QWidget *mainWindow);
    ~InvoiceMain() override;

    // Brings the panel up to date when its tab is selected.
    void setPane() {}
    // Whether an invoice was shown since the tab was last left.
    bool wasShown() const { return false; }
    void clearInvoice() {}
};

} // namespace orvella
