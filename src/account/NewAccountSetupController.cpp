/*
 * Stores the typed form in the shared registration model, checks it there, and turns a passing
 * form into an account on the service. checkRegistrationInput drives it all: local checks first,
 * then copies of the values go to a background task, whose single result comes back in a shared
 * Reply. The task asks whether the address is free, creates or updates the account, sets the
 * password and stores the login, stopping at the first step that fails. Back on the GUI thread a
 * failure becomes a box or a cancel, and success records the account id and emits CONTINUE.
 */
#include "account/NewAccountSetupController.h"

#include "account/AccountOutcome.h"
#include "account/AccountTask.h"
#include "account/RegistrationDataModel.h"
#include "account/StoredLogin.h"
#include "base/PlainText.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/crypto/EncryptionUtils.h"
#include "base/settings/PhotographerAccount.h"
#include "base/settings/PreferencesFile.h"
#include "base/settings/StudioPreferences.h"
#include "storefront/WebAlbumUtils.h"

#include <memory>

namespace orvella {
namespace {

// The sentence ends open so that the particular error can follow it; the NotCreated case appends
// its own text.
const QString kCreationError = QStringLiteral(
    "<html>There was an error creating your account with <p>Orvella. Please wait a few seconds and press the "
    "<p>Next > button again. If this problem persists please <p>report the following error to "
    "Orvella:<p><p>");

// The ten account fields in the order the service takes them.
const QStringList kAccountFieldOrder = {QStringLiteral("FirstName"),
                                        QStringLiteral("LastName"),
                                        QStringLiteral("EmailAddress"),
                                        QStringLiteral("StudioName"),
                                        QStringLiteral("PhoneNumber"),
                                        QStringLiteral("AddressLine1"),
                                        QStringLiteral("City"),
                                        QStringLiteral("State"),
                                        QStringLiteral("ZipCode"),
                                        QStringLiteral("WebSite")};

} // namespace

// The order decides more than layout: localCheck walks these keys, and saveAllTextfields stores
// exactly these. A field missing here would be neither saved nor checked for being empty.
const QStringList &NewAccountSetupController::fieldKeys()
{
    static const QStringList keys = {QStringLiteral("FirstName"),
                                     QStringLiteral("LastName"),
                                     QStringLiteral("StudioName"),
                                     QStringLiteral("PhoneNumber"),
                                     QStringLiteral("AddressLine1"),
                                     QStringLiteral("City"),
                                     QStringLiteral("State"),
                                     QStringLiteral("ZipCode"),
                                     QStringLiteral("WebSite"),
                                     QStringLiteral("EmailAddress"),
                                     QStringLiteral("ConfirmedEmailAddress"),
                                     QStringLiteral("Password"),
                                     QStringLiteral("ConfirmedPassword")};
    return keys;
}

bool NewAccountSetupController::isRequired(const QString &key)
{
    return key != QLatin1String("WebSite");
}

NewAccountSetupController::NewAccountSetupController(RegistrationDataModel &model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{}

// The flag changes before the signal goes out, so a slot that asks isBusy() already sees the new
// state.
void NewAccountSetupController::setBusy(bool busy)
{
    m_busy = busy;
    Q_EMIT busyChanged(busy);
}

QString NewAccountSetupController::value(const char *key) const
{
    return orEmpty(m_model.getCustomerData(QLatin1String(key)));
}

// Walks the known keys, not the map passed in: a key absent from the map overwrites the model's
// earlier text, and an unknown key in the map is ignored.
void NewAccountSetupController::saveAllTextfields(const QMap<QString, QString> &fields)
{
    for (const QString &key : fieldKeys())
        m_model.setCustomerData(key, orEmpty(fields.value(key)));
}

void NewAccountSetupController::cancel()
{
    Q_EMIT propertyChange(QLatin1String(NEW_ACCOUNT_SETUP), QLatin1String(AccountOutcome::CANCELLED));
}

// Reads the model, so saveAllTextfields must have run first. The checks stop at the first failure,
// so one warning is shown at a time. The pointer is written on failure and must not be null; on
// success it is left untouched.
QString NewAccountSetupController::localCheck(QString *warning) const
{
    for (const QString &key : fieldKeys()) {
        // Only truly empty text fails here; a field holding just spaces counts as filled.
        if (isRequired(key) && orEmpty(m_model.getCustomerData(key)).isEmpty()) {
            *warning = QStringLiteral("<html>Please fill in all fields.");
            return QStringLiteral("Enter all fields");
        }
    }
    // Counts the digits 0 to 9 and ignores all else, so punctuation is free: "(212) 555-0187"
    // gives 10 and passes, "555-0187" gives 7 and fails. There is no upper limit, so a leading
    // country code is accepted.
    int digits = 0;
    for (const QChar c : value("PhoneNumber"))
        digits += c >= QLatin1Char('0') && c <= QLatin1Char('9') ? 1 : 0;
    if (digits < 10) {
        *warning = QStringLiteral("<html>Please enter a valid phone number, <p>including your area code.");
        return QStringLiteral("Enter VALID phone number");
    }
    // Tests the length only: "NY" has 2 characters and passes, "New York" has 8 and fails.
    if (value("State").size() != 2) {
        *warning
            = QStringLiteral("<html>Your state can only contain two characters. For<p>instance, you should "
                             "enter 'NY' instead of 'New York'.");
        return QStringLiteral("Invalid State");
    }
    const QString email = value("EmailAddress");
    if (!email.contains(QLatin1Char('@')) || !email.contains(QLatin1Char('.'))) {
        *warning = QStringLiteral("<html>Please enter a valid email address.");
        return QStringLiteral("Enter valid email address");
    }
    // The comparison is exact, including letter case and surrounding spaces, since neither address
    // is trimmed.
    if (email != value("ConfirmedEmailAddress")) {
        *warning = QStringLiteral(
            "<html>The 'Email Address' and 'Confirm Email' fields do not match.<p>Please make "
            "sure they are identical.");
        return QStringLiteral("Mismatched email address");
    }
    // Trimmed before measuring because the digest sent to the service is made from the trimmed
    // text too. " abcde " is 7 characters as typed but 5 here, and fails.
    const QString password = value("Password").trimmed();
    if (password.size() < 6) {
        *warning = QStringLiteral("<html>Your password must be at least 6 characters long.");
        return QStringLiteral("Must be 6 characters");
    }
    if (password != value("ConfirmedPassword").trimmed()) {
        *warning = QStringLiteral(
            "<html>The 'Create Password' and 'Confirm Password' fields do not match.<p>Please "
            "make sure they are identical.");
        return QStringLiteral("Mismatched password");
    }
    // A null string is the sign of success; the caller tests isNull(), so every failing branch has
    // to return a title.
    return QString();
}

void NewAccountSetupController::checkRegistrationInput(const QMap<QString, QString> &fields)
{
    saveAllTextfields(fields);
    QString warning;
    const QString title = localCheck(&warning);
    if (!title.isNull()) {
        UiUtils::showMessageLater(m_owner, warning, title, UserDialogs::WARNING_MESSAGE);
        return;
    }

    // The ways a run can end. The task picks one and the GUI-thread switch handles each, so a new
    // kind needs a branch there, or it would fall through to the success steps.
    enum class Kind { CheckFailed, EmailUsed, CreateFailed, UserExists, NotCreated, Created };
    struct Reply
    {
        // Starting as CheckFailed lets the early returns of the address checks fill in the failure
        // alone. Every later exit has to set its own kind.
        Kind kind = Kind::CheckFailed;
        IoStatus failure = IoStatus::success();
        QString id;
    };
    // Shared by both lambdas, so it lives until the second has read it. The task finishes writing
    // before the GUI-thread part reads.
    auto reply = std::make_shared<Reply>();
    // Everything the task needs is copied here, on the GUI thread. The task captures no this and
    // so touches neither the model nor m_accountCreated.
    const QString accountId = orEmpty(PhotographerAccount::getPhotographerID());
    const QString email = value("EmailAddress");
    const QString digest = EncryptionUtils::md5Hash(value("Password").trimmed());
    QStringList accountFields;
    // The list is positional, with no keys sent along, so the order of kAccountFieldOrder is what
    // tells the values apart. It differs from the form's order: the e-mail address is third here
    // and tenth there.
    for (const QString &key : kAccountFieldOrder)
        accountFields.append(orEmpty(m_model.getCustomerData(key)));
    // Both conditions matter. An id may already be set without this dialog having made the
    // account, and then a new one is created; only after a Created result in this controller does
    // a second pass update it.
    const bool update = !accountId.isEmpty() && m_accountCreated;

    setBusy(true);
    AccountTask::run(
        this,
        [reply, accountId, email, digest, accountFields, update] {
            bool ownAddress = false;
            if (!accountId.isEmpty()) {
                const IoResult<QString> name = WebAlbumUtils::getUserName(accountId);
                if (!name) {
                    reply->failure = name.status();
                    return;
                }
                // After "Back" the account made earlier already holds this address. Without this
                // comparison the check below would find that account and refuse the person's own
                // address.
                ownAddress = name.value() == email;
            }
            if (!ownAddress) {
                const IoResult<bool> exists = WebAlbumUtils::isExistingUser(email);
                if (!exists) {
                    reply->failure = exists.status();
                    return;
                }
                if (exists.value()) {
                    reply->kind = Kind::EmailUsed;
                    return;
                }
            }
            IoResult<QString> created = QString();
            if (update) {
                const IoResult<QString> updated
                    = WebAlbumUtils::updatePhotographerAccount(accountId, accountFields);
                // Brings the update's answer into the form of a creation's: a failed request stays
                // a failure, ACCEPT becomes the known account id, and any other answer becomes a
                // null string, handled below as NotCreated.
                created = !updated ? updated
                                   : IoResult<QString>(updated.value() == QLatin1String(WebAlbumUtils::ACCEPT)
                                                           ? accountId
                                                           : QString());
            } else {
                created = WebAlbumUtils::createPhotographerAccountNoEmail(false, accountFields);
            }
            if (!created) {
                reply->kind = Kind::CreateFailed;
                reply->failure = created.status();
                return;
            }
            // The service can answer a creation with this word in place of an id, so it must be
            // caught before the value is taken for one.
            if (created.value() == QLatin1String("user_exists")) {
                reply->kind = Kind::UserExists;
                return;
            }
            if (created->isNull()) {
                reply->kind = Kind::NotCreated;
                return;
            }
            // The password is a separate request, keyed by the e-mail address, and can only follow
            // once the account exists. A failed request and a refusal end alike, as NotCreated.
            const IoResult<bool> passwordSet = WebAlbumUtils::silentlyUpdatePhotographerPW(email, digest);
            if (!passwordSet || !passwordSet.value()) {
                reply->kind = Kind::NotCreated;
                return;
            }
            reply->kind = Kind::Created;
            reply->id = created.value();
            // Reached only after the service took the digest, so the stored login matches the one
            // it accepted. The preference is set before the save so that the save includes it.
            StoredLogin::store(email, digest);
            StudioPreferences::setWasUserCreatedWithNewRegistrationProcess(true);
            PreferencesFile::saveSystemPreferences();
        },
        [this, reply] {
            // Comes before any box or signal, so the screen is no longer busy when the person
            // answers or the listener moves on.
            setBusy(false);
            const QString errorTitle = QStringLiteral("Error creating account");
            switch (reply->kind) {
            case Kind::CheckFailed:
                // A false answer gives the registration up through cancel(); a true one leaves the
                // screen as it is, ready for another try.
                if (!AccountOutcome::askAfterFailure(
                        m_owner, QStringLiteral("The e-mail check failed"), reply->failure))
                    cancel();
                return;
            case Kind::EmailUsed:
                UiUtils::showMessageLater(
                    m_owner,
                    QStringLiteral("<html>There is an account that already exists for <p>the "
                                   "email address that you specified. Please <p>use a "
                                   "different email address."),
                    QStringLiteral("Email address used"),
                    UserDialogs::WARNING_MESSAGE);
                return;
            case Kind::CreateFailed:
                if (!AccountOutcome::askAfterFailure(m_owner,
                                                     QStringLiteral("The account creation failed"),
                                                     reply->failure,
                                                     kCreationError))
                    cancel();
                return;
            case Kind::UserExists:
                UiUtils::showMessageLater(
                    m_owner,
                    QStringLiteral(
                        "<html>There was an error creating your account with Orvella<p>because there is "
                        "already an existing account with<p>the email address you entered. Please use the "
                        "< Back<p>button to go back and enter in a different email address.<p>If you "
                        "continue to get this error, please report it to <p>Orvella."),
                    errorTitle,
                    UserDialogs::ERROR_MESSAGE);
                return;
            case Kind::NotCreated:
                UiUtils::showMessageLater(m_owner,
                                          kCreationError
                                              + QLatin1String("Error inserting user into the database."),
                                          errorTitle,
                                          UserDialogs::ERROR_MESSAGE);
                return;
            case Kind::Created:
                break;
            }
            // From here the id is known to the next run, which together with m_accountCreated
            // makes it an update. All of it is set before the signal, as a listener may read it at
            // once.
            PhotographerAccount::setPhotographerID(reply->id);
            m_model.setCustomerData(QStringLiteral("PhotographerID"), reply->id);
            m_accountCreated = true;
            Q_EMIT propertyChange(QLatin1String(NEW_ACCOUNT_SETUP), QLatin1String(AccountOutcome::CONTINUE));
        });
}

} // namespace orvella
