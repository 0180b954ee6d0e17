/*
 * Runs the windows around the photographer's card-data key: setting one up with the account
 * password, asking for the password, and showing an order's card and billing details. The
 * constructor picks the window by mode and blocks while it is open, so callers read the outcome
 * from the finished object. Buttons and Return send command texts to actionPerformed. Requests run
 * in BackgroundCall on copied values and report to methods that touch the widgets, with setWaiting
 * around them. A new key is made by makeKeyPair and judged by keyReported, both after a correct
 * password and after a password change.
 */
#include "account/ui/AsymmetricEncryptionGUIDialog.h"

#include "account/StorefrontKeyService.h"
#include "base/BackgroundCall.h"
#include "base/Console.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/crypto/AsymmetricEncryptionUtils.h"
#include "base/crypto/EncryptionUtils.h"
#include "base/crypto/OpensslProviders.h"
#include "base/settings/PhotographerAccount.h"
#include "browser/Browser.h"
#include "browser/OvHTMLEditorKit.h"
#include "framework/MessageDialog.h"
#include "framework/TableLayout.h"
#include "framework/WidgetUtils.h"
#include "storefront/WebAlbumPreferences.h"
#include "storefront/WebAlbumUtils.h"
#include "storefront/ui/WebAlbumManager.h"
#include "widgets/RichTextButton.h"

#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <exception>
#include <optional>

