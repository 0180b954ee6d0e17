/*
 * Runs whole order uploads against a loopback lab server and web server, and checks the bytes on
 * the wire, the messages shown, the progress reported and the removal of the order's folder. The
 * fixture installs a progress maker that records into a shared log, which the test can still read
 * after the upload has closed its progress. A test scripts the servers and the user, writes an
 * order file, starts the upload and mostly waits until progress, folder and server are done before
 * it looks at results. The servers keep their records across the cases of a loop, so counts are
 * taken before a run and compared as differences.
 */
#include "labupload/UploadOrder.h"

#include "support/EventWait.h"
#include "support/LabUploadTest.h"
#include "support/ServedHome.h"

#include "base/FileUtils.h"
#include "base/settings/DataHome.h"
#include "lan/LanWire.h"

#include <QDir>
#include <QFileInfo>
#include <QTcpServer>

#include <mutex>

namespace orvella {
namespace {
using test::FakeLabUploadServer;
using test::FakeWebServer;
using test::ScriptedUser;

// What the upload showed in its progress dialog, in order; it outlives the dialog.
struct ProgressLog
{
    // Title and String events use the text, Maximum and Value events the number; the other member
    // keeps its default.
    struct Event
    {
        enum Kind { Title, Maximum, Value, String } kind;
        QString text;
        int number = 0;
    };

    // Guards the events and the disposed flag. It is mutable so that the const readers can lock it
    // too.
    mutable std::mutex mutex;
    std::vector<Event> events;
    // Handed over by the upload when it asks for its progress; a test calls it to act as a user
    // closing the dialog.
    std::function<void()> closeRequested;
    bool disposed = false;

    void add(const Event &event)
    {
        std::lock_guard lock(mutex);
        events.push_back(event);
    }
    // Returns a snapshot, so callers can walk the events while the upload goes on adding. The
    // mutex is not recursive: code that already holds it must not call this.
    std::vector<Event> copy() const
    {
        std::lock_guard lock(mutex);
        return events;
    }
    bool isDisposed() const
    {
        std::lock_guard lock(mutex);
        return disposed;
    }
    // The texts or numbers of one kind, from the event at the index on.
    QStringList texts(Event::Kind kind, std::size_t from = 0) const
    {
        QStringList found;
        const std::vector<Event> all = copy();
        // The index counts events of every kind, not those of the wanted kind, so a position found
        // in copy() can be passed on as it is. An index past the end gives an empty list.
        for (std::size_t index = from; index < all.size(); ++index) {
            if (all[index].kind == kind)
                found.append(all[index].text);
        }
        return found;
    }
    QList<int> numbers(Event::Kind kind, std::size_t from = 0) const
    {
        QList<int> found;
        const std::vector<Event> all = copy();
        for (std::size_t index = from; index < all.size(); ++index) {
            if (all[index].kind == kind)
                found.append(all[index].number);
        }
        return found;
    }
};

// The upload owns this object while the test shares its log, so closing or destroying the progress
// loses nothing that was recorded.
class RecordingProgress : public UploadProgress
{
public:
    explicit RecordingProgress(std::shared_ptr<ProgressLog> log)
        : m_log(std::move(log))
    {}

    void setTitle(const QString &title) override { m_log->add({ProgressLog::Event::Title, title}); }
    void setMaximum(int maximum) override { m_log->add({ProgressLog::Event::Maximum, {}, maximum}); }
    void setValue(int value) override { m_log->add({ProgressLog::Event::Value, {}, value}); }
    void setString(const QString &text) override { m_log->add({ProgressLog::Event::String, text}); }
    void close() override
    {
        // Sets the flag that waitForEnd polls, under the same lock with which isDisposed reads it.
        std::lock_guard lock(m_log->mutex);
        m_log->disposed = true;
    }
    QWidget *window() const override { return nullptr; }

private:
    std::shared_ptr<ProgressLog> m_log;
};

// Gives the eight-byte form in which the file's length stands on the wire.
QByteArray int64Bytes(qint64 value)
{
    return LanWire::encodeInt64(value);
}

// Opens a connection that asks the server for an upload id. Length and data follow only after the
// server's reply, so a connection that gets none holds just these eight bytes.
const QByteArray kStartWithId = QByteArray::fromHex("000000001347E5D3");
// Opens a connection without an id; length and data follow directly. A loss then means sending the
// file again from its first byte.
const QByteArray kStartWithoutId = QByteArray::fromHex("000000001347E5D2");
// Opens a resumed connection. The id follows and, once the server has named a usable offset, the
// length and the rest of the file.
const QByteArray kResume = QByteArray::fromHex("000000001347E5D4");

class UploadOrderTest : public test::LabUploadTest
{
protected:
    void SetUp() override
    {
        LabUploadTest::SetUp();
        // Each upload gets a fresh log, and progress points to the latest one. The maker captures
        // this fixture, so it must not stay installed beyond the fixture's life.
        UploadOrder::setProgressMaker([this](QWidget *, std::function<void()> closeRequested) {
            progress = std::make_shared<ProgressLog>();
            progress->closeRequested = std::move(closeRequested);
            return std::make_unique<RecordingProgress>(progress);
        });
    }

