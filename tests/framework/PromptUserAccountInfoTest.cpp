/*
 * Works the lab login prompt as a user would, by typing and clicking in its dialog, and then reads
 * the outcome from the prompt object. The helper open() shows the dialog without blocking, whereas
 * run() blocks until the dialog is left. Leaving it queues its deletion, and the prompt keeps the
 * account, password and remember choice for reading afterwards. The contact button sends a request
 * to a local web server; a reply opens a child dialog, and trouble is told through ScriptedUser,
 * which records messages. The current project is application-wide state, set before each test and
 * cleared after it.
 */
#include "framework/PromptUserAccountInfo.h"

#include "support/EventWait.h"
#include "support/FakeWebServer.h"
#include "support/MemoryCredentialStore.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"
#include "support/TextFit.h"

#include "base/AppState.h"
#include "project/ImageProject.h"
#include "lab/OrvelLab.h"
#include "base/settings/SystemPreferences.h"
#include "base/settings/ServiceAddresses.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace orvella {
namespace {

using test::FakeWebServer;
using test::ScriptedUser;

// The fixed start of the trouble message. A description of the failure follows it, so tests
// compare the beginning alone.
const QString kTrouble
    = "<html>There was a problem connecting to the <p>Orvella server to get the lab's phone "
      "number. <p><p>";

class PromptUserAccountInfoTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // Without a listening server the contact tests would fail for reasons that have nothing to
        // do with the prompt, so the test ends here with the server's own error.
        ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
        server.serveMakerServices();
        project.setLab(lab);
        // The application keeps a plain pointer to the fixture's project, which TearDown has to
        // clear before the project is destroyed.
        AppState::setProject(&project);
    }

    void TearDown() override
    {
        AppState::setProject(nullptr);
        // Carries out pending deletions of dialogs while the fixture's lab, project and server
        // still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TempHomeTest::TearDown();
    }

    // The prompt's dialog, built and shown without waiting for it.
    static QDialog *open(PromptUserAccountInfo &prompt)
    {
        QDialog *dialog = prompt.buildDialog();
        dialog->show();
        return dialog;
    }

    // Finds a button by its caption. A missing one is recorded as a failure and gives null.
    static QPushButton *button(QDialog *dialog, const QString &text)
    {
        for (QPushButton *candidate : dialog->findChildren<QPushButton *>()) {
            if (candidate->text() == text)
                return candidate;
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }

    // Tells the account field from the password field by elimination: it is the line edit not
    // named "pwfield".
    static QLineEdit *userField(QDialog *dialog)
    {
        for (QLineEdit *field : dialog->findChildren<QLineEdit *>()) {
            if (field->objectName() != "pwfield")
                return field;
        }
        return nullptr;
    }

    // The message is recognised by its html start, which sets it apart from plain labels. A null
    // string means there is none.
    static QString messageText(QDialog *dialog)
    {
        for (QLabel *label : dialog->findChildren<QLabel *>()) {
            if (label->text().startsWith("<html>"))
                return label->text();
        }
        return QString();
    }

    // This does more than ask: it first carries out queued deletions, so true means the dialog is
    // gone and pointers to it must not be used any more.
    static bool disposed(const PromptUserAccountInfo &prompt)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return prompt.dialog() == nullptr;
    }

    // The number "12" returns as the parameters value of the contact request, and the name appears
    // in the login sentence.
    std::shared_ptr<OrvelLab> lab = std::make_shared<OrvelLab>("12", "Example");
    ImageProject project{pathInHome("Orvella/Projects/Wedding")};
    FakeWebServer server;
};