namespace orvella {

namespace {

// The order details the billing display reads: billing name, address, phone and e-mail, then the
// shipping name and address.
constexpr int kOrderDetailLines = 14;

const char kSetupHeading[] = "<html><font size=6><strong>Credit Card Processing Setup";
const char kConnectionError[]
    = "<html>There was a problem connecting to the Orvella <p>server. Please wait a few seconds and try "
      "again. "
      "If<p>this problem persists please report the follow error <p>to Orvella:<p><p>";
const char kNotFound[]
    = "<html><font size=4>The billing information for this order could not be found. Please contact the "
      "customer directly.";

// Rich text is set, not guessed, so text that comes from outside must be escaped by the caller, as
// displayCCInfo does with the order's values.
QLabel *screenLabel(const QString &text, bool wrap = false)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(wrap);
    return label;
}

// A screen's button; Enter in the password field is its own command, never a default button's.
RichTextButton *screenButton(const QString &caption)
{
    auto *button = new RichTextButton(caption);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// The key service of the account the password check found, which may not be logged in yet.
class CheckedAccountKeyService final : public StorefrontKeyService
{
public:
    explicit CheckedAccountKeyService(QString accountId)
        : m_accountId(std::move(accountId))
    {}

    // Replaces the base's answer, which reads PhotographerAccount. The stored digest, the uploads
    // and the download stay those of the base.
    QString accountId() const override { return m_accountId; }

private:
    QString m_accountId;
};

} // namespace

// How a new key pair came out.
struct AsymmetricEncryptionGUIDialog::KeyOutcome
{
    // ProviderMissing is kept apart from Failed because keyReported words its box differently for
    // a missing program file.
    enum class Made { Made, ProviderMissing, Failed };
    // Failed until set otherwise, so an outcome that was not filled in is not taken for a key.
    Made made = Made::Failed;
    // Null when the key was made, otherwise the text for the log and the box.
    QString failure;
};

namespace {

using KeyOutcome = AsymmetricEncryptionGUIDialog::KeyOutcome;
using KeyMade = KeyOutcome::Made;

// Runs in the background and touches no widget. Three things can go wrong: the provider does not
// load, createKey returns an error, or createKey returns false. The last brings no message of its
// own, so one is supplied here.
KeyOutcome makeKeyPair(const QString &accountId, const QString &password)
{
    if (!OpensslProviders::load())
        return {KeyMade::ProviderMissing, QStringLiteral("The cryptography provider could not be loaded.")};
    // Built from the id passed in, as PhotographerAccount may hold none when the id came from a
    // lookup by name.
    CheckedAccountKeyService service(accountId);
    const IoResult<bool> made = AsymmetricEncryptionUtils::createKey(service, password, QString());
    if (!made)
        return {KeyMade::Failed, made.errorMessage()};
    if (!made.value())
        return {KeyMade::Failed, QStringLiteral("The new key pair could not be encoded.")};
    return {KeyMade::Made, QString()};
}

} // namespace

// What the password check found off the GUI thread.
struct AsymmetricEncryptionGUIDialog::KeyCheck
{
    QString failure;   // null unless a request failed
    QString accountId; // empty: no such user
    bool correct = false;
    KeyOutcome key; // when correct
};

// The chosen build method runs the modal window itself, so construction returns after that window
// has closed. The order id and record text matter to the billing window alone, and a mode that
// matches none of the three opens nothing.
AsymmetricEncryptionGUIDialog::AsymmetricEncryptionGUIDialog(QWidget *owner,
                                                             const QString &mode,
                                                             const QString &orderId,
                                                             const QString &recordText,
                                                             OvHTMLEditorKit *editorKit)
    : m_owner(owner)
    , m_editorKit(editorKit)
    , m_mode(mode)
{
    if (mode == QLatin1String(CREATE_KEY))
        buildCreateKeyDisplay();
    else if (mode == QLatin1String(ASK_FOR_PASSWORD))
        buildAskForPasswordDisplay();
    else if (mode == QLatin1String(DISPLAY_BILLING_INFO))
        buildBillingDisplay(orderId, recordText);
}

AsymmetricEncryptionGUIDialog::~AsymmetricEncryptionGUIDialog()
{
    // The dialog is a child of m_owner and would otherwise live as long as the owner. The current
    // screen and its password field go with it.
    delete m_dialog;
}

QString AsymmetricEncryptionGUIDialog::getEnteredPassword() const
{
    // The field outlives the closed window, so the password can be read until this object is
    // destroyed. The text is null when the current screen has no password field.
    return m_passwordField ? m_passwordField->text() : QString();
}

void AsymmetricEncryptionGUIDialog::setScreen(QWidget *screen)
{
    if (m_screen) {
        m_screen->hide();
        // Deletion is deferred because the call can come from a click on the very screen being
        // replaced, as with "I Understand", and that button is still on the call stack.
        m_screen->deleteLater();
    }
    // The old field belonged to the old screen. A screen with a field of its own sets
    // m_passwordField after this call, not before it.
    m_passwordField = nullptr;
    m_screen = screen;
    m_dialog->layout()->addWidget(screen);
    screen->show();
    m_dialog->update();
}

void AsymmetricEncryptionGUIDialog::makeWindow(const QString &title)
{
    m_dialog = new QDialog(m_owner);
    m_dialog->setModal(true);
    m_dialog->setWindowTitle(title);
    new QVBoxLayout(m_dialog);
    // The close box and Escape reject the window; the program's own ends accept it.
    connect(m_dialog, &QDialog::rejected, this, [this] { m_success = false; });
}

void AsymmetricEncryptionGUIDialog::showWindow()
{
    if (m_owner)
        m_dialog->move(WidgetUtils::getLocationRelativeTo(m_dialog, m_owner));
    // exec has an event loop of its own, so background replies still arrive while the window is
    // open. It returns on accept or reject.
    m_dialog->exec();
}

void AsymmetricEncryptionGUIDialog::buildCreateKeyDisplay()
{
    makeWindow(QStringLiteral("Customer Credit Card Setup"));
    m_dialog->setFixedSize(440, 375);
    showInstructions();
    showWindow();
}

void AsymmetricEncryptionGUIDialog::buildAskForPasswordDisplay()
{
    makeWindow(QStringLiteral("Enter Password"));
    m_dialog->setFixedSize(440, 315);
    showPasswordPrompt();
    showWindow();
}

QLineEdit *AsymmetricEncryptionGUIDialog::passwordField(const QString &command)
{
    auto *field = new QLineEdit;
    field->setEchoMode(QLineEdit::Password);
    field->setMinimumWidth(180);
    // The command is captured by value, as the parameter is gone by the time Return is pressed.
    // Return thus sends the same command as the screen's submit button.
    connect(field, &QLineEdit::returnPressed, this, [this, command] { actionPerformed(command); });
    return field;
}

void AsymmetricEncryptionGUIDialog::showInstructions()
{
    auto *screen = new QWidget;
    constexpr double P = TableLayout::PREFERRED;
    // Cells are named by column and row, counted from 0, where 0 is the margin. The heading is at
    // "1,1" and the next text at "1,3"; rows 2, 4 and 6 are fixed gaps.
    auto *layout = new TableLayout(
        {10, TableLayout::FILL, 10}, {10, P, 10, P, 15, P, 20, P, TableLayout::FILL}, screen);
    layout->addWidget(screenLabel(QLatin1String(kSetupHeading)), QStringLiteral("1,1,c,c"));
    layout->addWidget(screenLabel(QStringLiteral("<html><font size=4><strong>IMPORTANT: Please Read")),
                      QStringLiteral("1,3,c,c"));
    layout->addWidget(
        screenLabel(
            QStringLiteral("<html><font size=4>For this pricing plan you will be doing the credit card "
                           "processing for all orders. <p><p>We will capture the credit card and billing "
                           "information for you. It is your responsibility to download the credit card "
                           "and billing information and process the order."),
            true),
        QStringLiteral("1,5,f,t"));
    RichTextButton *understood = screenButton(QStringLiteral("<html><font size=4>I Understand"));
    connect(
        understood, &QPushButton::clicked, this, [this] { actionPerformed(QLatin1String(SHOW_KEY_SETUP)); });
    layout->addWidget(understood, QStringLiteral("1,7,c,c"));
    setScreen(screen);
}

void AsymmetricEncryptionGUIDialog::showKeySetup()
{
    auto *screen = new QWidget;
    constexpr double P = TableLayout::PREFERRED;
    auto *layout = new TableLayout(
        {10, TableLayout::FILL, P, 10}, {10, P, 10, P, 15, P, 20, P, 20, P, TableLayout::FILL}, screen);
    layout->addWidget(screenLabel(QLatin1String(kSetupHeading)), QStringLiteral("1,1,2,1,c,c"));
    layout->addWidget(screenLabel(QStringLiteral("<html><font size=4><strong>Password Setup")),
                      QStringLiteral("1,3,2,3,c,c"));
    layout->addWidget(
        screenLabel(
            QStringLiteral("<html><font size=4>Please enter your Orvella's account password. <strong>YOU "
                           "MUST REMEMBER THIS PASSWORD</strong>. You will need this password to "
                           "download all credit card information we capture online. If you forget it, "
                           "you will have to call the customer for the credit card information because "
                           "we cannot recover it for you."),
            true),
        QStringLiteral("1,5,2,5,f,t"));
    layout->addWidget(screenLabel(QStringLiteral("<html><font size=4>Account Password: ")),
                      QStringLiteral("1,7,r,c"));
    QLineEdit *field = passwordField(QLatin1String(SUBMIT_PASSWORD_FOR_KEY_GENERATION));
    layout->addWidget(field, QStringLiteral("2,7,l,c"));
    RichTextButton *submit = screenButton(QStringLiteral("<html><font size=4>Submit Password"));
    connect(submit, &QPushButton::clicked, this, [this] {
        actionPerformed(QLatin1String(SUBMIT_PASSWORD_FOR_KEY_GENERATION));
    });
    layout->addWidget(submit, QStringLiteral("1,9,2,9,c,c"));
    setScreen(screen);
    // Set after setScreen, which clears the member; checkPasswordInput does nothing without it.
    m_passwordField = field;
    field->setFocus();
}

// Collects the password without checking it: the command leads straight to finish, and the text
// stays available through getEnteredPassword.
void AsymmetricEncryptionGUIDialog::showPasswordPrompt()
{
    auto *screen = new QWidget;
    constexpr double P = TableLayout::PREFERRED;
    auto *layout = new TableLayout(
        {10, TableLayout::FILL, P, 10}, {10, P, 15, P, 20, P, 20, P, TableLayout::FILL}, screen);
    layout->addWidget(screenLabel(QStringLiteral("<html><font size=5><strong>Enter Credit Card Password")),
                      QStringLiteral("1,1,2,1,c,c"));
    layout->addWidget(
        screenLabel(
            QStringLiteral("<html><font size=4>Please enter your credit card password below. This "
                           "password is most likely the password you choose when setting your account, "
                           "or when you last changed your account password. However, if you have reset "
                           "your hosting billing options, there is a chance that the credit card "
                           "password will be an account password that you have used in the past."),
            true),
        QStringLiteral("1,3,2,3,f,t"));
    layout->addWidget(screenLabel(QStringLiteral("<html><font size=4>Password: ")),
                      QStringLiteral("1,5,r,c"));
    QLineEdit *field = passwordField(QLatin1String(PASSWORD_SUBMITTED_FOR_DECRYPTION));
    layout->addWidget(field, QStringLiteral("2,5,l,c"));
    RichTextButton *submit = screenButton(QStringLiteral("<html><font size=4>Submit"));
    connect(submit, &QPushButton::clicked, this, [this] {
        actionPerformed(QLatin1String(PASSWORD_SUBMITTED_FOR_DECRYPTION));
    });
    layout->addWidget(submit, QStringLiteral("1,7,2,7,c,c"));
    setScreen(screen);
    m_passwordField = field;
    field->setFocus();
}

// Runs one command and, if it throws, asks whether to run it again. This covers what is thrown
// during the call itself; failed requests come back as results and are handled in passwordChecked
// and the other callbacks. An unknown command does nothing.
void AsymmetricEncryptionGUIDialog::actionPerformed(const QString &command)
{
    for (;;) {
        try {
            if (command == QLatin1String(SHOW_KEY_SETUP))
                showKeySetup();
            else if (command == QLatin1String(SUBMIT_PASSWORD_FOR_KEY_GENERATION))
                checkPasswordInput();
            else if (command == QLatin1String(PASSWORD_SUBMITTED_FOR_DECRYPTION))
                finish();
            return;
        } catch (const std::exception &error) {
            const IoResult<UserDialogs::Answer> answer
                = Question(m_dialog,
                           QStringLiteral("Trouble Connecting"),
                           QLatin1String("<html>There was a problem connecting to the Orvella server <p><p>")
                               + QString::fromLocal8Bit(error.what()).toHtmlEscaped()
                               + QLatin1String("<p><p>Do you want to try again?"))
                      .kind(UserDialogs::WARNING_MESSAGE)
                      .buttons({QStringLiteral("Cancel"), QStringLiteral("Try Again")})
                      .defaultButton(1)
                      .ask();
            // Option 0 is Cancel, the first button. Try Again is 1 and lets the loop run the same
            // command again.
            if (answer && answer.value().option == 0) {
                if (m_dialog)
                    m_dialog->update();
                return;
            }
        }
    }
}

void AsymmetricEncryptionGUIDialog::cancel()
{
    // Set here as well as in the rejected handler, so the result holds even when there is no
    // window to reject.
    m_success = false;
    if (m_dialog)
        m_dialog->reject();
}

void AsymmetricEncryptionGUIDialog::close()
{
    // Accepting does not emit rejected, so m_success keeps its value, which finish sets to true
    // beforehand.
    if (m_dialog)
        m_dialog->accept();
}

void AsymmetricEncryptionGUIDialog::finish()
{
    m_success = true;
    close();
}

// Disables the window and puts up the wait box, or undoes both. Calls come in pairs, true and then
// false: a second true would overwrite m_wait and leave the first box open with no pointer to
// close it.
void AsymmetricEncryptionGUIDialog::setWaiting(bool waiting)
{
    if (!m_dialog)
        return;
    WidgetUtils::enableEntireComponent(m_dialog, !waiting);
    if (!waiting) {
        if (m_wait)
            m_wait->close();
        m_wait = nullptr;
        return;
    }
    MessageDialog *wait = MessageDialog::pleaseWait(
        m_dialog, QStringLiteral("Please Wait.."), QStringLiteral("Validating password..."));
    wait->move(UiUtils::getLocationRelativeTo(wait->size(), m_dialog->frameGeometry()));
    wait->show();
    m_wait = wait;
}

void AsymmetricEncryptionGUIDialog::checkPasswordInput()
{
    // A submission that arrives while a check is running finds m_wait set and is dropped, so
    // checks do not overlap.
    if (!m_passwordField || m_wait)
        return;
    setWaiting(true);
    const QString userName = WebAlbumPreferences::getUserName();
    const QString password = m_passwordField->text().trimmed();
    if (password.isEmpty()) {
        setWaiting(false);
        UiUtils::showMessageLater(m_dialog,
                                  QStringLiteral("<html>Please enter your Orvella's account password."),
                                  QStringLiteral("Enter Password"),
                                  UserDialogs::WARNING_MESSAGE);
        return;
    }
    const QString digest = EncryptionUtils::md5Hash(password);
    const QString typed = m_passwordField->text();
    // What the background function needs is read before it starts and copied into it, so it
    // reaches for neither the widgets nor this object.
    const QString knownId = PhotographerAccount::getPhotographerID();
    BackgroundCall::start<KeyCheck>(
        this,
        [userName, digest, typed, knownId] {
            KeyCheck check;
            check.accountId = knownId;
            // With no account id known, it is looked up from the stored user name; a known id
            // saves that request.
            if (check.accountId.isEmpty()) {
                const IoResult<QString> found = WebAlbumUtils::getUserID(userName);
                if (!found) {
                    check.failure = found.errorMessage();
                    return check;
                }
                check.accountId = found.value().isNull() ? QString() : found.value();
            }
            // No failure and no id together mean that the service knows no such user.
            // passwordChecked tells that case by the empty id.
            if (check.accountId.isEmpty())
                return check;
            const IoResult<bool> correct = WebAlbumUtils::isLoginCorrect(check.accountId, digest);
            if (!correct) {
                check.failure = correct.errorMessage();
                return check;
            }
            check.correct = correct.value();
            // The key is made within the same background run, so the window stays disabled from
            // the password check until the key's outcome is known.
            if (check.correct)
                check.key = makeKeyPair(check.accountId, typed);
            return check;
        },
        [this](KeyCheck check) { passwordChecked(check); });
}

void AsymmetricEncryptionGUIDialog::passwordChecked(const KeyCheck &check)
{
    setWaiting(false);
    // The failure test must come first: a failed lookup leaves the id empty too and would
    // otherwise be reported as an unknown user.
    if (!check.failure.isNull()) {
        Console::errorLog(QLatin1String("The password check failed: ") + check.failure);
        showConnectionError(check.failure);
        return;
    }
    if (check.accountId.isEmpty()) {
        UiUtils::showMessageLater(
            m_owner,
            QStringLiteral("<html>The username you specified does not <p>exist. Please try again."),
            QStringLiteral("Incorrect Username"),
            UserDialogs::WARNING_MESSAGE);
        return;
    }
    if (check.correct) {
        // If the key was not made, keyReported has arranged the message and the window stays open
        // for another attempt.
        if (keyReported(check.key))
            finish();
        return;
    }

    const IoResult<UserDialogs::Answer> answer
        = Question(m_dialog,
                   QStringLiteral("Incorrect Password"),
                   QStringLiteral(
                       "<html>Incorrect password. Please try again.<p><p>If you have forgotten your password "
                       "use <p>the Send New Password button to have a new <p>password emailed to you."))
              .kind(UserDialogs::WARNING_MESSAGE)
              .buttons({QStringLiteral("Send New Password"), QStringLiteral("Try Again")})
              .defaultButton(1)
              .ask();
    // Buttons are numbered from 0 in the order given: 0 sends a new password, while 1 goes back to
    // the screen, as does a box that gave no answer.
    if (answer && answer.value().option == 0)
        resetAccountPassword(WebAlbumPreferences::getUserName(), check.accountId);
}

// Answers true when the key exists. Otherwise the reason goes to the log and, escaped, into a box,
// so passwordChecked and generateKey show none themselves.
bool AsymmetricEncryptionGUIDialog::keyReported(const KeyOutcome &outcome)
{
    if (outcome.made == KeyMade::Made)
        return true;
    Console::errorLog(QLatin1String("The key set-up failed: ") + outcome.failure);
    if (outcome.made == KeyMade::ProviderMissing) {
        UiUtils::showMessageLater(
            m_dialog,
            QLatin1String("<html>There is a program file missing that is necessary <p>for setting "
                          "up your account. Please report the <p>following error to Orvella:<p><p>")
                + outcome.failure.toHtmlEscaped(),
            QStringLiteral("Missing File Error"),
            UserDialogs::ERROR_MESSAGE);
    } else {
        UiUtils::showMessageLater(
            m_dialog,
            QLatin1String("<html>There was a problem processing your password. <p>Please report "
                          "the following error to Orvella:<p><p>")
                + outcome.failure.toHtmlEscaped(),
            QStringLiteral("Encryption Error"),
            UserDialogs::ERROR_MESSAGE);
    }
    return false;
}

// The reply's first line tells whether the reset worked. The second line is the address the
// password was mailed to, or in other cases the text shown as the error, so it is read once and
// used for either box.
void AsymmetricEncryptionGUIDialog::resetAccountPassword(const QString &userName, const QString &accountId)
{
    setWaiting(true);
    BackgroundCall::start<IoResult<QStringList>>(
        this,
        [userName] { return WebAlbumUtils::resetAccountPassword(userName); },
        [this, accountId](IoResult<QStringList> reply) {
            setWaiting(false);
            if (!reply) {
                Console::errorLog(QLatin1String("The password reset failed: ") + reply.errorMessage());
                showConnectionError(reply.errorMessage());
            } else {
                const QStringList &lines = reply.value();
                const QString second = lines.size() > 1 ? lines.at(1) : QString();
                if (!lines.isEmpty() && lines.first() == QLatin1String(WebAlbumUtils::SUCCESS)) {
                    UiUtils::showMessageAndWait(
                        m_owner,
                        QLatin1String("<html>Your password has been reset and emailed to: <p><p>")
                            + second.toHtmlEscaped(),
                        QStringLiteral("Password Reset"),
                        UserDialogs::INFORMATION_MESSAGE);
                } else {
                    showConnectionError(second);
                }
            }
            newPasswordSet(accountId);
        });
}

// Continues after the reset: the photographer sets a new password in the account dialog, which
// blocks until it is closed, and that password goes into the field here. generateKey reads it from
// there; once the key is made, the session's password is reset and the window ends as a success.
void AsymmetricEncryptionGUIDialog::newPasswordSet(const QString &accountId)
{
    // The editor kit leads to the storefront screen that opens the account dialog; without it, or
    // without a window, nothing happens.
    if (!m_editorKit || !m_dialog)
        return;
    WebAlbumManager &screen = m_editorKit->getBrowser().getWebAlbumManager();
    const AccountDialogOutcome outcome
        = screen.openAccountDialog(m_dialog, QStringLiteral("partial_process_change_password"));
    // The field is tested after the account dialog, not before, as the screen could change while
    // that dialog's event loop ran.
    if (!outcome.completed || !m_passwordField)
        return;
    m_passwordField->setText(outcome.newPassword);
    const QString sessionId = screen.getSessionID();
    generateKey(accountId, [this, sessionId](bool made) {
        if (!made)
            return;
        // generateKey takes its wait box down before it calls back, so this begins a new pair of
        // setWaiting calls.
        setWaiting(true);
        BackgroundCall::start<IoStatus>(
            this,
            [sessionId] {
                return WebAlbumUtils::resetSessionPassword(sessionId.isNull() ? QStringLiteral("")
                                                                              : sessionId);
            },
            [this](IoStatus) {
                setWaiting(false);
                finish();
            });
    });
}

// Makes the key pair from the text of the password field in the background, then calls ended with
// the result once the window is enabled again. Without a password field it returns at once and
// ended is not called.
void AsymmetricEncryptionGUIDialog::generateKey(const QString &accountId,
                                                std::function<void(bool made)> ended)
{
    if (!m_passwordField)
        return;
    setWaiting(true);
    const QString typed = m_passwordField->text();
    BackgroundCall::start<KeyOutcome>(
        this,
        [accountId, typed] { return makeKeyPair(accountId, typed); },
        [this, ended = std::move(ended)](KeyOutcome outcome) {
            setWaiting(false);
            ended(keyReported(outcome));
        });
}

void AsymmetricEncryptionGUIDialog::showConnectionError(const QString &text)
{
    UiUtils::showMessageLater(m_owner,
                              QLatin1String(kConnectionError) + text.toHtmlEscaped(),
                              QStringLiteral("Connection Error"),
                              UserDialogs::ERROR_MESSAGE);
}

// Splits a card record at "|" and "*" and drops empty pieces: "A|B**C" gives A, B and C. Blanks
// are trimmed at the two ends of the record, not around the single fields.
QStringList AsymmetricEncryptionGUIDialog::splitRecord(const QString &recordText)
{
    QStringList fields;
    QString piece;
    for (const QChar c : recordText.trimmed()) {
        if (c == QLatin1Char('|') || c == QLatin1Char('*')) {
            if (!piece.isEmpty())
                fields.append(piece);
            piece.clear();
        } else {
            piece.append(c);
        }
    }
    // The last piece has no separator after it and would be lost without this.
    if (!piece.isEmpty())
        fields.append(piece);
    return fields;
}

QString AsymmetricEncryptionGUIDialog::getBillingShippingValue(const QString &item)
{
    const qsizetype equals = item.indexOf(QLatin1Char('='));
    // The cut is at the first sign, so "name=a=b" gives "a=b". Text without a sign gives empty
    // text, and so does "name=".
    return equals < 0 ? QStringLiteral("") : item.mid(equals + 1);
}

void AsymmetricEncryptionGUIDialog::buildBillingDisplay(const QString &orderId, const QString &recordText)
{
    makeWindow(QStringLiteral("Billing Information"));

    QStringList details;
    // With fewer than three fields no request is made; displayCCInfo then returns before it reads
    // the details, which stay empty.
    if (splitRecord(recordText).size() >= 3) {
        // The window waits for the order's details; the GUI thread goes on meanwhile.
        std::optional<IoResult<WebAlbumUtils::Lines>> reply;
        QEventLoop waiting;
        // The callback holds references to the two locals, so this method must stay in exec until
        // it has run. It stores the reply before it quits the loop, because the reply is read
        // right after.
        BackgroundCall::start<IoResult<WebAlbumUtils::Lines>>(
            this,
            [orderId] { return WebAlbumUtils::getOrderShippingAndBillingInfo(orderId); },
            [&reply, &waiting](IoResult<WebAlbumUtils::Lines> lines) {
                reply.emplace(std::move(lines));
                waiting.quit();
            });
        waiting.exec();
        if (!reply->ok() || !reply->value() || reply->value()->size() < kOrderDetailLines) {
            if (!reply->ok())
                Console::errorLog(QLatin1String("The order details could not be read: ")
                                  + reply->errorMessage());
            UiUtils::showMessageLater(
                m_owner, QLatin1String(kNotFound), QStringLiteral("Error"), UserDialogs::WARNING_MESSAGE);
            return;
        }
        details = *reply->value();
    }
    if (!displayCCInfo(recordText, details))
        return;
    // This window has no fixed size, as its number of rows varies. It is sized from its content
    // first, and showWindow places it afterwards.
    m_dialog->adjustSize();
    showWindow();
}

bool AsymmetricEncryptionGUIDialog::displayCCInfo(const QString &recordText, const QStringList &details)
{
    auto *screen = new QWidget;
    setScreen(screen);
    const QStringList fields = splitRecord(recordText);
    if (fields.size() < 3) {
        UiUtils::showMessageLater(
            m_owner, QLatin1String(kNotFound), QStringLiteral("Error"), UserDialogs::WARNING_MESSAGE);
        return true;
    }
    const auto value = [&details](int line) {
        return getBillingShippingValue(details.at(line));
    };
    struct Row
    {
        QString label;
        QString value;
    };
    const auto label = [](const char *text) -> QString {
        return QLatin1String("<html><font size=4><strong>") + QLatin1String(text);
    };
    // The record holds number, expiration and type in that order, with the CVV2 as an optional
    // fourth field; the type is shown first.
    QList<Row> rows{{label("Card Type: "), fields.at(2)},
                    {label("Card Number: "), fields.at(0)},
                    {label("Expiration: "), fields.at(1)}};
    if (fields.size() == 4)
        rows.append({label("CVV2: "), fields.at(3)});
    rows.append({label("Customer Info: "), value(0) + QLatin1Char(' ') + value(1)});
    // A null label marks a row that continues the one above: the loop at the end adds just its
    // value.
    rows.append({QString(), value(2)});
    rows.append({QString(), value(3) + QLatin1String(", ") + value(4) + QLatin1Char(' ') + value(5)});
    rows.append({QString(), value(6)});
    rows.append({QString(), value(7)});
    if (value(8) != value(0) && value(9) != value(1) && value(10) != value(2)) {
        rows.append({label("Shipping Info: "), value(8) + QLatin1Char(' ') + value(9)});
        rows.append({QString(), value(10)});
        rows.append({QString(), value(11) + QLatin1String(", ") + value(12) + QLatin1Char(' ') + value(13)});
    }

    // The sizes are margin, heading, gap, one row per entry and the bottom margin. A four-field
    // record without a shipping block has 3 + 1 + 5 = 9 entries, which take rows 3 to 11 and leave
    // the margin at 12.
    QList<double> rowSizes{10, TableLayout::PREFERRED, 10};
    for (qsizetype i = 0; i < rows.size(); ++i)
        rowSizes.append(TableLayout::PREFERRED);
    rowSizes.append(10);
    auto *layout
        = new TableLayout({10, TableLayout::PREFERRED, 5, TableLayout::PREFERRED, 10}, rowSizes, screen);
    layout->addWidget(screenLabel(QStringLiteral("<html><font size=5><strong>Billing Information")),
                      QStringLiteral("1,1,3,1,c,c"));
    int row = 3;
    for (const Row &entry : rows) {
        if (!entry.label.isNull())
            layout->addWidget(screenLabel(entry.label), QStringLiteral("1,%1,r,c").arg(row));
        // The value is order text and must be escaped, while the labels are constants with html of
        // their own.
        layout->addWidget(screenLabel(QLatin1String("<html><font size=4>") + entry.value.toHtmlEscaped()),
                          QStringLiteral("3,%1,l,c").arg(row));
        ++row;
    }
    return true;
}

} // namespace orvella