    void TearDown() override
    {
        // Removes the maker that holds a pointer to this fixture, before the fixture is destroyed.
        UploadOrder::setProgressMaker({});
        LabUploadTest::TearDown();
    }

    // An order file of that many pattern bytes in a new folder below Uploads.
    QString writeOrderFile(int size)
    {
        // Kept for comparison with what the server received. The next call overwrites it, so a
        // case has to finish its checks before it writes another file.
        orderBytes = test::transferPatternBytes(size, 7);
        const QString file
            = QDir(DataHome::getTempUploadDir()).filePath(QStringLiteral("order.zip"));
        // A fatal ASSERT is not possible here, because GoogleTest allows it only in functions that
        // return void.
        EXPECT_TRUE(FileUtils::writeFile(file, orderBytes));
        return file;
    }

    // Starts the upload as the wizard does and waits until it has cleaned up.
    std::shared_ptr<UploadOrder> startUpload(const QString &file)
    {
        auto upload = std::make_shared<UploadOrder>(m_lab, nullptr, file);
        upload->start();
        return upload;
    }
    // Needs a progress log to exist already. In a loop that may still be the closed log of the
    // previous case, but the new case's folder is there until its own upload has removed it, so
    // the wait cannot end early. It also needs the server idle, so that its records are complete.
    // For an upload that keeps its folder this runs into the deadline.
    bool waitForEnd(const QString &file, int deadlineMs = 120000)
    {
        const QString folder = QFileInfo(file).absolutePath();
        return test::waitUntil(
            [&] { return progress->isDisposed() && !QFileInfo::exists(folder) && m_server.isIdle(); },
            deadlineMs);
    }
    // Drops the returned pointer; the upload still runs to its end.
    bool upload(const QString &file)
    {
        startUpload(file);
        return waitForEnd(file);
    }

