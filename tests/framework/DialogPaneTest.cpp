/*
 * Drives a probe dialog with button clicks and checks the order in which its base class hides it,
 * calls its handler and tells the opener. The probe and the opener's listener write to one list of
 * strings, so a single comparison covers both what happened and when. A console button hides the
 * dialog before its command is handled, a content command leaves it open, and an event raised
 * inside a handler is dropped. Hiding keeps the forms, while closing discards them until the next
 * show. The last test runs modal dialogs, which a driver has to press from inside the blocking
 * call.
 */
#include "framework/DialogPane.h"

#include "support/DialogDriver.h"
#include "framework/InfoDialogPane.h"
#include "framework/RecordingListener.h"
#include "framework/WarnDialogPane.h"
#include "framework/WindowEvent.h"
#include "framework/WindowForm.h"
#include "support/TempHomeTest.h"

#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// Readable lists in failure messages.
inline void PrintTo(const QStringList &lines, std::ostream *out)
{
    *out << '[' << lines.join(" | ").toStdString() << ']';
}

namespace orvella {
namespace {

// The opener's listener, writing into the same log as the dialog so that the order shows.
class ParentListener : public test::RecordingListener
{
public:
    // The log is borrowed, not owned, and has to outlive the listener.
    explicit ParentListener(QStringList *log)
        : mLog(log)
    {}
    void actionPerformed(const WindowEvent &event) override { mLog->append("parent:" + event.command); }

private:
    QStringList *mLog;
};

// A dialog with an "Apply" button and a spinner in its content, logging what the base calls.
class ProbeDialog : public DialogPane
{
public:
    ProbeDialog(WindowViewListener *parent, int mode, QStringList *log)
        : DialogPane(parent, nullptr, QStringLiteral("Probe"), mode)
        , mLog(log)
    {}

    // The visibility is noted before the hook runs, so "(hidden)" proves that the base had already
    // hidden the dialog when it passed the command on.
    void handleActionEvent(const WindowEvent &event) override
    {
        mLog->append("handle:" + event.command + (isVisible() ? " (shown)" : " (hidden)"));
        if (onAction)
            onAction(event);
    }
    void handleChangeEvent(const WindowEvent &) override { mLog->append("change"); }
    // Logged ahead of the base call, so the entry stands before whatever the hiding itself sets
    // off. Without the base call the dialog would stay on screen.
    void hideDialogPane() override
    {
        mLog->append("hide");
        DialogPane::hideDialogPane();
    }

