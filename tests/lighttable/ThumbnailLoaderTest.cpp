#include "lighttable/ThumbnailLoader.h"

#include "image/ImageData.h"
#include "project/ImageProject.h"

#include "image/ImageProxies.h"
#include "support/EventWait.h"
#include "support/TempHomeTest.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

namespace orvella {
namespace {

// Decodes nothing: each call is let through by the test, one permit at a time, and the names of
// the files asked for are kept in the order the workers asked.
class DecodeGate
{
public:
    QImage decode(const QString &file)
    {
        std::unique_lock lock(m_mutex);
        m_entered << QFileInfo(file).fileName();
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_permits > 0; });
        --m_permits;
        return QImage(3, 2, QImage::Format_RGB32);
    }
    void release(int permits)
    {
        const std::lock_guard lock(m_mutex);
        m_permits += permits;
        m_changed.notify_all();
    }
    // Waits, without running the GUI thread's events, until that many decodes have begun.
    bool waitEntered(int count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_entered.size() >= count; });
    }
    QStringList entered() const
    {
        const std::lock_guard lock(m_mutex);
        return m_entered;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_permits = 0;
    QStringList m_entered;
};

class ThumbnailLoaderTest : public test::TempHomeTest
{
protected:
    std::shared_ptr<ImageData> record(const QString &id) const
    {
        auto image = std::make_shared<ImageData>(pathInHome(QStringLiteral("project")),
                                                 id + QStringLiteral(".jpg"),
                                                 QString(),
                                                 1700000000000,
                                                 nullptr);
        image->setImageID(id);
        return image;
    }

    // Takes every notice's batch until that many results came.
    static std::vector<ThumbnailLoader::Result> collect(ThumbnailLoader &loader, std::size_t count)
    {
        std::vector<ThumbnailLoader::Result> results;
        QObject context;
        QObject::connect(&loader, &ThumbnailLoader::resultsAvailable, &context, [&] {
            for (ThumbnailLoader::Result &result : loader.takeResults())
                results.push_back(std::move(result));
        });
        EXPECT_TRUE(test::waitUntil([&] { return results.size() >= count; }, 30000));
        return results;
    }
};

