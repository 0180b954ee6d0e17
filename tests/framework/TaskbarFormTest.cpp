/*
 * Drives the task bar's progress bar, briefing line and stop flag, first from the GUI thread and
 * then from a worker thread. The fixture puts the bar into a shown pane, and onWorker runs a job
 * on its own thread while the GUI thread keeps handling events. Widget state is read on the GUI
 * thread after that queue has been drained. Wrong-thread use is caught in two ways: by the
 * GuiThreadCheck counter and by a message handler that counts Qt's own warnings.
 */
#include "framework/TaskbarForm.h"

#include "framework/GuiThreadCheck.h"
#include "support/TempHomeTest.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

namespace orvella {
namespace {

// Qt's warnings about objects used from the wrong thread, counted while a test runs.
std::atomic<int> gThreadWarnings{0};
// Filled when the counting handler is installed and used to put the earlier one back.
QtMessageHandler gPreviousHandler = nullptr;

// Matches on the word "thread" in anything above debug level and passes the message on, so output
// is not lost. The counter is atomic because Qt calls the handler on whichever thread emits the
// message.
void countThreadWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && message.contains("thread", Qt::CaseInsensitive))
        ++gThreadWarnings;
    if (gPreviousHandler)
        gPreviousHandler(type, context, message);
}

class TaskbarFormTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_pane = std::make_unique<QWidget>();
        m_bar = new TaskbarForm(m_pane.get(), nullptr, QString(""));
        // The pane owns the bar from here on and deletes it, so m_bar stays a plain pointer.
        m_bar->setParent(m_pane.get());
        ASSERT_TRUE(m_bar->loadWindow());
        m_pane->show();
    }

    // Runs the work on a thread of its own and waits for it, letting the GUI thread's queue run.
    static void onWorker(const std::function<void()> &work)
    {
        std::unique_ptr<QThread> thread(QThread::create(work));
        thread->start();
        // Waits in slices of 10 ms with event handling in between. One long wait would block the
        // GUI thread, and a worker call that needs that thread to answer would never return.
        while (!thread->wait(QDeadlineTimer(10)))
            QCoreApplication::processEvents();
        // Delivers what the worker posted after the last pass of the loop.
        QCoreApplication::processEvents();
    }

    std::unique_ptr<QWidget> m_pane;
    TaskbarForm *m_bar = nullptr;
};

TEST_F(TaskbarFormTest, TicksReachTheirTotal)
{
    QProgressBar *bar = m_bar->progressBar();
    EXPECT_TRUE(bar->isHidden());
    m_bar->configProgressTick(10);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->maximum(), 10);
    EXPECT_EQ(bar->value(), 0);
    // The argument is a zero-based index and the bar shows the number done: 0 gives 1, and 9 gives
    // 10, the maximum.
    m_bar->updateProgressTick(0);
    EXPECT_EQ(bar->value(), 1);
    m_bar->updateProgressTick(9);
    EXPECT_EQ(bar->value(), 10);
    EXPECT_EQ(m_bar->getCurrentProgressTick(), 10);
    EXPECT_EQ(m_bar->getMaximumProgressTick(), 10);
    m_bar->updateProgressText("Page 10");
    EXPECT_EQ(bar->text(), "Page 10");

    m_bar->hideProgressBar();
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(m_bar->getCurrentProgressTick(), 0);
    // The first hide set the count to 0. Ticking 4 makes it 5, and a second hide with no set-up in
    // between leaves it at 5.
    m_bar->updateProgressTick(4);
    m_bar->hideProgressBar();
    EXPECT_EQ(m_bar->getCurrentProgressTick(), 5);
}

