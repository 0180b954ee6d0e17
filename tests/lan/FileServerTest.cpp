#include "lan/FileServer.h"

#include "lan/LanSocket.h"
#include "lan/LanWire.h"

#include "support/EventWait.h"
#include "support/ServedHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>

namespace orvella {
namespace {

using namespace std::chrono_literals;

// What the server sent until it closed, or until the deadline.
QByteArray serverTestReceiveAll(LanSocket &socket, const QDeadlineTimer &deadline = QDeadlineTimer(20000))
{
    QByteArray all;
    char buffer[65536];
    for (;;) {
        const qint64 got = socket.receive(buffer, sizeof buffer, deadline);
        if (got <= 0)
            return all;
        all.append(buffer, got);
    }
}

// A refusal: the reply header, status 00 and a reason text, and not one byte more.
::testing::AssertionResult serverTestIsRefusal(const QByteArray &reply)
{
    const QByteArray prefix = QByteArray::fromHex("ACED0005770100" "74");
    if (!reply.startsWith(prefix) || reply.size() < prefix.size() + 2)
        return ::testing::AssertionFailure() << "no refusal: " << reply.left(64).toHex().toStdString();
    const int length = (quint8(reply.at(8)) << 8) | quint8(reply.at(9));
    if (length == 0 || reply.size() != prefix.size() + 2 + length)
        return ::testing::AssertionFailure() << "a refusal of " << reply.size() << " bytes whose reason holds "
                                             << length;
    return ::testing::AssertionSuccess() << reply.mid(10).toStdString();
}

// The reason a refusal gives.
QString serverTestRefusalReason(const QByteArray &reply)
{
    return serverTestIsRefusal(reply) ? QString::fromUtf8(reply.mid(10)) : QString();
}

// Peers that each send the next of their bytes once a second, from a thread of their own, until
// they go; they then reset their connections.
class ServerTestTricklingPeers
{
public:
    ~ServerTestTricklingPeers()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_stop.notify_all();
        m_worker.reset();
        for (Peer &peer : m_peers)
            peer.socket->abort();
    }

    void add(std::unique_ptr<LanSocket> socket, const QByteArray &bytes)
    {
        std::lock_guard lock(m_mutex);
        m_peers.push_back({std::move(socket), bytes, 0});
        if (!m_worker)
            m_worker = std::make_unique<test::Worker>([this] { trickle(); });
    }

private:
    struct Peer
    {
        std::unique_ptr<LanSocket> socket;
        QByteArray bytes;
        qsizetype sent;
    };

    void trickle()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            for (Peer &peer : m_peers) {
                if (peer.sent < peer.bytes.size() && peer.socket->sendNow(peer.bytes.constData() + peer.sent, 1) == 1)
                    ++peer.sent;
            }
            m_stop.wait_for(lock, 1s, [this] { return m_stopping; });
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_stop;
    bool m_stopping = false;
    std::vector<Peer> m_peers;
    std::unique_ptr<test::Worker> m_worker;
};

// A peer that reads the server's reply at a steady pace through a small receive buffer, driven by
// a timer on the test's thread: it takes what is due by the time passed, no more.
class ServerTestPacedReader
{
public:
    ServerTestPacedReader(LanSocket &socket, qint64 bytesPerSecond)
        : m_socket(socket)
        , m_bytesPerSecond(bytesPerSecond)
    {
        QObject::connect(&m_pace, &QTimer::timeout, [this] { readWhatIsDue(); });
    }

