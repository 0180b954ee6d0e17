#pragma once

#include "account/ui/AccountPanel.h"

#include <QPointer>
#include <QString>

class QDialog;
class QLineEdit;

namespace orvella {

class ExistingUserLoginController;
class RegistrationDataModel;

// The existing user's side of the account dialog: the login form with its two help links, and the
// windows "Reset Your Password" and "Change Password". In change-password mode it shows nothing
// itself: after the key warning it opens "Change Password" over the owner at once, and tells
// changePasswordProcessEnded when that window has closed or was never opened. GUI thread only.
class ExistingUserLoginPanel : public AccountPanel
{
    Q_OBJECT

public:
    static constexpr char RESET_PASSWORD_TITLE[] = "Reset Your Password";
    static constexpr char CHANGE_PASSWORD_TITLE[] = "Change Password";

    // The owner is the window the boxes and windows belong to (not owned); the controller and the
    // model are not owned and outlive the panel.
    ExistingUserLoginPanel(QWidget *owner,
                           ExistingUserLoginController &controller,
                           RegistrationDataModel &model,
                           bool changePasswordMode,
                           QWidget *parent = nullptr);

    void showForgotUsernameDialog();
    void showForgotPasswordDialog();
    void showChangePasswordDialog(bool emailed);
    // Closes the open sub-window.
    void close();
    // The new-password field's text of the Change Password window, or its last text once closed.
    QString changedUserPassword() const;

Q_SIGNALS:
    void changePasswordProcessEnded();

protected:
    void handleCommand(const QString &command) override;

private:
    void buildDisplay();
    QWidget *getLoginPanel();
    QDialog *newSubWindow(const QString &title);
    void placeOverOwner(QDialog *window);
    void setBusy(bool busy);

    QWidget *m_owner;
    ExistingUserLoginController &m_controller;
    RegistrationDataModel &m_model;
    bool m_changePasswordMode;
    QLineEdit *m_userName = nullptr;
    QLineEdit *m_password = nullptr;
    QPointer<QDialog> m_subWindow;
    bool m_subWindowIsChangePassword = false;
    QPointer<QLineEdit> m_resetUserName;
    QPointer<QLineEdit> m_currentPassword;
    QPointer<QLineEdit> m_newPassword;
    QPointer<QLineEdit> m_retypedPassword;
    QString m_changedPassword;
};

} // namespace orvella
