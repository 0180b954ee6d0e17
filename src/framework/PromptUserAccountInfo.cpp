/*
 * Runs a modal login prompt and keeps its outcome in plain members that can be read after the
 * dialog is gone. run builds the dialog if need be and blocks in its event loop; the buttons and
 * the password field report by object name to actionPerformed, which copies the entries out and
 * then closes. Two background workers serve the open dialog: one fetches the lab's contact
 * details, the other checks whether a password can be stored. Both hold the dialog through guarded
 * pointers, so an answer that comes after its deletion is dropped.
 */
#include "framework/PromptUserAccountInfo.h"

#include "base/AppState.h"
#include "base/BackgroundWorker.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/net/WebUtils.h"
#include "base/settings/CredentialStore.h"
#include "base/settings/SystemPreferences.h"
#include "framework/TableLayout.h"
#include "framework/WidgetUtils.h"
#include "lab/OrvelLab.h"
#include "project/ImageProject.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <atomic>
#include <memory>

namespace orvella {

namespace {

const QString kTroubleText = QStringLiteral(
    "<html>There was a problem connecting to the <p>Orvella server to get the lab's phone number. <p><p>");
const QString kTroubleTitle = QStringLiteral("Trouble Connecting");

// The login dialog is left through its buttons only: the close box and Escape do nothing.
class LoginDialog final : public QDialog
{
public:
    using QDialog::QDialog;

    // Qt calls reject for Escape. The prompt itself closes through done, which reaches neither
    // this override nor closeEvent, so blocking both leaves the buttons working.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

// A push button that never takes the default by having the focus, so Return presses only the chosen one.
QPushButton *plainButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// Return in the account field leads on to the password rather than logging in without one.
class ReturnLeadsOn final : public QObject
{
public:
    // The filter is a child of the field it watches, so the field deletes it and the creator need
    // not keep the pointer.
    ReturnLeadsOn(QLineEdit *field, QWidget *next)
        : QObject(field)
        , m_next(next)
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Both the main Return key and the keypad's Enter count; other keys go on to the field as
        // usual.
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        m_next->setFocus(Qt::TabFocusReason);
        // Consuming the key keeps it from the dialog, whose default button would otherwise log in.
        return true;
    }

private:
    QWidget *m_next;
};

// Opens a second modal dialog over the login without blocking: show returns at once, and the
// dialog deletes itself when closed.
void showContactDialog(QDialog *login, const QStringList &lines)
{
    auto *contact = new QDialog(login);
    contact->setAttribute(Qt::WA_DeleteOnClose);
    contact->setWindowTitle(QStringLiteral("Lab Contact Info"));
    contact->setModal(true);
    auto *layout = new TableLayout({10, 0.5, 100, 0.5}, {TableLayout::FILL, 28}, contact);

    QString text = QStringLiteral("<html>");
    // The label renders rich text, so each line is escaped first: "A & B" becomes "A &amp; B" and
    // is shown as written.
    for (const QString &line : lines)
        text += line.toHtmlEscaped() + QLatin1String("<p>");
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::RichText);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    layout->addWidget(label, QStringLiteral("1,0,3,0"));
    QPushButton *ok = plainButton(QStringLiteral("OK"), contact);
    QObject::connect(ok, &QPushButton::clicked, contact, &QDialog::accept);
    layout->addWidget(ok, QStringLiteral("2,1"));

    const QSize size(250, 200);
    contact->resize(size);
    contact->move(UiUtils::getLocationRelativeTo(size, login->frameGeometry()));
    contact->show();
}

// Fetches the contact details off the GUI thread and shows them, or the trouble, on it; the login
// dialog's close ends the request at once and shows nothing.
class ContactInfoRequest final : public BackgroundWorker
{
public:
    ContactInfoRequest(const QString &url, QDialog *login, QPushButton *button)
        : m_url(url)
        , m_login(login)
        , m_button(button)
    {}

    // Any thread.
    void abandon() { m_abandoned.store(true); }

protected:
    QVariant construct() override
    {
        // The worker passes its result through m_reply, so the returned variant stays empty. The
        // request is given the flag's address, which lets abandon reach it while it is still
        // running.
        m_reply.emplace(WebUtils::getServerResponse(m_url, &m_abandoned));
        return QVariant();
    }

    void finished() override
    {
        // Either test alone is not enough: a closed dialog may still exist until its deferred
        // deletion, and a deleted one leaves the pointer null.
        if (!m_login || m_abandoned.load())
            return;
        // Enabled again on success and failure alike, so the person can ask once more.
        if (m_button)
            m_button->setEnabled(true);
        if (!m_reply->ok())
            UiUtils::showMessageLater(
                m_login, kTroubleText + m_reply->errorMessage(), kTroubleTitle, UserDialogs::ERROR_MESSAGE);
        else
            showContactDialog(m_login, m_reply->value());
    }

private:
    QString m_url;
    QPointer<QDialog> m_login;
    QPointer<QPushButton> m_button;
    std::optional<IoResult<QStringList>> m_reply; // written by construct, read by finished
    std::atomic<bool> m_abandoned{false};
};

// Asks the credential store off the GUI thread whether it can keep the password; when it cannot,
// the person is told over the login dialog that the password lasts for this session only.
class RememberCheck final : public BackgroundWorker
{
public:
    explicit RememberCheck(QDialog *login)
        : m_login(login)
    {}

protected:
    // The answer travels as the worker's value and is read back by getValue in finished.
    QVariant construct() override { return SystemPreferences::getCredentialStore()->isAvailable(); }

