#include "lan/FileDispatcher.h"

#include "support/EventWait.h"
#include "support/LanTestServers.h"
#include "support/OutsideTool.h"
#include "support/ServedHome.h"

#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

namespace orvella {
namespace {

class FileDispatcherTransferTest : public test::ServedHomeFixture
{
protected:
    void SetUp() override
    {
        ServedHomeFixture::SetUp();
        ASSERT_TRUE(m_local.isValid());
        m_originalBytes = test::transferImageBytes(250000, 1);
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
        m_serving = std::make_unique<test::TransferServingInstallation>(homePath());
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
    std::unique_ptr<test::TransferServingInstallation> m_serving;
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
    const QByteArray laterBytes = test::transferImageBytes(3000, 4);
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
    test::TransferBreakingServer server;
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
