#pragma once

#include "framework/MessageDialogPane.h"

#include <QString>

namespace orvella {

// A modal warning with OK and Cancel, titled "WARNING - <title> !". OK sets the pass code, Cancel
// the fail code; the close box leaves the code as it was. GUI thread only, as DialogPane.
class WarnDialogPane : public MessageDialogPane
{
    Q_OBJECT

public:
    WarnDialogPane(WindowViewListener *parentListener,
                   QWidget *owner,
                   const QString &message,
                   const QString &title);

    void handleActionEvent(const WindowEvent &event) override;
};

} // namespace orvella