    void finished() override
    {
        if (!m_login || getValue().toBool())
            return;
        UiUtils::showMessageLater(
            m_login,
            QStringLiteral("<html>This computer has no credential store, so your password "
                           "<p>cannot be remembered: it is kept for this session only."),
            QStringLiteral("Password Not Remembered"),
            UserDialogs::INFORMATION_MESSAGE);
    }

private:
    QPointer<QDialog> m_login;
};

} // namespace

// Only stores its arguments; the dialog and its fields are made later, in buildDialog.
PromptUserAccountInfo::PromptUserAccountInfo(const QString &user,
                                             const QString &message,
                                             QWidget *owner,
                                             std::shared_ptr<OrvelLab> lab,
                                             bool remember,
                                             bool showContactButton,
                                             bool ownAccount)
    : m_user(user)
    , m_message(message)
    , m_owner(owner)
    , m_lab(std::move(lab))
    , m_remember(remember)
    , m_showContactButton(showContactButton)
    , m_ownAccount(ownAccount)
{}

PromptUserAccountInfo::~PromptUserAccountInfo()
{
    // deleteLater may be called from any thread and leaves the deletion to the dialog's own. After
    // close has already asked for it, a second request does no harm.
    if (m_dialog)
        m_dialog->deleteLater();
}

QString PromptUserAccountInfo::defaultMessage() const
{
    // The name goes into HTML, hence the escaping; without a lab it is empty. A lab called "Foo"
    // gives "Please log into your Foo account." for the person's own account, and the other
    // wording asks for "their" password.
    const QString name = m_lab ? m_lab->getLabName().toHtmlEscaped() : QString();
    if (m_ownAccount)
        return QLatin1String("<html><b>Please log into your ") + name + QLatin1String(" account.");
    return QLatin1String("<html><b>Please log into ") + name
           + QLatin1String(" with their Orvella upload password.");
}

// Fills the member pointers that actionPerformed and requestContactInfo use, so it has to run
// before either. The signal handlers use the dialog as context and are disconnected when it is
// deleted.
QDialog *PromptUserAccountInfo::buildDialog()
{
    Q_ASSERT(!m_dialog);
    // A null user becomes an empty one; null is what Cancel leaves behind.
    if (m_user.isNull())
        m_user = QStringLiteral("");

    auto *dialog = new LoginDialog(m_owner);
    m_dialog = dialog;
    dialog->setModal(true);
    dialog->setWindowTitle(QStringLiteral("Lab login"));
    // The message row takes the height the other rows leave, so a long lab name wraps onto lines
    // of their own instead of being cut.
    auto *layout = new TableLayout(
        {10, 110, 5, 200, 10}, {10, TableLayout::FILL, 10, 25, 10, 25, 10, 25, 10, 30, 10}, dialog);

    auto *message = new QLabel(m_message.isEmpty() ? defaultMessage() : m_message);
    message->setWordWrap(true);
    layout->addWidget(message, QStringLiteral("1,1,3,1"));

    // Made even when it stays hidden, because actionPerformed reads the user from this field in
    // both cases.
    m_userField = new QLineEdit(m_user, dialog);
    if (m_showContactButton) {
        // The account number stays the one given; its field is never shown.
        m_userField->hide();
        m_contactButton = plainButton(QStringLiteral("Lab Contact Info"), dialog);
        QObject::connect(m_contactButton, &QPushButton::clicked, dialog, [this] { requestContactInfo(); });
        layout->addWidget(m_contactButton, QStringLiteral("3,3"));
    } else {
        layout->addWidget(new QLabel(QStringLiteral("Account Number:")), QStringLiteral("1,3"));
        layout->addWidget(m_userField, QStringLiteral("3,3"));
    }

    layout->addWidget(new QLabel(QStringLiteral("Password:")), QStringLiteral("1,5"));
    m_passwordField = new QLineEdit(dialog);
    m_passwordField->setObjectName(QStringLiteral("pwfield"));
    m_passwordField->setEchoMode(QLineEdit::Password);
    // Code 42 is the asterisk, shown for each typed character.
    m_passwordField->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    QObject::connect(m_passwordField, &QLineEdit::returnPressed, dialog, [this] {
        actionPerformed(m_passwordField->objectName());
    });
    layout->addWidget(m_passwordField, QStringLiteral("3,5"));
    new ReturnLeadsOn(m_userField, m_passwordField);

    m_rememberBox = new QCheckBox(QStringLiteral("Remember my user name and password."), dialog);
    m_rememberBox->setChecked(m_remember);
    // clicked fires for the person's own click but not for setChecked, so a box that starts ticked
    // does not set off the store check.
    QObject::connect(m_rememberBox, &QCheckBox::clicked, dialog, [dialog](bool ticked) {
        if (ticked)
            std::make_shared<RememberCheck>(dialog)->start();
    });
    layout->addWidget(m_rememberBox, QStringLiteral("1,7,3,7"));

    auto *buttonRow = new QWidget(dialog);
    // The columns add up to 95 + 10 + 95 = 200, the width of the dialog column the row sits in.
    auto *rowLayout = new TableLayout({95, 10, 95}, {30}, buttonRow);
    QPushButton *cancel = plainButton(QStringLiteral("Cancel"), buttonRow);
    cancel->setObjectName(QStringLiteral("cancel"));
    QPushButton *login = plainButton(QStringLiteral("Log in"), buttonRow);
    login->setObjectName(QStringLiteral("login"));
    // Return logs in, from the password field as from the dialog itself.
    login->setDefault(true);
    // One handler serves both buttons; their object names must match the strings actionPerformed
    // compares.
    for (QPushButton *button : {cancel, login})
        QObject::connect(
            button, &QPushButton::clicked, dialog, [this, button] { actionPerformed(button->objectName()); });
    rowLayout->addWidget(cancel, QStringLiteral("0,0"));
    rowLayout->addWidget(login, QStringLiteral("2,0"));
    layout->addWidget(buttonRow, QStringLiteral("3,9"));

    // The fixed rows and gaps take 165 of the 245 pixels, which leaves 80 for the message. The
    // size is set before the move because the placement is worked out from it.
    dialog->setFixedSize(369, 245);
    if (m_owner) {
        dialog->move(WidgetUtils::getLocationRelativeTo(dialog, m_owner));
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // Without an owner the dialog is centred on the primary screen.
        dialog->move(UiUtils::getLocationRelativeTo(dialog->size(), screen->geometry()));
    }
    return dialog;
}

