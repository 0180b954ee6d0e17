/*
 * Drives the message and prompt functions of UiUtils from the GUI thread and from workers, with a
 * ScriptedUser answering in place of a person. The test body runs on the GUI thread, so a message
 * asked for by a worker appears once the body handles events in waitUntil. Replies are set up
 * before the call, keyed by a piece of the title or text, and afterwards the tests inspect what
 * was shown. Each test has a temporary home, where the preferences file tells whether a ticked box
 * was stored.
 */
#include "base/UiUtils.h"

#include "base/settings/MessageSwitches.h"
#include "base/UserDialogs.h"

#include "support/EventWait.h"
#include "support/LogCapture.h"
#include "support/OutsideTool.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"

#include <QFile>
#include <QIcon>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <stdexcept>

namespace orvella {
namespace {

using test::ScriptedUser;
using test::waitUntil;
using test::Worker;
using UD = UserDialogs;

// Relative to the test's home folder; tests that expect nothing stored check that this file does
// not exist.
const char *const PrefsFile = "Orvella/System Preferences/Preferences.xml";

class UiUtilsTest : public test::TempHomeTest
{
protected:
    // Looked up on each call, because some tests install a fresh user for every case and a kept
    // reference would point to the earlier one.
    ScriptedUser &user() { return ScriptedUser::current(); }
};

TEST_F(UiUtilsTest, TwoQueuedMessagesFromAWorkerShowInOrderWithoutBlockingIt)
{
    Worker worker([] {
        UiUtils::showMessageLater(
            nullptr, "<html>The card is full.<p>Free some space.", "Card Full", UD::ERROR_MESSAGE);
        UiUtils::showMessageLater(nullptr, "Export finished.", "Done", UD::INFORMATION_MESSAGE);
    });
    // Joining blocks the GUI thread, so no message can appear meanwhile. If showMessageLater
    // waited for its message, this line would never return.
    worker.join();
    EXPECT_EQ(user().shownCount(), 0u) << "the worker returned while the GUI thread showed nothing";

    // Handling events here lets the two queued messages appear, in the order they were queued.
    ASSERT_TRUE(waitUntil([&] { return user().shownCount() == 2; }));
    const std::vector<ScriptedUser::Shown> shown = user().shown();
    EXPECT_EQ(shown[0].message.title, "Card Full");
    EXPECT_EQ(shown[0].message.text, "<html>The card is full.<p>Free some space.");
    EXPECT_EQ(shown[0].message.messageKind, UD::ERROR_MESSAGE);
    EXPECT_EQ(shown[0].buttons, QStringList{"OK"});
    EXPECT_TRUE(shown[0].modal);
    EXPECT_EQ(shown[1].message.title, "Done");
    EXPECT_EQ(shown[1].message.messageKind, UD::INFORMATION_MESSAGE);
}

TEST_F(UiUtilsTest, AWaitingMessageReturnsOnlyAfterTheUserAnswers)
{
    for (const bool throughWorker : {false, true}) {
        SCOPED_TRACE(throughWorker ? "through a background task" : "straight");
        // A fresh user for each pass, so the count of one message below does not include the pass
        // before.
        test::ScriptedUser::install();
        // Atomic because the worker writes it while the GUI thread reads it.
        std::atomic<bool> returned = false;
        std::atomic<bool> result = false;
        // Starts at the failing value, so the test also fails if the message is never shown and
        // the callback never runs.
        bool returnedWhileShown = true;
        bool shownOnGuiThread = false;
        user().setWhileShown([&](const UD::Message &) {
            returnedWhileShown = returned;
            shownOnGuiThread = UiUtils::isGuiThread();
        });

        Worker worker([&] {
            result = UiUtils::showMessageAndWait(
                nullptr, "Opening the project.", "Open", UD::PLAIN_MESSAGE, throughWorker);
            returned = true;
        });
        // A join here would deadlock: the worker waits for an answer that this thread has to
        // deliver by handling events.
        ASSERT_TRUE(waitUntil([&] { return returned.load(); }));

        EXPECT_TRUE(result);
        EXPECT_EQ(user().shownCount(), 1u);
        EXPECT_FALSE(returnedWhileShown) << "the caller waited for the answer";
        EXPECT_TRUE(shownOnGuiThread);
    }
}

TEST_F(UiUtilsTest, OnTheGuiThreadAWaitingMessageIsShownThereAndReturnsAfterTheAnswer)
{
    bool answered = false;
    user().setWhileShown([&](const UD::Message &) { answered = true; });

    // The last argument asks for the route through a background task, yet on the GUI thread the
    // call still returns with the message answered, without any waitUntil.
    EXPECT_TRUE(UiUtils::showMessageAndWait(nullptr, "Welcome.", "Start", UD::PLAIN_MESSAGE, true));
    EXPECT_TRUE(answered);
    EXPECT_EQ(user().shownCount(), 1u);
}

TEST_F(UiUtilsTest, AnInterruptedWaitGivesFalseAndTheMessageStillShows)
{
    // Starts as true, so the false expected below must come from the call itself.
    std::atomic<bool> result = true;
    test::LogCapture log;
    {
        Worker worker([&] {
            // Requested before the call, so the wait is interrupted without any timing in the
            // test.
            QThread::currentThread()->requestInterruption();
            result = UiUtils::showMessageAndWait(nullptr, "Stopping.", "Stop", UD::PLAIN_MESSAGE);
        });
        // Joining is possible here although the GUI thread shows nothing meanwhile, because the
        // interrupted wait ends without an answer.
        worker.join();
    }
    EXPECT_FALSE(result);
    EXPECT_NE(log.text().find(" COULD NOT WAIT TO SHOW A MESSAGE IN THE UiUtils CLASS "), std::string::npos)
        << log.text();
    // Giving up the wait does not withdraw the message, which is still queued for the GUI thread.
    EXPECT_TRUE(waitUntil([&] { return user().shownCount() == 1; }));
}

TEST_F(UiUtilsTest, InvokeAndWaitReportsATaskThatThrows)
{
    const auto failing = [] {
        throw std::runtime_error("the lab file is damaged");
    };
    // The exception does not leave invokeAndWait; its text becomes the error message of the
    // returned status, which converts to false.
    IoStatus onGuiThread = UiUtils::invokeAndWait(failing);
    EXPECT_FALSE(onGuiThread);
    EXPECT_EQ(onGuiThread.errorMessage(), "the lab file is damaged");

    // Stays empty until the worker has stored a status, so a call that never returned one is told
    // apart from a failed one.
    std::optional<IoStatus> fromWorker;
    Worker worker([&] { fromWorker = UiUtils::invokeAndWait(failing); });
    // Waits by handling events, since the worker in turn waits for the GUI thread; a plain join
    // would hold up both.
    ASSERT_TRUE(waitUntil([&] { return worker.isFinished(); }));
    ASSERT_TRUE(fromWorker.has_value());
    EXPECT_FALSE(*fromWorker);
    EXPECT_EQ(fromWorker->errorMessage(), "the lab file is damaged");

    bool ran = false;
    EXPECT_TRUE(UiUtils::invokeAndWait([&] { ran = true; }));
    EXPECT_TRUE(ran) << "on the GUI thread the task runs at once";
}

TEST_F(UiUtilsTest, TheCheckBoxMessageHandsBackOptionAndTickAndStoresNothing)
{
    struct Case
    {
        const char *name;
        // Holds the option to return, the state of the check box and the text typed, where a null
        // text means nothing was typed.
        ScriptedUser::Reply reply;
        int expectedOption;
        bool expectedTicked;
    };
    const Case cases[] = {
        {"second button, ticked", {1, true, QString()}, 1, true},
        {"first button, not ticked", {0, false, QString()}, 0, false},
        {"closed by the close box, ticked", {UD::CLOSED_OPTION, true, QString()}, UD::CLOSED_OPTION, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUser::install();
        user().answer("Black and White", c.reply);

        // With an empty list of captions, the buttons come from the option type, here Yes and No,
        // and the option returned is the button's index: 1 is No. The close box gives
        // CLOSED_OPTION, and the tick is still reported.
        const UiUtils::CheckBoxAnswer answer
            = UiUtils::showMessageWithCheckBox(nullptr,
                                               "Black and White also orders the service.",
                                               "Will Preview and Order",
                                               UD::YES_NO_OPTION,
                                               UD::WARNING_MESSAGE,
                                               QIcon(),
                                               {},
                                               0,
                                               "Don't show this message again");

        EXPECT_EQ(answer.option, c.expectedOption);
        EXPECT_EQ(answer.ticked, c.expectedTicked);
        ASSERT_EQ(user().shownCount(), 1u);
        const ScriptedUser::Shown shown = user().shown().at(0);
        EXPECT_EQ(shown.message.checkBoxCaption, "Don't show this message again");
        EXPECT_EQ(shown.buttons, (QStringList{"Yes", "No"}));
        EXPECT_EQ(shown.message.messageKind, UD::WARNING_MESSAGE);
    }
    // Although two of the three cases were ticked, no preferences were written and both warnings
    // stay switched on; storing the tick is left to the caller.
    EXPECT_FALSE(QFile::exists(pathInHome(PrefsFile)));
    EXPECT_TRUE(MessageSwitches::getShowNoRotateWarning());
    EXPECT_TRUE(MessageSwitches::getShowBWOrderingWarning());
}

TEST_F(UiUtilsTest, TickingTheNoRotationWarningSavesTheSwitchAtOnce)
{
    // Answers with the second button, Cancel, and the box ticked, so the test also shows that the
    // tick is saved when the user cancels.
    user().answer("rotated", {1, true, QString()});

    const int option = UiUtils::showNoRotationWarning(nullptr,
                                                      "These images cannot be rotated.",
                                                      "No Rotation",
                                                      UD::DEFAULT_OPTION,
                                                      UD::WARNING_MESSAGE,
                                                      QIcon(),
                                                      {"Continue", "Cancel"},
                                                      0);

    EXPECT_EQ(option, 1);
    EXPECT_EQ(user().shown().at(0).message.checkBoxCaption, "Don't show this message again");
    EXPECT_EQ(user().shown().at(0).buttons, (QStringList{"Continue", "Cancel"}));
    // Reads the file with a separate program, which proves that the switch reached the disk and is
    // not just held in memory. Ticking "Don't show" stores false, as the switch says whether to
    // show the warning.
    const test::OutsideToolRun read = test::runOutsideTool(
        "xmllint", {"--xpath", "string(//show-no-rotate-warning)", pathInHome(PrefsFile)});
    EXPECT_EQ(read.exitCode, 0) << read.output.toStdString();
    EXPECT_EQ(read.output.trimmed(), "false");
}

TEST_F(UiUtilsTest, AnUntickedNoRotationWarningStoresNothing)
{
    user().answer("rotated", {0, false, QString()});

    EXPECT_EQ(UiUtils::showNoRotationWarning(nullptr,
                                             "These images cannot be rotated.",
                                             "No Rotation",
                                             UD::DEFAULT_OPTION,
                                             UD::WARNING_MESSAGE,
                                             QIcon(),
                                             {},
                                             0),
              0);
    // Without a tick the file is not even created.
    EXPECT_FALSE(QFile::exists(pathInHome(PrefsFile)));
}

TEST_F(UiUtilsTest, TheInputPromptReturnsTheFieldsTextWhicheverButtonClosedIt)
{
    struct Case
    {
        const char *name;
        ScriptedUser::Reply reply;
        QString initialText;
        QString expected;
    };
    // A reply with null text leaves the field as it was, so "Roll" comes back unchanged, while
    // "Roll 12" replaces it and is returned even though button 1 is Cancel. The caller therefore
    // cannot tell from the text whether the user cancelled.
    const Case cases[] = {
        {"edited, then Cancel", {1, false, "Roll 12"}, "Roll", "Roll 12"},
        {"OK without editing", {0, false, QString()}, "Roll", "Roll"},
        {"closed without editing", {UD::CLOSED_OPTION, false, QString()}, "Roll", "Roll"},
        {"no initial text", {0, false, QString()}, QString(), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUser::install();
        user().answer("Group Name", c.reply);

        const QString text = UiUtils::showGetInputText(nullptr,
                                                       "Name the new group:",
                                                       "Group Name",
                                                       UD::QUESTION_MESSAGE,
                                                       UD::OK_CANCEL_OPTION,
                                                       QIcon(),
                                                       {},
                                                       0,
                                                       c.initialText);

        EXPECT_EQ(text, c.expected);
        // Needed for the row without initial text: null and empty compare as equal, so the check
        // above would accept a null string.
        EXPECT_FALSE(text.isNull());
        ASSERT_EQ(user().shownCount(), 1u);
        EXPECT_EQ(user().shown().at(0).buttons, (QStringList{"OK", "Cancel"}));
        EXPECT_FALSE(user().shown().at(0).message.inputText.isNull()) << "the prompt has a field";
    }
}

TEST_F(UiUtilsTest, AQuestionAskedFromAWorkerIsAnsweredOnTheGuiThread)
{
    bool shownOnGuiThread = false;
    user().setWhileShown([&](const UD::Message &) { shownOnGuiThread = UiUtils::isGuiThread(); });
    user().answer("Trash", {1, true, QString()});
    // Written by the worker and read after it has finished, so it needs no lock.
    std::optional<UiUtils::CheckBoxAnswer> answer;

    Worker worker([&] {
        answer = UiUtils::showMessageWithCheckBox(nullptr,
                                                  "Trash the image?",
                                                  "Trash",
                                                  UD::YES_NO_OPTION,
                                                  UD::QUESTION_MESSAGE,
                                                  QIcon(),
                                                  {},
                                                  0,
                                                  "Remember");
    });
    // The GUI thread must keep handling events until the worker ends, or the question would never
    // be shown and answered.
    ASSERT_TRUE(waitUntil([&] { return worker.isFinished(); }));

    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->option, 1);
    EXPECT_TRUE(answer->ticked);
    EXPECT_TRUE(shownOnGuiThread);
}

} // namespace
} // namespace orvella
