/*
 * Sends portfolio parts through DigitalUpload to a fake lab server and a fake web server, then
 * compares what arrived with what was written. A test writes its files with writeParts, builds an
 * upload with makeUpload and runs it with upload, which also waits for the server to become idle
 * so that its recorded connections can be read. The part bytes and the order folder are kept in
 * the fixture, because a successful upload deletes the files themselves. Connection counts and
 * stats calls run on through the cases of a test, so loops compare against numbers taken
 * beforehand.
 */
#include "proofing/DigitalUpload.h"

#include "base/FileUtils.h"
#include "base/settings/DataHome.h"
#include "base/settings/PhotographerAccount.h"
#include "lab/OrvelLab.h"
#include "lan/LanWire.h"

#include "support/EventWait.h"
#include "support/LabUploadTest.h"
#include "support/OutsideTool.h"
#include "support/RecordingTaskbarListener.h"
#include "support/ServedHome.h"

#include <QDir>
#include <QFileInfo>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <atomic>

namespace orvella {
namespace {

using test::FakeLabUploadServer;
using test::FakeWebServer;
using test::ScriptedUser;

// Both codes are eight bytes long, which is why the tests split a connection's bytes at offset 8.
// They differ in the last byte, D3 for a new upload and D4 for a resumed one.
const QByteArray kNewUploadCode = QByteArray::fromHex("000000001347E5D3");
const QByteArray kResumeCode = QByteArray::fromHex("000000001347E5D4");

class DigitalUploadTest : public test::LabUploadTest
{
protected:
    void SetUp() override
    {
        LabUploadTest::SetUp();
        PhotographerAccount::setPhotographerID(QStringLiteral("ph-5"));
    }

    void TearDown() override
    {
        PhotographerAccount::setPhotographerID(QString(""));
        LabUploadTest::TearDown();
    }

    // The parts of a portfolio order in its folder below Uploads, each of that many pattern bytes.
    QStringList writeParts(const QList<int> &sizes)
    {
        m_orderFolder = QDir(DataHome::getTempUploadDir()).filePath(QStringLiteral("Folio00"));
        EXPECT_TRUE(QDir().mkpath(m_orderFolder));
        m_partBytes.clear();
        QStringList parts;
        for (int index = 0; index < sizes.size(); ++index) {
            m_partBytes.append(test::transferPatternBytes(sizes.at(index), 3 + index));
            parts.append(QDir(m_orderFolder).filePath(QStringLiteral("Folio_Part%1.zip").arg(index)));
            EXPECT_TRUE(FileUtils::writeFile(parts.constLast(), m_partBytes.constLast()));
        }
        return parts;
    }

    // Runs the upload on a thread of its own, as the generator thread does; its answer.
    bool upload(const std::shared_ptr<DigitalUpload> &upload)
    {
        // Stays -1 until run() has answered, so a run that outlasts the 120 seconds returns false
        // like a failed one. The worker writes it by reference and is declared after it, hence
        // destroyed before it.
        std::atomic<int> uploaded{-1};
        test::Worker worker([&] { uploaded = upload->run() ? 1 : 0; });
        EXPECT_TRUE(test::waitUntil([&] { return worker.isFinished(); }, 120000));
        // run() may return while the server is still reading. Without this wait a test could look
        // at a half recorded connection.
        EXPECT_TRUE(test::waitUntil([&] { return m_server.isIdle(); }));
        return uploaded == 1;
    }
    std::shared_ptr<DigitalUpload> makeUpload(const QStringList &parts)
    {
        // m_lab is read at this moment, so a test that wants other lab options has to replace it
        // before this call.
        return std::make_shared<DigitalUpload>(m_lab, parts, &m_listener);
    }

