#pragma once

#include "framework/MessageDialogPane.h"

#include <QString>

namespace orvella {

// A modal message with a single OK. It sets no result code. GUI thread only, as DialogPane.
class InfoDialogPane : public MessageDialogPane
{
    Q_OBJECT

public:
    InfoDialogPane(WindowViewListener *parentListener,
                   QWidget *owner,
                   const QString &message,
                   const QString &title);
};

} // namespace orvella
