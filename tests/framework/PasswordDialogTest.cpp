/*
 * Fills in the login dialog as a user would and checks when it accepts, complains or closes. The
 * dialog hands the entries to a PasswordModel, which holds the expected values and the logged-in
 * state, so the tests check the model and the dialog together. A model built from two strings asks
 * for a user name and password, one built from a single string for the password alone. A wrong
 * entry produces one message, recorded by the ScriptedUser, and leaves the dialog open for another
 * try.
 */
#include "framework/PasswordDialog.h"

#include "framework/PasswordModel.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orvella {
namespace {

// The ways to submit the form; all of them must lead to the same check of the entries.
enum class Trigger { OkButton, EnterInUserName, EnterInPassword };

class PasswordDialogTest : public test::TempHomeTest
{
protected:
    void trigger(PasswordDialog &dialog, Trigger how)
    {
        switch (how) {
        case Trigger::OkButton:
            dialog.okButton()->click();
            break;
        case Trigger::EnterInUserName:
            QTest::keyClick(dialog.userNameField(), Qt::Key_Return);
            break;
        case Trigger::EnterInPassword:
            QTest::keyClick(dialog.passwordField(), Qt::Key_Return);
            break;
        }
    }
};

TEST_F(PasswordDialogTest, ShowsOnlyTheRowsTheModelExpects)
{
    struct Case
    {
        const char *name;
        PasswordModel model;
        bool userRow;
    };
    // Not const, because the dialog takes a pointer to a model whose login state it changes.
    std::vector<Case> cases = {
        {"user and password", PasswordModel("lab", "secret"), true},
        {"password only", PasswordModel("secret"), false},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        PasswordDialog dialog(nullptr, QStringLiteral("Login"), &c.model);
        dialog.show();
        EXPECT_TRUE(dialog.isModal());
        EXPECT_EQ(dialog.windowTitle(), "Login");
        // The user name field exists in both cases and is only hidden when the model needs no
        // name, so it can be asked for without a null check.
        EXPECT_EQ(dialog.userNameField()->isVisible(), c.userRow);
        EXPECT_TRUE(dialog.passwordField()->isVisible());
        EXPECT_EQ(dialog.passwordField()->echoMode(), QLineEdit::Password);
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
        // The field must have room for 20 letters m in its own font: if one is 10 pixels wide, at
        // least 200 pixels.
        EXPECT_GE(dialog.passwordField()->width(),
                  20 * dialog.passwordField()->fontMetrics().horizontalAdvance('m'));
    }
}

TEST_F(PasswordDialogTest, ChecksTheEntriesOnOkAndOnEnterInEitherField)
{
    struct Case
    {
        const char *name;
        bool userRequired;
        QString user;
        QString password;
        Trigger how;
        bool accepted;
    };
    // Both entries are compared with case, so "Secret" and "Lab" fail. When only a password is
    // needed the user name isn't looked at, and "anyone" passes.
    const std::vector<Case> cases = {
        {"right, OK", true, "lab", "secret", Trigger::OkButton, true},
        {"right, Enter in user name", true, "lab", "secret", Trigger::EnterInUserName, true},
        {"right, Enter in password", true, "lab", "secret", Trigger::EnterInPassword, true},
        {"wrong password", true, "lab", "Secret", Trigger::OkButton, false},
        {"wrong user name", true, "Lab", "secret", Trigger::EnterInPassword, false},
        {"empty entries", true, "", "", Trigger::OkButton, false},
        {"password only, right", false, "", "secret", Trigger::EnterInPassword, true},
        {"password only, user name ignored", false, "anyone", "secret", Trigger::OkButton, true},
        {"password only, wrong", false, "", "nope", Trigger::EnterInPassword, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Installed anew for each case, so the count of shown messages starts from zero.
        auto user = test::ScriptedUser::install();
        // Declared before the dialog, which keeps a pointer to it, so that it is destroyed after
        // the dialog.
        PasswordModel model = c.userRequired ? PasswordModel("lab", "secret") : PasswordModel("secret");
        PasswordDialog dialog(nullptr, QStringLiteral("Login"), &model);
        dialog.show();
        // This also fills the field when it is hidden, which is how the ignored user name gets in.
        dialog.userNameField()->setText(c.user);
        dialog.passwordField()->setText(c.password);
        trigger(dialog, c.how);

        EXPECT_EQ(model.isLoggedIn(), c.accepted);
        // Only an accepted login closes the dialog.
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(user->shownCount(), 0u);
            continue;
        }
        // One attempt, one message: Enter must not also press a default button.
        ASSERT_EQ(user->shownCount(), 1u);
        const auto shown = user->shown().front();
        EXPECT_EQ(shown.message.title, "Invalid Login");
        EXPECT_EQ(shown.message.text,
                  "<html>The login information you have entered is incorrect.<br>Please try again.");
        EXPECT_EQ(shown.message.messageKind, UserDialogs::PLAIN_MESSAGE);
        // The message belongs to the dialog, so it appears over the login window.
        EXPECT_EQ(shown.message.parent, &dialog);
        // Both entries are left as typed, so the user can correct them.
        EXPECT_EQ(dialog.userNameField()->text(), c.user);
        EXPECT_EQ(dialog.passwordField()->text(), c.password);
    }
}

TEST_F(PasswordDialogTest, CancelLogsOutAndCloses)
{
    PasswordModel model("lab", "secret");
    // Logging in first makes the later check meaningful: a model that was never logged in would
    // pass it whatever Cancel did.
    ASSERT_TRUE(model.login("lab", "secret"));
    PasswordDialog dialog(nullptr, QStringLiteral("Login"), &model);
    dialog.show();
    dialog.cancelButton()->click();
    EXPECT_FALSE(model.isLoggedIn());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(PasswordDialogTest, AFailedTryThenTheRightOneCloses)
{
    PasswordModel model("secret");
    PasswordDialog dialog(nullptr, QStringLiteral("Login"), &model);
    dialog.show();
    dialog.passwordField()->setText("wrong");
    dialog.okButton()->click();
    EXPECT_TRUE(dialog.isVisible());
    dialog.passwordField()->setText("secret");
    // Key_Enter is the keypad's key, while trigger() sends Key_Return; both must submit.
    QTest::keyClick(dialog.passwordField(), Qt::Key_Enter);
    EXPECT_TRUE(model.isLoggedIn());
    EXPECT_FALSE(dialog.isVisible());
    // Only the wrong try shows a message; the successful one adds none.
    EXPECT_EQ(test::ScriptedUser::current().shownCount(), 1u);
}

} // namespace
} // namespace orvella
