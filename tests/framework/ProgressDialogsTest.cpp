/*
 * Checks the progress dialogs for placement, text, visibility and lifetime, and for calls made
 * from other threads. ProgressBarDialog is an object that holds a dialog, while the two thread
 * dialogs are created with new and end through dispose(), after which a deferred delete removes
 * them; QPointer shows when that has happened. The fixture listens to Qt's messages during each
 * test and fails it afterwards if Qt warned about threads or GuiThreadCheck counted a new
 * violation. The threaded tests block the GUI thread on purpose in timed waits, to prove that a
 * call returns without its help.
 */
#include "framework/ProgressBarDialog.h"
#include "framework/ThreadDialog.h"
#include "framework/ThreadDialogWithMessage.h"
#include "framework/ThreadSafeProgressBar.h"

#include "framework/GuiThreadCheck.h"
#include "support/TempHomeTest.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <thread>

namespace orvella {
namespace {

// Collects Qt's warnings about objects used from the wrong thread.
QStringList &threadWarnings()
{
    // A local static is built on first use, and the language makes that safe even if two threads
    // get here together.
    static QStringList warnings;
    return warnings;
}
// Qt calls a message handler on the thread that logs, so appending to the shared list needs a
// lock.
std::mutex warningsMutex;

void recordThreadWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Debug and info messages are passed over. While this handler is installed it replaces the
    // previous one, so messages that do not match are dropped.
    if (type != QtDebugMsg && type != QtInfoMsg
        && message.contains(QLatin1String("thread"), Qt::CaseInsensitive)) {
        std::lock_guard lock(warningsMutex);
        threadWarnings().append(message);
    }
}

class ProgressDialogsTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The list is emptied before the handler goes in, so warnings of an earlier test cannot
        // count against this one. The violation count is a running total, which is why its
        // starting value is kept.
        threadWarnings().clear();
        m_previousHandler = qInstallMessageHandler(recordThreadWarnings);
        m_violationsBefore = GuiThreadCheck::violationCount();
        m_owner.setGeometry(100, 100, 800, 600);
    }
    void TearDown() override
    {
        // The previous handler goes back first, so nothing is added to the list while it is being
        // checked.
        qInstallMessageHandler(m_previousHandler);
        EXPECT_TRUE(threadWarnings().isEmpty()) << threadWarnings().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(GuiThreadCheck::violationCount(), m_violationsBefore);
        TempHomeTest::TearDown();
    }

    QWidget m_owner;

private:
    QtMessageHandler m_previousHandler = nullptr;
    int m_violationsBefore = 0;
};

