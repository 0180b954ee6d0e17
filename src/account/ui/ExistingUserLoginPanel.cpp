/*
 * Turns the user's clicks into calls on the login controller and shows the windows the controller
 * asks for. Widgets are made with a command string, and handleCommand maps that string back to its
 * step. The reset and change windows share m_subWindow, so one is open at a time, and
 * m_subWindowIsChangePassword tells which. A reset leads straight into the change window, and its
 * user name travels on through the model under ForgotPasswordUsername. Input checks and requests
 * are left to the controller, which answers by signals or callbacks.
 */
#include "account/ui/ExistingUserLoginPanel.h"

#include "account/ExistingUserLoginController.h"
#include "account/RegistrationDataModel.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/ServiceAddresses.h"
#include "framework/DialogDefaults.h"
#include "framework/TableLayout.h"
#include "storefront/WebAlbumPreferences.h"
#include "widgets/HyperLinkButton.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace orvella {
namespace {

constexpr char kLoginUser[] = "loginuser";
constexpr char kForgotUserName[] = "forgotusernamelinkpressed";
constexpr char kForgotPassword[] = "forgotpasswordlinkpressed";
constexpr char kResetPassword[] = "resetpasswordandemail";
constexpr char kChangePassword[] = "changepasswordsubmitted";

} // namespace

ExistingUserLoginPanel::ExistingUserLoginPanel(QWidget *owner,
                                               ExistingUserLoginController &controller,
                                               RegistrationDataModel &model,
                                               bool changePasswordMode,
                                               QWidget *parent)
    : AccountPanel(parent)
    , m_owner(owner)
    , m_controller(controller)
    , m_model(model)
    , m_changePasswordMode(changePasswordMode)
{
    connect(&m_controller, &ExistingUserLoginController::busyChanged, this, &ExistingUserLoginPanel::setBusy);
    connect(&m_controller,
            &ExistingUserLoginController::forgotPasswordDialogWanted,
            this,
            &ExistingUserLoginPanel::showForgotPasswordDialog);
    // The parent is picked when the warning arrives, not when the panel is built: an open
    // sub-window is modal, so the box belongs over it, and the owner is used when none is open.
    connect(&m_controller,
            &ExistingUserLoginController::changePasswordWarning,
            this,
            [this](const QString &text, const QString &title) {
                UiUtils::showMessageLater(
                    m_subWindow ? m_subWindow.data() : m_owner, text, title, UserDialogs::WARNING_MESSAGE);
            });
    connect(&m_controller, &ExistingUserLoginController::currentPasswordCleared, this, [this] {
        if (m_currentPassword)
            m_currentPassword->clear();
    });
    connect(&m_controller,
            &ExistingUserLoginController::changePasswordDialogDone,
            this,
            &ExistingUserLoginPanel::close);
    // Runs last because in change-password mode it already calls the controller, whose signals
    // must be connected by then.
    buildDisplay();
}

void ExistingUserLoginPanel::buildDisplay()
{
    // No layout or login field is made in this mode, so m_userName and m_password stay null. The
    // first callback goes on to the change window; the second ends the process without opening it.
    if (m_changePasswordMode) {
        m_controller.checkAndWarnAboutKeyProblem(
            this,
            [this] { showChangePasswordDialog(false); },
            [this] { Q_EMIT changePasswordProcessEnded(); });
        return;
    }
    // Constraints read column,row, optionally an end column and row, then the alignments. The
    // title sits in row 1, below a margin of 10.
    auto *layout = new TableLayout({TableLayout::PREFERRED}, {10, 30, TableLayout::PREFERRED}, this);
    layout->addWidget(label(QStringLiteral("<html><font size=5><strong>Existing User Login"), this),
                      QStringLiteral("0,1,c,c"));
    layout->addWidget(getLoginPanel(), QStringLiteral("0,2"));
}

