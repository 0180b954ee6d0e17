#pragma once

#include "framework/DialogPane.h"

#include <QString>

class QLabel;

namespace orvella {

// A modal message with a single OK, not resizable. It sets no result code. The message is rich
// text only when it begins with "<html>". GUI thread only, as DialogPane.
class InfoDialogPane : public DialogPane
{
    Q_OBJECT

public:
    InfoDialogPane(WindowViewListener *parentListener,
                   QWidget *owner,
                   const QString &message,
                   const QString &title);

    QString messageText() const { return mMessageText; }
    // Null until the forms are built and after they are dropped.
    QLabel *messageLabel() const { return mMessageLabel; }

protected:
    void loadDialogPane(WindowForm *contentForm) override;
    void dropDialogPane() override;

private:
    QString mMessageText;
    QLabel *mMessageLabel = nullptr; // child of the content form
};

} // namespace orvella
