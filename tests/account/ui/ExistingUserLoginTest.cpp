/*
 * Drives the login, password reset and password change windows of the registration dialog against
 * a fake storefront, then checks three results: the messages shown, the requests sent and what was
 * stored. Each test first sets the storefront's replies and the scripted answers to message boxes,
 * then opens a registration process by its state name and works the fields and buttons. The
 * process runs on events, so a test waits for a message, a window or the end of the process before
 * it checks what followed. Refused input is tested by looking for requests that must not have been
 * sent.
 */
#include "account/ui/AccountDialogTest.h"

#include "account/ui/ExistingUserLoginPanel.h"
#include "base/crypto/EncryptionUtils.h"
#include "base/settings/PhotographerAccount.h"
#include "storefront/WebAlbumPreferences.h"

#include "support/EventWait.h"
#include "support/LogCapture.h"
#include "support/OutsideTool.h"
#include "support/UiDriver.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

const QString kPrefsFile = QStringLiteral("Orvella/System Preferences/WebAlbumPreferences.xml");

class ExistingUserLoginTest : public AccountDialogTest
{
protected:
    // Reads the preferences file with xmllint rather than the program's own reader, so a fault
    // shared by writer and reader would still show. XPath string() yields the text of the first
    // match and an empty text for no match, so a result of "" can mean an empty element or none at
    // all.
    QString storedValue(const QString &element) const
    {
        const OutsideToolRun run
            = runOutsideTool("xmllint", {"--xpath", "string(//" + element + ")", pathInHome(kPrefsFile)});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        return run.output.trimmed();
    }

    // Only types and clicks; the outcome arrives later, so the caller must wait for a message or
    // the end before checking.
    void login(const QString &user, const QString &password)
    {
        type(dialog(), "username", user);
        type(dialog(), "password", password);
        clickButton(dialog(), "Login");
    }
};

TEST_F(ExistingUserLoginTest, ALoginIsCheckedByNameAndDigestAndStored)
{
    // Capturing starts before the dialog opens, so the checks at the end cover the refused
    // attempts as well as the good login.
    LogCapture log;
    open(RegistrationManager::FULL_PROCESS_STEP1);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->windowTitle(), "Photographer Registration");

    // An empty password is refused in the dialog itself, before the name is looked up on the
    // server.
    login("ann@lee.com", "");
    ASSERT_TRUE(waitForShown("Enter Account Info"));
    EXPECT_TRUE(store.functionRequests(FakeStorefront::kAlbumReviewPath, "get_user_id").isEmpty());

    store.setUnknownUser();
    login("nobody@lee.com", "secret");
    ASSERT_TRUE(waitForShown("Incorrect Username"));

    // The answer must be registered before the click that brings up the box. Index 1 is "Try
    // Again", so no reset window may open; index 0 would be "Send New Password".
    store.setLogin("42", false);
    ScriptedUser::current().answer("Incorrect Password", choose(1));
    login("ann@lee.com", "wrong");
    ASSERT_TRUE(waitForShown("Incorrect Password"));
    EXPECT_EQ(ScriptedUser::current().shownTitled("Incorrect Password").front().buttons,
              QStringList({"Send New Password", "Try Again"}));
    EXPECT_EQ(findWindow(ExistingUserLoginPanel::RESET_PASSWORD_TITLE), nullptr);

    store.setLogin("42", true);
    // Both values carry outer spaces. The name is stored without them, and the digest sent must
    // equal that of "secret", so the password is trimmed before hashing.
    login("  ann@lee.com ", " secret ");
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(m_manager->isRegistrationCompleted());
    EXPECT_FALSE(m_manager->checkIfNewKeysetCreated());
    EXPECT_EQ(PhotographerAccount::getPhotographerID(), "42");

    const QString digest = EncryptionUtils::md5Hash(QStringLiteral("secret"));
    const QList<FakeWebServer::Request> checks
        = store.functionRequests(FakeStorefront::kAlbumReviewPath, "verify_login");
    ASSERT_FALSE(checks.isEmpty());
    EXPECT_EQ(checks.last().queryValue("parameters"), "42|*|" + digest);
    EXPECT_EQ(storedValue("uid"), "ann@lee.com");
    // The preferences file keeps the name and the remember flag but an empty pw; the digest goes
    // to the credential store instead.
    EXPECT_EQ(storedValue("pw"), "");
    EXPECT_EQ(storedValue("remember-login"), "true");
    EXPECT_EQ(credentials->readPassword(WebAlbumPreferences::credentialKey()), digest);
    // Neither the digest nor the plain password may reach the log, since the server accepts the
    // digest as proof of login.
    EXPECT_EQ(log.text().find(digest.toStdString()), std::string::npos);
    EXPECT_EQ(log.text().find("secret"), std::string::npos);
}

