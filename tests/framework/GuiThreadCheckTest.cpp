/*
 * Checks that the guard passes on the test's own thread, while a call from a worker returns false,
 * logs the place and adds one to the count.
 */
#include "framework/GuiThreadCheck.h"

#include "support/LogCapture.h"

#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace orvella {
namespace {

TEST(GuiThreadCheck, CountsAndLogsOnlyCallsFromOtherThreads)
{
    // Only the difference matters, as earlier calls may have raised the count.
    const int before = GuiThreadCheck::violationCount();
    EXPECT_TRUE(GuiThreadCheck::assertGuiThread("here"));
    EXPECT_EQ(GuiThreadCheck::violationCount(), before);

    bool passed = true;
    std::string logged;
    std::unique_ptr<QThread> worker(QThread::create([&passed, &logged] {
        test::LogCapture capture;
        passed = GuiThreadCheck::assertGuiThread("WidgetCode::touch");
        logged = capture.text();
    }));
    worker->start();
    // The worker writes passed and logged, so it must finish before they are read.
    worker->wait();
    EXPECT_FALSE(passed);
    EXPECT_EQ(GuiThreadCheck::violationCount(), before + 1);
    EXPECT_NE(logged.find("NOT ON THE GUI THREAD: WidgetCode::touch"), std::string::npos);
}

} // namespace
} // namespace orvella
