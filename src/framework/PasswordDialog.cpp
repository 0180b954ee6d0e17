/*
 * Builds the login prompt from what its model expects and turns the user's choices into calls on
 * that model. The constructor stores the model, lays out the rows, then sizes, places and fixes
 * the window. OK leads through attemptLoginFromFields to attemptLogin, which closes the dialog
 * only once the model reports a login; every rejection passes through reject, which logs the model
 * out first.
 */
#include "framework/PasswordDialog.h"

#include "base/PlainText.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "framework/DialogDefaults.h"
#include "framework/GuiThreadCheck.h"
#include "framework/PasswordModel.h"
#include "framework/TableLayout.h"
#include "framework/WidgetUtils.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace orvella {

namespace {

// A field as wide as the given number of characters.
QLineEdit *fieldOfColumns(QWidget *parent, int columns)
{
    auto *field = new QLineEdit(parent);
    // The letter m is among the widest, so ordinary text of that many characters fits: with an m
    // of 10 pixels, 20 columns give 200 pixels.
    field->setMinimumWidth(columns * field->fontMetrics().horizontalAdvance(QLatin1Char('m')));
    return field;
}

// A field's text as the model compares it: an empty field is an empty text, never a missing one.
QString entered(const QLineEdit *field)
{
    // PasswordModel::login refuses a null password outright, so a blank field passed on as null
    // could not match an expected empty password.
    const QString text = field->text();
    return orEmpty(text);
}

} // namespace

PasswordDialog::PasswordDialog(QWidget *owner, const QString &title, PasswordModel *model)
    : QDialog(owner)
{
    setWindowTitle(title);
    setModal(true);
    init(owner, model);
}

void PasswordDialog::init(QWidget *owner, PasswordModel *model)
{
    GuiThreadCheck::assertGuiThread("PasswordDialog::init");
    Q_ASSERT(model);
    mModel = model;
    // The order matters: buildDisplay reads mModel, adjustSize needs the finished layout, and
    // centring needs the final size.
    buildDisplay();
    adjustSize();
    if (owner)
        move(WidgetUtils::getLocationRelativeTo(this, owner->window()));
    else if (const QScreen *shown = screen())
        move(UiUtils::getLocationRelativeTo(frameGeometry().size(), shown->availableGeometry()));
    setFixedSize(size());
}

void PasswordDialog::buildDisplay()
{
    // Cells are given as column, row, counted from 0. Even indexes are the gaps of 5 and odd ones
    // hold widgets, so "3,1" is the field beside the label at "1,1", and "1,5,3,5" lets the
    // buttons span columns 1 to 3 of row 5.
    auto *layout = new TableLayout(
        {5, TableLayout::PREFERRED, 5, TableLayout::PREFERRED, 5},
        {5, TableLayout::PREFERRED, 5, TableLayout::PREFERRED, 5, TableLayout::PREFERRED, 5},
        this);
    // Both fields are made whatever the model expects, because attemptLoginFromFields reads both.
    mUserNameField = fieldOfColumns(this, 20);
    mUserNameField->setObjectName(QStringLiteral("userName"));
    mPasswordField = fieldOfColumns(this, 20);
    mPasswordField->setObjectName(QStringLiteral("password"));
    mPasswordField->setEchoMode(QLineEdit::Password);
    if (mModel->isUserNameRequired()) {
        auto *label = new QLabel(QStringLiteral("User Name:"), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(label, QStringLiteral("1,1"));
        layout->addWidget(mUserNameField, QStringLiteral("3,1"));
    } else {
        // A field left out of the layout would otherwise show at the dialog's top left corner.
        mUserNameField->hide();
    }
    if (mModel->isPasswordRequired()) {
        layout->addWidget(new QLabel(QStringLiteral("Password:"), this), QStringLiteral("1,3"));
        layout->addWidget(mPasswordField, QStringLiteral("3,3"));
    } else {
        mPasswordField->hide();
    }

    auto *buttons = new QWidget(this);
    // The filling first column takes the spare width and pushes both buttons to the right.
    auto *buttonLayout = new TableLayout(
        {TableLayout::FILL, TableLayout::PREFERRED, 5, TableLayout::PREFERRED}, {TableLayout::FILL}, buttons);
    mCancelButton = new QPushButton(QStringLiteral("Cancel"), buttons);
    mOkButton = new QPushButton(QStringLiteral("OK"), buttons);
    // Return in either field presses OK, once: the fields pass it on to the dialog.
    mCancelButton->setAutoDefault(false);
    DialogDefaults::setMainAction(mOkButton);
    buttonLayout->addWidget(mCancelButton, QStringLiteral("1,0"));
    buttonLayout->addWidget(mOkButton, QStringLiteral("3,0"));
    layout->addWidget(buttons, QStringLiteral("1,5,3,5"));

    connect(mOkButton, &QPushButton::clicked, this, &PasswordDialog::attemptLoginFromFields);
    connect(mCancelButton, &QPushButton::clicked, this, &PasswordDialog::reject);
}

void PasswordDialog::attemptLoginFromFields()
{
    attemptLogin(entered(mUserNameField), entered(mPasswordField));
}

void PasswordDialog::attemptLogin(const QString &userName, const QString &password)
{
    GuiThreadCheck::assertGuiThread("PasswordDialog::attemptLogin");
    mModel->login(userName, password);
    // On a mismatch the fields are not touched, so the user can correct the entries after closing
    // the message.
    if (mModel->isLoggedIn()) {
        accept();
        return;
    }
    UiUtils::showMessageAndWait(this,
                                QString::fromLatin1(kInvalidLoginText),
                                QString::fromLatin1(kInvalidLoginTitle),
                                UserDialogs::PLAIN_MESSAGE);
}

void PasswordDialog::reject()
{
    GuiThreadCheck::assertGuiThread("PasswordDialog::reject");
    // The logout comes before the dialog closes, so a caller that reads the model afterwards finds
    // it logged out, even if it was logged in before the prompt opened.
    mModel->logout();
    QDialog::reject();
}

} // namespace orvella
