#pragma once

#include <QDialog>
#include <QIcon>
#include <QString>

class QLabel;

namespace orvella {

// A small non-modal notice: an icon beside a message line, shown while something is being checked
// (an Internet connection, a password); the message can be replaced while it is open. Packed,
// centred over its owner (or the screen) and not resizable. A message is rich text only when it
// begins with "<html>". GUI thread only.
class MessageDialog : public QDialog
{
    Q_OBJECT

public:
    // A null icon or a null or empty message leaves that part out. With show set the dialog is shown
    // at once.
    MessageDialog(
        QWidget *owner, const QString &title, const QString &message, const QIcon &icon, bool show = true);

    // A notice with the built-in hourglass picture, not yet shown, that deletes itself once closed.
    static MessageDialog *pleaseWait(QWidget *owner, const QString &title, const QString &message);

    void setMessage(const QString &message);

    // Null while no message was given.
    QLabel *messageLabel() const { return m_messageLabel; }

private:
    QLabel *m_messageLabel = nullptr; // child of the dialog
};

} // namespace orvella