void PromptUserAccountInfo::run()
{
    // A dialog that buildDialog made earlier is reused; building twice would trip its assertion.
    QDialog *dialog = m_dialog ? m_dialog.data() : buildDialog();
    dialog->exec();
}

void PromptUserAccountInfo::actionPerformed(const QString &sourceName)
{
    if (!m_dialog)
        return;
    if (sourceName == QLatin1String("login") || sourceName == QLatin1String("pwfield")) {
        // The entries are copied out before close, since the fields are deleted with the dialog.
        m_user = m_userField->text();
        m_password = m_passwordField->text();
        m_remember = m_rememberBox->isChecked();
        close();
    } else if (sourceName == QLatin1String("cancel")) {
        // Cancel also drops the user and the remember choice the prompt was created with, not just
        // what was typed.
        m_user = QString();
        m_password = QString();
        m_remember = false;
        m_cancelled = true;
        close();
    }
}

void PromptUserAccountInfo::close()
{
    // Ends exec in run and emits finished, which abandons a contact request still under way. The
    // code is Accepted even after Cancel, so callers must tell the two apart by cancelLogin, not
    // by the dialog's result.
    m_dialog->done(QDialog::Accepted);
    // Deletion is deferred because this runs inside a signal from one of the dialog's own
    // children, which must outlive its handler.
    m_dialog->deleteLater();
}

void PromptUserAccountInfo::requestContactInfo()
{
    const ImageProject *project = AppState::getProject();
    // The lab asked about is the open project's, not m_lab, which only names the lab in the
    // default message.
    const std::shared_ptr<OrvelLab> lab = project ? project->getLab() : nullptr;
    if (!lab) {
        const QString reason = project ? QStringLiteral("The open project has no lab.")
                                       : QStringLiteral("No project is open.");
        UiUtils::showMessageLater(m_dialog, kTroubleText + reason, kTroubleTitle, UserDialogs::ERROR_MESSAGE);
        return;
    }
    const QString url = WebUtils::getLabApiPath() + QLatin1String("function=get_lab_contact_info&parameters=")
                        + WebUtils::encode(lab->getLabID());
    // Stays disabled until finished enables it, so one dialog has at most one request running.
    m_contactButton->setEnabled(false);
    const auto request = std::make_shared<ContactInfoRequest>(url, m_dialog, m_contactButton);
    // The connection lasts as long as the dialog, so it holds the request weakly: a request that
    // is already gone is not kept alive, and lock then returns null and nothing happens.
    QObject::connect(m_dialog, &QDialog::finished, m_dialog, [held = std::weak_ptr(request)] {
        if (const std::shared_ptr<ContactInfoRequest> running = held.lock())
            running->abandon();
    });
    request->start();
}

} // namespace orvella
