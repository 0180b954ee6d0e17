#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace orvella::test {

// Plays the person at the screen for a dialog that a test shows (modal ones block the test in
// their own event loop): once the dialog is visible, the action runs on the GUI thread. A dialog
// that never shows, or that the action leaves open, fails the test by the deadline; a dialog left
// open is closed so that the test goes on.
class DialogDriver
{
public:
    DialogDriver(QDialog *dialog, std::function<void()> action, int deadlineMs = 30000)
        : mDialog(dialog)
        , mAction(std::move(action))
        , mDeadline(deadlineMs)
    {
        mTimer.setInterval(5);
        QObject::connect(&mTimer, &QTimer::timeout, &mTimer, [this] { poll(); });
        mTimer.start();
    }

    bool acted() const { return mActed; }

private:
    void poll()
    {
        if (!mDialog) {
            mTimer.stop();
            return;
        }
        if (!mActed && mDialog->isVisible()) {
            mActed = true;
            mAction();
            return;
        }
        if (mActed && !mDialog->isVisible()) {
            mTimer.stop();
            return;
        }
        if (mDeadline.hasExpired()) {
            mTimer.stop();
            ADD_FAILURE() << (mActed ? "the dialog stayed open" : "the dialog was never shown");
            mDialog->close();
        }
    }

    QPointer<QDialog> mDialog;
    std::function<void()> mAction;
    QDeadlineTimer mDeadline;
    QTimer mTimer;
    bool mActed = false;
};

// Runs the work on a thread of its own and lets the GUI thread's events run until it has ended;
// false when it did not end by the deadline.
inline bool runOnWorker(const std::function<void()> &work, int deadlineMs = 30000)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    thread->start();
    const QDeadlineTimer deadline(deadlineMs);
    while (!thread->wait(QDeadlineTimer(5))) {
        QCoreApplication::processEvents();
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "the worker did not end";
            // A worker still blocked cannot be joined without hanging the test run; it is left.
            thread.release();
            return false;
        }
    }
    QCoreApplication::processEvents();
    return true;
}

} // namespace orvella::test
