#include "orderentry/PrintInvoice.h"

#include "shell/ImageMain.h"

namespace orvella {

PrintInvoice::PrintInvoice(ImageMain *mainWindow, ImageProject *project)
    : QDialog(mainWindow)
    , m_mainWindow(mainWindow)
    , m_project(project)
{
}

PrintInvoice::~PrintInvoice() = default;

} // namespace orvella
