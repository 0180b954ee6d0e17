#pragma once

namespace orvella {

class Order;

// The invoicing panel's work that other views ask for. The shell implements it; GUI thread.
class InvoiceWork
{
public:
    // The invoicing panel opens the order; false when there is no panel.
    virtual bool openOrderOnInvoices(Order &order) = 0;
    // The panel refills itself; only while it is the current tab for the second.
    virtual void refreshInvoices() = 0;
    virtual void refreshInvoicesWhenShown() = 0;

protected:
    ~InvoiceWork() = default;
};

} // namespace orvella
