/*
 * Streams an order file to a lab server over TCP and carries on after lost connections. connect
 * opens the socket, announces the upload and sends the file length; sendOrderFile then repeats
 * upload and waitUntilTaken until both succeed, with reconnect and announceAgain supplying a new
 * socket and a start offset after each loss. These steps share the socket, the open file, the
 * upload id and the cancel flag as members, so setOrderFile comes first, then connect, then
 * sendOrderFile. Cancelling only sets the flag, so a blocking wait already under way runs to its
 * end first.
 */
#include "labupload/UploadSender.h"

#include "base/Console.h"
#include "base/LabUtils.h"
#include "base/net/NetworkThreadGuard.h"
#include "lab/OrvelLab.h"
#include "lan/LanSocket.h"
#include "lan/LanWire.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>

#include <mutex>

namespace orvella {

namespace {

// Painted when a loss is noticed and again once the upload is announced anew; it stays until
// upload shows its first piece.
const QString kUploadReconnectingText = QStringLiteral("Reconnecting. Please Wait...");

// Time-outs for the whole process, read and replaced as one set under the mutex.
struct UploadSenderSettings
{
    std::mutex mutex;
    UploadSender::Timeouts timeouts;
};

UploadSenderSettings &uploadSenderSettings()
{
    static UploadSenderSettings settings;
    return settings;
}

QString uploadFormatted(double value)
{
    return QString::number(value, 'f', 2);
}

} // namespace

// Returns a copy, so the caller needs no lock afterwards.
UploadSender::Timeouts UploadSender::timeouts()
{
    UploadSenderSettings &settings = uploadSenderSettings();
    const std::lock_guard lock(settings.mutex);
    return settings.timeouts;
}

void UploadSender::setTimeouts(const Timeouts &timeouts)
{
    UploadSenderSettings &settings = uploadSenderSettings();
    const std::lock_guard lock(settings.mutex);
    settings.timeouts = timeouts;
}

// The time-outs are copied here, so a later setTimeouts does not change a sender that already
// exists. The lab must not be null, since it is used without a test.
UploadSender::UploadSender(std::shared_ptr<const OrvelLab> lab, Display &display)
    : m_lab(std::move(lab))
    , m_display(display)
    , m_timeouts(timeouts())
{}

// Defined here because the header only forward-declares QFile and QTcpSocket, and unique_ptr needs
// the complete types to destroy them.
UploadSender::~UploadSender() = default;

void UploadSender::setOrderFile(const QString &orderFile)
{
    m_orderFile = orderFile;
    // A null id makes announceAgain start the file from its first byte, so an id given for one
    // file is never used to resume another.
    m_uploadId = QString();
}

// Tries twice at most: first with START_WITH_ID, and when that brings no valid id, on a fresh
// connection with START_WITHOUT_ID. After the second way the upload id is still null if
// setOrderFile came just before, and a later loss then sends the whole file again.
IoResult<QTcpSocket *> UploadSender::connect()
{
    IoResult<std::unique_ptr<QTcpSocket>> socket = getLabConnection(true);
    if (!socket)
        return socket.status();
    // Cancelling is not an error: it comes back as a successful result holding a null pointer,
    // which callers must test apart from a failure.
    if (m_cancelled || !socket.value())
        return static_cast<QTcpSocket *>(nullptr);
    m_socket = std::move(socket).value();
    m_output = m_socket.get();

    IoStatus announced = sendBytes(*m_output, LanWire::encodeInt64(START_WITH_ID));
    if (announced) {
        LanWire::Reader reader = socketReader();
        const IoResult<QString> id = readUploadId(reader);
        if (id)
            m_uploadId = id.value();
        else
            announced = id.status();
    }
    if (!announced) {
        Console::log(QStringLiteral("The lab server gave no upload id: ") + announced.errorMessage());
        // START_WITH_ID may already have gone out on this connection and cannot be taken back, so
        // the second opening needs a new socket.
        closeOutputStream();
        closeSocket();
        IoResult<std::unique_ptr<QTcpSocket>> second = getLabConnection(true);
        if (!second)
            return second.status();
        if (m_cancelled || !second.value())
            return static_cast<QTcpSocket *>(nullptr);
        m_socket = std::move(second).value();
        m_output = m_socket.get();
        const IoStatus started = sendBytes(*m_output, LanWire::encodeInt64(START_WITHOUT_ID));
        if (!started)
            return started;
    }
    // The length follows the opening in both variants, and the server must have it before the
    // first byte of the file.
    const IoStatus length = sendBytes(*m_output, LanWire::encodeInt64(QFileInfo(m_orderFile).size()));
    if (!length)
        return length;
    m_display.setProgressMaximum(QFileInfo(m_orderFile).size());
    m_display.setProgressTitle(QStringLiteral("Connecting. Please Wait..."));
    return m_output;
}

// With dialogs this loops until a server accepts or the upload is cancelled; without them it makes
// a single attempt. A failed address lookup and a list of unreachable servers lead to the same
// question, but without dialogs the first returns a failure and the second a null socket.
IoResult<std::unique_ptr<QTcpSocket>> UploadSender::getLabConnection(bool showDialogs)
{
    m_display.setProgressTitle(QStringLiteral("Testing ") + m_lab->getLabName() + QStringLiteral(" server"));
    if (m_cancelled)
        return std::unique_ptr<QTcpSocket>();
    for (;;) {
        IoResult<std::unique_ptr<QTcpSocket>> socket = getConnectionSocket();
        if (socket && socket.value())
            return socket;
        if (!socket) {
            Console::log(socket.errorMessage());
            if (!showDialogs)
                return socket.status();
        }
        // Without dialogs an unreachable server goes back to the caller, which pauses before it
        // tries again rather than asking the maker's address script without end.
        if (!showDialogs)
            return std::unique_ptr<QTcpSocket>();
        // A refusal sets the same flag as cancel, so it ends the upload and not just this
        // connection attempt. The test after it also catches a cancel that came from another
        // thread while the question was open.
        if (!m_display.tryAgainWhileLabOffline())
            m_cancelled = true;
        if (m_cancelled)
            return std::unique_ptr<QTcpSocket>();
    }
}

IoResult<std::unique_ptr<QTcpSocket>> UploadSender::getConnectionSocket()
{
    const IoResult<QStringList> lines = LabUtils::getLabIPs(m_lab->getLabID());
    if (!lines) {
        Console::log(QStringLiteral("Changing net exception to IOException ") + lines.errorMessage());
        return lines.status();
    }
    static const QRegularExpression separators(QStringLiteral("[_-]"));
    for (const QString &line : lines.value()) {
        const QStringList tokens = line.split(separators, Qt::SkipEmptyParts);
        if (tokens.size() != 3)
            continue;
        bool isNumber = false;
        const uint port = tokens.at(1).toUInt(&isNumber);
        // Unlike a line with the wrong number of parts, a bad port ends the search with a failure:
        // 65535 passes, 65536 does not.
        if (!isNumber || port > 65535) {
            const QString error = QStringLiteral("Changing net exception to IOException ")
                                  + QStringLiteral("not a port: ") + tokens.at(1);
            Console::log(error);
            return IoStatus::failure(error);
        }
        NetworkThreadGuard::check("UploadSender::getConnectionSocket");
        auto socket = std::make_unique<QTcpSocket>();
        // A client port of -1 leaves the local port to the system. When the wanted port cannot be
        // bound, a fresh socket takes over and connects from whichever port the system picks.
        const int clientPort = m_lab->getUploadOrderClientPort();
        if (clientPort != -1 && !socket->bind(QHostAddress::Any, quint16(clientPort))) {
            Console::log(QStringLiteral(" COULD NOT BIND ADD ") + socket->errorString());
            socket = std::make_unique<QTcpSocket>();
        }
        // Unbuffered: the file's bytes go to the kernel as written, without a copy through the
        // socket's own buffer, which holds only what the kernel cannot take yet.
        socket->connectToHost(tokens.at(0), quint16(port), QIODevice::ReadWrite | QIODevice::Unbuffered);
        // The limit applies to each server, so with the default 15 seconds three silent servers
        // can hold the thread for about 45.
        if (socket->waitForConnected(int(m_timeouts.connect.count())))
            return socket;
        Console::log(socket->errorString() + QStringLiteral(" could not connect to lab with specific ip "));
        socket->abort();
    }
    return std::unique_ptr<QTcpSocket>();
}

// The output is only tested for null; the bytes go to m_output, which connect has set and
// reconnect replaces. The file length is taken once and announced again after each loss, so the
// file must not change while it is being sent.
bool UploadSender::sendOrderFile(QTcpSocket *output)
{
    if (m_orderFile.isEmpty() || !output)
        return false;
    const qint64 fileLength = QFileInfo(m_orderFile).size();
    const QString title = QStringLiteral("Total upload size: ") + uploadSizeText(fileLength);
    if (const IoStatus opened = reopenFile(0); !opened) {
        Console::log(opened.errorMessage());
        return false;
    }
    qint64 offset = 0;
    for (;;) {
        // Set anew in each round, because getLabConnection replaces the title while it tests the
        // server.
        m_display.setProgressTitle(title);
        IoStatus sent = upload(*m_file, *m_output, offset);
        // Writing everything is not enough: if the lab does not take the end of the file, that
        // counts as a loss and goes through the same reconnection.
        if (sent)
            sent = waitUntilTaken(*m_output);
        if (sent)
            break;
        Console::log(QStringLiteral("The connection to the lab was lost: ") + sent.errorMessage());
        m_display.setProgressString(kUploadReconnectingText);
        closeOutputStream();
        closeSocket();
        // Gives false only after a cancel; there is no limit on the number of attempts.
        if (!reconnect(fileLength, &offset)) {
            closeOutputStream();
            closeInputStream();
            return false;
        }
    }
    closeOutputStream();
    closeInputStream();
    // A cancelled upload leaves its loop with a success status, so the flag has to be tested here.
    // m_socket itself stays until closeSocket or the destructor.
    return !m_cancelled;
}

// The offset is written only when a connection has been announced successfully. A server that
// cannot be reached and an announcement that fails both lead to the pause and another try, without
// asking the person.
bool UploadSender::reconnect(qint64 fileLength, qint64 *offset)
{
    for (;;) {
        IoResult<std::unique_ptr<QTcpSocket>> socket = getLabConnection(false);
        if (socket && socket.value()) {
            m_socket = std::move(socket).value();
            m_output = m_socket.get();
            const qint64 resumed = announceAgain(fileLength);
            if (resumed >= 0) {
                *offset = resumed;
                return true;
            }
        }
        if (m_cancelled || !pauseUnlessCancelled())
            return false;
    }
}

// With an id the exchange is RESUME and the id, the server's byte count, then the file length. If
// the server holds 3,000,000 of 5,000,000 bytes, the file is opened at 3,000,000, the length
// 5,000,000 is sent and upload goes on from there. Without an id, START_WITHOUT_ID and the length
// go out together and the offset is 0.
qint64 UploadSender::announceAgain(qint64 fileLength)
{
    qint64 offset = 0;
    IoStatus status = IoStatus::success();
    if (m_uploadId.isNull()) {
        status
            = sendBytes(*m_output, LanWire::encodeInt64(START_WITHOUT_ID) + LanWire::encodeInt64(fileLength));
        if (status)
            status = reopenFile(0);
    } else {
        const std::optional<QByteArray> id = LanWire::encodeText(m_uploadId);
        status = sendBytes(*m_output, LanWire::encodeInt64(RESUME) + id.value_or(QByteArray()));
        if (status) {
            LanWire::Reader reader = socketReader();
            const IoResult<qint64> held = readResumeOffset(reader, fileLength);
            if (held)
                offset = held.value();
            else
                status = held.status();
        }
        if (status)
            status = reopenFile(offset);
        if (status)
            status = sendBytes(*m_output, LanWire::encodeInt64(fileLength));
        if (!status) {
            // The server's copy cannot be trusted any more: the next connection sends it all.
            Console::log(QStringLiteral("The upload could not be resumed: ") + status.errorMessage());
            m_uploadId = QString();
        }
    }
    if (!status) {
        closeOutputStream();
        closeSocket();
        return -1;
    }
    m_display.setProgressMaximum(fileLength);
    m_display.setProgressString(kUploadReconnectingText);
    return offset;
}

IoResult<QString> UploadSender::readUploadId(LanWire::Reader &reader)
{
    const std::optional<QString> id = reader.text("upload id");
    if (!id)
        return IoStatus::failure(reader.failure());
    return *id;
}

IoResult<qint64> UploadSender::readResumeOffset(LanWire::Reader &reader, qint64 fileLength)
{
    const std::optional<qint64> held = reader.int64("resume offset");
    if (!held)
        return IoStatus::failure(reader.failure());
    // Both ends are allowed: 0 sends the whole file, and the full length leaves upload nothing to
    // read, so only the wait for the lab's end remains. Anything outside would put the file
    // position before the start or past the end.
    if (*held < 0 || *held > fileLength)
        return IoStatus::failure(
            QStringLiteral("the server holds %1 bytes of %2").arg(*held).arg(fileLength));
    return *held;
}

// The reader looks up m_socket at each read, so it must be used while that socket is set and not
// kept beyond the sender. A time-out, a closed connection and a read error all reach it as 0
// bytes.
LanWire::Reader UploadSender::socketReader()
{
    return LanWire::Reader([this](char *data, qint64 maxSize) -> qint64 {
        // Bytes already received are tested for first, because waitForReadyRead waits for new ones
        // and could time out with the reply already there.
        if (m_socket->bytesAvailable() == 0 && !m_socket->waitForReadyRead(int(m_timeouts.read.count())))
            return 0;
        return qMax<qint64>(0, m_socket->read(data, maxSize));
    });
}

// m_file is replaced only after both the open and the seek succeed; on failure it stays null,
// since the previous file is closed first.
IoStatus UploadSender::reopenFile(qint64 offset)
{
    closeInputStream();
    auto file = std::make_unique<QFile>(m_orderFile);
    if (!file->open(QIODevice::ReadOnly))
        return IoStatus::failure(m_orderFile, file->errorString());
    if (!file->seek(offset))
        return IoStatus::failure(m_orderFile, file->errorString());
    m_file = std::move(file);
    return IoStatus::success();
}

IoStatus UploadSender::upload(QFile &file, QTcpSocket &output, qint64 startOffset)
{
    QByteArray buffer(BLOCK_SIZE, Qt::Uninitialized);
    // Counts from the start of the file, so a resumed upload shows its true position. It grows as
    // the socket accepts bytes, so the bar can run ahead of what the lab has received.
    qint64 sent = startOffset;
    QElapsedTimer sinceShown;
    // The timer first starts when something is shown, so this flag must be tested before elapsed
    // is asked.
    bool shownOnce = false;
    for (;;) {
        const qint64 count = file.read(buffer.data(), BLOCK_SIZE);
        if (count < 0)
            return IoStatus::failure(m_orderFile, file.errorString());
        // A cancel ends the loop like the end of the file does; sendOrderFile tells the two apart
        // by the flag.
        if (count == 0 || m_cancelled)
            break;
        const IoStatus written = sendAhead(output, buffer.constData(), count);
        if (!written)
            return written;
        sent += count;
        // The first piece and the last always show, so the bar goes on from where a resume began.
        if (!shownOnce || file.atEnd() || sinceShown.elapsed() >= m_progressInterval.count()) {
            const qint64 kilo = sent / 1000;
            m_display.setProgressString(sentText(sent));
            m_display.setProgressValue(int(kilo));
            sinceShown.start();
            shownOnce = true;
        }
    }
    // Everything written ahead reaches the kernel before the send counts as done; a loss meanwhile
    // resumes from what the server says it holds, like any other.
    return sendBytes(output, QByteArray());
}

IoStatus UploadSender::sendAhead(QTcpSocket &socket, const char *data, qint64 size)
{
    for (qint64 done = 0; done < size;) {
        // write may accept less than it was offered, so the loop goes on after the part it took.
        const qint64 written = socket.write(data + done, size - done);
        if (written < 0)
            return IoStatus::failure(socket.errorString());
        done += written;
    }
    // Hands the kernel what it takes now without waiting, so its buffer never runs dry between
    // two reads of the file; only a backlog above the limit waits for the wire.
    socket.flush();
    // The limit of 4 MiB equals 64 pieces of 64 KiB, so the file is read no further ahead than
    // that while the connection is slow.
    while (socket.bytesToWrite() > WRITE_AHEAD) {
        if (!socket.waitForBytesWritten(int(m_timeouts.sendStall.count())))
            return IoStatus::failure(socket.errorString());
    }
    return IoStatus::success();
}

// With an empty array nothing is written and only the backlog is drained, which is how upload and
// closeOutputStream use it.
IoStatus UploadSender::sendBytes(QTcpSocket &socket, const QByteArray &bytes)
{
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = socket.write(bytes.constData() + done, bytes.size() - done);
        if (written < 0)
            return IoStatus::failure(socket.errorString());
        done += written;
    }
    while (socket.bytesToWrite() > 0) {
        // The time-out starts again with each wait, so a slow connection that keeps moving bytes
        // does not fail; only a full stall does.
        if (!socket.waitForBytesWritten(int(m_timeouts.sendStall.count())))
            return IoStatus::failure(socket.errorString());
    }
    return IoStatus::success();
}