    std::shared_ptr<ProgressLog> progress;
    QByteArray orderBytes;
};

TEST_F(UploadOrderTest, SendsHeaderLengthAndDataAndReportsStartAndCompletion)
{
    struct Case
    {
        const char *name;
        FakeWebServer::Reply statsReply;
        QString completedWith;
    };
    // The line end is cut from the registration id. An empty reply and a failed request both give
    // "NOID", even though the failed one carries an id in its body.
    const std::vector<Case> cases = {
        {"a registration id", {200, "reg-7\n", "text/plain", {}}, "reg-7"},
        {"an empty reply", {200, "", "text/plain", {}}, "NOID"},
        {"a failed request", {500, "reg-7\n", "text/plain", {}}, "NOID"},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        // A new scripted user starts with no shown messages, so the titles checked below belong to
        // this case alone.
        m_user = ScriptedUser::install();
        m_web.setReply(kStatsPath, each.statsReply);
        const int connectionsBefore = m_server.connectionCount();
        const int statsBefore = int(statsCalls().size());
        const QString file = writeOrderFile(200000);

        ASSERT_TRUE(upload(file));

        ASSERT_EQ(m_server.connectionCount(), connectionsBefore + 1);
        const QByteArray sent = m_server.connections().constLast().bytes;
        EXPECT_EQ(sent.left(8), QByteArray::fromHex("000000001347E5D3"));
        // After the eight header bytes come the eight length bytes and then the 200000 bytes of
        // the file, with nothing in between.
        EXPECT_EQ(sent.mid(8), QByteArray(int64Bytes(200000) + orderBytes));
        EXPECT_EQ(m_server.assembledFile(), orderBytes);
        EXPECT_EQ(shownTitles(), QStringList({"Upload Successful"}));
        EXPECT_EQ(m_user->shown().at(0).message.text, "Upload Completed Successfully!");
        // The start report carries the file's length in bytes as its middle field.
        const QList<QPair<QString, QString>> expected
            = {{"set_upload_started", "|*|200000|*|1"}, {"set_upload_completed", each.completedWith}};
        EXPECT_EQ(statsCalls().mid(statsBefore), expected);
    }
    EXPECT_EQ(m_web.requests(kLabIpPath).constLast().body, "lab_id=1");
}

TEST_F(UploadOrderTest, ALostConnectionResumesAtTheOffsetTheServerHolds)
{
    struct Case
    {
        const char *name;
        QString id;
        // Two bytes of length, then modified UTF-8 as Java writes it. U+0000 takes the two bytes
        // C0 80, so "a", U+0000, "b" is four bytes long. U+1F600 is written as two surrogates of
        // three bytes each, which makes six.
        QByteArray idOnWire;
        // Without a value the server answers with the amount it really kept.
        std::optional<qint64> answer;
        qint64 resumedAt;
        int length = 12000000;
        // Number of file bytes the server takes on the first connection before it cuts it.
        qint64 cut = 2500000;
    };
    // In the first row the server took 2500000 bytes but claims 2400000, so the upload must go
    // back by 100000 bytes: the server's answer counts, not the sender's own tally.
    const std::vector<Case> cases = {
        {"a shorter answer",
         "upload-1",
         QByteArray(QByteArray::fromHex("0008") + "upload-1"),
         2400000,
         2400000},
        {"what it kept, id with U+0000",
         QString("a") + QChar(0) + "b",
         QByteArray::fromHex("000461C08062"),
         std::nullopt,
         2500000},
        {"a shorter answer, id with U+1F600",
         QString::fromUtf8("\xF0\x9F\x98\x80"),
         QByteArray::fromHex("0006EDA0BDEDB880"),
         2400000,
         2400000},
        // The whole rest fits into this machine's socket buffers: only the lab's acknowledgement
        // tells that it never arrived.
        {"a cut after the last byte was written",
         "upload-2",
         QByteArray(QByteArray::fromHex("0008") + "upload-2"),
         std::nullopt,
         1000000,
         3000000,
         1000000},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        const int length = each.length;
        m_user = ScriptedUser::install();
        m_server.setIds({each.id});
        m_server.cutAfter(each.cut);
        if (each.answer)
            m_server.answerNextResumeWith(*each.answer);
        const int before = m_server.connectionCount();
        const QString file = writeOrderFile(length);

        ASSERT_TRUE(upload(file));

        const QList<FakeLabUploadServer::Connection> connections = m_server.connections().mid(before);
        ASSERT_EQ(connections.size(), 2);
        EXPECT_EQ(connections.at(0).bytes.left(8), kStartWithId);
        // 16 is the header's eight bytes plus the length's eight. The id travels from server to
        // client and so does not appear among the received bytes.
        EXPECT_EQ(connections.at(0).bytes.size(), 16 + each.cut);
        // The length sent on a resume is that of the whole file, not of the rest.
        EXPECT_EQ(connections.at(1).bytes,
                  QByteArray(kResume + each.idOnWire + int64Bytes(length) + orderBytes.mid(each.resumedAt)));
        EXPECT_EQ(m_server.resumedIds().constLast(), each.id);
        EXPECT_EQ(m_server.assembledFile(), orderBytes);
        EXPECT_EQ(shownTitles(), QStringList({"Upload Successful"}));

        // The bar goes on from the resume offset, never back.
        const std::vector<ProgressLog::Event> events = progress->copy();
        // Finds the first reconnect message. Zero also stands for not found, which is why the
        // assertion below asks for more than 0; other events precede a loss anyway.
        std::size_t lost = 0;
        for (std::size_t index = 0; index < events.size(); ++index) {
            if (events[index].kind == ProgressLog::Event::String
                && events[index].text == "Reconnecting. Please Wait...") {
                lost = index;
                break;
            }
        }
        ASSERT_GT(lost, 0u);
        const QList<int> after = progress->numbers(ProgressLog::Event::Value, lost);
        ASSERT_FALSE(after.isEmpty());
        // The bar counts in units of 1000 bytes. Resumed at 2400000, its first value has to be
        // above 2400 and at most one block further on.
        EXPECT_GT(after.first(), int(each.resumedAt / 1000));
        EXPECT_LE(after.first(), int((each.resumedAt + UploadSender::BLOCK_SIZE) / 1000));
        EXPECT_TRUE(std::is_sorted(after.begin(), after.end()));
        EXPECT_EQ(after.last(), length / 1000);
        // The maximum is set exactly once more after the loss: 12000 for a file of 12000000 bytes.
        EXPECT_EQ(progress->numbers(ProgressLog::Event::Maximum, lost), QList<int>({length / 1000}));
    }
}

TEST_F(UploadOrderTest, NoIdBringsASecondConnectionWithoutIdAndALaterLossStartsAgain)
{
    const std::vector<std::pair<const char *, FakeLabUploadServer::IdReply>> cases = {
        {"closed instead of an id", FakeLabUploadServer::IdReply::Close},
        {"silent instead of an id", FakeLabUploadServer::IdReply::Silence},
    };
    const int length = 12000000;
    for (const auto &[name, reply] : cases) {
        SCOPED_TRACE(name);
        m_user = ScriptedUser::install();
        m_server.replyToIdRequest(reply);
        // The first connection carries no file data, so the cut falls on the second one, after
        // 1000000 bytes.
        m_server.cutAfter(1000000);
        // A silent server is only given up by the read time-out.
        UploadOrder::Timeouts timeouts = test::patientUploadTimeouts();
        // The patient time-outs would make the silent case take far longer; here the second
        // connection has to wait for this one to expire.
        if (reply == FakeLabUploadServer::IdReply::Silence)
            timeouts.read = std::chrono::milliseconds(3000);
        UploadOrder::setTimeouts(timeouts);
        const int before = m_server.connectionCount();
        const QString file = writeOrderFile(length);

        ASSERT_TRUE(upload(file));
        // The time-outs are static and would otherwise stay in force beyond this case.
        UploadOrder::setTimeouts(test::patientUploadTimeouts());

        const QList<FakeLabUploadServer::Connection> connections = m_server.connections().mid(before);
        ASSERT_EQ(connections.size(), 3);
        EXPECT_EQ(connections.at(0).bytes, kStartWithId);
        EXPECT_EQ(connections.at(1).bytes,
                  QByteArray(kStartWithoutId + int64Bytes(length) + orderBytes.left(1000000)));
        // With no id there is nothing to resume, so the third connection sends the length and the
        // whole file again.
        EXPECT_EQ(connections.at(2).bytes, QByteArray(kStartWithoutId + int64Bytes(length) + orderBytes));
        EXPECT_EQ(m_server.assembledFile(), orderBytes);
        EXPECT_EQ(shownTitles(), QStringList({"Upload Successful"}));
    }
}

TEST_F(UploadOrderTest, AResumeOffsetOutsideTheFileDropsTheIdAndStartsAgain)
{
    const int length = 12000000;
    // The two values lie just outside the file on either side: one below 0 and one above its
    // length.
    for (const qint64 answer : {qint64(-1), qint64(length) + 1}) {
        SCOPED_TRACE(answer);
        m_user = ScriptedUser::install();
        m_server.setIds({"upload-1"});
        m_server.cutAfter(1000000);
        m_server.answerNextResumeWith(answer);
        const int before = m_server.connectionCount();
        const QString file = writeOrderFile(length);

        ASSERT_TRUE(upload(file));

        const QList<FakeLabUploadServer::Connection> connections = m_server.connections().mid(before);
        ASSERT_EQ(connections.size(), 3);
        // The connection stops after the id: once the offset is found unusable, neither length nor
        // data is sent on it.
        EXPECT_EQ(connections.at(1).bytes, QByteArray(kResume + QByteArray::fromHex("0008") + "upload-1"));
        // The id is given up for good, so the third connection opens without asking for a new one.
        EXPECT_EQ(connections.at(2).bytes, QByteArray(kStartWithoutId + int64Bytes(length) + orderBytes));
        EXPECT_EQ(m_server.assembledFile(), orderBytes);
        EXPECT_EQ(shownTitles(), QStringList({"Upload Successful"}));
    }
}

TEST_F(UploadOrderTest, WithoutInternetCancelEndsTheUploadBeforeAnyRequest)
{
    m_web.setReply(QStringLiteral("/probe"), FakeWebServer::Reply{500, "down", "text/plain", {}});
    // Option 0 is the first button, "Cancel". The upload ends without a further message, yet its
    // folder is removed, since upload() waits for that.
    m_user->answer(QStringLiteral("Please connect to internet"), {0, false, QString()});
    const QString file = writeOrderFile(1000);

    ASSERT_TRUE(upload(file));

    EXPECT_EQ(shownTitles(), QStringList({"Please connect to internet"}));
    EXPECT_EQ(m_user->shown().at(0).buttons, QStringList({"Cancel", "Continue"}));
    EXPECT_TRUE(m_web.requests(kStatsPath).isEmpty());
    EXPECT_TRUE(m_web.requests(kLabIpPath).isEmpty());
    EXPECT_EQ(m_server.connectionCount(), 0);
}

TEST_F(UploadOrderTest, ServerLinesAreReadByTheirThreeTokens)
{
    const QString port = QString::number(m_server.port());
    struct Case
    {
        QString lines;
        bool connects;
    };
    // Tokens are split at "-" and "_", and a run of separators counts as one. A line with two
    // tokens is passed over, so in the fourth row the second line supplies the server. Two tokens
    // or four on the sole line leave no server to connect to.
    const std::vector<Case> cases = {
        {"127.0.0.1-" + port + "-x", true},
        {"127.0.0.1_" + port + "_x", true},
        {"127.0.0.1__" + port + "--x", true},
        {"127.0.0.1_" + port + "\n127.0.0.1-" + port + "-x", true},
        {"127.0.0.1_" + port, false},
        {"127.0.0.1_" + port + "_x_y", false},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.lines.toStdString());
        m_user = ScriptedUser::install();
        // Used just by the rows that do not connect; option 0 cancels, so the upload ends instead
        // of asking again.
        m_user->answer(QStringLiteral("Lab server offline"), {0, false, QString()});
        m_web.setReply(kLabIpPath, each.lines.toUtf8());
        const int before = m_server.connectionCount();
        const QString file = writeOrderFile(1000);

        ASSERT_TRUE(upload(file));

        EXPECT_EQ(m_server.connectionCount(), before + (each.connects ? 1 : 0));
        EXPECT_EQ(shownTitles(),
                  each.connects ? QStringList({"Upload Successful"}) : QStringList({"Lab server offline"}));
    }
}

TEST_F(UploadOrderTest, AnUnreachableServerAsksUntilCancelledOrReachable)
{
    struct Case
    {
        const char *name;
        int option;
        QStringList titles;
        int connections;
    };
    const std::vector<Case> cases = {
        {"Cancel", 0, {"Lab server offline"}, 0},
        {"Try again", 1, {"Lab server offline", "Upload Successful"}, 1},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        m_user = ScriptedUser::install();
        m_user->answer(QStringLiteral("Lab server offline"), {each.option, false, QString()});
        // Runs while the message is up and makes the server reachable before the answer takes
        // effect. "Try again" therefore succeeds, and "Cancel" has to end the upload although a
        // new attempt would now work.
        m_user->setWhileShown([this](const UserDialogs::Message &message) {
            if (message.title == "Lab server offline") {
                EXPECT_EQ(message.buttonTexts, QStringList({"Cancel", "Try again"}));
                EXPECT_EQ(message.initialButton, 1);
                m_server.setRefusing(false);
            }
        });
        m_server.setRefusing(true);
        const int before = m_server.connectionCount();
        const QString file = writeOrderFile(1000);

        ASSERT_TRUE(upload(file));

        EXPECT_EQ(shownTitles(), each.titles);
        EXPECT_EQ(m_server.connectionCount(), before + each.connections);
    }
}

TEST_F(UploadOrderTest, CancelInTheReconnectPauseTerminatesTheUploadAndRemovesItsFolder)
{
    // A pause far longer than the test may take: only the cancel can end it.
    UploadOrder::Timeouts timeouts = test::patientUploadTimeouts();
    timeouts.reconnectPause = std::chrono::milliseconds(60000);
    UploadOrder::setTimeouts(timeouts);
    // Holding the reply keeps the first connection open at a known point, so that the lab's
    // address can be changed before the connection is lost.
    m_server.holdNextReply();
    m_server.cutAfter(1000000);
    const QString file = writeOrderFile(8000000);
    const std::shared_ptr<UploadOrder> running = startUpload(file);
    ASSERT_TRUE(test::waitUntil([&] { return m_server.isHolding(); }));
    // From now on no server is reached again.
    m_web.setReply(kLabIpPath, QStringLiteral("127.0.0.1_%1_1").arg(FakeWebServer::closedPort()).toUtf8());
    m_server.release();
    // The second address request belongs to the reconnection, which now gets a port nobody listens
    // on.
    ASSERT_TRUE(test::waitUntil([&] { return m_web.requests(kLabIpPath).size() >= 2; }));
    // The failed reconnection has begun its pause.
    ASSERT_TRUE(test::waitUntil([&] { return m_server.connections().constFirst().finished; }));

    // Acts as the user closing the dialog, which brings up the "Cancel Order" question.
    progress->closeRequested();

    ASSERT_TRUE(waitForEnd(file));
    EXPECT_EQ(shownTitles(), QStringList({"Cancel Order", "Upload Terminated"}));
    const ScriptedUser::Shown question = m_user->shown().at(0);
    EXPECT_EQ(question.buttons, QStringList({"Yes", "No"}));
    // Button 1 is "No", so a hasty key press does not cancel the order.
    EXPECT_EQ(question.message.initialButton, 1);
    EXPECT_EQ(m_user->shown().at(1).message.text, "Your upload was terminated.");
    EXPECT_TRUE(running->isCancelled());
    // Still two requests: the cancelled pause did not lead to another attempt.
    EXPECT_EQ(m_web.requests(kLabIpPath).size(), 2);
}

// The lab's kernel acknowledges the file's last bytes, but its program ends without reading them
// and resets the connection: the acknowledgement alone must not count as the lab having the file.
TEST_F(UploadOrderTest, ALabThatEndsWithBytesUnreadNeverReadsSuccessAndIsResumedUntilCancelled)
{
    // The lab's program reads 100000 - 4000 = 96000 bytes, and each resume starts from there.
    constexpr int kLength = 100000;
    constexpr int kUnread = 4000;
    m_server.resetWithUnread(kUnread);
    // Whether the acknowledgement or the reset is noticed first depends on timing, so one run
    // alone would show little.
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        m_user = ScriptedUser::install();
        const int before = m_server.connectionCount();
        const int resumesBefore = int(m_server.resumedIds().size());
        const QString file = writeOrderFile(kLength);
        const std::shared_ptr<UploadOrder> running = startUpload(file);
        // Every connection after the first resumes from the bytes the lab's program read, and
        // nothing is said meanwhile.
        ASSERT_TRUE(test::waitUntil(
            [&] { return m_server.resumedIds().size() >= resumesBefore + 2 || m_user->shownCount() > 0; }));
        ASSERT_EQ(shownTitles(), QStringList());

        progress->closeRequested();

        ASSERT_TRUE(waitForEnd(file));
        EXPECT_EQ(shownTitles(2), QStringList({"Cancel Order", "Upload Terminated"}));
        EXPECT_EQ(m_server.assembledFile(), orderBytes.left(kLength - kUnread));
        const QList<FakeLabUploadServer::Connection> connections = m_server.connections().mid(before);
        // The first connection and at least two resumes; more may have been made before the cancel
        // took effect.
        ASSERT_GE(connections.size(), 3);
        EXPECT_EQ(connections.at(1).bytes.left(8), kResume);
    }
}

