/*
 * Exercises the warning dialog, and the info dialog beside it, from title and message format to
 * what the result codes say after each way of closing. A modal show blocks its caller, so the
 * tests create a DialogDriver first and give it the click or close to perform while the dialog is
 * up. The three ways of closing come from workerCases() and run twice: once with a worker thread
 * calling showDialog() on a dialog made by the test, and once with the worker handing the whole
 * job to the GUI thread.
 */
#include "framework/WarnDialogPane.h"

#include "support/DialogDriver.h"
#include "framework/GuiThreadCheck.h"
#include "framework/InfoDialogPane.h"
#include "support/TempHomeTest.h"
#include "base/UiUtils.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace orvella {
namespace {

class WarnDialogPaneTest : public test::TempHomeTest
{
};

TEST_F(WarnDialogPaneTest, TheTitleCarriesTheWarningPrefixAndSuffix)
{
    WarnDialogPane dialog(nullptr, nullptr, "Remove the image?", "Delete");
    EXPECT_EQ(dialog.windowTitle(), "WARNING - Delete !");
    EXPECT_EQ(dialog.dialogMode(), DialogPane::kModalOkCancelMode);
}

// An html tag further on, as after the word Note, leaves the message plain, and the upper-case row
// shows that letter case does not count.
TEST_F(WarnDialogPaneTest, MessagesAreRichTextOnlyWhenTheyBeginWithHtml)
{
    struct Case
    {
        const char *name;
        bool warning;
        QString message;
        Qt::TextFormat format;
    };
    const std::vector<Case> cases = {
        {"warning html", true, "<html><b>Delete</b> all?", Qt::RichText},
        {"warning plain with tags", true, "Use <b> for bold", Qt::PlainText},
        {"warning html later", true, "Note: <html>", Qt::PlainText},
        {"info html", false, "<HTML>Saved <i>3</i> files", Qt::RichText},
        {"info plain", false, "a < b", Qt::PlainText},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<DialogPane> dialog;
        if (c.warning)
            dialog = std::make_unique<WarnDialogPane>(nullptr, nullptr, c.message, "Title");
        else
            dialog = std::make_unique<InfoDialogPane>(nullptr, nullptr, c.message, "Title");
        ASSERT_TRUE(dialog->loadDialog());
        // The cast has to follow the same flag that chose the class above; a mismatch would be
        // undefined behaviour.
        auto *label = c.warning ? static_cast<WarnDialogPane *>(dialog.get())->messageLabel()
                                : static_cast<InfoDialogPane *>(dialog.get())->messageLabel();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), c.message);
        EXPECT_EQ(label->textFormat(), c.format);
        // Neither can be resized.
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    }
}

TEST_F(WarnDialogPaneTest, TheCloseBoxKeepsAnEarlierCodeAndAReshownWarningKeepsItsMessage)
{
    // The OK click sets the pass code. The second show ends by close(), which sets no code of its
    // own and leaves the earlier one standing.
    WarnDialogPane dialog(nullptr, nullptr, "Overwrite the order?", "Save");
    {
        // The block ends this driver's life before the second is made, so each action belongs to
        // one show.
        test::DialogDriver ok(&dialog,
                              [&dialog] { QTest::mouseClick(dialog.dialogForeBtn(), Qt::LeftButton); });
        dialog.showDialog();
    }
    EXPECT_TRUE(dialog.hasPassCode());
    {
        test::DialogDriver closeBox(&dialog, [&dialog] { dialog.close(); });
        dialog.showDialog();
    }
    EXPECT_TRUE(dialog.hasPassCode());
    // Closing has unloaded the pane, so loadDialog() below must build the label afresh from the
    // message the dialog kept.
    EXPECT_FALSE(dialog.dialogPaneLoaded());

    ASSERT_TRUE(dialog.loadDialog());
    ASSERT_NE(dialog.messageLabel(), nullptr);
    EXPECT_EQ(dialog.messageLabel()->text(), "Overwrite the order?");
}

struct WorkerCase
{
    const char *name;
    std::function<void(WarnDialogPane &)> press;
    // Both flags can be false: a fresh dialog ended by its close box has neither code.
    bool pass;
    bool fail;
};

std::vector<WorkerCase> workerCases()
{
    return {
        {"OK", [](WarnDialogPane &d) { QTest::mouseClick(d.dialogForeBtn(), Qt::LeftButton); }, true, false},
        {"Cancel",
         [](WarnDialogPane &d) { QTest::mouseClick(d.dialogBackBtn(), Qt::LeftButton); },
         false,
         true},
        {"close box", [](WarnDialogPane &d) { d.close(); }, false, false},
    };
}

TEST_F(WarnDialogPaneTest, AWorkerShowingAWarningWaitsUntilItIsClosed)
{
    // Compared with the count at the start and not with zero, so violations counted earlier do not
    // matter.
    const int violationsBefore = GuiThreadCheck::violationCount();
    for (const WorkerCase &c : workerCases()) {
        SCOPED_TRACE(c.name);
        WarnDialogPane dialog(nullptr, nullptr, "Send the order now?", "Upload");
        // Atomic because the worker writes it while the driver's action may be reading it.
        std::atomic<bool> returned{false};
        std::atomic<bool> openWhileWaiting{false};
        std::atomic<bool> pass{false};
        std::atomic<bool> fail{false};
        test::DialogDriver driver(&dialog, [&] {
            // Sampled before the press: while returned is false the worker has not come back from
            // showDialog(), so the dialog is open and its caller is waiting.
            openWhileWaiting = dialog.isVisible() && !returned;
            c.press(dialog);
        });
        ASSERT_TRUE(test::runOnWorker([&] {
            dialog.showDialog();
            returned = true;
            pass = dialog.hasPassCode();
            fail = dialog.hasFailCode();
        }));
        EXPECT_TRUE(driver.acted());
        EXPECT_TRUE(openWhileWaiting.load());
        EXPECT_EQ(pass.load(), c.pass);
        EXPECT_EQ(fail.load(), c.fail);
    }
    EXPECT_EQ(GuiThreadCheck::violationCount(), violationsBefore);
}

TEST_F(WarnDialogPaneTest, AWorkerHandsMakingShowingAndReadingToTheGuiThreadInOneCall)
{
    const int violationsBefore = GuiThreadCheck::violationCount();
    for (const WorkerCase &c : workerCases()) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> pass{false};
        std::atomic<bool> fail{false};
        std::atomic<bool> acted{false};
        ASSERT_TRUE(test::runOnWorker([&] {
            // Dialog and driver are locals of this lambda, so they are made, used and destroyed on
            // the GUI thread. The results are copied to the outer atomics because the dialog is
            // gone once the lambda returns.
            const IoStatus asked = UiUtils::invokeAndWait([&] {
                WarnDialogPane dialog(nullptr, nullptr, "Replace the price list?", "Prices");
                test::DialogDriver driver(&dialog, [&] { c.press(dialog); });
                dialog.showDialog();
                acted = driver.acted();
                pass = dialog.hasPassCode();
                fail = dialog.hasFailCode();
            });
            EXPECT_TRUE(asked.ok());
        }));
        EXPECT_TRUE(acted.load());
        EXPECT_EQ(pass.load(), c.pass);
        EXPECT_EQ(fail.load(), c.fail);
    }
    EXPECT_EQ(GuiThreadCheck::violationCount(), violationsBefore);
}

} // namespace
} // namespace orvella