    // A loopback connection whose receive buffer is small before it connects, so that the window
    // it offers stays small from the first byte; null when it cannot connect.
    static std::unique_ptr<LanSocket> connectWithSmallWindow(quint16 port)
    {
        const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (descriptor < 0)
            return nullptr;
        const int receiveBuffer = 4096;
        ::setsockopt(descriptor, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A loopback connection is made at once, or refused.
        const bool connected
            = ::connect(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        auto socket = std::make_unique<LanSocket>(descriptor);
        return connected ? std::move(socket) : nullptr;
    }

    void start()
    {
        m_started.start();
        m_pace.start(10);
    }
    // The peer's orderly end (true) or a reset (false), once it came.
    std::optional<bool> ended() const { return m_ended; }
    const QByteArray &received() const { return m_received; }

private:
    void readWhatIsDue()
    {
        const qint64 due = m_bytesPerSecond * m_started.elapsed() / 1000;
        char buffer[4096];
        while (!m_ended && m_received.size() < due) {
            const qint64 wanted = qMin<qint64>(sizeof buffer, due - m_received.size());
            const qint64 got = m_socket.receiveNow(buffer, wanted);
            if (got == LanSocket::WouldWait)
                return;
            if (got <= 0) {
                m_ended = got == 0;
                m_pace.stop();
                return;
            }
            m_received.append(buffer, got);
        }
    }

    LanSocket &m_socket;
    qint64 m_bytesPerSecond;
    QElapsedTimer m_started;
    QTimer m_pace;
    std::optional<bool> m_ended;
    QByteArray m_received;
};

class FileServerTest : public test::ServedHomeFixture
{
protected:
    void SetUp() override
    {
        ServedHomeFixture::SetUp();
        m_originalBytes = test::transferImageBytes(300000, 1);
        m_original = writeOutside(QStringLiteral("IMG_0001.JPG"), m_originalBytes);
        m_other = writeOutside(QStringLiteral("other.jpg"), test::transferPatternBytes(500, 2));
        m_project = writeServedProject(QStringLiteral("01022024101010"), {m_original});
        m_server = startServer(settings());
        ASSERT_TRUE(m_server);
    }

    void TearDown() override
    {
        stopAndWait(m_server);
        ServedHomeFixture::TearDown();
    }

    FileServer::Settings settings() const
    {
        FileServer::Settings settings;
        settings.address = QHostAddress::LocalHost;
        settings.port = 0;
        settings.dataHome = pathInHome(QStringLiteral("Orvella"));
        settings.limits.request = 300ms;
        return settings;
    }

    // A server that listens.
    static QPointer<FileServer> startServer(const FileServer::Settings &settings)
    {
        FileServer::StartError error;
        FileServer *server = FileServer::create(settings, &error);
        EXPECT_NE(server, nullptr) << error.text.toStdString();
        if (!server)
            return server;
        auto serving = std::make_shared<std::atomic<bool>>(false);
        QObject::connect(server, &FileServer::serving, server, [serving] { *serving = true; }, Qt::DirectConnection);
        server->start();
        EXPECT_TRUE(test::waitUntil([&serving] { return serving->load(); }, 20000)) << "the server listens";
        return server;
    }

    static void stopAndWait(QPointer<FileServer> &server)
    {
        if (!server)
            return;
        server->stopServer();
        EXPECT_TRUE(test::waitUntil([&server] { return server.isNull(); }));
    }

    std::unique_ptr<LanSocket> connectToServer(quint16 port = 0) const
    {
        QString error;
        std::unique_ptr<LanSocket> socket
            = LanSocket::connectTo(QHostAddress::LocalHost, port ? port : m_server->serverPort(), 5000ms, &error);
        EXPECT_TRUE(socket) << error.toStdString();
        return socket;
    }

    // Sends the bytes, ends the stream and gives what the server sent until it closed.
    QByteArray exchange(const QByteArray &bytes, quint16 port = 0) const
    {
        std::unique_ptr<LanSocket> socket = connectToServer(port);
        if (!socket)
            return QByteArray();
        EXPECT_TRUE(socket->sendAll(bytes, 5000ms)) << socket->errorString().toStdString();
        socket->finishSending();
        return serverTestReceiveAll(*socket);
    }

    static QByteArray request(qint32 kind, const QString &path, bool append = false)
    {
        return *LanWire::request(kind, path, append);
    }

    QByteArray m_originalBytes;
    QString m_original;
    QString m_other;
    QString m_project;
    QPointer<FileServer> m_server;
};

TEST_F(FileServerTest, RefusesEveryRequestItDoesNotServeWithAReasonAndNoFileByte)
{
    const QString preferences
        = writeFile(QStringLiteral("Orvella/System Preferences/Preferences.xml"), "<preferences/>");
    const QString billing = writeFile(QStringLiteral("Orvella/Web Billing/card.xml"), "<card>4111</card>");
    const QString link = m_project + QStringLiteral("/link.jpg");
    ASSERT_TRUE(QFile::link(m_other, link));
    QByteArray changedDescription = request(LanWire::READ_REQUEST, m_original);
    changedDescription[16] = char(changedDescription.at(16) ^ 0x20); // a letter of the class name

    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"a file outside the data home that no record names", request(LanWire::READ_REQUEST, m_other)},
        {"a path leaving the data home through ..",
         request(LanWire::READ_REQUEST, m_project + QStringLiteral("/../../../outside/other.jpg"))},
        {"a link inside the data home to a file outside", request(LanWire::READ_REQUEST, link)},
        {"a missing file", request(LanWire::READ_REQUEST, m_project + QStringLiteral("/missing.jpg"))},
        {"the preferences", request(LanWire::READ_REQUEST, preferences)},
        {"a file of the billing folder", request(LanWire::READ_REQUEST, billing)},
        {"request kind 3", request(3, m_original)},
        {"one changed byte of the class description", changedDescription},
        {"a request cut short", request(LanWire::READ_REQUEST, m_original).left(20)},
        {"a path holding U+0000", request(LanWire::READ_REQUEST, m_original + QChar(0) + QStringLiteral("x"))},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_TRUE(serverTestIsRefusal(exchange(each.bytes)));
    }
}

TEST_F(FileServerTest, ARefusedWriteChangesNothing)
{
    const QByteArray preferencesBytes = "<preferences/>";
    const QString preferences
        = writeFile(QStringLiteral("Orvella/System Preferences/Preferences.xml"), preferencesBytes);
    const QString projectFile = m_project + QStringLiteral("/project.xml");
    const QByteArray projectBytes = fileBytes(projectFile);
    const QString missing = m_project + QStringLiteral("/missing.jpg");

    const struct
    {
        const char *name;
        QString path;
        QByteArray before;
    } cases[] = {
        {"the preferences", preferences, preferencesBytes},
        {"a project file", projectFile, projectBytes},
        {"a file that does not exist", missing, QByteArray()},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        for (bool append : {false, true}) {
            EXPECT_TRUE(serverTestIsRefusal(exchange(request(LanWire::WRITE_REQUEST, each.path, append) + "new bytes")));
            if (each.before.isNull())
                EXPECT_FALSE(QFileInfo::exists(each.path));
            else
                EXPECT_EQ(fileBytes(each.path), each.before);
        }
    }
}

TEST_F(FileServerTest, SendsARecordedOriginalAndAFileOfTheProjectsFolderWhole)
{
    EXPECT_EQ(exchange(request(LanWire::READ_REQUEST, m_original)), LanWire::acceptedReply() + m_originalBytes);
    const QString projectFile = m_project + QStringLiteral("/project.xml");
    EXPECT_EQ(exchange(request(LanWire::READ_REQUEST, projectFile)), LanWire::acceptedReply() + fileBytes(projectFile));
}

TEST_F(FileServerTest, AppendsToOrReplacesARecordedOriginal)
{
    const QByteArray tenBytes = "0123456789";
    EXPECT_EQ(exchange(request(LanWire::WRITE_REQUEST, m_original, true) + tenBytes), LanWire::acceptedReply());
    EXPECT_EQ(fileBytes(m_original), m_originalBytes + tenBytes);

    const QByteArray replacement = test::transferPatternBytes(70000, 9);
    EXPECT_EQ(exchange(request(LanWire::WRITE_REQUEST, m_original, false) + replacement), LanWire::acceptedReply());
    EXPECT_EQ(fileBytes(m_original), replacement);
}

TEST_F(FileServerTest, AWriteTheClientAbortsLeavesTheOriginalAsItWas)
{
    for (bool append : {false, true}) {
        SCOPED_TRACE(append ? "append" : "replace");
        std::unique_ptr<LanSocket> socket = connectToServer();
        ASSERT_TRUE(socket);
        const QByteArray replacement = test::transferPatternBytes(200000, 5);
        ASSERT_TRUE(socket->sendAll(request(LanWire::WRITE_REQUEST, m_original, append), 5000ms));
        LanWire::Reader reader([&socket](char *data, qint64 maxSize) {
            return qMax<qint64>(0, socket->receive(data, maxSize, QDeadlineTimer(5000)));
        });
        QString reason;
        EXPECT_TRUE(LanWire::readReply(reader, &reason)) << reason.toStdString();
        ASSERT_TRUE(socket->sendAll(replacement.left(replacement.size() / 2), 5000ms));
        socket->abort();

        // A stopped server has ended its transfers.
        stopAndWait(m_server);
        EXPECT_EQ(fileBytes(m_original), m_originalBytes);
        EXPECT_EQ(QDir(QFileInfo(m_original).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("IMG_0001.JPG"), QStringLiteral("other.jpg")}))
            << "nothing of the write is left beside the original";
        m_server = startServer(settings());
        ASSERT_TRUE(m_server);
    }
}

