#include "framework/InfoDialogPane.h"

#include "framework/WindowForm.h"
#include "framework/TableLayout.h"

#include <QLabel>

namespace orvella {

InfoDialogPane::InfoDialogPane(WindowViewListener *parentListener,
                               QWidget *owner,
                               const QString &message,
                               const QString &title)
    : DialogPane(parentListener, owner, title, kInfoMode)
    , mMessageText(message)
{
    setModal(true);
    setResizable(false);
}

void InfoDialogPane::loadDialogPane(WindowForm *contentForm)
{
    for (const double size :
         {double(WindowForm::kExternalBorder), TableLayout::FILL, double(WindowForm::kExternalBorder)}) {
        contentForm->addLayoutRow(size);
        contentForm->addLayoutColumn(size);
    }
    mMessageLabel = contentForm->loadLblComponent(mMessageText, QStringLiteral("1,1"));
    mMessageLabel->setTextFormat(
        mMessageText.startsWith(QLatin1String("<html>"), Qt::CaseInsensitive) ? Qt::RichText : Qt::PlainText);
    updateDialog();
}

void InfoDialogPane::dropDialogPane()
{
    // The message stays, so that showing the dialog again shows it again.
    mMessageLabel = nullptr;
}

} // namespace orvella