// The server says nothing once the file is in, so the upload counts as done only when the lab's
// program has taken all of it. The acknowledgement proves only that the lab's kernel holds the
// bytes; a program that ends with some of them unread resets the connection instead of ending it
// in order, and that upload resumes like one that was cut.
IoStatus UploadSender::waitUntilTaken(QTcpSocket &socket)
{
    // Works on the descriptor beneath Qt, so the socket's own buffer must be empty by now; upload
    // sees to that by draining it last.
    if (!LanSocket::waitUntilAcknowledged(socket.socketDescriptor(), m_timeouts.sendStall))
        return IoStatus::failure(QStringLiteral("the lab did not take the end of the file"));
    if (!LanSocket::finishAndWaitForOrderlyEnd(socket.socketDescriptor(), m_timeouts.sendStall))
        return IoStatus::failure(
            QStringLiteral("the lab ended the connection without reading the whole file"));
    return IoStatus::success();
}

bool UploadSender::pauseUnlessCancelled()
{
    const QDeadlineTimer pause(m_timeouts.reconnectPause);
    // Sleeps in slices of at most 50 ms, so a cancel is noticed quickly even in a pause of 3000
    // ms. With 20 ms left it sleeps 20, and the lower bound of 1 keeps it from spinning.
    while (!m_cancelled && !pause.hasExpired())
        QThread::msleep(qMin<qint64>(50, qMax<qint64>(1, pause.remainingTime())));
    return !m_cancelled;
}