QWidget *ExistingUserLoginPanel::getLoginPanel()
{
    auto *panel = new QWidget(this);
    // Columns 0 and 4 are margins, 1 holds the captions and 3 the fields. Even rows carry content
    // and odd rows are gaps, so the username is in row 2 and the button in row 10.
    auto *layout = new TableLayout({10, TableLayout::PREFERRED, 5, 220, 10},
                                   {TableLayout::PREFERRED,
                                    10,
                                    26,
                                    5,
                                    26,
                                    10,
                                    TableLayout::PREFERRED,
                                    5,
                                    TableLayout::PREFERRED,
                                    15,
                                    30},
                                   panel);
    layout->addWidget(
        label(QStringLiteral("<html><font size=3><strong>Note:</strong> Your username is the original "
                             "email address<p>used to create your account."),
              panel),
        QStringLiteral("1,0,3,0"));

    // The stored preference is the default. When the model holds a non-empty ChangePWNewPassword2,
    // its LoginEmailAddress replaces the preference, even if that address is empty.
    QString userName = WebAlbumPreferences::getUserName();
    if (!m_model.getCustomerData(QStringLiteral("ChangePWNewPassword2")).isEmpty())
        userName = m_model.getCustomerData(QStringLiteral("LoginEmailAddress"));
    layout->addWidget(label(QStringLiteral("<html><font size=4>Username: "), panel), QStringLiteral("1,2"));
    m_userName = field(userName, QString(), false, panel);
    m_userName->setObjectName(QStringLiteral("username"));
    layout->addWidget(m_userName, QStringLiteral("3,2"));
    layout->addWidget(label(QStringLiteral("<html><font size=4>Password: "), panel), QStringLiteral("1,4"));
    m_password = field(QString(), QLatin1String(kLoginUser), true, panel);
    m_password->setObjectName(QStringLiteral("password"));
    layout->addWidget(m_password, QStringLiteral("3,4"));

    layout->addWidget(
        link(QStringLiteral("Forgot your username?"), QString(), QLatin1String(kForgotUserName), panel),
        QStringLiteral("3,6,l,c"));
    layout->addWidget(
        link(QStringLiteral("Forgot your password?"), QString(), QLatin1String(kForgotPassword), panel),
        QStringLiteral("3,8,l,c"));
    QPushButton *login = button(QStringLiteral("<html><font size=4>Login"), QLatin1String(kLoginUser), panel);
    // The main action is set for this panel rather than its window, because the dialog shows this
    // form beside the new-account form, which has a main action of its own.
    DialogDefaults::setMainActionOf(panel, login);
    layout->addWidget(login, QStringLiteral("3,10,r,c"));
    return panel;
}

void ExistingUserLoginPanel::handleCommand(const QString &command)
{
    if (command == QLatin1String(kLoginUser)) {
        m_controller.checkLoginInput(m_userName->text(), m_password->text());
    } else if (command == QLatin1String(kForgotUserName)) {
        showForgotUsernameDialog();
    } else if (command == QLatin1String(kForgotPassword)) {
        // The reset window opens from the callback, so the key check comes first. No callback is
        // given for the other result, which leaves the login form as it was.
        m_controller.checkAndWarnAboutKeyProblem(this, [this] { showForgotPasswordDialog(); });
    } else if (command == QLatin1String(kResetPassword)) {
        if (!m_resetUserName)
            return;
        // The callback closes the reset window and then reads its user name in
        // showChangePasswordDialog. That works because close() uses deleteLater, so the field
        // lives until control is back in the event loop; deleting at once would lose the name.
        m_controller.resetAccountPassword(this, m_resetUserName->text(), [this] {
            close();
            showChangePasswordDialog(true);
        });
    } else if (command == QLatin1String(kChangePassword)) {
        if (!m_currentPassword)
            return;
        ExistingUserLoginController::PasswordChange change;
        change.current = m_currentPassword->text();
        change.newPassword = m_newPassword->text();
        change.retyped = m_retypedPassword->text();
        change.changePasswordMode = m_changePasswordMode;
        // By the time a new password is submitted the reset window has usually been deleted, and
        // the name comes from the copy that showChangePasswordDialog put in the model. Without a
        // reset the model gives whatever it holds under that key.
        change.resetUserName = m_resetUserName
                                   ? m_resetUserName->text()
                                   : m_model.getCustomerData(QStringLiteral("ForgotPasswordUsername"));
        // No login form exists in change-password mode, so the login name is a null string there.
        change.loginUserName = m_userName ? m_userName->text() : QString();
        m_controller.checkChangePasswordInput(change);
    }
}

