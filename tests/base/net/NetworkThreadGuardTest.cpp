/*
 * Fetches from a local fake server in three settings, inside an event handler, on a worker thread
 * and directly from the test body, and checks how NetworkThreadGuard counts and reports each.
 */
#include "base/net/NetworkThreadGuard.h"

#include "support/EventWait.h"
#include "support/FakeWebServer.h"
#include "support/TempHomeTest.h"

#include "base/net/URLConnector.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest-spi.h>

#include <memory>

namespace orvella {
namespace {
using test::FakeWebServer;

class NetworkThreadGuardTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running without a server.
        ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
        server.setReply(QStringLiteral("/answer"), QByteArray("yes"));
    }

    bool fetch() const
    {
        URLConnector connector;
        connector.setUrl(server.url(QStringLiteral("/answer")));
        return connector.connect().ok();
    }

    FakeWebServer server;
};

TEST_F(NetworkThreadGuardTest, ARequestTheGuiThreadMakesWhileHandlingAnEventFailsTheTest)
{
    const int before = NetworkThreadGuard::violationCount();
    bool answered = false;
    // The macro absorbs the expected failure, and the test fails if that failure does not occur.
    // The timer fires only once waitUntil runs the event loop, which puts the fetch inside an
    // event handler.
    EXPECT_NONFATAL_FAILURE(
        {
            QTimer::singleShot(0, [&] { answered = fetch(); });
            test::waitUntil([&] { return answered; });
        },
        "a connection was opened or awaited on the GUI thread: URLConnector::connect");
    EXPECT_TRUE(answered);
    EXPECT_EQ(NetworkThreadGuard::violationCount(), before + 1);
}

TEST_F(NetworkThreadGuardTest, ARequestOfAWorkerOrOfTheTestItselfPasses)
{
    const int before = NetworkThreadGuard::violationCount();
    bool onWorker = false;
    std::unique_ptr<QThread> worker(QThread::create([&] { onWorker = fetch(); }));
    worker->start();
    // The worker must have finished before its result is read.
    ASSERT_TRUE(worker->wait(QDeadlineTimer(60000)));
    EXPECT_TRUE(onWorker);
    // A test's direct call of a synchronous entry is logged and counted, but it is not the
    // program's GUI thread at work: the test goes on.
    EXPECT_TRUE(fetch());
    // The increase of one belongs to the direct call; the worker's request adds nothing.
    EXPECT_EQ(NetworkThreadGuard::violationCount(), before + 1);
}

} // namespace
} // namespace orvella