    test::RecordingTaskbarListener m_listener;
    QString m_orderFolder;
    QList<QByteArray> m_partBytes;
};

TEST_F(DigitalUploadTest, OnePartGoesWithTheNewUploadCodeItsLengthAndItsBytesThenTheFolderGoes)
{
    struct Case
    {
        const char *name;
        FakeWebServer::Reply statsReply;
        QString completedWith;
    };
    // The web server's reply is what the completion call has to carry: reg-7 loses its line break
    // on the way, and an empty reply is replaced by NOID.
    const std::vector<Case> cases = {
        {"a registration id", {200, "reg-7\n", "text/plain", {}}, "reg-7"},
        {"no registration id", {200, "", "text/plain", {}}, "NOID"},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        m_user = ScriptedUser::install();
        m_web.setReply(kStatsPath, each.statsReply);
        const int connectionsBefore = m_server.connectionCount();
        const int statsBefore = int(statsCalls().size());
        const QStringList parts = writeParts({200000});

        ASSERT_TRUE(upload(makeUpload(parts)));

        ASSERT_EQ(m_server.connectionCount(), connectionsBefore + 1);
        const QByteArray sent = m_server.connections().constLast().bytes;
        EXPECT_EQ(sent.left(8), kNewUploadCode);
        EXPECT_EQ(sent.mid(8), QByteArray(LanWire::encodeInt64(200000) + m_partBytes.at(0)));
        const QList<QPair<QString, QString>> expected
            = {{"set_upload_started", "ph-5|*|200000|*|1"}, {"set_upload_completed", each.completedWith}};
        EXPECT_EQ(statsCalls().mid(statsBefore), expected);
        EXPECT_EQ(shownTitles(1), QStringList({"Upload Successful"}));
        EXPECT_EQ(m_user->shown().at(0).message.text, "Upload Completed Successfully!");
        EXPECT_FALSE(QFileInfo::exists(m_orderFolder));
        // absolutePath() of the order folder is its parent, so the directory above has to be gone
        // too. writeParts creates both again for the next case.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(m_orderFolder).absolutePath()));
    }
}

TEST_F(DigitalUploadTest, ACutAtHalfResumesAtTheServersOffsetAndTheServerHoldsThePart)
{
    const int length = 12000000;
    m_server.setIds({"folio-1"});
    // The connection is cut at 6000000 and the server then claims to hold 5900000. The gap of
    // 100000 bytes tells an upload that follows the server's offset from one that trusts its own
    // count of sent bytes.
    m_server.cutAfter(length / 2);
    m_server.answerNextResumeWith(length / 2 - 100000);
    const QStringList parts = writeParts({length});
    const QByteArray part = m_partBytes.at(0);
    const QString copy = writeFile(QStringLiteral("kept/part.zip"), part);

    ASSERT_TRUE(upload(makeUpload(parts)));

    const QList<FakeLabUploadServer::Connection> connections = m_server.connections();
    ASSERT_EQ(connections.size(), 2);
    // A resume sends its code, the ID with a two byte length in front (0007 for the seven
    // characters of folio-1), the full length of 12000000 rather than the remainder, and then the
    // bytes from offset 5900000 on.
    EXPECT_EQ(connections.at(1).bytes,
              QByteArray(kResumeCode + QByteArray::fromHex("0007") + "folio-1" + LanWire::encodeInt64(length)
                         + part.mid(length / 2 - 100000)));
    const QString held = writeFile(QStringLiteral("held/part.zip"), m_server.assembledFile());
    EXPECT_EQ(test::runOutsideTool(QStringLiteral("cmp"), {copy, held}).exitCode, 0);
    EXPECT_TRUE(m_listener.progressTexts().contains("Reconnecting. Please Wait..."));
    // The bar goes on from the server's offset. It steps back only when a tick beyond the offset was
    // shown before the cut, which the bar's ten updates a second may or may not have done.
    const QList<int> ticks = m_listener.ticks();
    // Finds the first tick that is higher than its successor, so drop + 1 is the first tick after
    // the step back. It has to lie above 5900, the resume offset in units of 1000 bytes, and from
    // there on the ticks may not fall again.
    const auto drop = std::adjacent_find(ticks.begin(), ticks.end(), std::greater<int>());
    if (drop != ticks.end()) {
        EXPECT_GT(*(drop + 1), (length / 2 - 100000) / 1000) << "a restart from zero";
    }
    EXPECT_TRUE(std::is_sorted(drop == ticks.end() ? ticks.begin() : drop + 1, ticks.end()));
    EXPECT_EQ(ticks.constLast(), length / 1000);
    EXPECT_EQ(shownTitles(1), QStringList({"Upload Successful"}));
}

TEST_F(DigitalUploadTest, EveryPartArrivesInOrderBeforeOneSuccessMessage)
{
    const QStringList parts = writeParts({300000, 5000, 120000});

    ASSERT_TRUE(upload(makeUpload(parts)));

    const QList<FakeLabUploadServer::Connection> connections = m_server.connections();
    ASSERT_EQ(connections.size(), 3);
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(connections.at(index).bytes.mid(8),
                  QByteArray(LanWire::encodeInt64(m_partBytes.at(index).size()) + m_partBytes.at(index)));
    }
    QStringList functions;
    for (const auto &[function, parameters] : statsCalls())
        functions.append(function);
    EXPECT_EQ(functions,
              QStringList({"set_upload_started",
                           "set_upload_completed",
                           "set_upload_started",
                           "set_upload_completed",
                           "set_upload_started",
                           "set_upload_completed"}));
    // Entry 2 is the start of the second part. It names that part's 5000 bytes, not the 425000 of
    // the whole order, and still ends in 1, so the last field does not number the parts.
    EXPECT_EQ(statsCalls().at(2).second, "ph-5|*|5000|*|1");
    EXPECT_EQ(shownTitles(1), QStringList({"Upload Successful"}));
    EXPECT_FALSE(QFileInfo::exists(m_orderFolder));
}

TEST_F(DigitalUploadTest, CancelOrStopKeepsTheOrderFolder)
{
    struct Case
    {
        const char *name;
        bool refuseSecondPart; // "Cancel" in "Lab server offline" before the second part
        QStringList titles;
    };
    const std::vector<Case> cases = {
        {"Cancel in Lab server offline", true, {"Lab server offline"}},
        {"Stop while sending", false, {"Upload Terminated"}},
    };
    // The lab's server gone offline.
    const QByteArray offline = QStringLiteral("127.0.0.1_%1_1\n").arg(FakeWebServer::closedPort()).toUtf8();
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        m_user = ScriptedUser::install();
        m_user->answer(QStringLiteral("Lab server offline"), {0, false, QString()});
        const QStringList parts = writeParts({100000, 3000000});
        const std::shared_ptr<DigitalUpload> running = makeUpload(parts);
        const int before = m_server.connectionCount();
        m_listener.onTick([&](int tick) {
            // The first part's last block went out: the lab's address leads nowhere from now on
            // (without waiting on the server, which still reads the first part), or the person
            // stops the second part once it is under way.
            const bool secondPart = m_listener.maximums().size() >= 2;
            // The bar counts units of 1000 bytes, so tick 100 is the end of the first part with
            // its 100000 bytes.
            if (each.refuseSecondPart && !secondPart && tick == 100)
                m_web.setReply(kLabIpPath, offline);
            if (!each.refuseSecondPart && secondPart && tick > 0)
                running->setCancelUpload();
        });

        EXPECT_FALSE(upload(running));
        // The first case pointed the lab's address at a closed port; this puts the served address
        // back so that the next case can connect.
        test::serveLabUpload(m_web, m_server);
        // The callback refers to each and running, which end with this iteration, so it has to be
        // taken off the listener first.
        m_listener.onTick({});

        EXPECT_TRUE(running->isCancelled());
        EXPECT_EQ(shownTitles(1), each.titles);
        if (!each.refuseSecondPart) {
            EXPECT_EQ(m_user->shown().at(0).message.text, "Your upload was terminated.");
        }
        EXPECT_TRUE(QFileInfo::exists(parts.at(0)));
        EXPECT_TRUE(QFileInfo::exists(parts.at(1)));
        EXPECT_GE(m_server.connectionCount(), before + 1);
        FileUtils::deleteFile(m_orderFolder);
    }
}