void ExistingUserLoginPanel::showForgotUsernameDialog()
{
    const QString address
        = ServiceAddresses::getMakerSiteAddress() + QLatin1String("website2/support-tickets.php");
    UiUtils::showMessageLater(
        m_owner,
        QLatin1String(
            "<html>If you have forgotten your user name, please contact Orvella Technical Support<br>using "
            "the following link:<p><a href=\"")
            + address.toHtmlEscaped() + QLatin1String("\">") + address.toHtmlEscaped()
            + QLatin1String(
                "</a><p>Please do NOT create a new account with the same email address, as this may "
                "create<br>problems with your storefront."),
        QStringLiteral("Contact Orvella Support"),
        UserDialogs::INFORMATION_MESSAGE);
}

// Makes the one open sub-window, closing the one before it. Callers must set
// m_subWindowIsChangePassword after this call: close() still needs the flag of the old window to
// decide whether to keep the password and tell that the process ended.
QDialog *ExistingUserLoginPanel::newSubWindow(const QString &title)
{
    close();
    auto *window = new QDialog(m_owner);
    window->setWindowTitle(title);
    window->setModal(true);
    // The close box closes it as the panel's own close does.
    connect(window, &QDialog::finished, this, &ExistingUserLoginPanel::close);
    m_subWindow = window;
    return window;
}

void ExistingUserLoginPanel::placeOverOwner(QDialog *window)
{
    // The position is worked out from the size, so the window must take its final size first.
    // Without an owner it is placed relative to the free area of its screen.
    window->adjustSize();
    const QRect bounds = m_owner ? m_owner->frameGeometry() : window->screen()->availableGeometry();
    window->move(UiUtils::getLocationRelativeTo(window->size(), bounds));
    window->show();
}

void ExistingUserLoginPanel::showForgotPasswordDialog()
{
    QDialog *window = newSubWindow(QLatin1String(RESET_PASSWORD_TITLE));
    m_subWindowIsChangePassword = false;
    auto *layout = new TableLayout(
        {10, TableLayout::PREFERRED, 5, 200, 10}, {10, TableLayout::PREFERRED, 10, 26, 10, 30, 10}, window);
    layout->addWidget(
        label(QStringLiteral("<html><font size=3>Please re-enter your username below, and click "
                             "submit.<p>Once you have done this, a new password will be<p>generated for "
                             "your account, and you will be notified via<p>email. You will then be able "
                             "to change this new<p>password to something else."),
              window),
        QStringLiteral("1,1,3,1"));
    layout->addWidget(label(QStringLiteral("<html><font size=3>Username: "), window), QStringLiteral("1,3"));
    m_resetUserName = field(QString(), QLatin1String(kResetPassword), false, window);
    m_resetUserName->setObjectName(QStringLiteral("resetusername"));
    layout->addWidget(m_resetUserName, QStringLiteral("3,3"));
    QPushButton *reset = button(QStringLiteral("Set Password"), QLatin1String(kResetPassword), window);
    DialogDefaults::setMainAction(reset);
    layout->addWidget(reset, QStringLiteral("3,5,r,c"));
    placeOverOwner(window);
}