TEST_F(PromptUserAccountInfoTest, TheDialogHasItsTitleSizeAndMessage)
{
    struct Case
    {
        const char *name;
        QString message;
        bool ownAccount;
        QString shown;
    };
    // A null and an empty message both give the standard sentence, and the own account switch
    // chooses between its two wordings. A message from the caller is shown as given.
    const std::vector<Case> cases = {
        {"no message, the lab's upload password",
         QString(),
         false,
         "<html><b>Please log into Example with their Orvella upload password."},
        {"an empty message, the own account",
         QString(""),
         true,
         "<html><b>Please log into your Example account."},
        {"a message of the caller's", "<html>Your session ended.", true, "<html>Your session ended."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The three switches at the end are, in order: remember ticked at the start, contact
        // button shown, and own account.
        PromptUserAccountInfo prompt("A-100", c.message, nullptr, lab, false, false, c.ownAccount);
        QDialog *dialog = prompt.buildDialog();
        EXPECT_EQ(dialog->windowTitle(), "Lab login");
        EXPECT_TRUE(dialog->isModal());
        EXPECT_EQ(dialog->size(), QSize(369, 245));
        // Equal minimum and maximum sizes keep the user from resizing the dialog, so its texts
        // have to fit the size it has.
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
        EXPECT_EQ(messageText(dialog), c.shown);
        EXPECT_EQ(userField(dialog)->text(), "A-100");
        EXPECT_EQ(dialog->findChild<QLineEdit *>("pwfield")->echoMode(), QLineEdit::Password);
        EXPECT_EQ(dialog->findChild<QCheckBox *>()->text(), "Remember my user name and password.");
        EXPECT_NE(dialog->findChild<QPushButton *>("cancel"), nullptr);
        EXPECT_EQ(dialog->findChild<QPushButton *>("login")->text(), "Log in");
    }
}

TEST_F(PromptUserAccountInfoTest, TheWholeSentenceShowsWithTheLabsNameAsWritten)
{
    for (const bool ownAccount : {false, true}) {
        SCOPED_TRACE(ownAccount ? "own account" : "upload password");
        // The ampersand in the name has to be escaped for the html label, or it could be read as
        // the start of an entity. The contact button is on as well, so the text is measured with
        // that layout.
        PromptUserAccountInfo prompt(
            "A-100", QString(), nullptr, std::make_shared<OrvelLab>("12", "Smith & Sons Photo Finishing"), false,
            true, ownAccount);
        QDialog *dialog = open(prompt);
        // Text is measured after the window is exposed, when its layout has been done at the real
        // size.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        EXPECT_EQ(dialog->size(), QSize(369, 245));
        EXPECT_TRUE(messageText(dialog).contains("Smith &amp; Sons Photo Finishing")) << messageText(dialog).toStdString();
        const QStringList cut = test::TextFit::overflowing(dialog);
        EXPECT_TRUE(cut.isEmpty()) << cut.join("\n").toStdString();
        prompt.actionPerformed("cancel");
    }
}

TEST_F(PromptUserAccountInfoTest, CancelLogInAndEnterEndTheDialogWithTheirOutcomes)
{
    struct Case
    {
        const char *name;
        std::function<void(QDialog *)> leave;
        bool cancelled;
        QString user;
        QString password;
        bool remember;
    };
    // All rows type the same entries and tick the box, then differ in how they leave. Cancel must
    // give null account and password and no remembering despite the tick. The password holds an
    // ampersand and a space to show that it is taken unchanged.
    const std::vector<Case> cases = {
        {"Cancel drops whatever was typed",
         [](QDialog *dialog) {
             QTest::mouseClick(dialog->findChild<QPushButton *>("cancel"), Qt::LeftButton);
         },
         true,
         QString(),
         QString(),
         false},
        {"Log in takes the entries",
         [](QDialog *dialog) {
             QTest::mouseClick(dialog->findChild<QPushButton *>("login"), Qt::LeftButton);
         },
         false,
         "acct-9",
         "pw&1 x",
         true},
        {"Enter in the password field acts as Log in",
         [](QDialog *dialog) { QTest::keyClick(dialog->findChild<QLineEdit *>("pwfield"), Qt::Key_Return); },
         false,
         "acct-9",
         "pw&1 x",
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PromptUserAccountInfo prompt("A-100", QString(), nullptr, lab, false, false, true);
        QDialog *dialog = open(prompt);
        QLineEdit *user = userField(dialog);
        // The field starts with "A-100", so typing without clearing it would add to that text.
        user->clear();
        QTest::keyClicks(user, "acct-9");
        QTest::keyClicks(dialog->findChild<QLineEdit *>("pwfield"), "pw&1 x");
        dialog->findChild<QCheckBox *>()->setChecked(true);

        c.leave(dialog);

        // From here the dialog no longer exists, and the outcome must come from the prompt alone.
        EXPECT_TRUE(disposed(prompt));
        EXPECT_EQ(prompt.cancelLogin(), c.cancelled);
        EXPECT_EQ(prompt.getID(), c.user);
        // In Qt a null string equals an empty one, so the comparison above cannot tell a dropped
        // entry from a blank one. This check can.
        EXPECT_EQ(prompt.getID().isNull(), c.user.isNull());
        EXPECT_EQ(prompt.getPW(), c.password);
        EXPECT_EQ(prompt.getPW().isNull(), c.password.isNull());
        EXPECT_EQ(prompt.saveInfo(), c.remember);
    }
}

TEST_F(PromptUserAccountInfoTest, TickingRememberWithoutACredentialStoreSaysThePasswordLastsThisSession)
{
    auto store = std::make_shared<test::MemoryCredentialStore>();
    // The store exists but reports itself unavailable, which is the case that makes the tick bring
    // up the notice.
    store->setAvailable(false);
    SystemPreferences::setCredentialStore(store);
    PromptUserAccountInfo prompt("A-100", QString(), nullptr, lab, false, false, true);
    QDialog *dialog = open(prompt);
    auto *remember = dialog->findChild<QCheckBox *>();
    ASSERT_NE(remember, nullptr);

    QTest::mouseClick(remember, Qt::LeftButton);

    // The notice may come after the click has returned, so the test waits until it has been
    // recorded.
    ASSERT_TRUE(test::waitUntil([] {
        return !ScriptedUser::current().shownTitled(QStringLiteral("Password Not Remembered")).empty();
    }));
    const ScriptedUser::Shown told
        = ScriptedUser::current().shownTitled(QStringLiteral("Password Not Remembered")).front();
    EXPECT_EQ(told.message.text,
              QStringLiteral("<html>This computer has no credential store, so your password <p>cannot be "
                             "remembered: it is kept for this session only."));
    EXPECT_EQ(told.message.messageKind, UserDialogs::INFORMATION_MESSAGE);
    // The notice belongs to the login dialog, so it appears over it.
    EXPECT_EQ(told.message.parent, dialog);
    EXPECT_TRUE(remember->isChecked()) << "the password still serves this session";
    QTest::mouseClick(dialog->findChild<QPushButton *>("login"), Qt::LeftButton);
    EXPECT_TRUE(prompt.saveInfo());
}

TEST_F(PromptUserAccountInfoTest, EnterInTheAccountFieldTheCloseBoxAndEscapeLeaveTheDialogOpen)
{
    PromptUserAccountInfo prompt("A-100", QString(), nullptr, lab, true, false, true);
    QDialog *dialog = open(prompt);

    // Three ways out that must do nothing: Return in the account field, the close box and Escape.
    // The prompt starts with remember on, so the last check also shows that none of them reset it.
    QTest::keyClick(userField(dialog), Qt::Key_Return);
    dialog->close();
    QTest::keyClick(dialog, Qt::Key_Escape);

    EXPECT_FALSE(disposed(prompt));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(prompt.cancelLogin());
    EXPECT_TRUE(prompt.getPW().isNull());
    EXPECT_TRUE(prompt.saveInfo()) << "the remember switch given stays until the dialog ends";
}

TEST_F(PromptUserAccountInfoTest, WithTheContactButtonTheAccountNumberStaysTheOneGiven)
{
    PromptUserAccountInfo prompt("A-100", QString(), nullptr, lab, false, true, false);
    QDialog *dialog = open(prompt);

    // In this mode the account field is hidden, so the user cannot change the number and logging
    // in gives back "A-100".
    EXPECT_FALSE(userField(dialog)->isVisible());
    EXPECT_TRUE(button(dialog, "Lab Contact Info")->isVisible());
    EXPECT_FALSE(dialog->findChild<QCheckBox *>()->isChecked());
    QTest::keyClicks(dialog->findChild<QLineEdit *>("pwfield"), "secret");
    QTest::mouseClick(dialog->findChild<QPushButton *>("login"), Qt::LeftButton);

    EXPECT_EQ(prompt.getID(), "A-100");
    EXPECT_EQ(prompt.getPW(), "secret");
}

TEST_F(PromptUserAccountInfoTest, LabContactInfoShowsTheLabsReplyOneLinePerParagraph)
{
    // Each line of the reply ends up followed by a paragraph tag, and angle brackets are escaped:
    // the second line becomes "555-0100 &lt;ext 2&gt;<p>". The newline at the end adds no empty
    // paragraph.
    server.setReply("/lab_api.php", "Example Lab\n555-0100 <ext 2>\n");
    PromptUserAccountInfo prompt("A-100", QString(), nullptr, lab, false, true, false);
    QDialog *dialog = open(prompt);
    QPushButton *contact = button(dialog, "Lab Contact Info");

    QTest::mouseClick(contact, Qt::LeftButton);

    QDialog *shown = nullptr;
    // The reply arrives while events are handled, so the test looks for a visible child dialog
    // with the right title for up to twenty seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QDialog *child : dialog->findChildren<QDialog *>()) {
                if (child->windowTitle() == "Lab Contact Info" && child->isVisible())
                    shown = child;
            }
            return shown != nullptr;
        },
        20000));
    EXPECT_TRUE(contact->isEnabled());
    EXPECT_TRUE(shown->isModal());
    EXPECT_EQ(shown->size(), QSize(250, 200));
    EXPECT_EQ(shown->findChild<QLabel *>()->text(), "<html>Example Lab<p>555-0100 &lt;ext 2&gt;<p>");
    const FakeWebServer::Request request = server.requests().constLast();
    EXPECT_EQ(request.path, "/lab_api.php");
    EXPECT_EQ(request.query, "function=get_lab_contact_info&parameters=12");

    // Closing the contact dialog must leave the login dialog open. The reply has its own window,
    // so no message is recorded for ScriptedUser.
    QTest::mouseClick(button(shown, "OK"), Qt::LeftButton);
    EXPECT_FALSE(shown->isVisible());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(ScriptedUser::current().shownCount(), 0u);
}

