/*
 * Gives a message dialog the title pattern and OK/Cancel mode of a warning, and turns its two
 * button commands into a status code.
 */
#include "framework/WarnDialogPane.h"

#include "framework/WindowEvent.h"

namespace orvella {

WarnDialogPane::WarnDialogPane(WindowViewListener *parentListener,
                               QWidget *owner,
                               const QString &message,
                               const QString &title)
    : MessageDialogPane(parentListener,
                        owner,
                        message,
                        QStringLiteral("WARNING - ") + title + QStringLiteral(" !"),
                        kModalOkCancelMode)
{}

void WarnDialogPane::handleActionEvent(const WindowEvent &event)
{
    // A command that matches neither tag leaves mStatusCode with the value it had before.
    if (event.command == dialogForeCTag())
        mStatusCode = kPassCode;
    else if (event.command == dialogBackCTag())
        mStatusCode = kFailCode;
}

} // namespace orvella
