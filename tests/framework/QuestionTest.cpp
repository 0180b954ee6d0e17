/*
 * Puts questions to a scripted user instead of a person: a test registers the replies first, asks,
 * and then compares the returned answer with the record of what was shown. A built question is
 * either asked, turned into a bare message for inspection, or passed to askForName, which repeats
 * it until a check accepts the name or the user gives up. The scripted user is reached through one
 * current instance, so the replies and the record of shown dialogs are shared by the test body and
 * the fixture's helpers.
 */
#include "base/Question.h"

#include "base/AppState.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "framework/OptionDialog.h"
#include "framework/QtUserDialogs.h"

#include "support/EventWait.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"

#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace orvella {
namespace {

using test::ScriptedUser;
using test::waitUntil;
using test::Worker;
using UD = UserDialogs;
using Reply = ScriptedUser::Reply;

class QuestionTest : public test::TempHomeTest
{
protected:
    // Looked up on each call and not kept in a field, so that a call after ScriptedUser::install()
    // reaches the user that is current then.
    ScriptedUser &user() { return ScriptedUser::current(); }

    // The prompts and fields of the questions titled "Group Name", in the order they were asked.
    std::vector<std::pair<QString, QString>> askedNames() const
    {
        std::vector<std::pair<QString, QString>> asked;
        // Goes to ScriptedUser::current() directly because user() is not const and cannot be
        // called from here. Dialogs with another title, such as a message giving the reason for a
        // refusal, are left out.
        for (const ScriptedUser::Shown &shown : ScriptedUser::current().shownTitled("Group Name"))
            asked.emplace_back(shown.message.text, shown.message.inputText);
        return asked;
    }
};

// Each call builds a new question. With these options reply 0 is OK and 1 is Cancel, and the field
// starts empty.
Question nameQuestion()
{
    return Question(nullptr, "Group Name", "Enter a name for the new group")
        .kind(UD::QUESTION_MESSAGE)
        .options(UD::OK_CANCEL_OPTION)
        .field();
}

// "taken" is refused with a prompt of its own, every other name is taken.
QString refuseTaken(const QString &name)
{
    // A null string accepts the name. A string that isn't null refuses it even when it is empty,
    // which is why QString() and not "" is returned here.
    return name == "taken" ? QStringLiteral("\"taken\" is in use; enter another name") : QString();
}

TEST_F(QuestionTest, TheUserSeesWhatTheQuestionWasBuiltWithAndTheAnswerComesBack)
{
    // A reply holds the chosen button's index, the check box state and the field's text. This one
    // is registered under the question's text, while the worker test registers its reply under the
    // title.
    user().answer("Trash the image?", {1, true, QString()});

    const UD::Answer answer = Question(nullptr, "Trash", "Trash the image?")
                                  .kind(UD::WARNING_MESSAGE)
                                  .buttons({"Trash Image", "Keep"})
                                  .defaultButton(1)
                                  .doNotShowAgain()
                                  .answer();

    EXPECT_EQ(answer.option, 1);
    EXPECT_TRUE(answer.ticked);
    // Asserted before the list is read, since at(0) throws on an empty one.
    ASSERT_EQ(user().shownCount(), 1u);
    const ScriptedUser::Shown shown = user().shown().at(0);
    EXPECT_TRUE(shown.modal);
    EXPECT_EQ(shown.message.title, "Trash");
    EXPECT_EQ(shown.message.messageKind, UD::WARNING_MESSAGE);
    EXPECT_EQ(shown.buttons, (QStringList{"Trash Image", "Keep"}));
    EXPECT_EQ(shown.message.initialButton, 1);
    EXPECT_EQ(shown.message.checkBoxCaption, "Don't show this message again");
    // Qt compares a null string equal to "", so only isNull() can tell a question without a field
    // from one whose field starts empty.
    EXPECT_TRUE(shown.message.inputText.isNull()) << "no field unless asked for";
}

TEST_F(QuestionTest, WhatIsNotSaidStaysAsAPlainMessageHasIt)
{
    const UD::Message message = Question(nullptr, "Note", "Saved.").message();

    EXPECT_EQ(message.messageKind, UD::PLAIN_MESSAGE);
    EXPECT_EQ(message.buttons(), QStringList{"OK"});
    // -1 means that no button was named; the next test shows that the dialog then makes the first
    // one the default.
    EXPECT_EQ(message.initialButton, -1);
    EXPECT_TRUE(message.checkBoxCaption.isNull());
    EXPECT_TRUE(message.inputText.isNull());
    EXPECT_TRUE(message.listText.isNull());
    EXPECT_FALSE(message.screen.has_value());
}

TEST_F(QuestionTest, TheDialogShownHasTheDefaultButtonTheQuestionNamed)
{
    struct Case
    {
        const char *name;
        std::optional<int> defaultButton;
        int expectedDefault;
    };
    const Case cases[] = {
        {"none named: the first", std::nullopt, 0},
        {"the second", 1, 1},
        {"the third", 2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Question question = Question(nullptr, "Create Folder?", "The folder does not exist.")
                                .kind(UD::QUESTION_MESSAGE)
                                .buttons({"Cancel", "Create Folder", "New Location..."});
        // Without a named button defaultButton() is not called at all, so the first case covers
        // the unset state and not an explicit 0.
        if (c.defaultButton)
            question.defaultButton(*c.defaultButton);

        // Bypasses the scripted user and builds the Qt dialog, so the default flag is read from
        // real push buttons.
        const std::unique_ptr<OptionDialog> dialog = QtUserDialogs::buildOptionDialog(question.message());

        ASSERT_EQ(dialog->buttons().size(), 3);
        // Checks the flag both ways: for "the second", index 1 must be the default while 0 and 2
        // must not be.
        for (int index = 0; index < 3; ++index)
            EXPECT_EQ(dialog->buttons().at(index)->isDefault(), index == c.expectedDefault) << index;
    }
}

TEST_F(QuestionTest, CancelOrContinueHasContinuePreselected)
{
    const UD::Message message
        = Question::cancelOrContinue(nullptr, "Go on?", "Continue?", UD::WARNING_MESSAGE).message();

    EXPECT_EQ(message.buttons(), (QStringList{"Cancel", "Continue"}));
    EXPECT_EQ(message.initialButton, 1);
    EXPECT_EQ(message.messageKind, UD::WARNING_MESSAGE);
}

TEST_F(QuestionTest, AskedFromAWorkerTheQuestionIsAnsweredOnTheGuiThread)
{
    bool shownOnGuiThread = false;
    // Runs while the question is up, which is the moment when the thread matters; the worker
    // itself only receives the result.
    user().setWhileShown([&](const UD::Message &) { shownOnGuiThread = UiUtils::isGuiThread(); });
    user().answer("Trash", {1, true, QString()});
    std::optional<IoResult<UD::Answer>> answer;

    Worker worker(
        [&] { answer = Question(nullptr, "Trash", "Trash the image?").options(UD::YES_NO_OPTION).ask(); });
    // The wait has to let the GUI thread handle events, because the worker's question is shown
    // there. A blocking join would leave each side waiting for the other. The answer is read only
    // after the worker has finished writing it.
    ASSERT_TRUE(waitUntil([&] { return worker.isFinished(); }));

    ASSERT_TRUE(answer.has_value());
    ASSERT_TRUE(answer->ok());
    EXPECT_EQ(answer->value().option, 1);
    EXPECT_TRUE(shownOnGuiThread);
}

TEST_F(QuestionTest, WithoutAWindowANullParentIsNotReplacedByTheMainWindow)
{
    QWidget mainWindow;
    AppState::setDialogParent(&mainWindow);
    std::vector<QWidget *> parents;
    user().setWhileShown([&](const UD::Message &message) { parents.push_back(message.parent); });

    // The parent given is null in both calls, yet the first question gets the registered main
    // window; only withoutWindow() keeps the null.
    Question(nullptr, "Note", "Saved.").ask();
    Question(nullptr, "Note", "Saved.").withoutWindow().ask();
    // Cleared before mainWindow goes out of scope, so that the shared state does not keep a
    // pointer to a destroyed widget.
    AppState::setDialogParent(nullptr);

    EXPECT_EQ(parents, (std::vector<QWidget *>{&mainWindow, nullptr}));
}

TEST_F(QuestionTest, AskForNameAsksUntilTheCheckTakesAName)
{
    struct Case
    {
        const char *name;
        std::vector<Reply> replies;
        NameCheck check;
        // Empty when askForName must give no answer because the user cancelled or closed the
        // question.
        std::optional<QString> expected;
        // Each asking's prompt and field's first text.
        std::vector<std::pair<QString, QString>> asked;
    };
    const QString first = "Enter a name for the new group";
    const QString inUse = "\"taken\" is in use; enter another name";
    // In the second case "taken" draws a reason, so the next asking has that reason as prompt and
    // "taken" in the field, and "Roll 12" then passes. With trimming, "  taken " reaches the check
    // as "taken" and comes back into the field without spaces. On Cancel or closing, the reply's
    // text is ignored even if it would pass the check.
    const Case cases[] = {
        {"a good name at once", {{0, false, "Roll 12"}}, NameCheck(refuseTaken), "Roll 12", {{first, ""}}},
        {"a refused name asks again with the reason and the name",
         {{0, false, "taken"}, {0, false, "Roll 12"}},
         NameCheck(refuseTaken),
         "Roll 12",
         {{first, ""}, {inUse, "taken"}}},
        {"an empty reason asks again as the first time",
         {{0, false, ""}, {0, false, "Roll 12"}},
         NameCheck([](const QString &name) { return name.isEmpty() ? QStringLiteral("") : QString(); }),
         "Roll 12",
         {{first, ""}, {first, ""}}},
        {"Cancel gives nothing",
         {{1, false, "Roll 12"}},
         NameCheck(refuseTaken),
         std::nullopt,
         {{first, ""}}},
        {"closing gives nothing",
         {{0, false, "taken"}, {UD::CLOSED_OPTION, false, "Roll 12"}},
         NameCheck(refuseTaken),
         std::nullopt,
         {{first, ""}, {inUse, "taken"}}},
        {"trimmed, the check and the answer see no spaces",
         {{0, false, "  taken "}, {0, false, " Roll 12  "}},
         NameCheck(refuseTaken).trimmed(),
         "Roll 12",
         {{first, ""}, {inUse, "taken"}}},
        {"no check takes any name", {{0, false, "taken"}}, NameCheck(), "taken", {{first, ""}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh user for each case, so that neither shown questions nor unused replies carry
        // over into the next.
        ScriptedUser::install();
        user().answerInTurn("Group Name", c.replies);

        const std::optional<UD::Answer> named = askForName(nameQuestion(), c.check);

        // Must hold before either optional is dereferenced. A failure here ends the whole test,
        // not just this case.
        ASSERT_EQ(named.has_value(), c.expected.has_value());
        if (named) {
            EXPECT_EQ(named->text, *c.expected);
        }
        EXPECT_EQ(askedNames(), c.asked);
    }
}

TEST_F(QuestionTest, AReasonWithATitleIsToldInAMessageBeforeTheQuestionComesAgain)
{
    user().answerInTurn("Group Name", {{0, false, "taken"}, {0, false, "Roll 12"}});

    const std::optional<UD::Answer> named
        = askForName(nameQuestion(), NameCheck(refuseTaken).toldIn("Message"));

    ASSERT_TRUE(named.has_value());
    EXPECT_EQ(named->text, "Roll 12");
    const std::vector<ScriptedUser::Shown> shown = user().shown();
    // One refusal makes three dialogs: the question, the message with the reason, and the question
    // again. The full list is used because askedNames() would drop the middle one.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1].message.title, "Message");
    EXPECT_EQ(shown[1].message.text, "\"taken\" is in use; enter another name");
    EXPECT_EQ(shown[1].message.messageKind, UD::INFORMATION_MESSAGE);
    EXPECT_EQ(shown[2].message.text, "Enter a name for the new group") << "asked again as the first time";
    // Unlike a reason shown as the prompt, a reason told in its own message does not bring the
    // refused name back into the field.
    EXPECT_EQ(shown[2].message.inputText, "");
}

TEST_F(QuestionTest, TheNamesCheckBoxComesBackWithTheName)
{
    user().answer("Group Name", {0, true, "Roll 12"});

    const std::optional<UD::Answer> named
        = askForName(nameQuestion().checkBox("Make this a default group"), NameCheck(refuseTaken));

    ASSERT_TRUE(named.has_value());
    EXPECT_EQ(named->text, "Roll 12");
    EXPECT_TRUE(named->ticked);
}

} // namespace
} // namespace orvella
