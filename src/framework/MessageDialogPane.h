#pragma once

#include "framework/DialogPane.h"

#include <QString>

class QLabel;

namespace orvella {

// A dialog that shows one message filling its content form, not resizable. The message is rich
// text only when it begins with "<html>"; it stays when the forms are dropped, so showing the
// dialog again shows it again. The console and the result codes are the subclass's. GUI thread
// only, as DialogPane.
class MessageDialogPane : public DialogPane
{
    Q_OBJECT

public:
    QString messageText() const { return mMessageText; }
    // Null until the forms are built and after they are dropped.
    QLabel *messageLabel() const { return mMessageLabel; }

protected:
    MessageDialogPane(WindowViewListener *parentListener,
                      QWidget *owner,
                      const QString &message,
                      const QString &title,
                      int mode);

    void loadDialogPane(WindowForm *contentForm) override;
    void dropDialogPane() override;

private:
    QString mMessageText;
    QLabel *mMessageLabel = nullptr; // child of the content form
};

} // namespace orvella
