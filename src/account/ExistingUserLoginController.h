#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace orvella {

class IoStatus;
class RegistrationDataModel;

// The checks and requests of the login screen, the password reset and the password change. Each
// outcome is a propertyChange of EXISTING_USER_LOGIN or CHANGE_USER_PASSWORD; what the screen
// itself must open or close comes as the other signals.
//
// Passwords travel and are stored only as their digest, made from the password with surrounding
// white space removed; the card-data key pair is protected with the new password as typed.
//
// GUI thread. Requests run on background tasks, one at a time per screen; busy brackets each, and
// what a request ends in (boxes, signals) follows on the GUI thread.
class ExistingUserLoginController : public QObject
{
    Q_OBJECT

public:
    static constexpr char EXISTING_USER_LOGIN[] = "existing_user_login";
    static constexpr char CHANGE_USER_PASSWORD[] = "change_user_password";

    // The model is not owned and outlives the controller.
    explicit ExistingUserLoginController(RegistrationDataModel &model, QObject *parent = nullptr);

    // The window the boxes belong to; not owned, it outlives the controller. May be null.
    void setOwner(QWidget *owner) { m_owner = owner; }

    void checkLoginInput(const QString &userName, const QString &password);
    // Asks the service whether card data are kept under the current keys and, when they are,
    // warns that a new password makes them unreadable. goAhead runs unless the person chose
    // "Cancel" or the request failed, stopped otherwise; either only while the context lives.
    void checkAndWarnAboutKeyProblem(QObject *context,
                                     std::function<void()> goAhead,
                                     std::function<void()> stopped = {});
    // Has the service e-mail a new password; succeeded runs when it did, while the context lives.
    void resetAccountPassword(QObject *context, const QString &userName, std::function<void()> succeeded);
    struct PasswordChange
    {
        QString current;
        QString newPassword;
        QString retyped;
        // In change-password mode the login name is the account's own, else the reset field's.
        bool changePasswordMode = false;
        QString resetUserName;
        // The login screen's user name, which becomes the stored login name when none is stored.
        QString loginUserName;
    };
    void checkChangePasswordInput(const PasswordChange &change);
    void cancel();

    bool getDidWeResetKey() const { return m_didWeResetKey; }
    bool isBusy() const { return m_busy; }

Q_SIGNALS:
    void propertyChange(const QString &sender, const QString &outcome);
    void busyChanged(bool busy);
    // The screen opens "Reset Your Password".
    void forgotPasswordDialogWanted();
    // A warning over the Change Password window.
    void changePasswordWarning(const QString &text, const QString &title);
    // The Change Password window empties its current-password field and stays open.
    void currentPasswordCleared();
    // The Change Password window closes.
    void changePasswordDialogDone();

private:
    void setBusy(bool busy);
    void showConnectionError(const QString &message, const QString &detail);
    void showFailure(const QString &what, const IoStatus &failure, const QString &message = QString());
    void askToSendNewPassword(const QString &text, std::function<void()> send);

    RegistrationDataModel &m_model;
    QWidget *m_owner = nullptr;
    bool m_didWeResetKey = false;
    bool m_busy = false;
};

} // namespace orvella
