#include "orderentry/InvoiceMain.h"

#include "base/AppState.h"
#include "base/UiUtils.h"

#include <QPointer>

namespace orvella {

InvoiceMain::InvoiceMain(QWidget *mainWindow)
    : QWidget(mainWindow)
{}

InvoiceMain::~InvoiceMain()
{
    if (ImageProject *project = AppState::getProject())
        project->removeOrderChangedListener(this);
}

void InvoiceMain::orderChanged(Order *)
{
    if (UiUtils::isGuiThread()) {
        setPane();
        return;
    }
    QPointer<InvoiceMain> panel(this);
    UiUtils::invokeLater([panel] {
        if (panel)
            panel->setPane();
    });
}

} // namespace orvella