TEST_F(ProgressDialogsTest, DialogsSitOverTheirReferenceWithTheirSizes)
{
    struct Case
    {
        QRect reference;
        QPoint barDialog;     // ProgressBarDialog and ThreadDialog
        QPoint messageDialog; // ThreadDialogWithMessage of 301 by 120
    };
    // The positions fit one rule: the centre's x less half the width in whole pixels, the centre's
    // y less the full height, with fractions cut toward zero. In the first row the centre is
    // 500,400, giving 500 - 162 = 338 and 400 - 50 = 350; the message dialog gets 500 - 150 = 350
    // and 400 - 120 = 280. In the last row the centre is -499.5,10.5, so x is -661.5, cut to -661.
    const std::vector<Case> cases = {
        {QRect(100, 100, 800, 600), QPoint(338, 350), QPoint(350, 280)},
        {QRect(0, 0, 325, 101), QPoint(0, 0), QPoint(12, -69)},
        {QRect(-500, 10, 1, 1), QPoint(-661, -39), QPoint(-649, -109)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2 %3x%4")
                         .arg(c.reference.x())
                         .arg(c.reference.y())
                         .arg(c.reference.width())
                         .arg(c.reference.height())
                         .toStdString());
        ProgressBarDialog bar(&m_owner, 10, c.reference);
        EXPECT_EQ(bar.dialog()->pos(), c.barDialog);
        EXPECT_EQ(bar.dialog()->size(), QSize(325, 50));

        QPointer<ThreadDialog> thread = new ThreadDialog(&m_owner, 10, c.reference, false);
        EXPECT_EQ(thread->pos(), c.barDialog);
        EXPECT_EQ(thread->size(), QSize(325, 50));
        EXPECT_TRUE(thread->windowTitle().isEmpty());

        QPointer<ThreadDialogWithMessage> message = new ThreadDialogWithMessage(
            &m_owner, c.reference, false, 301, 120, QStringLiteral("Working"), QStringLiteral("One moment"));
        EXPECT_EQ(message->pos(), c.messageDialog);
        EXPECT_EQ(message->size(), QSize(301, 120));
        EXPECT_EQ(message->windowTitle(), QStringLiteral("Working"));
        // setLocation places the dialog with the offsets of the 325 by 50 bar dialog, although
        // this one is 301 by 120.
        message->setLocation(c.reference);
        EXPECT_EQ(message->pos(), c.barDialog);

        thread->dispose();
        message->dispose();
    }
    // No event loop runs here, so the deletes queued by dispose() are carried out by hand while
    // the owner still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ProgressDialogsTest, OwnerBoundsAreTheDefaultReference)
{
    // With just an owner given, the reference is the owner's frame, the maximum is 100 and the
    // dialog is not modal.
    ProgressBarDialog bar(&m_owner);
    EXPECT_EQ(bar.dialog()->pos(), ProgressBarDialog::locationOver(m_owner.frameGeometry()));
    EXPECT_EQ(bar.getMaximumProgressTick(), 100);
    EXPECT_FALSE(bar.dialog()->isModal());
}

TEST_F(ProgressDialogsTest, AProgressDialogOutlivingItsOwnerWindowEndsCleanly)
{
    auto owner = std::make_unique<QWidget>();
    auto bar = std::make_unique<ProgressBarDialog>(owner.get());
    const QPointer<QDialog> dialog(bar->dialog());
    // The owner is the dialog's parent and deletes it. The bar object must then report null, and
    // its own destructor must not delete the dialog a second time.
    owner.reset();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(bar->dialog(), nullptr);
    bar.reset();
}

TEST_F(ProgressDialogsTest, TicksShowAsValuesAndWorkIsNeverStopped)
{
    ProgressBarDialog bar(&m_owner, 10, m_owner.frameGeometry());
    bar.updateProgressTick(5);
    EXPECT_EQ(bar.progressBar()->value(), 5);
    EXPECT_EQ(bar.getCurrentProgressTick(), 5);
    // A stop request leaves continueProcessing() true, so work that polls it carries on.
    bar.stopProgressBar();
    EXPECT_TRUE(bar.continueProcessing());
    EXPECT_TRUE(bar.continueProcessing(false));
    // Lowering the maximum below the current tick pulls the tick down with it, here from 5 to 4.
    bar.configProgressTick(4);
    EXPECT_EQ(bar.getCurrentProgressTick(), 4);
    EXPECT_EQ(bar.progressBar()->maximum(), 4);

    // The text is kept while text display is off and appears once it is turned on. A plain percent
    // sign must come through as written, although QProgressBar formats use it for placeholders
    // such as %p.
    bar.updateProgressText(QStringLiteral("50% done"));
    EXPECT_FALSE(bar.getIsStringPainted());
    bar.setStringPainted(true);
    EXPECT_EQ(bar.progressBar()->text(), QStringLiteral("50% done"));
    // A null text brings back the percentage, and 4 of 4 is 100%.
    bar.updateProgressText(QString());
    EXPECT_EQ(bar.progressBar()->text(), QStringLiteral("100%"));
}

TEST_F(ProgressDialogsTest, TheBriefingIsTheTitleAndAStartedTaskShowsItsText)
{
    ProgressBarDialog bar(&m_owner, 10, m_owner.frameGeometry());
    // Callers that know just the listener interface reach the same dialog: the briefing becomes
    // the window title, and initProgressBar turns the bar's text on.
    TaskbarListener &listener = bar;
    listener.updateBriefingText(QStringLiteral("Loading Groups..."));
    EXPECT_EQ(bar.dialog()->windowTitle(), QStringLiteral("Loading Groups..."));
    EXPECT_FALSE(bar.getIsStringPainted());
    listener.initProgressBar();
    EXPECT_TRUE(bar.getIsStringPainted());
}

TEST_F(ProgressDialogsTest, HideProgressBarHidesTheBarOrTheWholeDialog)
{
    ProgressBarDialog bar(&m_owner, 10, m_owner.frameGeometry());
    bar.setVisible(true);
    ASSERT_TRUE(bar.dialog()->isVisible());
    bar.hideProgressBar();
    EXPECT_FALSE(bar.dialog()->isVisible());

    QPointer<ThreadDialogWithMessage> message = new ThreadDialogWithMessage(&m_owner,
                                                                            10,
                                                                            m_owner.frameGeometry(),
                                                                            false,
                                                                            300,
                                                                            120,
                                                                            QStringLiteral("t"),
                                                                            QStringLiteral("Uploading"));
    // The dialog is not modal, so run() returns at once and the test can go on.
    message->run();
    ASSERT_TRUE(message->isVisible());
    // Here the bar alone disappears and the message stays in view, unlike ProgressBarDialog above,
    // which hides its whole dialog.
    message->hideProgressBar();
    EXPECT_TRUE(message->isVisible());
    EXPECT_TRUE(message->messageLabel()->isVisible());
    EXPECT_FALSE(message->progressBar()->isVisible());
    message->dispose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(message.isNull());
}

TEST_F(ProgressDialogsTest, MessageLabelsByText)
{
    struct Case
    {
        QString message;
        bool label;
        Qt::TextFormat format;
    };
    // Null and empty messages both give no label. Text counts as rich only when it starts with the
    // html tag, so the bold tags in the third row are shown as typed.
    const std::vector<Case> cases = {
        {QString(""), false, Qt::PlainText},
        {QString(), false, Qt::PlainText},
        {QStringLiteral("<b>not html</b>"), true, Qt::PlainText},
        {QStringLiteral("<html><b>bold</b>"), true, Qt::RichText},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        QPointer<ThreadDialogWithMessage> dialog = new ThreadDialogWithMessage(
            &m_owner, m_owner.frameGeometry(), false, 300, 120, QStringLiteral("t"), c.message);
        ASSERT_EQ(dialog->messageLabel() != nullptr, c.label);
        if (c.label) {
            EXPECT_EQ(dialog->messageLabel()->textFormat(), c.format);
        }
        dialog->dispose();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ProgressDialogsTest, ProgressFromAWorkerNeverWaitsForTheGuiThread)
{
    ProgressBarDialog bar(&m_owner, 10, m_owner.frameGeometry());
    QPointer<ThreadDialogWithMessage> message = new ThreadDialogWithMessage(
        &m_owner, 10, m_owner.frameGeometry(), false, 300, 120, QStringLiteral("t"), QStringLiteral("m"));
    bar.setVisible(true);

    // The GUI thread waits for the worker here and handles no events meanwhile: any progress call
    // that waited for it would never return.
    auto work = std::async(std::launch::async, [&] {
        // Both dialogs go through the same interface. The ticks run from 0 to 399 against a
        // maximum of 500, so the last value differs from the maximum and the two cannot be
        // confused.
        for (TaskbarListener *listener :
             {static_cast<TaskbarListener *>(&bar), static_cast<TaskbarListener *>(message.data())}) {
            listener->configProgressTick(500);
            for (int tick = 0; tick < 400; ++tick) {
                listener->updateProgressTick(tick);
                listener->updateProgressText(QString::number(tick));
            }
            // The getters must give the newest values on this thread although the GUI thread has
            // handled nothing yet, so they cannot rely on the widgets having caught up.
            if (listener->getCurrentProgressTick() != 399 || listener->getMaximumProgressTick() != 500
                || !listener->continueProcessing())
                return false;
        }
        bar.setTitle(QStringLiteral("Done"));
        bar.hideProgressBar();
        message->hideProgressBar();
        return true;
    });
    ASSERT_EQ(work.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(work.get());

    // Now the queued updates reach the widgets. The final state is what counts: value, maximum,
    // text, title and visibility.
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.progressBar()->value(), 399);
    EXPECT_EQ(bar.progressBar()->maximum(), 500);
    EXPECT_EQ(bar.progressBar()->text(), QStringLiteral("399"));
    EXPECT_EQ(bar.dialog()->windowTitle(), QStringLiteral("Done"));
    EXPECT_FALSE(bar.dialog()->isVisible());
    EXPECT_EQ(message->progressBar()->value(), 399);
    // This dialog was never shown, so isVisible() would be false in either case; isHidden() tells
    // whether the bar itself was hidden.
    EXPECT_TRUE(message->progressBar()->isHidden());
    message->dispose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ProgressDialogsTest, ModalRunFromADisplayThreadReturnsOnlyAfterDispose)
{
    QPointer<ThreadDialog> dialog = new ThreadDialog(&m_owner, 10, m_owner.frameGeometry(), true);
    // The other threads use a plain pointer taken here, because the QPointer is cleared on the GUI
    // thread when the dialog is deleted.
    ThreadDialog *raw = dialog.data();
    auto display = std::async(std::launch::async, [raw] { raw->run(); });
    // Waiting this way handles events, which lets the GUI thread show the dialog for the thread
    // blocked in run().
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isVisible(); }, 10000));
    // A wait of zero seconds just asks for the state: run() must still be blocking.
    EXPECT_EQ(display.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

    auto worker = std::async(std::launch::async, [raw] {
        raw->setMaximum(20);
        raw->setValue(7);
        raw->dispose();
    });
    // Neither wait handles events, so the setters, dispose() and the release of the blocked run()
    // must all work without the GUI thread. The deletion follows once events are handled again.
    ASSERT_EQ(worker.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    ASSERT_EQ(display.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 10000));
}

