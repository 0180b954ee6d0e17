#include "storefront/StorefrontRenderAhead.h"

#include "image/ImageData.h"
#include "storefront/StorefrontImageSizes.h"

#include "support/TempHomeTest.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace orvella {
namespace {

class StorefrontRenderAheadTest : public test::TempHomeTest
{
protected:
    QList<std::shared_ptr<ImageData>> images(int count) const
    {
        QList<std::shared_ptr<ImageData>> list;
        for (int i = 0; i < count; ++i)
            list.append(std::make_shared<ImageData>(
                homePath(), QStringLiteral("i%1.jpg").arg(i), QString(), 1, nullptr));
        return list;
    }
};

// Renders run on several threads but never more than the bound ahead of the uploads, which keeps
// the memory to that many images; the uploads take them in the images' order.
TEST_F(StorefrontRenderAheadTest, RendersOnSeveralThreadsBoundedAheadAndHandsThemOutInOrder)
{
    constexpr int kCount = 12;
    constexpr int kInFlight = 4;
    std::atomic<int> handedOut = 0;
    std::atomic<int> beyondTheBound = 0;
    std::atomic<int> running = 0;
    std::atomic<int> firstArrived = 0;
    std::atomic<int> mostAtOnce = 0;
    std::atomic<int> offThePool = 0;
    std::mutex threadsLock;
    std::set<QThread *> threads;
    const QList<std::shared_ptr<ImageData>> list = images(kCount);
    StorefrontRenderAhead ahead(
        list,
        [&](ImageData &image) {
            int index = 0;
            while (list.at(index).get() != &image)
                ++index;
            if (index >= handedOut.load() + kInFlight)
                ++beyondTheBound;
            const int now = ++running;
            for (int most = mostAtOnce.load(); most < now && !mostAtOnce.compare_exchange_weak(most, now);) {
            }
            {
                const std::lock_guard lock(threadsLock);
                threads.insert(QThread::currentThread());
            }
            // On the shared pool Qt's own split conversions and fills run in place.
            if (!QThreadPool::globalInstance()->contains(QThread::currentThread()))
                ++offThePool;
            // The first three renders wait for one another, so they run at once.
            const QDeadlineTimer deadline(30000);
            if (index < 3)
                ++firstArrived;
            while (index < 3 && firstArrived.load() < 3 && !deadline.hasExpired())
                QThread::yieldCurrentThread();
            --running;
            StorefrontImageSizes sizes;
            sizes.zoomFailure = image.getName();
            return sizes;
        },
        3,
        kInFlight);
    for (int i = 0; i < kCount; ++i) {
        handedOut = i + 1;
        EXPECT_EQ(ahead.take(i).zoomFailure, QStringLiteral("i%1.jpg").arg(i));
    }
    EXPECT_EQ(beyondTheBound.load(), 0);
    EXPECT_EQ(mostAtOnce.load(), 3);
    EXPECT_GE(threads.size(), 3u);
    EXPECT_FALSE(threads.count(QThread::currentThread()));
    EXPECT_EQ(offThePool.load(), 0);
}

// An upload that stops early destroys the renders untaken: the destructor returns only when the
// running ones have ended, so none outlives what it renders into.
TEST_F(StorefrontRenderAheadTest, DestroyedEarlyWaitsForTheRunningRenders)
{
    std::atomic<int> started = 0;
    std::atomic<int> running = 0;
    std::atomic<bool> destroying = false;
    std::atomic<bool> release = false;
    // Lets the renders end once the destructor is about to run, so that it has them to wait for.
    std::thread releaser([&] {
        const QDeadlineTimer deadline(30000);
        while (!destroying.load() && !deadline.hasExpired())
            QThread::yieldCurrentThread();
        release = true;
    });
    {
        StorefrontRenderAhead ahead(
            images(10),
            [&](ImageData &) {
                ++started;
                ++running;
                const QDeadlineTimer deadline(30000);
                while (!release.load() && !deadline.hasExpired())
                    QThread::yieldCurrentThread();
                --running;
                return StorefrontImageSizes();
            },
            2,
            2);
        const QDeadlineTimer deadline(30000);
        while (running.load() < 2 && !deadline.hasExpired())
            QThread::yieldCurrentThread();
        destroying = true;
    }
    EXPECT_EQ(running.load(), 0);
    EXPECT_EQ(started.load(), 2);
    releaser.join();
}

} // namespace
} // namespace orvella
