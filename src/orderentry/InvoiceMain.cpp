#include "orderentry/InvoiceMain.h"

namespace orvella {

InvoiceMain::InvoiceMain(QWidget *mainWindow)
    : QWidget(mainWindow)
{
}

InvoiceMain::~InvoiceMain() = default;

} // namespace orvella