TEST_F(ProgressDialogsTest, ModalRunOnTheGuiThreadKeepsHandlingEventsUntilDisposed)
{
    QPointer<ThreadDialog> dialog = new ThreadDialog(&m_owner, 10, true);
    ThreadDialog *raw = dialog.data();
    std::thread worker;
    bool visibleDuringRun = false;
    // The timer can fire only inside run(), so the dialog being visible there shows that run()
    // keeps handling events. The worker starts from within it, and its dispose() is what lets
    // run() return; the join after run() therefore has a started thread.
    QTimer::singleShot(0, &m_owner, [&] {
        visibleDuringRun = raw->isVisible();
        worker = std::thread([raw] {
            raw->setValue(3);
            raw->dispose();
        });
    });
    raw->run();
    worker.join();
    EXPECT_TRUE(visibleDuringRun);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(ProgressDialogsTest, NonModalRunReturnsAtOnce)
{
    QPointer<ThreadDialog> dialog = new ThreadDialog(&m_owner, 10, m_owner.frameGeometry(), false);
    ThreadDialog *raw = dialog.data();
    auto display = std::async(std::launch::async, [raw] { raw->run(); });
    // The GUI thread handles no events during this wait, so run() must return before the dialog
    // has appeared. Showing it happens afterwards.
    ASSERT_EQ(display.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isVisible(); }, 10000));
    dialog->dispose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

} // namespace
} // namespace orvella