TEST_F(ThumbnailLoaderTest, TwoThousandThumbnailsCrossInAHandfulOfNoticesDecodedOnWorkers)
{
    QThread *gui = QThread::currentThread();
    std::atomic<int> decoded{0};
    std::atomic<int> decodedOnGui{0};
    ThumbnailLoader loader([&](const QString &) {
        if (QThread::currentThread() == gui)
            ++decodedOnGui;
        ++decoded;
        return QImage(3, 2, QImage::Format_RGB32);
    });
    std::vector<std::shared_ptr<ImageData>> records;
    for (int i = 0; i < 2000; ++i) {
        records.push_back(record(QString::number(1000000 + i)));
        loader.request(records.back(), ImageProxies(*records.back()).version(), i);
    }
    // The GUI thread runs no events meanwhile, as while it paints: the first result's notice stays
    // pending and everything after it joins the same batch.
    const QDeadlineTimer deadline(30000);
    while (decoded < 2000 && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    ASSERT_EQ(decoded, 2000);

    const std::vector<ThumbnailLoader::Result> results = collect(loader, 2000);
    EXPECT_EQ(results.size(), 2000u);
    EXPECT_EQ(decodedOnGui, 0);
    // The last worker to finish may have handed in its picture after the first batch was taken.
    EXPECT_GE(loader.noticeCount(), 1);
    EXPECT_LE(loader.noticeCount(), 1 + ThumbnailLoader::WORKERS);
    std::set<quint64> versions;
    for (const ThumbnailLoader::Result &result : results) {
        EXPECT_FALSE(result.image.isNull());
        versions.insert(result.version);
    }
    EXPECT_EQ(versions.size(), 2000u);
}

TEST_F(ThumbnailLoaderTest, TheNewestRequestIsDecodedFirst)
{
    DecodeGate gate;
    ThumbnailLoader loader([&gate](const QString &file) { return gate.decode(file); });
    std::vector<std::shared_ptr<ImageData>> records;
    const auto ask = [&](const QString &id, int tag) {
        records.push_back(record(id));
        loader.request(records.back(), ImageProxies(*records.back()).version(), tag);
    };
    ask(QStringLiteral("busy1"), 100);
    ask(QStringLiteral("busy2"), 101);
    ASSERT_TRUE(gate.waitEntered(2));
    ask(QStringLiteral("a"), 1);
    ask(QStringLiteral("b"), 2);
    ask(QStringLiteral("c"), 3);
    for (int step = 3; step <= 5; ++step) {
        gate.release(1);
        ASSERT_TRUE(gate.waitEntered(step));
    }
    gate.release(3);
    EXPECT_EQ(gate.entered().mid(2), (QStringList{"c", "b", "a"}));
    EXPECT_EQ(collect(loader, 5).size(), 5u);
}

TEST_F(ThumbnailLoaderTest, RequestsOfRowsScrolledAwayAreDroppedAndNoneIsAskedTwice)
{
    DecodeGate gate;
    ThumbnailLoader loader([&gate](const QString &file) { return gate.decode(file); });
    std::vector<std::shared_ptr<ImageData>> records;
    for (int tag = 0; tag <= 11; ++tag)
        records.push_back(record(QStringLiteral("r%1").arg(tag)));
    loader.request(records[0], ImageProxies(*records[0]).version(), 100);
    loader.request(records[11], ImageProxies(*records[11]).version(), 101);
    ASSERT_TRUE(gate.waitEntered(2));
    for (int tag = 1; tag <= 10; ++tag)
        loader.request(records[std::size_t(tag)], ImageProxies(*records[std::size_t(tag)]).version(), tag);
    loader.request(records[9], ImageProxies(*records[9]).version(), 9);
    loader.request(records[11], ImageProxies(*records[11]).version(), 101);
    EXPECT_EQ(loader.queuedCount(), 10);

    loader.keepOnly(8, 10);
    EXPECT_EQ(loader.queuedCount(), 3);
    gate.release(100);
    std::set<int> tags;
    for (const ThumbnailLoader::Result &result : collect(loader, 5))
        tags.insert(result.tag);
    EXPECT_EQ(tags, (std::set<int>{8, 9, 10, 100, 101}));
    EXPECT_EQ(gate.entered().size(), 5);

    // Once taken, a version may be asked for again (its pixmap may have left the cache).
    loader.request(records[9], ImageProxies(*records[9]).version(), 9);
    EXPECT_EQ(collect(loader, 1).size(), 1u);
}

// The light table's loader may still hold a record when its project closes (the project closes
// before the views that show it are gone): the record is read without its project.
TEST_F(ThumbnailLoaderTest, ARecordWhoseProjectClosedWhileQueuedIsStillLoaded)
{
    DecodeGate gate;
    ThumbnailLoader loader([&gate](const QString &file) { return gate.decode(file); });
    const std::vector<std::shared_ptr<ImageData>> records{record(QStringLiteral("busy1")),
                                                          record(QStringLiteral("busy2"))};
    loader.request(records[0], ImageProxies(*records[0]).version(), 0);
    loader.request(records[1], ImageProxies(*records[1]).version(), 1);
    ASSERT_TRUE(gate.waitEntered(2));

    auto project = std::make_unique<ImageProject>(pathInHome(QStringLiteral("project")));
    auto late = std::make_shared<ImageData>(project->getProjectDir(), QStringLiteral("late.jpg"), QString(),
                                            1700000000000, project.get());
    late->setImageID(QStringLiteral("31700000000777"));
    loader.request(late, ImageProxies(*late).version(), 2);
    late.reset();
    project.reset();
    gate.release(3);
    EXPECT_EQ(collect(loader, 3).size(), 3u);
    EXPECT_TRUE(gate.entered().contains(QStringLiteral("31700000000777")))
        << gate.entered().join(' ').toStdString();
}

} // namespace
} // namespace orvella
