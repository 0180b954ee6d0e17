#include "framework/WarnDialogPane.h"

#include "framework/WindowEvent.h"
#include "framework/WindowForm.h"
#include "framework/TableLayout.h"

#include <QLabel>

namespace orvella {

WarnDialogPane::WarnDialogPane(WindowViewListener *parentListener,
                               QWidget *owner,
                               const QString &message,
                               const QString &title)
    : DialogPane(parentListener,
                 owner,
                 QStringLiteral("WARNING - ") + title + QStringLiteral(" !"),
                 kModalOkCancelMode)
    , mMessageText(message)
{
    setResizable(false);
}

void WarnDialogPane::handleActionEvent(const WindowEvent &event)
{
    if (event.command == dialogForeCTag())
        mStatusCode = kPassCode;
    else if (event.command == dialogBackCTag())
        mStatusCode = kFailCode;
}

void WarnDialogPane::loadDialogPane(WindowForm *contentForm)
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

void WarnDialogPane::dropDialogPane()
{
    // The message stays, so that showing the dialog again shows it again.
    mMessageLabel = nullptr;
}

} // namespace orvella