TEST_F(FileServerTest, DropsAClientThatSendsNothingOrClosesAtOnceAndServesTheNext)
{
    std::unique_ptr<LanSocket> silent = connectToServer();
    ASSERT_TRUE(silent);
    EXPECT_TRUE(serverTestIsRefusal(serverTestReceiveAll(*silent)));
    EXPECT_TRUE(serverTestIsRefusal(exchange(request(3, m_original))));

    connectToServer().reset();
    EXPECT_TRUE(serverTestIsRefusal(exchange(request(3, m_original))));
}

TEST_F(FileServerTest, ClosesAConnectionFromAPeerTheFilterRefusesBeforeSendingAByte)
{
    std::mutex mutex;
    QList<QHostAddress> asked;
    FileServer::Settings refusing = settings();
    refusing.acceptsPeer = [&mutex, &asked](const QHostAddress &peer) {
        std::lock_guard lock(mutex);
        asked.append(peer);
        return false;
    };
    QPointer<FileServer> server = startServer(refusing);
    ASSERT_TRUE(server);
    EXPECT_EQ(exchange(request(LanWire::READ_REQUEST, m_original), server->serverPort()), QByteArray());
    stopAndWait(server);
    std::lock_guard lock(mutex);
    EXPECT_EQ(asked, QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost)});
}

