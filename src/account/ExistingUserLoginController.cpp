/*
 * Signs an existing user in, resets a forgotten password and changes a known one. Each request
 * follows one pattern: the GUI thread copies its input, an AccountTask fills a shared reply on its
 * own thread, and the outcome closure reads that reply back on the GUI thread to show a box or
 * emit a signal. Only one side touches the reply at a time, so it has no lock. Before a new
 * password is mailed from the login, the key check must pass. The registration model keeps what
 * was typed, and the busy state spans each task.
 */
#include "account/ExistingUserLoginController.h"

#include "account/AccountOutcome.h"
#include "account/AccountTask.h"
#include "account/RegistrationDataModel.h"
#include "account/StoredLogin.h"
#include "account/StorefrontKeyService.h"
#include "base/Console.h"
#include "base/PlainText.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/crypto/AsymmetricEncryptionUtils.h"
#include "base/crypto/EncryptionUtils.h"
#include "base/settings/PhotographerAccount.h"
#include "storefront/WebAlbumPreferences.h"
#include "storefront/WebAlbumUtils.h"

#include <memory>
#include <optional>

namespace orvella {
namespace {

const QString kIncorrectPassword = QStringLiteral("Incorrect Password");

} // namespace

ExistingUserLoginController::ExistingUserLoginController(RegistrationDataModel &model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{}

void ExistingUserLoginController::setBusy(bool busy)
{
    // The flag changes before the signal, so a slot that asks for the state sees the new one. Each
    // method that starts a task sets it true just before, and the task's outcome clears it first,
    // before a box can open.
    m_busy = busy;
    Q_EMIT busyChanged(busy);
}

void ExistingUserLoginController::showConnectionError(const QString &message, const QString &detail)
{
    // "Try Again" only closes the box: nothing is repeated here, and the user starts the request
    // again from the screen. This path logs nothing and takes its detail as HTML, whereas
    // showFailure starts from a status, which is logged and escaped on the way.
    if (!AccountOutcome::askConnectionError(m_owner, message, detail))
        cancel();
}

void ExistingUserLoginController::showFailure(const QString &what,
                                              const IoStatus &failure,
                                              const QString &message)
{
    if (!AccountOutcome::askAfterFailure(m_owner, what, failure, message))
        cancel();
}

void ExistingUserLoginController::cancel()
{
    Q_EMIT propertyChange(QLatin1String(EXISTING_USER_LOGIN), QLatin1String(AccountOutcome::CANCELLED));
}

void ExistingUserLoginController::askToSendNewPassword(const QString &text, std::function<void()> send)
{
    const IoResult<UserDialogs::Answer> answer
        = Question(m_owner, kIncorrectPassword, text)
              .kind(UserDialogs::WARNING_MESSAGE)
              .buttons({QStringLiteral("Send New Password"), QStringLiteral("Try Again")})
              .defaultButton(1)
              .ask();
    // Option 0 is "Send New Password", while "Try Again" is preselected. The send closure does not
    // run at once: it is handed to the key check, which may still stop it.
    if (answer && answer.value().option == 0)
        checkAndWarnAboutKeyProblem(this, std::move(send));
}

void ExistingUserLoginController::checkLoginInput(const QString &userName, const QString &password)
{
    const QString user = userName.trimmed();
    const QString typed = password.trimmed();
    // The trimmed entries go into the model even when one is empty and the login stops below.
    m_model.setCustomerData(QStringLiteral("LoginEmailAddress"), user);
    m_model.setCustomerData(QStringLiteral("LoginEmailPassword"), typed);
    if (user.isEmpty() || typed.isEmpty()) {
        UiUtils::showMessageLater(
            m_owner,
            QStringLiteral("<html>Please enter a username (your email address) <p>and your "
                           "Orvella account password."),
            QStringLiteral("Enter Account Info"),
            UserDialogs::WARNING_MESSAGE);
        return;
    }
    // Taken from the trimmed password, as checkChangePasswordInput does when it checks the old
    // one, so spaces around the entry make no difference in either place.
    const QString digest = EncryptionUtils::md5Hash(typed);

    struct Reply
    {
        IoStatus failure = IoStatus::success();
        QString id;
        bool correct = false;
    };
    // Shared by both closures, which keeps it alive until the later one is gone. The defaults
    // matter: a return from the work before the password check leaves correct at false.
    auto reply = std::make_shared<Reply>();
    setBusy(true);
    AccountTask::run(
        this,
        [reply, user, digest] {
            const IoResult<QString> id = WebAlbumUtils::getUserID(user);
            if (!id) {
                reply->failure = id.status();
                return;
            }
            reply->id = id.value();
            // A null id without a failure means that the user name is unknown. It is left for the
            // outcome to report, as the work must not open a box.
            if (reply->id.isNull())
                return;
            const IoResult<bool> correct = WebAlbumUtils::isLoginCorrect(reply->id, digest);
            if (!correct) {
                reply->failure = correct.status();
                return;
            }
            reply->correct = correct.value();
            // Stored only after the server confirmed the digest, so a mistyped password never
            // reaches the stored login from here.
            if (reply->correct)
                StoredLogin::store(user, digest);
        },
        [this, reply] {
            setBusy(false);
            // The failure must be tested before the id: a failed lookup also leaves the id null
            // and would otherwise be shown as an unknown user name.
            if (!reply->failure) {
                showFailure(QStringLiteral("The login failed"), reply->failure);
                return;
            }
            if (reply->id.isNull()) {
                UiUtils::showMessageLater(
                    m_owner,
                    QStringLiteral("<html>The username you specified does not <p>exist. "
                                   "Please try again."),
                    QStringLiteral("Incorrect Username"),
                    UserDialogs::WARNING_MESSAGE);
                return;
            }
            if (!reply->correct) {
                askToSendNewPassword(
                    QStringLiteral("<html>Incorrect password. Please try again.<p><p>If you have "
                                   "forgotten your password use <p>the Send New Password button "
                                   "to have a new <p>password emailed to you."),
                    [this] { Q_EMIT forgotPasswordDialogWanted(); });
                return;
            }
            // The id is in place, both in the account settings and in the model, before CONTINUE
            // is emitted, since directly connected slots run during the emit and may read it.
            PhotographerAccount::setPhotographerID(reply->id);
            m_model.setCustomerData(QStringLiteral("PhotographerID"), reply->id);
            Q_EMIT propertyChange(QLatin1String(EXISTING_USER_LOGIN),
                                  QLatin1String(AccountOutcome::CONTINUE));
        });
}

void ExistingUserLoginController::checkAndWarnAboutKeyProblem(QObject *context,
                                                              std::function<void()> goAhead,
                                                              std::function<void()> stopped)
{
    // Two lifetimes are at play. The task itself is bound to this controller, while the guard
    // follows the caller's context, on whose behalf goAhead and stopped run; if that object is
    // gone, neither is called.
    QPointer<QObject> guard(context);
    const QString id = orEmpty(PhotographerAccount::getPhotographerID());
    // Empty until the work fills it. The work has no path that skips this, so value() in the
    // outcome finds a result.
    auto reply = std::make_shared<std::optional<IoResult<bool>>>();
    setBusy(true);
    AccountTask::run(
        this,
        [reply, id] { reply->emplace(WebAlbumUtils::checkIfResetKeysIsNecessary(id)); },
        [this, reply, guard, goAhead, stopped] {
            setBusy(false);
            // Captures by reference, which holds because it is only called inside this outcome. An
            // empty stopped is allowed; goAhead is called unchecked and must hold a function.
            const auto stop = [&] {
                if (guard && stopped)
                    stopped();
            };
            const IoResult<bool> &needed = reply->value();
            if (!needed) {
                showFailure(QStringLiteral("The key check failed"), needed.status());
                stop();
                return;
            }
            if (needed.value()) {
                const IoResult<UserDialogs::Answer> answer
                    = Question(
                          m_owner,
                          QStringLiteral("Change Password Warning"),
                          QStringLiteral("<html>PLEASE NOTE: If you choose to change your password you will "
                                         "NOT <p>be able to download any credit card information for any "
                                         "previous <p>online storefront orders you may have "
                                         "received.<p><p>If there are any unprocessed credit cards you will "
                                         "have to contact<p>the customer to get their billing information."))
                          .kind(UserDialogs::WARNING_MESSAGE)
                          .buttons({QStringLiteral("Cancel"), QStringLiteral("Continue")})
                          .defaultButton(0)
                          .ask();
                // Option 0 is "Cancel" in this box, also the preselected button, so the first
                // button stops here while in the password box above it sends.
                if (answer && answer.value().option == 0) {
                    stop();
                    return;
                }
            }
            // Tested here and not before the question, because the context can be destroyed while
            // the box is open.
            if (guard)
                goAhead();
        });
}

void ExistingUserLoginController::resetAccountPassword(QObject *context,
                                                       const QString &userName,
                                                       std::function<void()> succeeded)
{
    QPointer<QObject> guard(context);
    auto reply = std::make_shared<std::optional<IoResult<QStringList>>>();
    setBusy(true);
    AccountTask::run(
        this,
        [reply, userName] {
            // The login is handed over without a digest before the request goes out, so this has
            // happened even when the reset then fails.
            StoredLogin::store(userName, std::nullopt);
            reply->emplace(WebAlbumUtils::resetAccountPassword(userName));
        },
        [this, reply, guard, succeeded] {
            setBusy(false);
            const IoResult<QStringList> &lines = reply->value();
            if (!lines) {
                showFailure(QStringLiteral("The password reset failed"), lines.status());
                return;
            }
            // The reply is a list of lines whose first one tells success; an empty list counts as
            // a refusal. The succeeded closure is called unchecked, so a caller with nothing to do
            // passes an empty lambda.
            if (!lines->isEmpty() && lines->first() == QLatin1String(WebAlbumUtils::SUCCESS)) {
                if (guard)
                    succeeded();
                return;
            }
            // The second line of a refusal, if there is one, becomes the detail, escaped because
            // the box shows HTML. A reply of one line gives the default text alone.
            showConnectionError(QString(), lines->size() > 1 ? lines->at(1).toHtmlEscaped() : QString(""));
        });
}

void ExistingUserLoginController::checkChangePasswordInput(const PasswordChange &change)
{
    // Unlike the login, the model gets these three as typed; trimming happens only where the work
    // compares or digests them.
    m_model.setCustomerData(QStringLiteral("ChangePWCurrentPassword"), change.current);
    m_model.setCustomerData(QStringLiteral("ChangePWNewPassword1"), change.newPassword);
    m_model.setCustomerData(QStringLiteral("ChangePWNewPassword2"), change.retyped);

    enum class Kind { Failed, WrongOld, TooShort, Mismatch, Refused, Changed };
    struct Reply
    {
        // Failed is the starting value, so a step that fails before the change only records its
        // status and returns. The other kinds are set where the work reaches them.
        Kind kind = Kind::Failed;
        IoStatus failure = IoStatus::success();
        QString loginName;
        // Three states: unset when no new key pair was tried, false when creating it failed, else
        // what createKey answered.
        std::optional<bool> keysRenewed;
        // Kept apart from failure because it is set only after the server took the new password,
        // when the outcome must still be Changed.
        IoStatus keyFailure = IoStatus::success();
    };
    auto reply = std::make_shared<Reply>();
    const QString accountId = orEmpty(PhotographerAccount::getPhotographerID());
    setBusy(true);
    AccountTask::run(
        this,
        [reply, change, accountId] {
            // In change mode the login name is looked up from the signed-in account's id;
            // otherwise the caller gives it.
            if (change.changePasswordMode) {
                const IoResult<QString> name = WebAlbumUtils::getUserName(accountId);
                if (!name) {
                    reply->failure = name.status();
                    return;
                }
                reply->loginName = name.value();
            } else {
                reply->loginName = change.resetUserName;
            }
            const IoResult<QString> id = WebAlbumUtils::getUserID(orEmpty(reply->loginName));
            if (!id) {
                reply->failure = id.status();
                return;
            }
            // An unknown login name leaves this false, so it is reported as a wrong old password
            // and not as a case of its own.
            bool correct = false;
            if (!id->isNull()) {
                const IoResult<bool> login = WebAlbumUtils::isLoginCorrect(
                    id.value(), EncryptionUtils::md5Hash(change.current.trimmed()));
                if (!login) {
                    reply->failure = login.status();
                    return;
                }
                correct = login.value();
            }
            if (!correct) {
                reply->kind = Kind::WrongOld;
                return;
            }
            const QString newPassword = change.newPassword.trimmed();
            // Counted after trimming: "  abcd " is seven characters as typed but four here, so it
            // is too short. The old password was checked first, so a wrong one is reported even
            // when the new one is short as well.
            if (newPassword.size() < 6) {
                reply->kind = Kind::TooShort;
                return;
            }
            if (newPassword != change.retyped.trimmed()) {
                reply->kind = Kind::Mismatch;
                return;
            }
            const QString digest = EncryptionUtils::md5Hash(newPassword);
            const IoResult<bool> changed = WebAlbumUtils::changeOnlinePassword(id.value(), digest);
            if (!changed) {
                reply->failure = changed.status();
                return;
            }
            if (!changed.value()) {
                reply->kind = Kind::Refused;
                return;
            }
            // From here on the password has changed on the server. The remaining steps may return
            // early, but they put their status in keyFailure and the kind stays Changed.
            reply->kind = Kind::Changed;
            // When no preferences load, this block is skipped and the key check still runs. A
            // stored user name is not replaced, only an empty one filled. A failed save ends the
            // work, with keysRenewed still unset.
            if (WebAlbumPreferences::loadPrefs()) {
                WebAlbumPreferences::setUserPassword(digest);
                if (WebAlbumPreferences::getUserName().isEmpty() && !change.loginUserName.isEmpty())
                    WebAlbumPreferences::setUserName(change.loginUserName);
                WebAlbumPreferences::setRememberLogin(true);
                const IoStatus saved = WebAlbumPreferences::saveWebAlbumPreferences();
                if (!saved) {
                    reply->keyFailure = saved;
                    return;
                }
            }
            const IoResult<bool> resetNeeded = WebAlbumUtils::checkIfResetKeysIsNecessary(id.value());
            if (!resetNeeded) {
                reply->keyFailure = resetNeeded.status();
                return;
            }
            if (!resetNeeded.value())
                return;
            StorefrontKeyService service;
            // The new pair is protected by the password as typed and sent with the new digest.
            const IoResult<bool> created
                = AsymmetricEncryptionUtils::createKey(service, change.newPassword, QString());
            if (!created) {
                reply->keyFailure = created.status();
                reply->keysRenewed = false;
                return;
            }
            reply->keysRenewed = created.value();
            // Comes only after createKey returned without an error, so a failed creation leaves
            // the online data as it was. It passes the new digest, as the password has changed by
            // now.
            const IoResult<bool> cleared = WebAlbumUtils::clearExistingOnlineCyphertext(id.value(), digest);
            if (!cleared)
                reply->keyFailure = cleared.status();
        },
        [this, reply] {
            setBusy(false);
            // Kept for every kind, failures included, once the name was found; it is null only if
            // the lookup gave none.
            if (!reply->loginName.isNull())
                m_model.setCustomerData(QStringLiteral("ForgotPasswordUsername"), reply->loginName);
            switch (reply->kind) {
            case Kind::Failed:
                showFailure(QStringLiteral("The password change failed"), reply->failure);
                return;
            case Kind::WrongOld:
                askToSendNewPassword(
                    QStringLiteral(
                        "<html>Your old password entry is incorrect. <p><p><p>If you have forgotten your "
                        "password use <p>the Send New Password button to have a new <p>password emailed "
                        "to you."),
                    [this] {
                        // Loaded first because the user name on the next line is read from these
                        // preferences.
                        WebAlbumPreferences::loadPrefs();
                        // Returns as soon as the task is started, so currentPasswordCleared is
                        // emitted before the reset is answered and whatever the answer will be.
                        resetAccountPassword(this, orEmpty(WebAlbumPreferences::getUserName()), [] {});
                        Q_EMIT currentPasswordCleared();
                    });
                return;
            case Kind::TooShort:
                Q_EMIT changePasswordWarning(
                    QStringLiteral("<html>Your password must be at least 6 characters long."),
                    QStringLiteral("Must be 6 characters"));
                return;
            case Kind::Mismatch:
                Q_EMIT changePasswordWarning(
                    QStringLiteral("<html>Your passwords do not match.<p>Please re-enter your passwords"),
                    QStringLiteral("Passwords don't match"));
                return;
            case Kind::Refused:
                showConnectionError(
                    QString(),
                    QStringLiteral("<html>There was a problem recording your new password on <p>the "
                                   "Orvella server. Please wait a few seconds and <p>try again. If "
                                   "this problem persists please report it <p>to Orvella."));
                return;
            case Kind::Changed:
                break;
            }
            // Left alone when no new pair was tried, so the member keeps its earlier value.
            if (reply->keysRenewed)
                m_didWeResetKey = *reply->keysRenewed;
            // Shown as a separate problem: the password is already changed, so CONTINUE follows
            // whichever button is chosen.
            if (!reply->keyFailure)
                showFailure(QStringLiteral("The new card-data keys failed"),
                            reply->keyFailure,
                            QString::fromLatin1(AccountOutcome::PASSWORD_PROCESSING_TEXT));
            // Announced before the window closes: its closing ends the password process.
            Q_EMIT propertyChange(QLatin1String(CHANGE_USER_PASSWORD),
                                  QLatin1String(AccountOutcome::CONTINUE));
            Q_EMIT changePasswordDialogDone();
        });
}

} // namespace orvella