TEST_F(DigitalUploadTest, SizeTextsOfTheBriefingAndTheBar)
{
    struct Case
    {
        int length;
        QString briefing;
        QString lastSent;
    };
    // The briefing divides by 1024: 1000000 bytes are 976.56k, and one byte more switches to MB,
    // where 976.56 / 1000 gives 0.98. The bar's text follows whole ticks of 1000 bytes, so 1000001
    // still reads 1000.00K and the switch to MB comes with tick 1001.
    const std::vector<Case> cases = {
        {1000000, "Total upload size: 976.56k", "1000.00K Sent"},
        {1000001, "Total upload size: 0.98MB", "1000.00K Sent"},
        {1001000, "Total upload size: 0.98MB", "0.98MB Sent"},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.length);

        ASSERT_TRUE(upload(makeUpload(writeParts({each.length}))));

        EXPECT_TRUE(m_listener.briefingTexts().contains(each.briefing));
        EXPECT_EQ(m_listener.progressTexts().constLast(), each.lastSent);
        EXPECT_EQ(m_listener.maximums().constLast(), each.length / 1000);
    }
    EXPECT_EQ(m_listener.briefingTexts().constFirst(), "Connecting to lab...");
}

TEST_F(DigitalUploadTest, AddressLinesAndTheClientPort)
{
    // Holds its port for the whole test, so that the last case asks for a client port that cannot
    // be bound. The upload is expected to connect all the same.
    QTcpServer busy;
    ASSERT_TRUE(busy.listen(QHostAddress::Any, 0));
    const QString port = QString::number(m_server.port());
    struct Case
    {
        const char *name;
        QString lines;
        int clientPort;
        bool uploads;
    };
    // A line needs three tokens, separated by _ or by -. A shorter line is skipped and the next
    // one tried; if none is left, the lab counts as offline and nothing connects.
    const std::vector<Case> cases = {
        {"two tokens are skipped", "127.0.0.1_" + port, -1, false},
        {"host_port_x", "127.0.0.1_" + port + "_x", -1, true},
        {"host-port-x after a line of two", "127.0.0.1-1\n127.0.0.1-" + port + "-x", -1, true},
        {"an unbindable client port", "127.0.0.1_" + port + "_x", busy.serverPort(), true},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        m_user = ScriptedUser::install();
        m_user->answer(QStringLiteral("Lab server offline"), {0, false, QString()});
        m_web.setReply(kLabIpPath, each.lines.toUtf8());
        test::TestLabOptions options;
        options.uploadOrderClientPort = each.clientPort;
        m_lab = test::makeTestLab(options);
        const int before = m_server.connectionCount();

        EXPECT_EQ(upload(makeUpload(writeParts({1000}))), each.uploads);

        EXPECT_EQ(m_server.connectionCount(), before + (each.uploads ? 1 : 0));
        if (each.uploads) {
            EXPECT_EQ(m_server.assembledFile(), m_partBytes.at(0));
        }
        EXPECT_EQ(shownTitles(1),
                  each.uploads ? QStringList({"Upload Successful"}) : QStringList({"Lab server offline"}));
        FileUtils::deleteFile(m_orderFolder);
    }
}

} // namespace
} // namespace orvella
