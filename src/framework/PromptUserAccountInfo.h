#pragma once

#include <QPointer>
#include <QString>

#include <memory>

class QCheckBox;
class QDialog;
class QLineEdit;
class QPushButton;
class QWidget;

namespace orvella {

class OrvelLab;

// The "Lab login" prompt: asks for a lab account's number and upload password before an order or a
// proof folio goes to a lab that requires them, and can fetch the lab's contact details.
//
// A task used once: the caller makes it on its own thread, hands run to the GUI thread and waits
// (UiUtils::invokeAndWait), then reads the outcome; the hand-over orders those accesses. run, the
// buttons and everything that touches the dialog belong to the GUI thread. The contact request
// runs on a worker, with its button disabled until the answer arrives; closing the dialog ends it.
class PromptUserAccountInfo
{
public:
    // The owner (not owned) may be null; the lab gives the default message its name.
    PromptUserAccountInfo(const QString &user,
                          const QString &message,
                          QWidget *owner,
                          std::shared_ptr<OrvelLab> lab,
                          bool remember,
                          bool showContactButton,
                          bool ownAccount);
    // Any thread: a dialog still open is deleted on the GUI thread.
    ~PromptUserAccountInfo();
    PromptUserAccountInfo(const PromptUserAccountInfo &) = delete;
    PromptUserAccountInfo &operator=(const PromptUserAccountInfo &) = delete;

    // Builds the dialog and shows it modally; returns once Cancel or Log in has closed it.
    void run();
    // Builds the dialog, 369 by 245 pixels, placed over the owner, without showing it; run uses
    // it, and so can a caller that shows the dialog itself. Once per prompt.
    QDialog *buildDialog();
    // The dialog while it is open; null before it is built and after it closed.
    QDialog *dialog() const { return m_dialog; }

    // What the named component of the dialog asks for: "login" (the Log in button) and "pwfield"
    // (Enter in the password field) take the entries, "cancel" drops them; both close the
    // dialog. Other names do nothing.
    void actionPerformed(const QString &sourceName);

    // The outcome, once the dialog has closed. After Cancel: cancelled, no user or password, and
    // remember off.
    bool cancelLogin() const { return m_cancelled; }
    const QString &getID() const { return m_user; }
    const QString &getPW() const { return m_password; }
    bool saveInfo() const { return m_remember; }

private:
    QString defaultMessage() const;
    void requestContactInfo();
    void close();

    QString m_user;
    QString m_message;
    QString m_password;
    QPointer<QWidget> m_owner;
    std::shared_ptr<OrvelLab> m_lab;
    bool m_remember;
    bool m_cancelled = false;
    bool m_showContactButton;
    bool m_ownAccount;

    // Children of the dialog.
    QPointer<QDialog> m_dialog;
    QLineEdit *m_userField = nullptr;
    QLineEdit *m_passwordField = nullptr;
    QCheckBox *m_rememberBox = nullptr;
    QPushButton *m_contactButton = nullptr;
};

} // namespace orvella
