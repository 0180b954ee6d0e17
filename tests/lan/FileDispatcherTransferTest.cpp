#include "lan/FileDispatcher.h"

#include "lan/LanSocket.h"
#include "lan/LanWire.h"

#include "support/EventWait.h"
#include "support/OutsideTool.h"
#include "support/ServedHome.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

namespace orvella {
namespace {

using namespace std::chrono_literals;

// The file server of a second installation, in a process of its own with its own home.
class TransferServingInstallation
{
public:
    explicit TransferServingInstallation(const QString &home)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("orvella_lan_test_server")),
                        {QStringLiteral("0")});
        if (!m_process.waitForStarted(10000))
            return;
        // A line tells the port; the server's own log lines, from its thread, may come before it.
        const QDeadlineTimer deadline(20000);
        while (m_port == 0 && !deadline.hasExpired()) {
            if (!m_process.canReadLine()
                && !m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                return;
            while (m_port == 0 && m_process.canReadLine()) {
                const QByteArray line = m_process.readLine().trimmed();
                if (line.startsWith("listening "))
                    m_port = quint16(line.mid(10).toUInt());
            }
        }
    }
    ~TransferServingInstallation()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }

    quint16 port() const { return m_port; }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

// A server that accepts one read, sends the reply and part of a file and resets the connection.
class TransferBreakingServer
{
public:
    TransferBreakingServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0 || ::listen(m_listener, 1) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_worker = std::make_unique<test::Worker>([this] {
            const int descriptor = ::accept(m_listener, nullptr, nullptr);
            if (descriptor < 0)
                return;
            LanSocket socket(descriptor);
            LanWire::Reader reader([&socket](char *data, qint64 maxSize) {
                return qMax<qint64>(0, socket.receive(data, maxSize, QDeadlineTimer(10000)));
            });
            if (!LanWire::readRequest(reader, nullptr))
                return;
            socket.sendAll(LanWire::acceptedReply() + test::transferPatternBytes(5000, 3), 10000ms);
            socket.abort();
        });
    }
    ~TransferBreakingServer()
    {
        ::shutdown(m_listener, SHUT_RDWR); // ends a wait in accept
        m_worker.reset();
        ::close(m_listener);
    }

    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    quint16 m_port = 0;
    std::unique_ptr<test::Worker> m_worker;
};

class FileDispatcherTransferTest : public test::ServedHomeFixture
{
protected:
    void SetUp() override
    {
        ServedHomeFixture::SetUp();
        ASSERT_TRUE(m_local.isValid());
        m_originalBytes = test::transferPatternBytes(250000, 1);
        m_original = writeOutside(QStringLiteral("IMG_0001.JPG"), m_originalBytes);
        m_other = writeOutside(QStringLiteral("other.jpg"), test::transferPatternBytes(100, 2));
        m_project = writeServedProject(QStringLiteral("01022024101010"), {m_original});
    }

    void TearDown() override
    {
        FileDispatcher::setLocalHost();
        ServedHomeFixture::TearDown();
    }

    // The installation that serves this test's home; the dispatcher reads from it.
    bool serveThisHome()
    {
        m_serving = std::make_unique<TransferServingInstallation>(homePath());
        if (m_serving->port() == 0)
            return false;
        FileDispatcher::setRemoteHost(QHostAddress(QHostAddress::LocalHost), m_serving->port());
        return true;
    }

    QString localFile(const QString &name) const { return m_local.filePath(name); }

    QTemporaryDir m_local;
    QByteArray m_originalBytes;
    QString m_original;
    QString m_other;
    QString m_project;
    std::unique_ptr<TransferServingInstallation> m_serving;
};

TEST_F(FileDispatcherTransferTest, WithoutARemoteHostNothingIsReadOrWritten)
{
    // The computer served from before: a connection to it would wait in its queue, since a
    // loopback connect is complete when the call returns.
    QTcpServer earlierRemote;
    ASSERT_TRUE(earlierRemote.listen(QHostAddress::LocalHost));
    FileDispatcher::setRemoteHost(QHostAddress(QHostAddress::LocalHost), earlierRemote.serverPort());
    FileDispatcher::setLocalHost();
    const QString local = writeFile(QStringLiteral("local/ten.bin"), "0123456789");
    EXPECT_FALSE(FileDispatcher::readRemoteFile(m_original, localFile(QStringLiteral("copy.jpg"))));
    EXPECT_FALSE(QFileInfo::exists(localFile(QStringLiteral("copy.jpg"))));
    EXPECT_FALSE(FileDispatcher::writeRemoteFile(local, m_original, true));
    EXPECT_FALSE(FileDispatcher::writeRemoteFile(local, m_original));
    EXPECT_EQ(fileBytes(m_original), m_originalBytes);
    EXPECT_FALSE(earlierRemote.waitForNewConnection(0)) << "a socket was opened";
}