    // Lets a test act in the middle of an event; while it is empty the handler only logs.
    std::function<void(const WindowEvent &)> onAction;
    QPushButton *applyButton = nullptr;
    QSpinBox *spinner = nullptr;
    // Together with the drops this tells a dialog that was merely shown again from one whose forms
    // were rebuilt.
    int loads = 0;
    int drops = 0;

protected:
    void loadDialogPane(WindowForm *content) override
    {
        ++loads;
        for (const double size : {10.0, -2.0, 10.0, -2.0, 10.0})
            content->addLayoutColumn(size);
        content->addLayoutRow(10.0);
        content->addLayoutRow(-2.0);
        content->addLayoutRow(10.0);
        applyButton = content->loadBtnComponent("Apply", "apply-action", "1,1", 0);
        // No part of 17 May 2024 is 20 or 9, the values the tests set later, so those calls are
        // real changes; a spin box does not signal a value it already has.
        spinner = content->loadDateSpdComponent("", QDate(2024, 5, 17), "3,1", "3,1", 0x8);
    }
    // The widgets go with the dropped form, so the pointers are cleared here and set again by the
    // next load.
    void dropDialogPane() override
    {
        ++drops;
        applyButton = nullptr;
        spinner = nullptr;
    }

private:
    QStringList *mLog;
};

class DialogPaneTest : public test::TempHomeTest
{
protected:
    // A fatal assertion returns only from this helper: with a null button the click is skipped and
    // the calling test carries on, already marked as failed.
    static void click(QPushButton *button)
    {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Declared before the listener that keeps its address, so it is built first and destroyed
    // last.
    QStringList log;
    ParentListener parent{&log};
};

TEST_F(DialogPaneTest, ConsoleButtonsHideFirstThenReachTheDialogThenTheOpener)
{
    // The single OK button sends the same command as OK in the two-button mode, so a handler need
    // not tell them apart.
    struct Case
    {
        const char *name;
        int mode;
        std::function<QPushButton *(ProbeDialog &)> button;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"OK",
         DialogPane::kOkCancelMode,
         [](ProbeDialog &d) { return d.dialogForeBtn(); },
         {"hide", "handle:fore-action (hidden)", "parent:fore-action"}},
        {"Cancel",
         DialogPane::kOkCancelMode,
         [](ProbeDialog &d) { return d.dialogBackBtn(); },
         {"hide", "handle:back-action (hidden)", "parent:back-action"}},
        {"single OK",
         DialogPane::kInfoMode,
         [](ProbeDialog &d) { return d.dialogInfoBtn(); },
         {"hide", "handle:fore-action (hidden)", "parent:fore-action"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        ProbeDialog dialog(&parent, c.mode, &log);
        dialog.showDialog();
        ASSERT_TRUE(dialog.isVisible());
        // The button is looked up only now, because the forms that hold it are built by the show.
        click(c.button(dialog));
        EXPECT_EQ(log, c.expected);
        EXPECT_FALSE(dialog.isVisible());
        // Hidden but still loaded, and the lock is free again for the next event.
        EXPECT_TRUE(dialog.dialogPaneLoaded());
        EXPECT_FALSE(dialog.dialogPaneLocked());
    }
}

TEST_F(DialogPaneTest, AContentCommandReachesDialogAndOpenerAndDoesNotHide)
{
    ProbeDialog dialog(&parent, DialogPane::kOkCancelMode, &log);
    dialog.showDialog();
    // Its command is not a console tag, so no "hide" entry may appear before or after it.
    click(dialog.applyButton);
    EXPECT_EQ(log, QStringList({"handle:apply-action (shown)", "parent:apply-action"}));
    EXPECT_TRUE(dialog.isVisible());

    log.clear();
    dialog.spinner->setValue(20);
    EXPECT_EQ(log, QStringList({"change"}));
}

TEST_F(DialogPaneTest, EventsRaisedWhileBusyAreDropped)
{
    ProbeDialog dialog(&parent, DialogPane::kOkCancelMode, &log);
    dialog.showDialog();
    // Tries three events from inside the handler: a content click, a spinner change and, after an
    // update, a console click. None may reach the log. If the nested click were handled, this hook
    // would call itself without end.
    dialog.onAction = [&dialog](const WindowEvent &) {
        dialog.applyButton->click();
        dialog.spinner->setValue(9);
        dialog.updateDialog();
        // An update inside a handler leaves the handler's event busy.
        dialog.dialogForeBtn()->click();
    };
    click(dialog.applyButton);
    EXPECT_EQ(log, QStringList({"handle:apply-action (shown)", "parent:apply-action"}));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.dialogPaneLocked());

    // Nothing was queued: the next event is handled on its own.
    log.clear();
    // The hook is taken off so that the second click is an ordinary event, and pending events are
    // run to show that the dropped ones do not come back late.
    dialog.onAction = nullptr;
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.isEmpty());
    click(dialog.applyButton);
    EXPECT_EQ(log, QStringList({"handle:apply-action (shown)", "parent:apply-action"}));
}

TEST_F(DialogPaneTest, ANewConsoleTagIsSentAndStillHides)
{
    ProbeDialog dialog(&parent, DialogPane::kOkCancelMode, &log);
    dialog.showDialog();
    dialog.setDialogForeBtnCTag("accept-order");
    dialog.setDialogBackBtnCTag("discard-order");
    dialog.setDialogInfoBtnCTag(QString());
    click(dialog.dialogForeBtn());
    EXPECT_EQ(log, QStringList({"hide", "handle:accept-order (hidden)", "parent:accept-order"}));
    // Both tags start out as "fore-action", yet changing the one of the OK button leaves this one
    // alone.
    EXPECT_EQ(dialog.dialogInfoCTag(), "fore-action");

    // The old Cancel tag is no console tag any more: a content widget sending it leaves the dialog
    // open.
    log.clear();
    dialog.showDialog();
    // Handed straight to the listener, with no source widget, since no button carries the old tag
    // any more.
    dialog.dialogPaneListener()->actionPerformed(WindowEvent{nullptr, QString(), "back-action"});
    EXPECT_EQ(log, QStringList({"handle:back-action (shown)", "parent:back-action"}));
    log.clear();
    // The dialog is still open from the show above, as the old tag did not hide it.
    click(dialog.dialogBackBtn());
    EXPECT_EQ(log, QStringList({"hide", "handle:discard-order (hidden)", "parent:discard-order"}));
}

TEST_F(DialogPaneTest, TheCloseBoxDropsTheFormsAndTheNextShowRebuildsThem)
{
    ProbeDialog dialog(&parent, DialogPane::kOkCancelMode, &log);
    dialog.showDialog();
    // Turns null when the form is destroyed, so the test can tell a form that was only dropped
    // from one that is really gone.
    const QPointer<WindowForm> firstContent = dialog.contentForm();
    // Hidden by a button, the dialog keeps its forms.
    click(dialog.dialogBackBtn());
    dialog.showDialog();
    EXPECT_EQ(dialog.contentForm(), firstContent.data());
    EXPECT_EQ(dialog.loads, 1);

    log.clear();
    // Takes another path than Cancel: the forms go, and the opener hears no back command.
    dialog.close();
    EXPECT_EQ(dialog.drops, 1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.dialogPaneLoaded());
    EXPECT_EQ(dialog.contentForm(), nullptr);
    EXPECT_EQ(dialog.dialogForeBtn(), nullptr);
    EXPECT_FALSE(log.contains("parent:back-action"));

    dialog.showDialog();
    EXPECT_EQ(dialog.loads, 2);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_NE(dialog.contentForm(), nullptr);
    EXPECT_NE(dialog.contentForm(), firstContent.data());
    // Without a running event loop a deferred deletion waits until it is sent by type, as here;
    // only then can the old form be expected to be gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(firstContent.isNull());
    click(dialog.dialogForeBtn());
    EXPECT_TRUE(log.contains("parent:fore-action"));
}

TEST_F(DialogPaneTest, EscapeDoesNotHideADialogThatDidNotAskForIt)
{
    ProbeDialog dialog(&parent, DialogPane::kOkCancelMode, &log);
    dialog.showDialog();
    // QDialog by itself rejects on Escape, which would hide the dialog, so this guards the base's
    // different behaviour.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.dialogPaneLoaded());
}

TEST_F(DialogPaneTest, AnUnknownModeShowsTheContentAboveAnEmptyConsole)
{
    // A mode that matches no set of console buttons. The console form must still be built, only
    // without buttons, rows or columns, and the dialog must not turn modal.
    ProbeDialog dialog(&parent, 5, &log);
    dialog.showDialog();
    ASSERT_NE(dialog.consoleForm(), nullptr);
    EXPECT_TRUE(dialog.consoleForm()->findChildren<QPushButton *>().isEmpty());
    EXPECT_EQ(dialog.consoleForm()->grid().layout()->columnCount(), 0);
    EXPECT_EQ(dialog.consoleForm()->grid().layout()->rowCount(), 0);
    EXPECT_TRUE(dialog.applyButton->isVisible());
    EXPECT_FALSE(dialog.isModal());
}

TEST_F(DialogPaneTest, OnlyTheWarningSetsResultCodes)
{
    enum class Press { Ok, Cancel, CloseBox };
    struct Case
    {
        const char *name;
        std::function<std::unique_ptr<DialogPane>()> make;
        Press press;
        int code;
    };
    const auto probe = [this] {
        return std::make_unique<ProbeDialog>(&parent, DialogPane::kModalOkCancelMode, &log);
    };
    const auto info = [this] {
        return std::make_unique<InfoDialogPane>(&parent, nullptr, "Saved.", "Save");
    };
    const auto warn = [this] {
        return std::make_unique<WarnDialogPane>(&parent, nullptr, "Really?", "Delete");
    };
    // The warning gives 1 for OK and 2 for Cancel, while its close box leaves 0, so a caller can
    // tell a closed warning from a refused one. The base and the information dialog stay at 0
    // whichever way they end.
    const std::vector<Case> cases = {
        {"base OK", probe, Press::Ok, 0},
        {"base Cancel", probe, Press::Cancel, 0},
        {"base close box", probe, Press::CloseBox, 0},
        {"info OK", info, Press::Ok, 0},
        {"info close box", info, Press::CloseBox, 0},
        {"warn OK", warn, Press::Ok, 1},
        {"warn Cancel", warn, Press::Cancel, 2},
        {"warn close box", warn, Press::CloseBox, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<DialogPane> dialog = c.make();
        EXPECT_TRUE(dialog->isModal());
        DialogPane *shown = dialog.get();
        // Set up before the show, which does not return until the dialog is closed. OK falls back
        // to the information button where a dialog has no OK button of the two-button kind. The
        // captured pointer does not own the dialog, which lives until the end of this round.
        test::DialogDriver driver(shown, [shown, &c] {
            if (c.press == Press::CloseBox)
                shown->close();
            else if (c.press == Press::Cancel)
                QTest::mouseClick(shown->dialogBackBtn(), Qt::LeftButton);
            else
                QTest::mouseClick(shown->dialogForeBtn() ? shown->dialogForeBtn() : shown->dialogInfoBtn(),
                                  Qt::LeftButton);
        });
        // Modal: returns once the dialog is closed.
        dialog->showDialog();
        // Proves that the dialog ended through the driver's press and not for some other reason,
        // which a code of 0 alone could not show.
        EXPECT_TRUE(driver.acted());
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->statusCode(), c.code);
        EXPECT_EQ(dialog->hasPassCode(), c.code == DialogPane::kPassCode);
        EXPECT_EQ(dialog->hasFailCode(), c.code == DialogPane::kFailCode);
    }
}

} // namespace
} // namespace orvella