// A stop is a latch: once false has been passed in, passing true does not revive the run. Both
// set-up calls clear it, and stopProgressBar sets it just as continueProcessing(false) does.
TEST_F(TaskbarFormTest, StoppingSticksUntilTheBarIsSetUpAgain)
{
    struct Reset
    {
        const char *name;
        std::function<void(TaskbarForm &)> setUp;
    };
    const std::vector<Reset> resets = {
        {"initProgressBar", [](TaskbarForm &bar) { bar.initProgressBar(); }},
        {"configProgressTick", [](TaskbarForm &bar) { bar.configProgressTick(3); }},
    };
    for (const Reset &reset : resets) {
        SCOPED_TRACE(reset.name);
        reset.setUp(*m_bar);
        EXPECT_TRUE(m_bar->continueProcessing(true));
        EXPECT_FALSE(m_bar->continueProcessing(false));
        EXPECT_FALSE(m_bar->continueProcessing(true));
        EXPECT_FALSE(m_bar->continueProcessing());
        reset.setUp(*m_bar);
        EXPECT_TRUE(m_bar->continueProcessing());
        m_bar->stopProgressBar();
        EXPECT_FALSE(m_bar->continueProcessing(true));
    }
}

TEST_F(TaskbarFormTest, AWorkerReportsWithoutTouchingWidgets)
{
    // The count carries over from earlier code, so the test compares before and after and does not
    // expect zero.
    const int violationsBefore = GuiThreadCheck::violationCount();
    gThreadWarnings = 0;
    gPreviousHandler = qInstallMessageHandler(countThreadWarnings);
    // Both start with the failing value, so a worker that never ran cannot pass.
    std::atomic<int> seenTotal{-1};
    std::atomic<bool> stillRunningAfterStop{true};
    onWorker([this, &seenTotal, &stillRunningAfterStop] {
        m_bar->configProgressTick(100);
        for (int tick = 0; tick < 100; ++tick) {
            m_bar->updateProgressTick(tick);
            m_bar->updateProgressText(QString("Image %1").arg(tick + 1));
        }
        m_bar->updateBriefingText("Generating");
        // Read on the worker right after its updates, so the count must be current there too: the
        // last tick, 99, gives 100.
        seenTotal = m_bar->getCurrentProgressTick();
        m_bar->stopProgressBar();
        stillRunningAfterStop = m_bar->continueProcessing(true);
    });
    EXPECT_EQ(seenTotal.load(), 100);
    EXPECT_FALSE(stillRunningAfterStop.load());
    EXPECT_EQ(m_bar->progressBar()->value(), 100);
    EXPECT_EQ(m_bar->progressBar()->maximum(), 100);
    EXPECT_EQ(m_bar->progressBar()->text(), "Image 100");
    EXPECT_FALSE(m_bar->progressBar()->isHidden());
    EXPECT_EQ(m_bar->briefingBar()->text(), "Generating");
    onWorker([this] { m_bar->hideProgressBar(); });
    // The checks since the handler was installed are EXPECTs, which do not leave the test, so this
    // line is reached even when one fails.
    qInstallMessageHandler(gPreviousHandler);
    EXPECT_EQ(GuiThreadCheck::violationCount(), violationsBefore);
    EXPECT_EQ(gThreadWarnings.load(), 0);
    EXPECT_TRUE(m_bar->progressBar()->isHidden());
    // Hiding the bar does not clear the earlier stop; the set-up call below does.
    EXPECT_FALSE(m_bar->continueProcessing());
    m_bar->initProgressBar();
    EXPECT_TRUE(m_bar->continueProcessing());
}

TEST_F(TaskbarFormTest, BriefingLineShowsAndHides)
{
    m_bar->updateBriefingText("Saving");
    EXPECT_EQ(m_bar->briefingBar()->text(), "Saving");
    EXPECT_FALSE(m_bar->briefingBar()->isHidden());
    m_bar->hideBriefingBar();
    EXPECT_TRUE(m_bar->briefingBar()->isHidden());
    EXPECT_EQ(m_bar->briefingBar()->text(), "");
    EXPECT_EQ(m_bar->getParentWindow(), m_pane.get());
}

} // namespace
} // namespace orvella
