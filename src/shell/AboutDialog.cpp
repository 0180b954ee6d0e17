#include "shell/AboutDialog.h"

namespace orvella {

AboutDialog::AboutDialog(QWidget *mainWindow)
    : QDialog(mainWindow)
{
}

AboutDialog::~AboutDialog() = default;

AboutDialog *AboutDialog::showAbout(QWidget *)
{
    return nullptr;
}

} // namespace orvella
