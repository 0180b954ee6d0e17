#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QLineEdit;
class QWidget;

namespace orvella {

class OvHTMLEditorKit;

// The modal card-data dialog of the storefront pages, in one of three modes: the card-processing
// set-up ("create_key": instructions, then the account password, which is checked against the
// online account and then protects a new card-data key pair), the password that opens the private
// key before a card-data file is decrypted ("ask_for_password"), and a decrypted card-data record
// with the order's billing and shipping details ("display_billing_info").
//
// Not a window itself: it owns one modal window and keeps the result for the caller. The
// constructor shows the window and returns once it has closed. The requests of the password
// check, the key set-up and the order details run on background tasks while the window waits
// with its inputs off; every message and screen change follows on the GUI thread. GUI thread only.
class AsymmetricEncryptionGUIDialog : public QObject
{
public:
    static constexpr char CREATE_KEY[] = "create_key";
    static constexpr char ASK_FOR_PASSWORD[] = "ask_for_password";
    static constexpr char DISPLAY_BILLING_INFO[] = "display_billing_info";

    static constexpr char SHOW_KEY_SETUP[] = "showkeysetup";
    static constexpr char SUBMIT_PASSWORD_FOR_KEY_GENERATION[] = "submitpasswordforkeygeneration";
    static constexpr char PASSWORD_SUBMITTED_FOR_DECRYPTION[] = "passwordsubmittedfordecryption";

    // The owner window shows the storefront page; the kit leads to the storefront screen (its web
    // session and the account dialog); not owned, and it may be null. Only the billing display
    // uses the order id and the record. Any other mode shows nothing.
    AsymmetricEncryptionGUIDialog(QWidget *owner,
                                  const QString &mode,
                                  const QString &orderId,
                                  const QString &recordText,
                                  OvHTMLEditorKit *editorKit);
    ~AsymmetricEncryptionGUIDialog() override;
    AsymmetricEncryptionGUIDialog(const AsymmetricEncryptionGUIDialog &) = delete;
    AsymmetricEncryptionGUIDialog &operator=(const AsymmetricEncryptionGUIDialog &) = delete;

    // True when the key set-up or the password entry was completed.
    bool isDialogCompleted() const { return m_success; }
    // The password field's text; null when the screen has no field.
    QString getEnteredPassword() const;

    void actionPerformed(const QString &command);
    // The close box: clears the success flag and closes.
    void cancel();
    void close();

    // The record's fields: card number, expiration, card type and perhaps CVV2.
    static QStringList splitRecord(const QString &recordText);
    // The value of an order-details line (after the first "="); empty without one.
    static QString getBillingShippingValue(const QString &item);

    struct KeyOutcome;

private:
    struct KeyCheck;

    void showInstructions();
    void showKeySetup();
    void showPasswordPrompt();
    void setScreen(QWidget *screen);
    // The modal window with its title; shown centred over the owner until it closes.
    void makeWindow(const QString &title);
    void showWindow();
    void buildCreateKeyDisplay();
    void buildAskForPasswordDisplay();
    void buildBillingDisplay(const QString &orderId, const QString &recordText);
    // The billing grid; false when the window is not to be shown.
    bool displayCCInfo(const QString &recordText, const QStringList &details);
    QLineEdit *passwordField(const QString &command);

    void checkPasswordInput();
    void passwordChecked(const KeyCheck &check);
    // Tells the photographer why no key pair was made; true when one was.
    bool keyReported(const KeyOutcome &outcome);
    // Protects a new key pair with the field's text as typed; then ended(made).
    void generateKey(const QString &accountId, std::function<void(bool made)> ended);
    // Then the password process, a new key pair and the site session's reset.
    void resetAccountPassword(const QString &userName, const QString &accountId);
    void newPasswordSet(const QString &accountId);
    void showConnectionError(const QString &text);
    // While a request runs: the wait window up and the inputs off, or back.
    void setWaiting(bool waiting);
    void finish();

    QWidget *m_owner;             // not owned
    OvHTMLEditorKit *m_editorKit; // not owned
    QString m_mode;
    QPointer<QDialog> m_dialog; // owned
    QPointer<QWidget> m_screen;
    QPointer<QLineEdit> m_passwordField;
    QPointer<QDialog> m_wait;
    bool m_success = false;
};

} // namespace orvella