TEST_F(PromptUserAccountInfoTest, LabContactInfoWithTheServerDownTellsOfTheTroubleAndTheDialogStaysUsable)
{
    // Nothing listens on this port, so the connection fails without depending on an outside
    // network.
    ServiceAddresses::setLabApiAddress("http://127.0.0.1:" + QString::number(FakeWebServer::closedPort())
                                        + "/lab_api.php?");
    PromptUserAccountInfo prompt("A-100", QString(), nullptr, lab, false, true, false);
    QDialog *dialog = open(prompt);
    QPushButton *contact = button(dialog, "Lab Contact Info");

    QTest::mouseClick(contact, Qt::LeftButton);
    // Checked before events are handled again: the click itself disables the button, and the end
    // of the request enables it.
    EXPECT_FALSE(contact->isEnabled()) << "one request at a time";

    ScriptedUser &user = ScriptedUser::current();
    ASSERT_TRUE(QTest::qWaitFor([&] { return user.shownCount() == 1; }, 20000));
    const ScriptedUser::Shown trouble = user.shown().front();
    EXPECT_EQ(trouble.message.title, "Trouble Connecting");
    EXPECT_TRUE(trouble.message.text.startsWith(kTrouble)) << trouble.message.text.toStdString();
    // Being longer than the fixed start proves that some description was added, without tying the
    // test to its wording.
    EXPECT_GT(trouble.message.text.size(), kTrouble.size()) << "the failure is described";
    EXPECT_EQ(trouble.message.messageKind, 0);
    EXPECT_EQ(trouble.message.parent, dialog);

    EXPECT_TRUE(contact->isEnabled());
    EXPECT_TRUE(dialog->isVisible());
    // The failed request must not spoil the login: a password can still be entered and accepted.
    QTest::keyClicks(dialog->findChild<QLineEdit *>("pwfield"), "secret");
    QTest::mouseClick(dialog->findChild<QPushButton *>("login"), Qt::LeftButton);
    EXPECT_FALSE(prompt.cancelLogin());
    EXPECT_EQ(prompt.getPW(), "secret");
}