TEST_F(FileServerTest, StoppingWhileItWaitsEndsTheServerAndNothingListensAfterwards)
{
    const quint16 port = m_server->serverPort();
    stopAndWait(m_server);
    QString error;
    EXPECT_FALSE(LanSocket::connectTo(QHostAddress::LocalHost, port, 5000ms, &error));
}

TEST_F(FileServerTest, ARecordNamingAFileThatIsNoImageGetsItNeitherSentNorReplaced)
{
    const QByteArray script = "#!/bin/sh\necho not an image\n";
    const QString notes = writeOutside(QStringLiteral("notes.txt"), script);
    const QString disguised = writeOutside(QStringLiteral("IMG_0009.JPG"), script);
    writeServedProject(QStringLiteral("03022024101010"), {notes, disguised});
    for (const QString &file : {notes, disguised}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(serverTestRefusalReason(exchange(request(LanWire::READ_REQUEST, file))),
                  QStringLiteral("Not served: ") + file);
        for (bool append : {false, true}) {
            EXPECT_EQ(serverTestRefusalReason(exchange(request(LanWire::WRITE_REQUEST, file, append) + "new bytes")),
                      QStringLiteral("Not served: ") + file);
            EXPECT_EQ(fileBytes(file), script);
        }
    }
}

TEST_F(FileServerTest, NeitherIdleNorTricklingPeersHoldUpAValidRead)
{
    // The program's own limits: a request within 10 s, 16 KB in every 10 s of a transfer.
    FileServer::Settings limited = settings();
    limited.limits = FileServer::Limits();
    QPointer<FileServer> server = startServer(limited);
    ASSERT_TRUE(server);
    const quint16 port = server->serverPort();

    ServerTestTricklingPeers trickling;
    // A write whose bytes come one a second: it holds a transfer.
    std::unique_ptr<LanSocket> writer = connectToServer(port);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->sendAll(request(LanWire::WRITE_REQUEST, m_original), 5000ms));
    LanWire::Reader reader([&writer](char *data, qint64 maxSize) {
        return qMax<qint64>(0, writer->receive(data, maxSize, QDeadlineTimer(5000)));
    });
    QString reason;
    ASSERT_TRUE(LanWire::readReply(reader, &reason)) << reason.toStdString();
    trickling.add(std::move(writer), test::transferPatternBytes(1000, 6));
    // A request that comes a byte a second.
    std::unique_ptr<LanSocket> slowRequest = connectToServer(port);
    ASSERT_TRUE(slowRequest);
    trickling.add(std::move(slowRequest), request(LanWire::READ_REQUEST, m_original));
    // An idle peer, then 20 more.
    std::vector<std::unique_ptr<LanSocket>> idle;
    for (int index = 0; index < 21; ++index) {
        idle.push_back(connectToServer(port));
        ASSERT_TRUE(idle.back());
    }

    const QDeadlineTimer answered(2000);
    std::unique_ptr<LanSocket> socket = connectToServer(port);
    ASSERT_TRUE(socket);
    ASSERT_TRUE(socket->sendAll(request(LanWire::READ_REQUEST, m_original), 2000ms));
    socket->finishSending();
    EXPECT_EQ(serverTestReceiveAll(*socket, answered), LanWire::acceptedReply() + m_originalBytes);
    EXPECT_FALSE(answered.hasExpired());
}

