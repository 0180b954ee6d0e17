/*
 * Runs the show and OK steps shared by dialogs over a portfolio, and moves texts between line
 * edits and the portfolio by tables of getters and setters. A subclass describes its fields once
 * and uses the same table to build, fill and write them.
 */
#include "proofing/ui/ProofLayoutDialogPane.h"

#include "framework/GuiThreadCheck.h"
#include "framework/WindowEvent.h"
#include "framework/WindowForm.h"
#include "proofing/ProofLayout.h"

#include <QLineEdit>

namespace orvella {

ProofLayoutDialogPane::ProofLayoutDialogPane(WindowViewListener *parentListener, QWidget *owner,
                                             const QString &title, ProofLayout &layout)
    : DialogPane(parentListener, owner, title, kOkCancelMode)
    , mLayout(layout)
{
    setResizable(false);
    setModal(true);
}

void ProofLayoutDialogPane::showDialogPane()
{
    GuiThreadCheck::assertGuiThread("ProofLayoutDialogPane::showDialogPane");
    // Filled before the dialog appears, so the user does not see the earlier values change.
    if (loadDialog())
        fillFromLayout();
    DialogPane::showDialogPane();
}

void ProofLayoutDialogPane::handleActionEvent(const WindowEvent &event)
{
    GuiThreadCheck::assertGuiThread("ProofLayoutDialogPane::handleActionEvent");
    // Every command but OK ends here, which is how a cancelled dialog leaves the portfolio alone.
    if (event.command != dialogForeCTag() || !dialogPaneLoaded())
        return;
    writeToLayout();
    setPassCode();
}

// Stores the new line edit through the field pointer into the subclass's member, so it must run
// before the same entry is filled or written.
void ProofLayoutDialogPane::loadTextField(WindowForm *form, const LayoutTextField &text)
{
    *text.field = form->loadTxtComponent(QString::fromLatin1(text.caption),
                                         QString(),
                                         text.cell,
                                         text.captionCell,
                                         WindowForm::ComponentHeadCaption);
    (*text.field)->setObjectName(QString::fromLatin1(text.name));
}

void ProofLayoutDialogPane::fillTextFields(const std::vector<LayoutTextField> &texts) const
{
    for (const LayoutTextField &text : texts)
        (*text.field)->setText((mLayout.*text.get)());
}

void ProofLayoutDialogPane::writeTextFields(const std::vector<LayoutTextField> &texts, bool nullAsEmpty) const
{
    for (const LayoutTextField &text : texts) {
        const QString value = (*text.field)->text();
        (mLayout.*text.set)(nullAsEmpty && value.isNull() ? QString("") : value);
    }
}

} // namespace orvella