void ExistingUserLoginPanel::showChangePasswordDialog(bool emailed)
{
    // The reset's user name names the account the new password is for.
    const QString resetUserName = m_resetUserName ? m_resetUserName->text() : QString();
    // A null string means there is no reset field, as when the change window is opened directly;
    // the model's name is then left alone. An emptied field gives an empty, non-null text and does
    // overwrite it.
    if (!resetUserName.isNull())
        m_model.setCustomerData(QStringLiteral("ForgotPasswordUsername"), resetUserName);
    QDialog *window = newSubWindow(QLatin1String(CHANGE_PASSWORD_TITLE));
    m_subWindowIsChangePassword = true;
    auto *layout = new TableLayout({10, TableLayout::PREFERRED, 5, 200, 10},
                                   {10, TableLayout::PREFERRED, 10, 26, 5, 26, 5, 26, 10, 30, 10},
                                   window);
    layout->addWidget(
        label(emailed
                  ? QStringLiteral(
                      "<html><font size=3><strong>Please check your email.</strong> Your new password "
                      "was sent,<p>and now must be changed. Enter the emailed password for the<p>"
                      "'Current Password' field, then choose a new password.")
                  : QStringLiteral("<html><font size=3>To change your password, please enter your current "
                                   "password<p>below, then choose a new one."),
              window),
        QStringLiteral("1,1,3,1"));
    layout->addWidget(label(QStringLiteral("<html><font size=3>Current Password: "), window),
                      QStringLiteral("1,3"));
    m_currentPassword = field(QString(), QString(), true, window);
    m_currentPassword->setObjectName(QStringLiteral("currentpassword"));
    layout->addWidget(m_currentPassword, QStringLiteral("3,3"));
    layout->addWidget(label(QStringLiteral("<html><font size=3>New Password: "), window),
                      QStringLiteral("1,5"));
    m_newPassword = field(QString(), QString(), true, window);
    m_newPassword->setObjectName(QStringLiteral("newpassword"));
    layout->addWidget(m_newPassword, QStringLiteral("3,5"));
    layout->addWidget(label(QStringLiteral("<html><font size=3>Re-Type New Password: "), window),
                      QStringLiteral("1,7"));
    m_retypedPassword = field(QString(), QLatin1String(kChangePassword), true, window);
    m_retypedPassword->setObjectName(QStringLiteral("retypedpassword"));
    layout->addWidget(m_retypedPassword, QStringLiteral("3,7"));
    layout->addWidget(button(QStringLiteral("Reset Password"), QLatin1String(kChangePassword), window),
                      QStringLiteral("3,9,r,c"));
    placeOverOwner(window);
}

void ExistingUserLoginPanel::close()
{
    if (!m_subWindow)
        return;
    QDialog *window = m_subWindow;
    m_subWindow = nullptr;
    const bool changePassword = m_subWindowIsChangePassword;
    if (changePassword && m_newPassword)
        m_changedPassword = m_newPassword->text();
    // Cuts the finished connection made in newSubWindow, so taking the window down does not call
    // back into this method.
    window->disconnect(this);
    window->hide();
    // Deferred because this may run inside a signal of the window or of one of its buttons, and
    // because the reset callback still reads a field after closing.
    window->deleteLater();
    // Sent last, when the window is already detached, since the receiver may tear the whole panel
    // down. Closing a reset window sends nothing.
    if (changePassword && m_changePasswordMode)
        Q_EMIT changePasswordProcessEnded();
}

// While the change window is open the answer follows the typing: with abc12 in the field it gives
// abc12. After close() m_subWindow is null and the kept copy is used, even though the field itself
// may still be waiting for deletion.
QString ExistingUserLoginPanel::changedUserPassword() const
{
    return m_subWindowIsChangePassword && m_subWindow && m_newPassword ? m_newPassword->text()
                                                                       : m_changedPassword;
}

void ExistingUserLoginPanel::setBusy(bool busy)
{
    // The sub-window is a child of the owner, not of this panel, so it has to be switched
    // separately; the pointer is null when none is open.
    for (QWidget *widget : {static_cast<QWidget *>(this), static_cast<QWidget *>(m_subWindow.data())}) {
        if (widget)
            showBusy(widget, busy);
    }
}

} // namespace orvella
