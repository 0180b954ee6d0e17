#include "proofing/ui/ProofLayoutDialogPane.h"

#include "framework/GuiThreadCheck.h"
#include "framework/WindowEvent.h"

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
    if (loadDialog())
        fillFromLayout();
    DialogPane::showDialogPane();
}

void ProofLayoutDialogPane::handleActionEvent(const WindowEvent &event)
{
    GuiThreadCheck::assertGuiThread("ProofLayoutDialogPane::handleActionEvent");
    if (event.command != dialogForeCTag() || !dialogPaneLoaded())
        return;
    writeToLayout();
    setPassCode();
}

} // namespace orvella
