/*
 * Fixes a message pane to its info mode and makes it modal, leaving the rest to MessageDialogPane.
 */
#include "framework/InfoDialogPane.h"

namespace orvella {

InfoDialogPane::InfoDialogPane(WindowViewListener *parentListener,
                               QWidget *owner,
                               const QString &message,
                               const QString &title)
    : MessageDialogPane(parentListener, owner, message, title, kInfoMode)
{
    setModal(true);
}

} // namespace orvella