TEST_F(PromptUserAccountInfoTest, LabContactInfoWithoutAProjectTellsOfTheTrouble)
{
    // Removes the project that SetUp provided. The user gets the same trouble message, but no
    // request reaches the server.
    AppState::setProject(nullptr);
    PromptUserAccountInfo prompt("A-100", QString(), nullptr, lab, false, true, false);
    QDialog *dialog = open(prompt);

    QTest::mouseClick(button(dialog, "Lab Contact Info"), Qt::LeftButton);

    ScriptedUser &user = ScriptedUser::current();
    ASSERT_TRUE(QTest::qWaitFor([&] { return user.shownCount() == 1; }, 20000));
    EXPECT_EQ(user.shown().front().message.title, "Trouble Connecting");
    EXPECT_TRUE(user.shown().front().message.text.startsWith(kTrouble));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(PromptUserAccountInfoTest, RunShowsTheDialogModallyUntilItIsLeft)
{
    PromptUserAccountInfo prompt("A-100", QString(), nullptr, lab, false, true, false);
    // The timer is set before run() because run() blocks, and it fires in the event loop that
    // run() keeps going. The dialog is fetched inside the function, since it does not exist yet at
    // this point.
    QTimer::singleShot(0, [&prompt] {
        QTest::keyClicks(prompt.dialog()->findChild<QLineEdit *>("pwfield"), "pw");
        // This is the Enter key of the keypad, which Qt reports separately from Return; both have
        // to log in.
        QTest::keyClick(prompt.dialog()->findChild<QLineEdit *>("pwfield"), Qt::Key_Enter);
    });

    prompt.run();

    EXPECT_EQ(prompt.getPW(), "pw");
    EXPECT_TRUE(disposed(prompt));
}

} // namespace
} // namespace orvella
