#include "lan/LanSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

namespace orvella {
namespace {

using namespace std::chrono_literals;

// A connection on the loopback whose sending side has filled what the peer's window and its own
// buffer take, so bytes wait unacknowledged until the peer reads them.
class LanSocketAcknowledgementTest : public ::testing::Test
{
protected:
    // A new connection, filled; the one before is dropped.
    void connectFilled()
    {
        drop();
        const LanSocket::Bound bound = LanSocket::bindListening(QHostAddress::LocalHost, 0);
        ASSERT_GE(bound.descriptor, 0) << bound.error.toStdString();
        m_listening = bound.descriptor;
        QString error;
        ASSERT_TRUE(LanSocket::startListening(m_listening, &error)) << error.toStdString();
        sender = LanSocket::connectTo(QHostAddress::LocalHost, bound.port, 5000ms, &error);
        ASSERT_NE(sender, nullptr) << error.toStdString();
        const int accepted = ::accept(m_listening, nullptr, nullptr);
        ASSERT_GE(accepted, 0);
        peer = std::make_unique<LanSocket>(accepted);

        const QByteArray block(64 * 1024, 'x');
        for (;;) {
            const qint64 taken = sender->sendNow(block.constData(), block.size());
            ASSERT_GE(taken, LanSocket::WouldWait);
            if (taken == LanSocket::WouldWait)
                break;
            sent += taken;
        }
        ASSERT_GT(sender->unacknowledgedBytes(), 0);
    }

    void TearDown() override { drop(); }

    void drop()
    {
        if (m_reader.joinable())
            m_reader.join();
        sender.reset();
        peer.reset();
        sent = 0;
        if (m_listening >= 0)
            ::close(m_listening);
        m_listening = -1;
    }

    // The peer reads everything sent, on a thread of its own, then ends its side if asked.
    void peerReadsAll(bool thenEnds)
    {
        m_reader = std::thread([this, thenEnds] {
            QByteArray buffer(64 * 1024, '\0');
            for (qint64 read = 0; read < sent;) {
                const qint64 got = peer->receive(buffer.data(), buffer.size(), QDeadlineTimer(30s));
                if (got <= 0)
                    return;
                read += got;
            }
            if (thenEnds)
                peer->finishSending();
        });
    }

    // Closing with bytes unread resets the connection.
    void peerResets()
    {
        const linger abrupt{1, 0};
        ::setsockopt(peer->descriptor(), SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
        peer.reset();
    }

    std::unique_ptr<LanSocket> sender;
    std::unique_ptr<LanSocket> peer;
    qint64 sent = 0;

private:
    int m_listening = -1;
    std::thread m_reader;
};

TEST_F(LanSocketAcknowledgementTest, TheWaitEndsTrueOnlyWhenThePeerHasTakenEveryByte)
{
    enum class Peer { ReadsAll, ReadsAllAndEnds, Resets, ReadsNothing };
    struct Case
    {
        const char *name;
        Peer peer;
        std::chrono::milliseconds stall;
        bool acknowledged;
    };
    // A long stall where the wait must end sooner: a wrong answer would hold the test, not pass it.
    const Case cases[] = {
        {"the peer takes everything", Peer::ReadsAll, 60s, true},
        {"the peer takes everything and ends its side", Peer::ReadsAllAndEnds, 60s, true},
        {"the peer resets with bytes unread", Peer::Resets, 60s, false},
        {"the peer takes nothing for the stall", Peer::ReadsNothing, 200ms, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(connectFilled());
        if (c.peer == Peer::ReadsAll || c.peer == Peer::ReadsAllAndEnds)
            peerReadsAll(c.peer == Peer::ReadsAllAndEnds);
        else if (c.peer == Peer::Resets)
            peerResets();
        EXPECT_EQ(LanSocket::waitUntilAcknowledged(sender->descriptor(), c.stall), c.acknowledged);
    }
}

} // namespace
} // namespace orvella