TEST_F(ExistingUserLoginTest, AForgottenPasswordIsResetAfterTheKeyWarningAndThenChanged)
{
    PhotographerAccount::setPhotographerID("42");
    store.setKeyResetNeeded(true);
    // Used up in order: the first click on the link gets Cancel (0), the second goes on (1).
    ScriptedUser::current().answerInTurn("Change Password Warning", {choose(0), choose(1)});
    open(RegistrationManager::FULL_PROCESS_STEP1);

    clickLink(dialog(), "Forgot your password?");
    ASSERT_TRUE(waitForShown("Change Password Warning"));
    // Here a timeout is the expected outcome, so the returned value is dropped. The wait only
    // gives a wrongly opened window time to appear before the next check.
    waitUntil([this] { return findWindow(ExistingUserLoginPanel::RESET_PASSWORD_TITLE) != nullptr; }, 300);
    EXPECT_EQ(findWindow(ExistingUserLoginPanel::RESET_PASSWORD_TITLE), nullptr)
        << "Cancel stops at the warning";

    clickLink(dialog(), "Forgot your password?");
    QWidget *reset = waitForWindow(ExistingUserLoginPanel::RESET_PASSWORD_TITLE);
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(shownCount("Change Password Warning"), 2u);

    // The server's text goes into a rich text message, so its markup must come out escaped: <b> is
    // expected as &lt;b&gt;.
    store.setPasswordReset({"failure", "No account <b>here</b>"});
    type(reset, "resetusername", "ann@lee.com");
    clickButton(reset, "Set Password");
    ASSERT_TRUE(waitForShown("Error"));
    EXPECT_TRUE(ScriptedUser::current().shownTitled("Error").front().message.text.endsWith(
        "No account &lt;b&gt;here&lt;/b&gt;"));
    EXPECT_EQ(ScriptedUser::current().shownTitled("Error").front().buttons,
              QStringList({"Try Again", "Cancel and Close Program"}));

    store.setPasswordReset({"success"});
    // The reset window survives the refusal with its name still filled in, so the second try needs
    // only the click.
    clickButton(reset, "Set Password");
    QWidget *change = waitForWindow(ExistingUserLoginPanel::CHANGE_PASSWORD_TITLE);
    ASSERT_NE(change, nullptr);
    EXPECT_TRUE(waitForWindowGone(ExistingUserLoginPanel::RESET_PASSWORD_TITLE));
    EXPECT_EQ(store.functionRequests(FakeStorefront::kAlbumReviewPath, "reset_account_password")
                  .last()
                  .queryValue("parameters"),
              "ann@lee.com");

    // Return sends the requests, so these replies have to be in place before the key is pressed.
    store.setLogin("42", true);
    store.setKeyResetNeeded(false);
    store.setPasswordChangeAccepted(true);
    type(change, "currentpassword", "mailed1");
    // The outer spaces make " secret2 " differ from the retyped "secret2" unless the new password
    // is trimmed before the two are compared. The digest checked below is that of the trimmed
    // text.
    type(change, "newpassword", " secret2 ");
    type(change, "retypedpassword", "secret2");
    pressKey(fieldNamed(change, "retypedpassword"), Qt::Key_Return);
    ASSERT_TRUE(waitForShown("Password Changed"));
    EXPECT_TRUE(waitForWindowGone(ExistingUserLoginPanel::CHANGE_PASSWORD_TITLE));
    EXPECT_EQ(store.functionRequests(FakeStorefront::kAlbumReviewPath, "change_online_password")
                  .last()
                  .queryValue("parameters"),
              "42|*|" + EncryptionUtils::md5Hash(QStringLiteral("secret2")));
    // Within the full process a changed password does not complete registration: the manager stays
    // at the first step and the user is back at the login form.
    EXPECT_EQ(m_manager->state(), RegistrationManager::FULL_PROCESS_STEP1);
    EXPECT_NE(fieldNamed(dialog(), "username"), nullptr);
}