TEST_F(UploadOrderTest, ALabThatEndedWithBytesUnreadGetsThemOnTheResumeBeforeSuccess)
{
    constexpr int kLength = 300000;
    constexpr int kUnread = 4000;
    m_server.setIds({"u-1"});
    // The second argument limits the reset to one connection, so the resume can complete.
    m_server.resetWithUnread(kUnread, 1);
    const QString file = writeOrderFile(kLength);

    ASSERT_TRUE(upload(file));

    ASSERT_EQ(m_server.connectionCount(), 2);
    EXPECT_EQ(m_server.resumedIds(), QStringList({"u-1"}));
    const QByteArray resumed = m_server.connections().at(1).bytes;
    const QByteArray id = LanWire::encodeText(QStringLiteral("u-1")).value();
    // The server holds 296000 of 300000 bytes, so the second connection carries just the last 4000
    // after the id and the length.
    EXPECT_EQ(resumed, kResume + id + int64Bytes(kLength) + orderBytes.right(kUnread));
    EXPECT_EQ(m_server.assembledFile(), orderBytes);
    EXPECT_EQ(shownTitles(), QStringList({"Upload Successful"}));
}

TEST_F(UploadOrderTest, SizeTextsOfTheTitleAndTheBar)
{
    struct Case
    {
        int length;
        QString title;
        QString lastSent;
    };
    // 1000000 / 1024 gives 976.56 for the title. One byte more switches it to MB, where 1000001 /
    // 1024 / 1000 rounds to 0.98; dividing by 1024 twice would give 0.95. The sent text still
    // reads 1000.00K for 1000001 bytes and changes to MB at 1001000.
    const std::vector<Case> cases = {
        {1000000, "Total upload size: 976.56k", "1000.00K Sent"},
        {1000001, "Total upload size: 0.98MB", "1000.00K Sent"},
        {1001000, "Total upload size: 0.98MB", "0.98MB Sent"},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.length);
        const QString file = writeOrderFile(each.length);

        ASSERT_TRUE(upload(file));

        EXPECT_TRUE(progress->texts(ProgressLog::Event::Title).contains(each.title));
        EXPECT_EQ(progress->texts(ProgressLog::Event::String).constLast(), each.lastSent);
    }
}

