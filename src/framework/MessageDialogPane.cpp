/*
 * Shows one message in the middle cell of a bordered form. The text belongs to the pane, while the
 * label belongs to the form and is made anew from the text by each loadDialogPane.
 */
#include "framework/MessageDialogPane.h"

#include "framework/TableLayout.h"
#include "framework/WindowForm.h"

#include <QLabel>

namespace orvella {

MessageDialogPane::MessageDialogPane(WindowViewListener *parentListener,
                                     QWidget *owner,
                                     const QString &message,
                                     const QString &title,
                                     int mode)
    : DialogPane(parentListener, owner, title, mode)
    , mMessageText(message)
{
    setResizable(false);
}

void MessageDialogPane::loadDialogPane(WindowForm *contentForm)
{
    // Rows and columns get the same three sizes, border, fill and border, so "1,1" is the middle
    // cell that takes the remaining space.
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

void MessageDialogPane::dropDialogPane()
{
    // The label goes with its form; clearing the pointer keeps messageLabel() from returning a
    // deleted widget.
    mMessageLabel = nullptr;
}

} // namespace orvella