TEST_F(ExistingUserLoginTest, ThePasswordProcessChecksTheNewPasswordAndRenewsTheKeys)
{
    LogCapture log;
    PhotographerAccount::setPhotographerID("42");
    store.setKeyResetNeeded(true);
    store.setUserName("ann@lee.com");
    store.setLogin("42", true);
    store.setPasswordChangeAccepted(true);
    store.acceptKeyUploads();
    // This process raises the warning while it opens, so the answer is scripted ahead of open().
    ScriptedUser::current().answer("Change Password Warning", choose(1));
    RegistrationManager &manager = open(RegistrationManager::PARTIAL_PROCESS_CHANGE_PASSWORD);
    QWidget *change = waitForWindow(ExistingUserLoginPanel::CHANGE_PASSWORD_TITLE);
    ASSERT_NE(change, nullptr);
    // Holds both when there is no main dialog and when it exists but is hidden; the null test must
    // come first.
    EXPECT_FALSE(dialog() && dialog()->isVisible());

    struct Case
    {
        const char *newPassword;
        const char *retyped;
        const char *title;
    };
    // Each row breaks one rule only. "abc" matches its copy but has 3 characters; "secret1" and
    // "secret2" are long enough at 7 but differ.
    const std::vector<Case> refused
        = {{"abc", "abc", "Must be 6 characters"}, {"secret1", "secret2", "Passwords don't match"}};
    for (const Case &c : refused) {
        SCOPED_TRACE(c.title);
        type(change, "currentpassword", "old-secret");
        type(change, "newpassword", c.newPassword);
        type(change, "retypedpassword", c.retyped);
        clickButton(change, "Reset Password");
        ASSERT_TRUE(waitForShown(c.title));
        EXPECT_TRUE(
            store.functionRequests(FakeStorefront::kAlbumReviewPath, "change_online_password").isEmpty());
    }

    // The current password is still "old-secret" from the last round of the loop, so only the two
    // new fields are typed.
    type(change, "newpassword", "secret1");
    type(change, "retypedpassword", "secret1");
    clickButton(change, "Reset Password");
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(manager.isRegistrationCompleted());
    EXPECT_TRUE(manager.checkIfNewKeysetCreated());
    EXPECT_EQ(manager.getNewPassword(), "secret1");
    EXPECT_EQ(manager.getChangedUserPassword(), "secret1");
    // Changing the password renews the key pair: one upload for each of the two functions, then
    // one clear_tdata request that carries the digest of the new password, not the old one.
    EXPECT_EQ(store.functionRequests(FakeStorefront::kStorefrontPath, "upload_ppk").size(), 1);
    EXPECT_EQ(store.functionRequests(FakeStorefront::kStorefrontPath, "upload_pk").size(), 1);
    const QList<FakeWebServer::Request> cleared
        = store.functionRequests(FakeStorefront::kStorefrontPath, "clear_tdata");
    ASSERT_EQ(cleared.size(), 1);
    EXPECT_EQ(cleared.first().queryValue("parameters"),
              "42|*|" + EncryptionUtils::md5Hash(QStringLiteral("secret1")));
    EXPECT_TRUE(waitForShown("Password Changed"));
    for (const QString &secret : {QStringLiteral("secret1"),
                                  QStringLiteral("old-secret"),
                                  EncryptionUtils::md5Hash(QStringLiteral("secret1"))})
        EXPECT_EQ(log.text().find(secret.toStdString()), std::string::npos) << secret.toStdString();
}

TEST_F(ExistingUserLoginTest, AForgottenUserNameIsAskedOfSupport)
{
    open(RegistrationManager::FULL_PROCESS_STEP1);
    clickLink(dialog(), "Forgot your username?");
    ASSERT_TRUE(waitForShown("Contact Orvella Support"));
    const QString text = ScriptedUser::current().shownTitled("Contact Orvella Support").front().message.text;
    // The link is built from the configured service address, so it is compared with the fake
    // server's own URL.
    EXPECT_TRUE(text.contains(store.server.url("/website2/support-tickets.php"))) << text.toStdString();
    EXPECT_TRUE(text.contains("Please do NOT create a new account"));
    // The advice is shown without contacting the server at all.
    EXPECT_TRUE(store.server.requests().isEmpty());
}

TEST_F(ExistingUserLoginTest, ThePasswordProcessStoppedAtTheKeyWarningEndsUncompleted)
{
    PhotographerAccount::setPhotographerID("42");
    store.setKeyResetNeeded(true);
    // Index 0 cancels at the warning. As this process consists only of the password change,
    // cancelling ends it, uncompleted and without the change window ever opening.
    ScriptedUser::current().answer("Change Password Warning", choose(0));
    RegistrationManager &manager = open(RegistrationManager::PARTIAL_PROCESS_CHANGE_PASSWORD);
    ASSERT_TRUE(waitForEnd());
    EXPECT_FALSE(manager.isRegistrationCompleted());
    EXPECT_EQ(findWindow(ExistingUserLoginPanel::CHANGE_PASSWORD_TITLE), nullptr);
    // The manager outlives its dialog, and the pointer may be cleared only after the end is
    // signalled, so this is waited for.
    EXPECT_TRUE(waitUntil([&] { return manager.dialog() == nullptr; }));
}

} // namespace
} // namespace orvella::test
