/*
 * Carries out what the card-data, key set-up and password pages ask for through their hidden form
 * fields, which every action reads first. Card data is fetched as an encrypted file, noted in the
 * local index, taken off the service and then decrypted for display; the key actions run a dialog
 * and move the browser on once it has been completed. The calling thread blocks while a card or
 * account dialog is up on the GUI thread, so each action reads as a plain sequence of steps and
 * returns at the first one that is cancelled or fails.
 */
#include "browser/OvHTMLEditorKit.h"

#include "account/PhotographerBillingPreferences.h"
#include "account/StorefrontKeyService.h"
#include "account/ui/AsymmetricEncryptionGUIDialog.h"
#include "account/ui/RegistrationManager.h"
#include "base/Console.h"
#include "base/PathContainment.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/crypto/AsymmetricEncryptionUtils.h"
#include "base/settings/DataHome.h"
#include "browser/Browser.h"
#include "storefront/WebAlbumUtils.h"
#include "storefront/ui/WebAlbumManager.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace orvella {

namespace {

const QString kNotFoundTitle = QStringLiteral("Billing Information Not Found");
// The tips about other products and systems that followed are left out: they do not apply here.
const QString kFirewallText
    = QStringLiteral("<html><font size=4>This credit card number could not be processed. This is most <br>"
                     "likely due to a firewall blocking the connection. If so, please <br>"
                     "shut down your firewall, then restart the program.");
// Used when the page says the service has no file and the local index has no record of the order
// either, so no download is tried.
const QString kNoRecordText
    = QStringLiteral("<html><font size=4>The billing information for this order could not be found. <br>"
                     "This means that the information has already been downloaded <br>"
                     "to another computer. Please try to access this information <br>"
                     "from the computer that was originally used to download it. <br>"
                     "If this is not possible, please contact the customer directly <br>"
                     "to retrieve their billing information.");
// Used when the download call itself failed, or when it brought nothing for an order whose local
// record has lost its valid file.
const QString kFailedDownloadText
    = QStringLiteral("<html><font size=4>The billing information for this order could not <br>"
                     "be found. This means that the information has already <br>"
                     "been downloaded to another computer. Please try to <br>"
                     "access this information from the computer that was <br>"
                     "originally used to download it. If this is not possible, <br>"
                     "please contact the customer directly to retrieve their <br>"
                     "credit card number.");
// Belongs to the BAD_PADDING result of a decryption, the one failure that offers another try.
const QString kPasswordNotValidText
    = QStringLiteral("<html><font size=4>The password that you have entered is not capable of decoding <br>"
                     "the customer's credit card number. This means that you have <br>"
                     "either entered an incorrect password or you have recently forgot<br>"
                     "and reset your password. <br><br>"
                     "If you believe that you simply typed the wrong password, please <br>"
                     "try entering it again. However, if you have reset your password <br>"
                     "recently, you will not be able to decode the credit card number,<br>"
                     "and you must contact the customer directly to retrieve the credit <br>"
                     "card number.");
const QString kDecryptionFailure = QStringLiteral("Exception getting password to decrypt, or in decrypting: ");
// Comes in the ccfname field in place of a file name, so it must be recognised before that field
// is used for a download.
const QString kServiceHasNoFile = QStringLiteral("file_doesnt_exist");
const QString kCheckKeyStatus = QStringLiteral("check_key_status");
const QString kNoKeyOnline = QStringLiteral("no_key_online");

// The page's names end up as one file name in the card-data folder, never as a path.
bool isPlainName(const QString &name)
{
    // The control-character test comes on top of isSafeName: a name with a line feed in it fails
    // here whatever isSafeName says. none_of is true for an empty name, so that case rests on
    // isSafeName alone.
    return PathContainment::isSafeName(name)
           && std::none_of(name.cbegin(), name.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

QWidget *cardDialogOwner(const OvHTMLEditorKit &kit)
{
    return kit.getBrowser().getWebAlbumManager().getMainWindow();
}

// Shows the card-data dialog in the mode on the GUI thread and waits until it has closed; whether
// the photographer completed it and the password typed. Not completed when it could not be shown.
struct DialogEnd
{
    // Starts as false so that a dialog that could not be shown looks like a cancelled one to the
    // callers, which need just one test.
    bool completed = false;
    QString password;
};
DialogEnd runCardDialog(OvHTMLEditorKit &kit, const char *mode, const QString &orderId, const QString &record)
{
    DialogEnd end;
    // The lambda writes into end by reference; that works because invokeAndWait comes back after
    // the lambda has run, with end still on this stack.
    const IoStatus shown = UiUtils::invokeAndWait([&] {
        // There is no separate call to show the dialog: its results are read straight after
        // construction, so the constructor has to last until the photographer has closed it.
        const AsymmetricEncryptionGUIDialog dialog(cardDialogOwner(kit), QString::fromLatin1(mode), orderId, record, &kit);
        end.completed = dialog.isDialogCompleted();
        end.password = dialog.getEnteredPassword();
    });
    if (!shown) {
        Console::log(kDecryptionFailure + shown.errorMessage());
        return {};
    }
    return end;
}

// The key set-up of the card-data dialog; true when the photographer completed it.
bool runKeySetUp(OvHTMLEditorKit &kit)
{
    // The set-up belongs to no order, hence the two null strings, and the password in the result
    // is dropped because the callers need no more than the yes or no.
    return runCardDialog(kit, AsymmetricEncryptionGUIDialog::CREATE_KEY, QString(), QString()).completed;
}

} // namespace

// Works in two stages: first make sure a valid encrypted file lies on this computer, then ask for
// the password until the file opens or the photographer gives up. An order whose record still has
// a valid file goes straight to the second stage without a download.
void OvHTMLEditorKit::checkDisplayCCInfo()
{
    // A copy of the fields, so name and order id come from the same page even if another is read
    // meanwhile.
    const QMap<QString, QString> fields = getHiddenFields();
    const QString name = fields.value(QStringLiteral("ccfname"));
    const QString orderId = fields.value(QStringLiteral("ccoid"));
    if (!isPlainName(name) || !isPlainName(orderId))
        return;
    const bool onServer = name != kServiceHasNoFile;
    // Kept under the order's own name whatever the service calls it: that is the name the order's
    // record answers for, also once the service has dropped its copy.
    const QString ownName = orderId + QLatin1String(PhotographerCCOrderInfo::CYPHERTEXT_EXTENSION);
    // With ccoid "1042" the file is "1042" plus the cyphertext extension, whatever ccfname says.
    // isPlainName has passed the order id by now, which is what allows it to be built into a path.
    const QString file = QFileInfo(QDir(DataHome::getWebBillingCDataDir()).filePath(ownName)).absoluteFilePath();
    StorefrontKeyService service;

    PhotographerBillingPreferences index;
    // The pointer comes from index, so it is not looked at again once addOrderInfo below has
    // changed the index.
    const PhotographerCCOrderInfo *record = index.getExistingOrderInfo(orderId);
    // A record alone is not enough: if its file is missing or invalid, the download is tried again
    // and the order is recorded anew.
    if (!record || !record->getHasValidCyphertextFile()) {
        if (!onServer && !record) {
            UiUtils::showMessageLater(cardDialogOwner(*this), kNoRecordText, kNotFoundTitle, UserDialogs::WARNING_MESSAGE);
            return;
        }
        const QString accountId = service.accountId();
        // Two outcomes count as no file: an error, which is logged, and a plain false. When the
        // page gave no usable file name, the request asks for the order's own name instead.
        const IoResult<bool> downloaded = WebAlbumUtils::getEncryptedCCFile(accountId, onServer ? name : ownName, file);
        if (!downloaded)
            Console::log(QStringLiteral("Exception downloading CC cypher text file ") + downloaded.errorMessage());
        if (!downloaded || !downloaded.value()) {
            // The firewall text is for a call that went through but brought no file although the
            // page named one. A failed call, or a page without a file name, gets the text about
            // another computer.
            if (downloaded && onServer)
                UiUtils::showMessageLater(&m_browser, kFirewallText, kNotFoundTitle, UserDialogs::WARNING_MESSAGE);
            else
                UiUtils::showMessageLater(
                    cardDialogOwner(*this), kFailedDownloadText, kNotFoundTitle, UserDialogs::WARNING_MESSAGE);
            return;
        }
        // Only a whole file is recorded: a record names a file that can be opened later.
        index.addOrderInfo(orderId);
        // The order of steps matters: download, record, save, and the removal on the service last.
        // A failed download has returned above, so the service's copy is still there for another
        // attempt.
        index.savePreferences();
        const IoResult<bool> removed
            = WebAlbumUtils::removeCyphertextForOrder(accountId, service.storedDigest(), orderId);
        // A failed removal is logged and no more, because the file is already here and can be
        // shown.
        if (!removed)
            Console::log(QStringLiteral("Exception downloading CC cypher text file ") + removed.errorMessage());
    }

    // Nothing has been decrypted yet, so the record argument stays null; the display call further
    // down passes the opened text there.
    DialogEnd entry = runCardDialog(*this, AsymmetricEncryptionGUIDialog::ASK_FOR_PASSWORD, orderId, QString());
    if (!entry.completed)
        return;
    // An empty first entry brings a reminder and the dialog again. The loop ends with a password,
    // a dismissed dialog or a reminder that could not be shown.
    while (entry.password.isEmpty()) {
        if (!UiUtils::showMessageAndWait(&m_browser, QStringLiteral("Please enter your password."),
                                         QStringLiteral("Enter Password"), UserDialogs::WARNING_MESSAGE))
            return;
        entry = runCardDialog(*this, AsymmetricEncryptionGUIDialog::ASK_FOR_PASSWORD, orderId, QString());
        if (!entry.completed)
            return;
    }
    // Four ways out: the text was shown, decryption failed for a reason other than the password,
    // the photographer chose Cancel or the question failed, or the password dialog was dismissed.
    for (;;) {
        const IoResult<QString> text = AsymmetricEncryptionUtils::decrypt(service, file, entry.password);
        if (text) {
            // The opened text is handed to the dialog in memory; this method writes it neither to
            // the log nor to a file.
            runCardDialog(*this, AsymmetricEncryptionGUIDialog::DISPLAY_BILLING_INFO, orderId, text.value());
            return;
        }
        // Bad padding is taken as the sign of a wrong password. Typing again would not cure other
        // errors, so they are logged and end the action.
        if (text.errorMessage() != QLatin1String(AsymmetricEncryptionUtils::BAD_PADDING)) {
            Console::log(kDecryptionFailure + text.errorMessage());
            UiUtils::showMessageLater(&m_browser, kFirewallText, kNotFoundTitle, UserDialogs::WARNING_MESSAGE);
            return;
        }
        const IoResult<UserDialogs::Answer> answer
            = Question(&m_browser, QStringLiteral("Password Not Valid"), kPasswordNotValidText)
                  .kind(UserDialogs::WARNING_MESSAGE)
                  .buttons({QStringLiteral("Try Again"), QStringLiteral("Cancel")})
                  .defaultButton(0)
                  .ask();
        // The option is the index in the button list above: 0 is Try Again, 1 is Cancel.
        // Reordering the buttons means changing this test too.
        if (!answer || answer.value().option == 1)
            return;
        // What is typed now goes to the decryption as it is, empty or not.
        entry = runCardDialog(*this, AsymmetricEncryptionGUIDialog::ASK_FOR_PASSWORD, orderId, QString());
        if (!entry.completed)
            return;
    }
}

// The page goes on in two cases: a key is online already, or none is and the set-up was completed.
// A missing status field, an unfamiliar status or a cancelled set-up leaves the browser where it
// is.
void OvHTMLEditorKit::createKeyCheck(const QString &address)
{
    const QMap<QString, QString> fields = getHiddenFields();
    const auto status = fields.constFind(kCheckKeyStatus);
    if (status == fields.constEnd())
        return;
    // Reading the index makes its folder and reports an unreadable one before any key changes.
    const PhotographerBillingPreferences index;
    if (*status == kNoKeyOnline) {
        if (!runKeySetUp(*this))
            return;
    } else if (*status != QLatin1String("key_exists_online")) {
        return;
    }
    // The step is added with "&", so the address must already have a query: "page?id=5" becomes
    // "page?id=5&step_num=4".
    loadPage(address + QStringLiteral("&step_num=4"));
}

// More lenient than createKeyCheck: once the status field is there, any value other than
// no_key_online moves on without a dialog.
void OvHTMLEditorKit::createKeyCheckOnStandalonePage()
{
    const QMap<QString, QString> fields = getHiddenFields();
    const auto status = fields.constFind(kCheckKeyStatus);
    if (status == fields.constEnd())
        return;
    // Not used by name; it is built for the effect of reading the index, as in createKeyCheck, and
    // so has to stay ahead of the key set-up.
    const PhotographerBillingPreferences index;
    if (*status == kNoKeyOnline && !runKeySetUp(*this))
        return;
    m_browser.setPageWithParameters(QStringLiteral("browser_page_change_pricing_plan"),
                                    {QStringLiteral("jsuccess"), QStringLiteral("true")});
}

void OvHTMLEditorKit::changePasswordKeyCheck()
{
    // The presence of the field is the request; its value is not looked at.
    if (!getHiddenFields().contains(QStringLiteral("change_pass_swing")))
        return;
    WebAlbumManager &manager = m_browser.getWebAlbumManager();
    AccountDialogOutcome outcome;
    const IoStatus shown = UiUtils::invokeAndWait([&] {
        outcome = manager.openAccountDialog(manager.getMainWindow(),
                                            QString::fromLatin1(RegistrationManager::PARTIAL_PROCESS_CHANGE_PASSWORD));
    });
    if (!shown) {
        Console::log(QStringLiteral("The password change could not be shown: ") + shown.errorMessage());
        return;
    }
    // A new key pair is protected under the new password already.
    if (outcome.newKeysetCreated || !outcome.completed || outcome.oldPassword.isEmpty()
        || outcome.newPassword.isEmpty())
        return;
    StorefrontKeyService service;
    // Takes both passwords, which is why an outcome lacking either one has returned above.
    const IoResult<bool> protectedAgain
        = AsymmetricEncryptionUtils::regenerateKey(service, outcome.oldPassword, outcome.newPassword);
    if (!protectedAgain) {
        Console::log(QStringLiteral("The card-data key could not be protected under the new password: ")
                     + protectedAgain.errorMessage());
        UiUtils::showMessageLater(manager.getMainWindow(),
                                  QStringLiteral("<html>There was a problem processing your password. <p>Please "
                                                 "report the following error to Orvella:<p><p>")
                                      + protectedAgain.errorMessage(),
                                  QStringLiteral("Encryption Error"), UserDialogs::ERROR_MESSAGE);
        return;
    }
    // Reached after the key has been protected again. When the dialog made a new key pair, the
    // method has returned earlier and this message is not shown.
    UiUtils::showMessageLater(&m_browser, QStringLiteral("Password changed successfully!"), QStringLiteral("Success"),
                              UserDialogs::INFORMATION_MESSAGE);
}

} // namespace orvella
