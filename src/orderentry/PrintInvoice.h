#pragma once

#include <QDialog>

#include <memory>

namespace orvella {

class ImageProject;
class MessageParent;

// The modal "Print" dialog of the Invoicing tab: a short text and the "Print" and "Close" buttons.
// "Print" prints the summary of the project's current order on a job of its own (PrintWorkorder);
// "Close" closes and deletes the dialog. Made over the main window; the caller shows it.
// GUI thread; the project is not owned and stays open while the dialog shows.
class PrintInvoice : public QDialog
{
    Q_OBJECT

public:
    PrintInvoice(std::shared_ptr<MessageParent> mainWindow, ImageProject *project);
    ~PrintInvoice() override;

    // The buttons' commands: "print" and "close".
    void actionPerformed(const QString &command);

private:
    ImageProject *m_project; // not owned
};

} // namespace orvella