void UploadSender::closeInputStream()
{
    if (m_file) {
        m_file->close();
        m_file.reset();
    }
}

// Drains what is still buffered and lets go of the pointer, but leaves the connection open;
// closing is up to closeSocket. A failed drain is only logged, because callers also come here
// after a loss.
void UploadSender::closeOutputStream()
{
    if (!m_output)
        return;
    if (m_output->state() == QAbstractSocket::ConnectedState) {
        const IoStatus flushed = sendBytes(*m_output, QByteArray());
        if (!flushed)
            Console::log(QStringLiteral(" COULD NOT CLOSE INPUT STREAM ") + flushed.errorMessage());
    }
    m_output = nullptr;
}

void UploadSender::closeSocket()
{
    // Cleared before the socket is destroyed, since it points to the same object.
    m_output = nullptr;
    if (!m_socket)
        return;
    // The disconnect lets pending bytes go out first, hence the wait. The state is tested because
    // it may already be unconnected, and then there is nothing to wait for. The socket is
    // destroyed even when the wait runs out.
    m_socket->disconnectFromHost();
    if (m_socket->state() != QAbstractSocket::UnconnectedState
        && !m_socket->waitForDisconnected(int(m_timeouts.sendStall.count())))
        Console::log(QStringLiteral(" COULD NOT CLOSE INPUT STREAM ") + m_socket->errorString());
    m_socket.reset();
}

// For example, 500,000 bytes give "488.28k" and 1,500,000 bytes give "1.46MB".
QString UploadSender::uploadSizeText(qint64 length)
{
    if (length > 1000000)
        return uploadFormatted(double(length) / 1024000.0) + QStringLiteral("MB");
    return uploadFormatted(double(length) / 1024.0) + QStringLiteral("k");
}

// Whole thousands are taken first, so 500,999 bytes show as "500.00K Sent"; 1,500,000 bytes become
// 1500 and show as "1.46MB Sent".
QString UploadSender::sentText(qint64 sent)
{
    const qint64 kilo = sent / 1000;
    if (kilo > 1000)
        return uploadFormatted(double(kilo) / 1024.0) + QStringLiteral("MB Sent");
    return uploadFormatted(double(kilo)) + QStringLiteral("K Sent");
}

} // namespace orvella