TEST_F(UploadOrderTest, TheLabsClientPortIsBoundWhenFree)
{
    QTcpServer busy;
    // Port 0 lets the system choose; the socket stays open to the end of the test, so that port
    // remains taken.
    ASSERT_TRUE(busy.listen(QHostAddress::Any, 0));
    const quint16 freePort = FakeWebServer::freePort();
    struct Case
    {
        const char *name;
        int clientPort;
        bool fromThatPort;
    };
    const std::vector<Case> cases = {
        {"a free port", freePort, true},
        {"a port in use", busy.serverPort(), false},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        test::TestLabOptions options;
        options.uploadOrderClientPort = each.clientPort;
        m_lab = test::makeTestLab(options);
        const QString file = writeOrderFile(1000);

        ASSERT_TRUE(upload(file));

        // Compares both ways: in the second row the connection must come from some other port, and
        // the file still has to arrive.
        EXPECT_EQ(m_server.connections().constLast().peerPort == each.clientPort, each.fromThatPort);
        EXPECT_EQ(m_server.assembledFile(), orderBytes);
    }
}

TEST_F(UploadOrderTest, OnlyAFolderDirectlyBelowUploadsIsDeleted)
{
    // Neither file lies in a folder directly below Uploads: one is somewhere else in the home, the
    // other one level too deep.
    const QString outside
        = writeFile(QStringLiteral("Elsewhere/order.zip"), test::transferPatternBytes(1000, 3));
    const QString inner = QDir(DataHome::getTempUploadDir()).filePath(QStringLiteral("inner"));
    ASSERT_TRUE(QDir().mkpath(inner));
    const QString nested = QDir(inner).filePath(QStringLiteral("order.zip"));
    ASSERT_TRUE(FileUtils::writeFile(nested, test::transferPatternBytes(1000, 3)));

    for (const QString &file : {outside, nested}) {
        SCOPED_TRACE(file.toStdString());
        // upload() cannot be used here, because it waits for the folder to disappear and these two
        // have to stay.
        startUpload(file);
        // Before the first upload there is no log yet, hence the null check.
        ASSERT_TRUE(test::waitUntil([&] { return progress && progress->isDisposed(); }, 30000));
        ASSERT_TRUE(
            test::waitUntil([&] { return m_server.isIdle() && m_server.assembledFile().size() == 1000; }));
        EXPECT_TRUE(QFileInfo::exists(file));
    }
}

} // namespace
} // namespace orvella