TEST_F(FileServerTest, PeersThatStopReadingHoldUpNoOtherPeersRead)
{
    // Far more than the buffers of both ends take, so that each transfer waits on its peer.
    const QString large = writeOutside(QStringLiteral("IMG_0002.JPG"), test::transferImageBytes(8 << 20, 3));
    writeServedProject(QStringLiteral("02022024101010"), {large});

    const struct
    {
        const char *name;
        int connections;
        int perPeer;
    } cases[] = {
        {"room for more connections", 64, 16},
        {"the connection limit reached", 4, 16},
        {"the peer's share reached", 64, 4},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        FileServer::Settings limited = settings();
        limited.limits.connections = each.connections;
        limited.limits.perPeer = each.perPeer;
        // The stalled peers would be dropped only after a minute: the read must not wait for that.
        limited.limits.floorWindow = 60000ms;
        QPointer<FileServer> server = startServer(limited);
        ASSERT_TRUE(server);

        std::vector<std::unique_ptr<LanSocket>> stalled;
        for (int index = 0; index < 4; ++index) {
            stalled.push_back(connectToServer(server->serverPort()));
            ASSERT_TRUE(stalled.back());
            ASSERT_TRUE(stalled.back()->sendAll(request(LanWire::READ_REQUEST, large), 5000ms));
            // The transfer runs: its reply and first bytes arrive, and then nothing more is read.
            LanWire::Reader reader([&stalled](char *data, qint64 maxSize) {
                return qMax<qint64>(0, stalled.back()->receive(data, maxSize, QDeadlineTimer(20000)));
            });
            QString reason;
            ASSERT_TRUE(LanWire::readReply(reader, &reason)) << reason.toStdString();
            char first = 0;
            ASSERT_EQ(stalled.back()->receive(&first, 1, QDeadlineTimer(20000)), 1);
        }

        // Served well before the floor would end any stalled transfer.
        EXPECT_EQ(exchange(request(LanWire::READ_REQUEST, m_original), server->serverPort()),
                  LanWire::acceptedReply() + m_originalBytes);

        // Leaving with their bytes unread, the stalled peers reset their connections.
        stalled.clear();
        stopAndWait(server);
    }
}

TEST_F(FileServerTest, APeerThatReadsSteadilyAboveTheFloorIsServedToTheEnd)
{
    // The floor scaled up in rate and down in time, the peer reading at four times it. The file
    // is larger than what the server's send buffer takes at once on loopback (some 3 MB), so the
    // transfer waits on the reader's pace: the floor counts what the reader took, not what the
    // buffer accepted.
    const qint64 floorBytes = 192 * 1024;
    const std::chrono::milliseconds floorWindow = 1500ms;
    FileServer::Settings limited = settings();
    limited.limits.floorBytes = floorBytes;
    limited.limits.floorWindow = floorWindow;
    QPointer<FileServer> server = startServer(limited);
    ASSERT_TRUE(server);
    const QByteArray bytes = test::transferImageBytes(3500000, 4);
    const QString original = writeOutside(QStringLiteral("IMG_0003.JPG"), bytes);
    writeServedProject(QStringLiteral("03022024101010"), {original});

    std::unique_ptr<LanSocket> socket = ServerTestPacedReader::connectWithSmallWindow(server->serverPort());
    ASSERT_TRUE(socket);
    ServerTestPacedReader reader(*socket, 4 * floorBytes * 1000 / floorWindow.count());
    ASSERT_TRUE(socket->sendAll(request(LanWire::READ_REQUEST, original), 5000ms));
    reader.start();
    ASSERT_TRUE(test::waitUntil([&reader] { return reader.ended().has_value(); }, 120000));
    EXPECT_TRUE(*reader.ended()) << "an orderly end, no reset";
    EXPECT_EQ(reader.received().size(), LanWire::acceptedReply().size() + bytes.size());
    EXPECT_TRUE(reader.received() == LanWire::acceptedReply() + bytes);
    stopAndWait(server);
}

