/*
 * Runs an upload sender against a loopback server and compares the exact bytes that arrived, and
 * what the sender displayed, with what was expected. The fixture writes a patterned order file and
 * keeps its bytes; send() drives connect, sendOrderFile and the two close calls on a worker thread
 * while the test thread waits. The display records progress and offline questions under a lock and
 * plays back scripted answers. Server and display last for a whole test, so tests that loop over
 * cases clear records or count from a starting value. The last test needs no connection and feeds
 * raw replies to the static parsers.
 */
#include "labupload/UploadSender.h"

#include "base/FileUtils.h"
#include "base/settings/DataHome.h"
#include "lan/LanWire.h"

#include "support/EventWait.h"
#include "support/FakeLabUploadServer.h"
#include "support/FakeWebServer.h"
#include "support/LabUploadServing.h"
#include "support/OrderTestProject.h"
#include "support/TempHomeTest.h"

#include <QDir>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <mutex>

namespace orvella {
namespace {
using test::FakeLabUploadServer;
using test::FakeWebServer;

// Opens a connection that carries the length and the whole file. kSenderResume, which differs only
// in its last byte, is followed by the upload id, the length and the file from the resume offset
// on.
const QByteArray kSenderStartWithId = QByteArray::fromHex("000000001347E5D3");
const QByteArray kSenderResume = QByteArray::fromHex("000000001347E5D4");

// What the sender showed and asked, with the answers to its offline question scripted in order
// (an unscripted question is answered "cancel"). Filled on the sending thread, read by the test.
class RecordingSenderDisplay : public UploadSender::Display
{
public:
    void setProgressTitle(const QString &title) override { add(titles, title); }
    void setProgressMaximum(qint64 fileLength) override
    {
        const std::lock_guard lock(m_mutex);
        maximums.append(fileLength);
    }
    void setProgressValue(int kilobytes) override
    {
        const std::lock_guard lock(m_mutex);
        values.append(kilobytes);
    }
    void setProgressString(const QString &text) override { add(strings, text); }
    bool tryAgainWhileLabOffline() override
    {
        // The hook is copied under the lock but run after its release: std::mutex is not
        // recursive, so a hook that called answerOffline() with the lock held would lock against
        // itself.
        std::function<void()> hook;
        bool tryAgain = false;
        {
            const std::lock_guard lock(m_mutex);
            ++offlineQuestions;
            if (!m_answers.empty()) {
                tryAgain = m_answers.front();
                m_answers.pop_front();
            }
            hook = whileAsked;
        }
        if (hook)
            hook();
        return tryAgain;
    }

    void answerOffline(bool tryAgain)
    {
        const std::lock_guard lock(m_mutex);
        m_answers.push_back(tryAgain);
    }

    // Runs on the sending thread during an offline question, so a test can change the server
    // before the answer is returned.
    std::function<void()> whileAsked;
    QStringList titles;
    // In bytes, whereas values holds kilobytes: a file of 300000 bytes gives a maximum of 300000
    // and a last value of 300.
    QList<qint64> maximums;
    QList<int> values;
    QStringList strings;
    int offlineQuestions = 0;

private:
    void add(QStringList &list, const QString &text)
    {
        const std::lock_guard lock(m_mutex);
        list.append(text);
    }

    std::mutex m_mutex;
    std::deque<bool> m_answers;
};

// A sender against the loopback lab upload server, with the maker's address script pointing at
// it and no window or scripted person anywhere. The sender runs on a thread of the test's own, as
// it never waits for the network on the GUI thread.
class UploadSenderTest : public test::TempHomeTest
{
protected:
    struct Outcome
    {
        bool announced = false; // connect gave a socket
        bool sent = false;      // sendOrderFile answered true
        bool cancelled = false;
    };

    void SetUp() override
    {
        TempHomeTest::SetUp();
        // A fatal failure here ends SetUp early; gtest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(m_web.isListening());
        ASSERT_TRUE(m_server.isListening());
        test::serveLabUpload(m_web, m_server);
        UploadSender::setTimeouts(test::patientUploadTimeouts());
    }
    void TearDown() override
    {
        // The timeouts are set through a static call and would outlive this fixture, so an empty
        // set replaces them before the next test.
        UploadSender::setTimeouts({});
        TempHomeTest::TearDown();
    }

    QString writeOrderFile(int size)
    {
        // Kept in the fixture so that tests can compare it with what the server received. A
        // further call replaces both these bytes and order.zip.
        orderBytes = test::transferPatternBytes(size, 5);
        const QString file = QDir(DataHome::getTempUploadDir()).filePath(QStringLiteral("order.zip"));
        EXPECT_TRUE(FileUtils::writeFile(file, orderBytes));
        return file;
    }

