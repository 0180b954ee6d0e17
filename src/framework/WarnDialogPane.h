#pragma once

#include "framework/DialogPane.h"

#include <QString>

class QLabel;

namespace orvella {

// A modal warning with OK and Cancel, titled "WARNING - <title> !", not resizable. OK sets the pass
// code, Cancel the fail code; the close box leaves the code as it was. The message is rich text only
// when it begins with "<html>". GUI thread only, as DialogPane.
class WarnDialogPane : public DialogPane
{
    Q_OBJECT

public:
    WarnDialogPane(WindowViewListener *parentListener,
                   QWidget *owner,
                   const QString &message,
                   const QString &title);

    void handleActionEvent(const WindowEvent &event) override;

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