TEST_F(FileServerTest, ATransferThatMovesLessThanTheFloorIsEndedAndChangesNothing)
{
    FileServer::Settings limited = settings();
    limited.limits.floorBytes = 16 * 1024;
    limited.limits.floorWindow = 300ms;
    QPointer<FileServer> server = startServer(limited);
    ASSERT_TRUE(server);
    std::unique_ptr<LanSocket> socket = connectToServer(server->serverPort());
    ASSERT_TRUE(socket);
    ASSERT_TRUE(socket->sendAll(request(LanWire::WRITE_REQUEST, m_original), 5000ms));
    LanWire::Reader reader([&socket](char *data, qint64 maxSize) {
        return qMax<qint64>(0, socket->receive(data, maxSize, QDeadlineTimer(5000)));
    });
    QString reason;
    ASSERT_TRUE(LanWire::readReply(reader, &reason)) << reason.toStdString();

    // A byte every 20 ms: never silent for long, far under the floor.
    const QDeadlineTimer deadline(20000);
    bool ended = false;
    while (!ended && !deadline.hasExpired()) {
        const char byte = 'x';
        ended = socket->sendNow(&byte, 1) < 0;
        char scratch = 0;
        // The trickle's pace; the reset, once the server sends it, comes at once.
        socket->receive(&scratch, 1, QDeadlineTimer(20));
    }
    EXPECT_TRUE(ended) << "the server ended the transfer";
    stopAndWait(server);
    EXPECT_EQ(fileBytes(m_original), m_originalBytes);
}

TEST_F(FileServerTest, AtItsConnectionLimitANewPeerDisplacesTheOneThatWaitedLongest)
{
    FileServer::Settings limited = settings();
    limited.limits.request = 20000ms;
    limited.limits.connections = 3;
    QPointer<FileServer> server = startServer(limited);
    ASSERT_TRUE(server);
    std::vector<std::unique_ptr<LanSocket>> idle;
    for (int index = 0; index < 3; ++index) {
        idle.push_back(connectToServer(server->serverPort()));
        ASSERT_TRUE(idle.back());
    }
    EXPECT_EQ(exchange(request(LanWire::READ_REQUEST, m_original), server->serverPort()),
              LanWire::acceptedReply() + m_originalBytes);
    char byte = 0;
    EXPECT_EQ(idle.front()->receive(&byte, 1, QDeadlineTimer(10000)), 0) << "closed unanswered";
    stopAndWait(server);
}

TEST_F(FileServerTest, APeerThatNeverClosesAfterItsReplyIsClosedAfterTheGrace)
{
    FileServer::Settings limited = settings();
    limited.limits.request = 20000ms;
    limited.limits.closeGrace = 200ms;
    QPointer<FileServer> server = startServer(limited);
    ASSERT_TRUE(server);
    std::unique_ptr<LanSocket> socket = connectToServer(server->serverPort());
    ASSERT_TRUE(socket);
    ASSERT_TRUE(socket->sendAll(request(3, m_original), 5000ms));
    const QDeadlineTimer deadline(10000);
    EXPECT_TRUE(serverTestIsRefusal(serverTestReceiveAll(*socket, deadline)));
    EXPECT_FALSE(deadline.hasExpired()) << "the server closed its end";
    stopAndWait(server);
}

TEST_F(FileServerTest, UntilItServesAConnectionIsRefusedAtOnce)
{
    FileServer::StartError error;
    FileServer *server = FileServer::create(settings(), &error);
    ASSERT_NE(server, nullptr) << error.text.toStdString();
    QString refusal;
    EXPECT_FALSE(LanSocket::connectTo(QHostAddress::LocalHost, server->serverPort(), 5000ms, &refusal));
    EXPECT_NE(refusal, QStringLiteral("the connection timed out"));
    QPointer<FileServer> stopped = server;
    stopAndWait(stopped);
}

TEST_F(FileServerTest, APortInUseIsToldFromOtherFailures)
{
    FileServer::Settings samePort = settings();
    samePort.port = m_server->serverPort();
    FileServer::StartError error;
    EXPECT_EQ(FileServer::create(samePort, &error), nullptr);
    EXPECT_TRUE(error.portInUse);

    FileServer::Settings foreignAddress = settings();
    foreignAddress.address = QHostAddress(QStringLiteral("192.0.2.1")); // no address of this computer
    error = FileServer::StartError();
    EXPECT_EQ(FileServer::create(foreignAddress, &error), nullptr);
    EXPECT_FALSE(error.portInUse);
    EXPECT_FALSE(error.text.isEmpty());
}

} // namespace
} // namespace orvella