TEST_F(FileDispatcherTransferTest, ReadsTheServedFilesOfAnotherInstallationExactly)
{
    ASSERT_TRUE(serveThisHome());
    const QString copy = localFile(QStringLiteral("copy.jpg"));
    ASSERT_TRUE(FileDispatcher::readRemoteFile(m_original, copy));
    const test::OutsideToolRun compared = test::runOutsideTool(QStringLiteral("cmp"), {m_original, copy});
    EXPECT_EQ(compared.exitCode, 0) << compared.output.toStdString();

    const QString projectFile = m_project + QStringLiteral("/project.xml");
    ASSERT_TRUE(FileDispatcher::readRemoteFile(projectFile, localFile(QStringLiteral("project.xml"))));
    EXPECT_EQ(fileBytes(localFile(QStringLiteral("project.xml"))), fileBytes(projectFile));

    // A project made while the server runs.
    const QByteArray laterBytes = test::transferPatternBytes(3000, 4);
    const QString later = writeOutside(QStringLiteral("IMG_0002.JPG"), laterBytes);
    writeServedProject(QStringLiteral("02022024101010"), {later});
    ASSERT_TRUE(FileDispatcher::readRemoteFile(later, localFile(QStringLiteral("later.jpg"))));
    EXPECT_EQ(fileBytes(localFile(QStringLiteral("later.jpg"))), laterBytes);
}

TEST_F(FileDispatcherTransferTest, ARefusedReadLeavesNoLocalFile)
{
    ASSERT_TRUE(serveThisHome());
    const QString copy = localFile(QStringLiteral("copy.jpg"));
    EXPECT_FALSE(FileDispatcher::readRemoteFile(m_other, copy));
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(QDir(m_local.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

TEST_F(FileDispatcherTransferTest, AReadTheServerBreaksOffKeepsTheEarlierLocalCopy)
{
    TransferBreakingServer server;
    ASSERT_NE(server.port(), 0);
    FileDispatcher::setRemoteHost(QHostAddress(QHostAddress::LocalHost), server.port());
    const QString copy = localFile(QStringLiteral("copy.jpg"));
    ASSERT_TRUE(FileUtils::writeFile(copy, "the earlier copy"));
    EXPECT_FALSE(FileDispatcher::readRemoteFile(m_original, copy));
    EXPECT_EQ(fileBytes(copy), "the earlier copy");
    EXPECT_EQ(QDir(m_local.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("copy.jpg")});
}

TEST_F(FileDispatcherTransferTest, WritesAppendToOrReplaceTheServersOriginal)
{
    ASSERT_TRUE(serveThisHome());
    const QByteArray tenBytes = "0123456789";
    ASSERT_TRUE(FileUtils::writeFile(localFile(QStringLiteral("ten.bin")), tenBytes));
    ASSERT_TRUE(FileDispatcher::writeRemoteFile(localFile(QStringLiteral("ten.bin")), m_original, true));
    EXPECT_EQ(fileBytes(m_original), m_originalBytes + tenBytes);

    const QByteArray replacement = test::transferPatternBytes(90000, 8);
    ASSERT_TRUE(FileUtils::writeFile(localFile(QStringLiteral("new.jpg")), replacement));
    ASSERT_TRUE(FileDispatcher::writeRemoteFile(localFile(QStringLiteral("new.jpg")), m_original));
    EXPECT_EQ(fileBytes(m_original), replacement);
}

TEST_F(FileDispatcherTransferTest, AWriteOfAMissingLocalFileSendsNothing)
{
    ASSERT_TRUE(serveThisHome());
    EXPECT_FALSE(FileDispatcher::writeRemoteFile(localFile(QStringLiteral("missing.jpg")), m_original));
    EXPECT_EQ(fileBytes(m_original), m_originalBytes);
}

TEST_F(FileDispatcherTransferTest, ACallerStreamingARefusedFileMeetsTheRemoteIoError)
{
    ASSERT_TRUE(serveThisHome());
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_serving->port());
    ASSERT_TRUE(socket.waitForConnected(10000));
    ASSERT_TRUE(FileDispatcher::sendFileInfo(socket, FileDispatcher::READ_REQUEST, m_other));
    QString error;
    EXPECT_FALSE(FileDispatcher::checkStatus(socket, &error));
    EXPECT_EQ(error, QStringLiteral("Remote file I/O error occurred"));
}

TEST_F(FileDispatcherTransferTest, ACallerStreamsAnAcceptedFileItself)
{
    ASSERT_TRUE(serveThisHome());
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_serving->port());
    ASSERT_TRUE(socket.waitForConnected(10000));
    ASSERT_TRUE(FileDispatcher::sendFileInfo(socket, FileDispatcher::READ_REQUEST, m_original));
    QString error;
    ASSERT_TRUE(FileDispatcher::checkStatus(socket, &error)) << error.toStdString();
    QByteArray received = socket.readAll();
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(20000))
        received += socket.readAll();
    received += socket.readAll();
    EXPECT_EQ(received, m_originalBytes);
}

} // namespace
} // namespace orvella
