/*
 * Checks that a message window is up while a piece of work runs on another thread, and that it is
 * gone when the call returns. A window watch reads the message's label and sets an atomic flag,
 * and the work spins until it sees that flag, so the work cannot end before the message has shown.
 */
#include "designer/SavingMessage.h"

#include "support/QtThreadWarnings.h"
#include "support/UiDriver.h"

#include <QLabel>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace orvella::test {
namespace {

TEST(SavingMessageTest, ShowsWhileTheStepsRunOnAWorkerAndGoesWhenTheyEnd)
{
    QtThreadWarnings warnings;
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Composite Designer"));
    owner.show();
    std::atomic<bool> seen{false};
    QString text;
    const std::unique_ptr<WindowWatch> watch = whenWindowShows(QStringLiteral("Saving"), [&](QWidget *message) {
        for (const QLabel *label : message->findChildren<QLabel *>()) {
            if (!label->text().isEmpty())
                text = label->text();
        }
        seen = true;
    });
    Qt::HANDLE stepsThread = nullptr;
    SavingMessage::runWhileShown(&owner, [&] {
        stepsThread = QThread::currentThreadId();
        // The steps outlast the message's first paint, as a real save does.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The deadline ends the wait if the message never shows, so the test then fails on the
        // flag instead of hanging.
        while (!seen && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    });
    EXPECT_TRUE(seen);
    EXPECT_EQ(text, QStringLiteral("Please wait..."));
    EXPECT_NE(stepsThread, QThread::currentThreadId());
    EXPECT_EQ(findWindow(QStringLiteral("Saving")), nullptr);
    EXPECT_EQ(warnings.seen(), 0);
}

} // namespace
} // namespace orvella::test
