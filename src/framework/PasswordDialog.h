#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orvella {

class PasswordModel;

// The modal login prompt: a user name row when the model expects a user name, a password row when
// it expects a password, Cancel and OK. OK, or Enter in either field, tries the entries against the
// model: a match closes the dialog (accepted), a mismatch tells the user "Invalid Login" and keeps
// the dialog open with its entries. Cancel, Escape and the close box log the model out and close
// the dialog (rejected). The caller owns the dialog and reads the outcome from the model.
//
// The model is not owned and outlives the dialog. GUI thread only.
class PasswordDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr char kInvalidLoginTitle[] = "Invalid Login";
    static constexpr char kInvalidLoginText[]
        = "<html>The login information you have entered is incorrect.<br>Please try again.";

    // The owner is a window or a dialog, or null; the dialog is centred over it.
    PasswordDialog(QWidget *owner, const QString &title, PasswordModel *model);

    void attemptLogin(const QString &userName, const QString &password);

    // The rows the model does not expect exist but are hidden.
    QLineEdit *userNameField() const { return mUserNameField; }
    QLineEdit *passwordField() const { return mPasswordField; }
    QPushButton *okButton() const { return mOkButton; }
    QPushButton *cancelButton() const { return mCancelButton; }

    void reject() override;

private:
    void init(QWidget *owner, PasswordModel *model);
    void buildDisplay();
    void attemptLoginFromFields();

    PasswordModel *mModel = nullptr; // not owned
    QLineEdit *mUserNameField = nullptr;
    QLineEdit *mPasswordField = nullptr;
    QPushButton *mOkButton = nullptr;
    QPushButton *mCancelButton = nullptr;
};

} // namespace orvella
