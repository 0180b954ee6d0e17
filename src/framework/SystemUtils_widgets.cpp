#include "base/SystemUtils.h"

#include "base/AppState.h"

#include <QDialog>
#include <QLayout>

namespace orvella {

void SystemUtils::hideAndRemoveDialog(QDialog *dialog)
{
    if (!dialog)
        return;
    dialog->hide();
    dialog->setModal(false);
    // The contents' layout would hold the dialog at its minimum size.
    if (QLayout *layout = dialog->layout())
        layout->setSizeConstraint(QLayout::SetNoConstraint);
    dialog->setMinimumSize(0, 0);
    dialog->setGeometry(-1000, -1000, 10, 10);
    dialog->deleteLater();
    // The dialog had the focus; it goes back to the main window rather than to no window.
    QWidget *mainWindow = AppState::getDialogParent();
    if (mainWindow && mainWindow != dialog && mainWindow->isVisible())
        mainWindow->activateWindow();
}

} // namespace orvella