    // Announces and sends the file as an upload does, on a thread of its own, and waits for the end.
    Outcome send(const QString &file, const std::function<void(UploadSender &)> &before = {})
    {
        Outcome outcome;
        UploadSender sender(test::makeTestLab(), display);
        sender.setOrderFile(file);
        // Runs before the worker starts, so a cancel made here is already in place when connect()
        // is called.
        if (before)
            before(sender);
        test::Worker worker([&] {
            const IoResult<QTcpSocket *> output = sender.connect();
            // Success alone is not enough: the pointer is tested too, so sendOrderFile() is never
            // handed a null socket.
            outcome.announced = output && output.value();
            if (outcome.announced)
                outcome.sent = sender.sendOrderFile(output.value());
            // Both closes run even when connect() gave no socket. They stay on the thread that
            // called connect(), as a Qt socket must be used from the thread it lives in.
            sender.closeOutputStream();
            sender.closeSocket();
            outcome.cancelled = sender.isCancelled();
        });
        EXPECT_TRUE(test::waitUntil([&] { return worker.isFinished(); }, 120000));
        // The sender can be done while the server is still taking in the last bytes, so the tests
        // look at its connections only after this wait.
        EXPECT_TRUE(test::waitUntil([&] { return m_server.isIdle(); }));
        return outcome;
    }

