#pragma once

#include <QDialog>

namespace orvella {

class ImageMain;
class ImageProject;

// The modal "Print" dialog of the Invoicing tab: a short text and the "Print" and "Close"
// buttons; "Print" prints the summary of the project's current order on a worker of its own.
// GUI thread.
class PrintInvoice : public QDialog
{
    Q_OBJECT

public:
    PrintInvoice(ImageMain *mainWindow, ImageProject *project);
    ~PrintInvoice() override;

private:
    ImageMain *m_mainWindow;
    ImageProject *m_project;
};

} // namespace orvella