    FakeWebServer m_web;
    FakeLabUploadServer m_server;
    RecordingSenderDisplay display;
    QByteArray orderBytes;
};

TEST_F(UploadSenderTest, ANewUploadIsTheStartTheLengthAndTheFileOnOneConnection)
{
    m_server.setIds({QStringLiteral("u-9")});
    const Outcome outcome = send(writeOrderFile(300000));

    EXPECT_TRUE(outcome.announced);
    EXPECT_TRUE(outcome.sent);
    ASSERT_EQ(m_server.connectionCount(), 1);
    // The id u-9 comes from the server in its reply, so it has no place among the bytes the sender
    // wrote.
    EXPECT_EQ(m_server.connections().at(0).bytes,
              kSenderStartWithId + LanWire::encodeInt64(300000) + orderBytes);
    EXPECT_EQ(m_server.assembledFile(), orderBytes);
    // The title divides by 1024 and the progress text by 1000: 300000 bytes show as 292.97k here
    // and as 300.00K below.
    EXPECT_EQ(
        display.titles,
        QStringList({"Testing Test Lab server", "Connecting. Please Wait...", "Total upload size: 292.97k"}));
    EXPECT_EQ(display.maximums, QList<qint64>({300000}));
    EXPECT_EQ(display.values.constLast(), 300);
    EXPECT_EQ(display.strings.constLast(), "300.00K Sent");
    EXPECT_EQ(display.offlineQuestions, 0);
}

TEST_F(UploadSenderTest, ALostConnectionResumesFromWhatTheLabsProgramRead)
{
    struct Case
    {
        const char *name;
        std::function<void(FakeLabUploadServer &)> script;
        // File offset where the second connection must take up the file. With 3000000 bytes in
        // all, the three cases leave 2000000, 2100000 and 4000 bytes to send.
        qint64 resumedAt;
    };
    constexpr int kLength = 3000000;
    const std::vector<Case> cases = {
        {"cut while sending", [](FakeLabUploadServer &server) { server.cutAfter(1000000); }, 1000000},
        {"cut and a shorter answer",
         [](FakeLabUploadServer &server) {
             // The server takes 1000000 bytes but then reports 900000, so 100000 bytes have to be
             // sent again: the reply decides the offset, not the sender's own count.
             server.cutAfter(1000000);
             server.answerNextResumeWith(900000);
         },
         900000},
        // Every byte reached the lab's kernel, but its program ended without reading the last ones:
        // only the orderly end of the connection counts as the lab having the file.
        {"acknowledged but unread",
         [](FakeLabUploadServer &server) { server.resetWithUnread(4000, 1); },
         kLength - 4000},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        display.strings.clear();
        m_server.setIds({QStringLiteral("u-1")});
        each.script(m_server);
        // Connections add up over the cases, so mid(before) below keeps just this case's two: the
        // one that was lost and the one that resumed.
        const int before = m_server.connectionCount();

        const Outcome outcome = send(writeOrderFile(kLength));

        EXPECT_TRUE(outcome.sent);
        const QList<FakeLabUploadServer::Connection> connections = m_server.connections().mid(before);
        ASSERT_EQ(connections.size(), 2);
        EXPECT_EQ(connections.at(1).bytes,
                  kSenderResume + LanWire::encodeText(QStringLiteral("u-1")).value()
                      + LanWire::encodeInt64(kLength) + orderBytes.mid(each.resumedAt));
        EXPECT_EQ(m_server.assembledFile(), orderBytes);
        EXPECT_TRUE(display.strings.contains("Reconnecting. Please Wait..."));
        EXPECT_EQ(display.offlineQuestions, 0);
    }
}

TEST_F(UploadSenderTest, AnUnreachableLabIsAskedAboutUntilTheAnswerIsNo)
{
    struct Case
    {
        const char *name;
        bool tryAgain;
        bool sent;
        int connections;
    };
    const std::vector<Case> cases = {
        {"no", false, false, 0},
        {"try again", true, true, 1},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        display.offlineQuestions = 0;
        display.answerOffline(each.tryAgain);
        // The lab comes back during the question whichever answer is given. After a no, the count
        // of 0 connections therefore shows that the answer stopped the sender, not a server that
        // still refused.
        display.whileAsked = [this] {
            m_server.setRefusing(false);
        };
        m_server.setRefusing(true);
        const int before = m_server.connectionCount();

        const Outcome outcome = send(writeOrderFile(1000));

        EXPECT_EQ(display.offlineQuestions, 1);
        EXPECT_EQ(outcome.sent, each.sent);
        // Answering no leaves the sender cancelled, while trying again must not.
        EXPECT_EQ(outcome.cancelled, !each.tryAgain);
        EXPECT_EQ(m_server.connectionCount(), before + each.connections);
    }
}

TEST_F(UploadSenderTest, ACancelledSenderAsksForNoAddressAndConnectsNowhere)
{
    const Outcome outcome = send(writeOrderFile(1000), [](UploadSender &sender) { sender.cancel(); });

    EXPECT_FALSE(outcome.announced);
    EXPECT_TRUE(m_web.requests(QStringLiteral("/orvella/utils/get_lab_ip.php")).isEmpty());
    EXPECT_EQ(m_server.connectionCount(), 0);
    EXPECT_EQ(display.offlineQuestions, 0);
}

// The server's replies as they arrive, whole: the upload id after a start and the offset it holds
// after a resume of a file of 1000 bytes.
TEST_F(UploadSenderTest, AReplyThatIsNotOneIsAFailureWithItsReason)
{
    const auto readerOf = [](const QByteArray &bytes) {
        // The position sits behind a shared pointer so that it moves on between calls and is
        // common to all copies of the callback. For the five bytes 00 03 u-7, a read of 2 and then
        // one of 4 give 2 and 3; after that count is 0, as at the end of a stream.
        auto taken = std::make_shared<qsizetype>(0);
        return LanWire::Reader([bytes, taken](char *data, qint64 maxSize) -> qint64 {
            const qint64 count = qMin<qint64>(maxSize, bytes.size() - *taken);
            std::memcpy(data, bytes.constData() + *taken, size_t(count));
            *taken += count;
            return count;
        });
    };
    struct IdCase
    {
        QByteArray bytes;
        std::optional<QString> id;
    };
    // Two bytes of length come before the id. 00 03 fits the three bytes of u-7, while 00 05
    // promises two more than follow and must fail. A length of zero is a valid reply, but no bytes
    // at all is a failure.
    const std::vector<IdCase> ids = {
        {QByteArray::fromHex("0003") + "u-7", QStringLiteral("u-7")},
        {QByteArray::fromHex("0000"), QString("")},
        {QByteArray::fromHex("0005") + "u-7", std::nullopt},
        {QByteArray(), std::nullopt},
    };
    for (const IdCase &each : ids) {
        SCOPED_TRACE(each.bytes.toHex().toStdString());
        LanWire::Reader reader = readerOf(each.bytes);
        const IoResult<QString> id = UploadSender::readUploadId(reader);
        // Fatal, because after a mismatch the lines below could read a value from a failed result
        // or from an empty optional.
        ASSERT_EQ(bool(id), each.id.has_value());
        if (id)
            EXPECT_EQ(id.value(), *each.id);
        else
            EXPECT_FALSE(id.errorMessage().isEmpty());
    }
    struct OffsetCase
    {
        QByteArray bytes;
        std::optional<qint64> offset;
    };
    // Both ends of the range 0 to 1000 are accepted, 1000 being the whole file. One past the
    // length, a negative offset and a number cut to seven of its eight bytes must fail.
    const std::vector<OffsetCase> offsets = {
        {LanWire::encodeInt64(0), 0},
        {LanWire::encodeInt64(1000), 1000},
        {LanWire::encodeInt64(1001), std::nullopt},
        {LanWire::encodeInt64(-1), std::nullopt},
        {LanWire::encodeInt64(400).left(7), std::nullopt},
    };
    for (const OffsetCase &each : offsets) {
        SCOPED_TRACE(each.bytes.toHex().toStdString());
        LanWire::Reader reader = readerOf(each.bytes);
        const IoResult<qint64> offset = UploadSender::readResumeOffset(reader, 1000);
        ASSERT_EQ(bool(offset), each.offset.has_value());
        if (offset)
            EXPECT_EQ(offset.value(), *each.offset);
        else
            EXPECT_FALSE(offset.errorMessage().isEmpty());
    }
}

} // namespace
} // namespace orvella
