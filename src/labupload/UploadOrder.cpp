/*
 * Sends one order file to the lab over TCP and resumes it after a broken connection. run drives
 * the whole path: connection test, registration, connect, sendOrderFile, then the message and the
 * clean-up. The socket in m_socket is replaced on each reconnect, m_output points at it while it
 * is usable, and m_file is reopened at the offset agreed with the server. m_cancelled is the
 * shared stop signal, set by the questions and polled between blocks, pauses and connection
 * attempts.
 */
#include "labupload/UploadOrder.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/LabUtils.h"
#include "base/SystemUtils.h"
#include "base/ThreadScheduling.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/net/NetworkThreadGuard.h"
#include "base/net/WebUtils.h"
#include "base/settings/PhotographerAccount.h"
#include "base/settings/DataHome.h"
#include "lab/OrvelLab.h"
#include "lan/LanSocket.h"
#include "lan/LanWire.h"

#include <QDeadlineTimer>
#include <QDir>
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

// Stands in for the registration ID when registering failed, so the upload goes on regardless.
const QString kUploadNoIdText = QStringLiteral("NOID");
const QString kUploadReconnectingText = QStringLiteral("Reconnecting. Please Wait...");

// Process-wide settings shared by the uploads; the mutex guards both values, and readers take
// copies.
struct UploadOrderSettings
{
    std::mutex mutex;
    UploadOrder::Timeouts timeouts;
    UploadOrder::ProgressMaker maker;
};

UploadOrderSettings &uploadOrderSettings()
{
    static UploadOrderSettings settings;
    return settings;
}

QString uploadFormatted(double value)
{
    return QString::number(value, 'f', 2);
}

} // namespace

UploadOrder::Timeouts UploadOrder::timeouts()
{
    UploadOrderSettings &settings = uploadOrderSettings();
    const std::lock_guard lock(settings.mutex);
    return settings.timeouts;
}

void UploadOrder::setTimeouts(const Timeouts &timeouts)
{
    UploadOrderSettings &settings = uploadOrderSettings();
    const std::lock_guard lock(settings.mutex);
    settings.timeouts = timeouts;
}

void UploadOrder::setProgressMaker(ProgressMaker maker)
{
    UploadOrderSettings &settings = uploadOrderSettings();
    const std::lock_guard lock(settings.mutex);
    settings.maker = std::move(maker);
}

// The time-outs are copied once here, so a later setTimeouts affects only uploads made afterwards.
UploadOrder::UploadOrder(std::shared_ptr<const OrvelLab> lab, QWidget *parentWindow, const QString &orderFile)
    : m_lab(std::move(lab))
    , m_parentWindow(parentWindow)
    , m_orderFile(orderFile)
    , m_timeouts(timeouts())
{
    setupProgBar();
}

// Takes over a progress display the caller made. It may be null, in which case the progress
// setters do nothing.
UploadOrder::UploadOrder(std::shared_ptr<const OrvelLab> lab,
                         const QString &orderFile,
                         std::unique_ptr<UploadProgress> progress)
    : m_lab(std::move(lab))
    , m_parentWindow(nullptr)
    , m_orderFile(orderFile)
    , m_progress(std::move(progress))
    , m_timeouts(timeouts())
{
    m_progressWindow = m_progress ? m_progress->window() : nullptr;
}

UploadOrder::~UploadOrder()
{
    if (m_progress)
        m_progress->close();
}

void UploadOrder::setupProgBar()
{
    // The maker is copied out and called without the lock, so it may use the static setters itself
    // without a deadlock.
    ProgressMaker maker;
    {
        UploadOrderSettings &settings = uploadOrderSettings();
        const std::lock_guard lock(settings.mutex);
        maker = settings.maker;
    }
    if (!maker)
        return;
    // The dialog stops reporting once closed, which the clean-up does before this object goes.
    m_progress = maker(m_parentWindow, [this] { closeRequested(); });
    m_progressWindow = m_progress ? m_progress->window() : nullptr;
    // A provisional range; setProgressMaximum replaces it once the file length has been announced
    // to the lab.
    if (m_progress)
        m_progress->setMaximum(100);
}

QVariant UploadOrder::construct()
{
    run();
    return QVariant();
}

// Both branches end in cleanup, so the order file's folder under Uploads is deleted after a failed
// or cancelled upload as well as after a successful one.
void UploadOrder::run()
{
    if (uploadOrderFile())
        cleanup();
    else
        cancelUpload();
}

void UploadOrder::closeRequested()
{
    // The upload goes on at low priority while the question is open; any outcome except Yes,
    // including a question that could not be asked, raises it to FASTEST.
    setPriority(ThreadScheduling::SLOWEST);
    // A weak pointer, so that an open question does not keep a finished upload alive. The lambda
    // locks it only after the answer and does nothing if the upload has gone.
    const std::weak_ptr<BackgroundWorker> weak = weak_from_this();
    UserDialogs::Message question;
    // The upload's end takes the progress window away, also while the question is open: the
    // question belongs to the window the progress window stands over.
    question.parent = m_parentWindow ? m_parentWindow : AppState::getDialogParent();
    question.title = QStringLiteral("Cancel Order");
    question.text = QStringLiteral("<html><b>Do you want to cancel this order?</b><p>Pressing Yes will "
                                   "cancel the order, and pressing <p>No "
                                   "will continue creating the order.");
    question.messageKind = UserDialogs::QUESTION_MESSAGE;
    question.buttonTexts = {QStringLiteral("Yes"), QStringLiteral("No")};
    question.initialButton = 1;
    UiUtils::invokeLater([weak, question] {
        const IoResult<UserDialogs::Answer> answer = UiUtils::askAndWait(question);
        const std::shared_ptr<BackgroundWorker> worker = weak.lock();
        auto *upload = static_cast<UploadOrder *>(worker.get());
        if (!upload)
            return;
        if (!answer)
            Console::log(QStringLiteral("COULD NOT WAIT ") + answer.errorMessage());
        // Option 0 is "Yes", the first button text. Setting the flag interrupts nothing by itself;
        // the transfer notices it at its next test.
        if (answer && answer.value().option == 0)
            upload->m_cancelled = true;
        else
            upload->setPriority(ThreadScheduling::FASTEST);
    });
}

bool UploadOrder::uploadOrderFile()
{
    if (!checkUploadConnected())
        return false;
    const TransferResult result = transferOrderFile();
    // NotStarted produces no message in tellFailure: it follows a cancel the person has just
    // chosen or a question that could not be shown.
    if (result.outcome != Transfer::Sent) {
        tellFailure(result.outcome);
        return false;
    }
    showSuccessMessage();
    registerUploadCompleted(result.registrationId);
    return true;
}

UploadOrder::TransferResult UploadOrder::transferOrderFile()
{
    setProgressTitle(QStringLiteral("Connecting to lab..."));
    TransferResult result;
    // Registered before connecting, so the attempt is announced even if no connection comes about.
    // The ID travels in the result for registerUploadCompleted.
    result.registrationId = registerUploadStarted(QFileInfo(m_orderFile).size());

    const IoResult<QTcpSocket *> output = connect();
    // An error here comes from sending the opening values, since getLabConnection(true) asks the
    // person about an unreachable server instead of returning an error.
    if (!output) {
        Console::log(QStringLiteral(" CONNECTION PROBLEMS ") + output.errorMessage());
        closeOutputStream();
        closeSocket();
        result.outcome = Transfer::Lost;
        return result;
    }
    // Success with a null socket means the person gave up while connecting, which is kept apart
    // from a lost connection.
    if (!output.value()) {
        m_cancelled = true;
        closeOutputStream();
        closeSocket();
        result.outcome = Transfer::NotStarted;
        return result;
    }
    const bool sent = sendOrderFile(output.value());
    closeOutputStream();
    closeSocket();
    // The flag is read again because a cancel also makes sendOrderFile return false; without it, a
    // cancelled upload would be reported as a lost connection.
    if (!m_cancelled && sent)
        result.outcome = Transfer::Sent;
    else
        result.outcome = m_cancelled ? Transfer::Cancelled : Transfer::Lost;
    return result;
}

void UploadOrder::tellFailure(Transfer outcome)
{
    if (outcome == Transfer::Cancelled)
        showErrorMessage();
    else if (outcome == Transfer::Lost)
        showUploadError();
}

void UploadOrder::setOrderFile(const QString &orderFile)
{
    m_orderFile = orderFile;
    // The ID belongs to the previous file. Kept, it would make a reconnect ask the server to
    // resume that file with the new one's bytes.
    m_uploadId = QString();
}

bool UploadOrder::checkUploadConnected()
{
    setProgressTitle(QStringLiteral("Testing connection..."));
    const QString text = QStringLiteral(
        "<html>Please make sure you are connected to the internet and <p>then press the continue button. If "
        "you "
        "cannot connect <p>and wish to cancel creating and upload this order press <p>the \"Cancel\" button");
    return SystemUtils::waitForConnection(
        [] { return SystemUtils::checkInternetConnection(0); }, text, messageParent(), std::nullopt);
}

QString UploadOrder::registerUploadStarted(qint64 fileLength)
{
    const QStringList lines
        = WebUtils::setUploadStarted(PhotographerAccount::getPhotographerID(), fileLength, m_lab->getLabID());
    // Only the first line of the reply is used, trimmed; an empty reply and a blank first line
    // both count as a failed registration.
    const QString registrationId = lines.isEmpty() ? QString() : lines.constFirst().trimmed();
    if (registrationId.isEmpty()) {
        Console::log(QStringLiteral("ERROR TRYING TO REGISTER THE UPLOAD ")
                     + QStringLiteral("no registration id"));
        return kUploadNoIdText;
    }
    return registrationId;
}

void UploadOrder::registerUploadCompleted(const QString &registrationId)
{
    // WebUtils logs a failed request itself; the reply says nothing the upload needs.
    WebUtils::setUploadCompleted(registrationId);
}

// Opens the conversation with the lab: a start code, an ID read back from the server, then the
// file length as a 64-bit integer. If the ID exchange fails, a second connection starts without
// one. Returns the socket ready for the file's bytes, null after a cancel, or an error.
IoResult<QTcpSocket *> UploadOrder::connect()
{
    IoResult<std::unique_ptr<QTcpSocket>> socket = getLabConnection(true);
    if (!socket)
        return socket.status();
    // Returning here destroys a socket that was opened just before the cancel, as m_socket does
    // not own it yet.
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
        // A fresh connection is needed because the server may still be in the middle of the ID
        // exchange on this one. m_uploadId is not set on this path, so a later reconnect of a new
        // upload sends the file from the start.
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
    const IoStatus length = sendBytes(*m_output, LanWire::encodeInt64(QFileInfo(m_orderFile).size()));
    if (!length)
        return length;
    setProgressMaximum(QFileInfo(m_orderFile).size());
    setProgressTitle(QStringLiteral("Connecting. Please Wait..."));
    return m_output;
}

// With dialogs, this repeats until a socket is open or the person cancels, so it returns a socket
// or null. Without them it makes a single attempt and returns an error or null to reconnect, which
// does the repeating.
IoResult<std::unique_ptr<QTcpSocket>> UploadOrder::getLabConnection(bool showDialogs)
{
    setProgressTitle(QStringLiteral("Testing ") + m_lab->getLabName() + QStringLiteral(" server"));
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
        showNoLabConnection();
        if (m_cancelled)
            return std::unique_ptr<QTcpSocket>();
    }
}

// Tries the lab's addresses in the order given and returns the first that connects. Null means
// none did; an error means the list could not be fetched or held a bad port.
IoResult<std::unique_ptr<QTcpSocket>> UploadOrder::getConnectionSocket()
{
    const IoResult<QStringList> lines = LabUtils::getLabIPs(m_lab->getLabID());
    if (!lines) {
        Console::log(QStringLiteral("Changing net exception to IOException ") + lines.errorMessage());
        return lines.status();
    }
    static const QRegularExpression separators(QStringLiteral("[_-]"));
    for (const QString &line : lines.value()) {
        // A line counts only when it splits into exactly three tokens: "host_8021_x" gives host
        // "host" and port 8021, and the third token is not read. Other lines are passed over.
        const QStringList tokens = line.split(separators, Qt::SkipEmptyParts);
        if (tokens.size() != 3)
            continue;
        bool isNumber = false;
        const uint port = tokens.at(1).toUInt(&isNumber);
        // The range test comes before the cast to quint16, which would turn 65537 into port 1. A
        // bad port ends the whole attempt instead of moving on to the next line.
        if (!isNumber || port > 65535) {
            const QString error = QStringLiteral("Changing net exception to IOException ")
                                  + QStringLiteral("not a port: ") + tokens.at(1);
            Console::log(error);
            return IoStatus::failure(error);
        }
        NetworkThreadGuard::check("UploadOrder::getConnectionSocket");
        auto socket = std::make_unique<QTcpSocket>();
        const int clientPort = m_lab->getUploadOrderClientPort();
        // -1 means no fixed local port. If binding fails, a new unbound socket takes over and the
        // system picks the port, so a port in use does not stop the upload.
        if (clientPort != -1 && !socket->bind(QHostAddress::Any, quint16(clientPort))) {
            Console::log(QStringLiteral(" COULD NOT BIND ADD ") + socket->errorString());
            socket = std::make_unique<QTcpSocket>();
        }
        // Unbuffered: the file's bytes go to the kernel as written, without a copy through the
        // socket's own buffer, which holds only what the kernel cannot take yet.
        socket->connectToHost(tokens.at(0), quint16(port), QIODevice::ReadWrite | QIODevice::Unbuffered);
        if (socket->waitForConnected(int(m_timeouts.connect.count())))
            return socket;
        Console::log(socket->errorString() + QStringLiteral(" could not connect to lab with specific ip "));
        socket->abort();
    }
    return std::unique_ptr<QTcpSocket>();
}

// Sends the file and, after each loss, continues on a new connection until the lab has taken
// everything or the person cancels. Reading position and offset must agree: reopenFile(0) sets
// them at first, announceAgain after that.
bool UploadOrder::sendOrderFile(QTcpSocket *output)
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
        setProgressTitle(title);
        // Uses m_output rather than the parameter, which points at the first connection only and
        // dangles once reconnect has replaced the socket.
        IoStatus sent = upload(*m_file, *m_output, offset);
        // upload succeeding means the bytes have left the program; a failure in this second step
        // also leads to a reconnect and a resume.
        if (sent)
            sent = waitUntilTaken(*m_output);
        if (sent)
            break;
        Console::log(QStringLiteral("The connection to the lab was lost: ") + sent.errorMessage());
        setProgressString(kUploadReconnectingText);
        closeOutputStream();
        closeSocket();
        if (!reconnect(fileLength, &offset)) {
            closeOutputStream();
            closeInputStream();
            return false;
        }
    }
    closeOutputStream();
    closeInputStream();
    // A cancel ends upload early but with success, so the flag decides whether the file really
    // went out.
    return !m_cancelled;
}

// Has no limit on attempts: only a cancel ends it. A server that connects but fails the
// announcement is followed by the same pause as one that cannot be reached.
bool UploadOrder::reconnect(qint64 fileLength, qint64 *offset)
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

// Tells a new connection what is coming and puts m_file at the matching position. Returns the
// offset to send from, or -1 after closing the connection; 0 is a valid offset, so it cannot
// signal failure.
qint64 UploadOrder::announceAgain(qint64 fileLength)
{
    qint64 offset = 0;
    IoStatus status = IoStatus::success();
    // Without an ID the server cannot be asked what it holds, so the file starts over: start code
    // and length go out together and the offset stays 0.
    if (m_uploadId.isNull()) {
        status
            = sendBytes(*m_output, LanWire::encodeInt64(START_WITHOUT_ID) + LanWire::encodeInt64(fileLength));
        if (status)
            status = reopenFile(0);
    } else {
        const std::optional<QByteArray> id = LanWire::encodeText(m_uploadId);
        // The order is fixed: resume code and ID out, held byte count in, then the file length.
        // The length is the whole file's, not the remainder's.
        status = sendBytes(*m_output, LanWire::encodeInt64(RESUME) + id.value_or(QByteArray()));
        if (status) {
            LanWire::Reader reader = socketReader();
            const IoResult<qint64> held = readResumeOffset(reader, fileLength);
            if (held)
                offset = held.value();
            else
                status = held.status();
        }
        // Opened and positioned before the length is sent, so a file that cannot be read fails
        // before the server is told to expect its bytes.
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
    setProgressMaximum(fileLength);
    setProgressString(kUploadReconnectingText);
    return offset;
}

IoResult<QString> UploadOrder::readUploadId(LanWire::Reader &reader)
{
    const std::optional<QString> id = reader.text("upload id");
    if (!id)
        return IoStatus::failure(reader.failure());
    return *id;
}

IoResult<qint64> UploadOrder::readResumeOffset(LanWire::Reader &reader, qint64 fileLength)
{
    const std::optional<qint64> held = reader.int64("resume offset");
    if (!held)
        return IoStatus::failure(reader.failure());
    // Both ends are allowed. For a file of 4000 bytes, 4000 means everything is held and upload
    // has nothing left to read; 4001 or a negative count is refused.
    if (*held < 0 || *held > fileLength)
        return IoStatus::failure(QStringLiteral("the server holds %1 bytes of %2").arg(*held).arg(fileLength));
    return *held;
}

// The reader fetches through m_socket at the time of each read, so it must be used while that
// socket is set. A time-out, a closed connection and a read error all come back as 0 bytes.
LanWire::Reader UploadOrder::socketReader()
{
    return LanWire::Reader([this](char *data, qint64 maxSize) -> qint64 {
        if (m_socket->bytesAvailable() == 0 && !m_socket->waitForReadyRead(int(m_timeouts.read.count())))
            return 0;
        return qMax<qint64>(0, m_socket->read(data, maxSize));
    });
}

IoStatus UploadOrder::reopenFile(qint64 offset)
{
    // Closed first, so after a failure m_file is null rather than still open at an old position.
    // It is set again only when both open and seek worked.
    closeInputStream();
    auto file = std::make_unique<QFile>(m_orderFile);
    if (!file->open(QIODevice::ReadOnly))
        return IoStatus::failure(m_orderFile, file->errorString());
    if (!file->seek(offset))
        return IoStatus::failure(m_orderFile, file->errorString());
    m_file = std::move(file);
    return IoStatus::success();
}

// Copies the file from its current position to the socket in blocks. startOffset only seeds the
// progress count; it does not move the file, so the caller must have positioned it.
IoStatus UploadOrder::upload(QFile &file, QTcpSocket &output, qint64 startOffset)
{
    QByteArray buffer(BLOCK_SIZE, Qt::Uninitialized);
    qint64 sent = startOffset;
    QElapsedTimer sinceShown;
    bool shownOnce = false;
    for (;;) {
        const qint64 count = file.read(buffer.data(), BLOCK_SIZE);
        if (count < 0)
            return IoStatus::failure(m_orderFile, file.errorString());
        // The flag is tested once per block, after the read, so after a cancel the block just read
        // is dropped and no further one is sent.
        if (count == 0 || m_cancelled)
            break;
        const IoStatus written = sendAhead(output, buffer.constData(), count);
        if (!written)
            return written;
        sent += count;
        // The first piece and the last always show, so the bar goes on from where a resume began.
        if (!shownOnce || file.atEnd() || sinceShown.elapsed() >= m_progressInterval.count()) {
            // Counted in units of 1000 bytes like the maximum: a file of 2,500,700 bytes has
            // maximum 2500 and ends at 2500, and large files still fit the bar's int.
            const qint64 kilo = sent / 1000;
            setProgressString(sentText(sent));
            if (m_progress)
                m_progress->setValue(int(kilo));
            // Started only after a first showing; shownOnce is tested before elapsed above, so an
            // unstarted timer is not read.
            sinceShown.start();
            shownOnce = true;
        }
    }
    // Everything written ahead reaches the kernel before the send counts as done; a loss meanwhile
    // resumes from what the server says it holds, like any other.
    return sendBytes(output, QByteArray());
}

IoStatus UploadOrder::sendAhead(QTcpSocket &socket, const char *data, qint64 size)
{
    for (qint64 done = 0; done < size;) {
        const qint64 written = socket.write(data + done, size - done);
        if (written < 0)
            return IoStatus::failure(socket.errorString());
        done += written;
    }
    // Hands the kernel what it takes now without waiting, so its buffer never runs dry between
    // two reads of the file; only a backlog above the limit waits for the wire.
    socket.flush();
    // The time-out applies to each wait, not to the whole block, so a slow link goes on as long as
    // some bytes leave within each period.
    while (socket.bytesToWrite() > WRITE_AHEAD) {
        if (!socket.waitForBytesWritten(int(m_timeouts.sendStall.count())))
            return IoStatus::failure(socket.errorString());
    }
    return IoStatus::success();
}

// Writes the bytes and waits until the socket's own buffer is empty. With an empty array it only
// drains what was written earlier, which upload and closeOutputStream rely on.
IoStatus UploadOrder::sendBytes(QTcpSocket &socket, const QByteArray &bytes)
{
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = socket.write(bytes.constData() + done, bytes.size() - done);
        if (written < 0)
            return IoStatus::failure(socket.errorString());
        done += written;
    }
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(m_timeouts.sendStall.count())))
            return IoStatus::failure(socket.errorString());
    }
    return IoStatus::success();
}

// The server says nothing once the file is in, so the upload counts as done only when the lab's
// program has taken all of it. The acknowledgement proves only that the lab's kernel holds the
// bytes; a program that ends with some of them unread resets the connection instead of ending it
// in order, and that upload resumes like one that was cut.
IoStatus UploadOrder::waitUntilTaken(QTcpSocket &socket)
{
    // Works on the descriptor, below Qt's write buffer, so that buffer must be empty first; upload
    // ends with sendBytes for this reason.
    if (!LanSocket::waitUntilAcknowledged(socket.socketDescriptor(), m_timeouts.sendStall))
        return IoStatus::failure(QStringLiteral("the lab did not take the end of the file"));
    if (!LanSocket::finishAndWaitForOrderlyEnd(socket.socketDescriptor(), m_timeouts.sendStall))
        return IoStatus::failure(QStringLiteral("the lab ended the connection without reading the whole file"));
    return IoStatus::success();
}

bool UploadOrder::pauseUnlessCancelled()
{
    // Sleeps in slices of at most 50 ms so that a cancel is noticed quickly: a pause of 120 ms
    // becomes about 50, 50 and 20. The lower bound of 1 covers a pause that runs out between the
    // test and the sleep.
    const QDeadlineTimer pause(m_timeouts.reconnectPause);
    while (!m_cancelled && !pause.hasExpired())
        QThread::msleep(qMin<qint64>(50, qMax<qint64>(1, pause.remainingTime())));
    return !m_cancelled;
}

// May run more than once: the progress display is released and the file name cleared, so a second
// call finds nothing to do. The order file must be closed by then, which sendOrderFile sees to on
// its way out.
void UploadOrder::cleanup()
{
    if (m_progress) {
        m_progress->close();
        m_progress.reset();
    }
    if (m_orderFile.isEmpty())
        return;
    deleteUploadFolder(QFileInfo(m_orderFile).absolutePath());
    m_orderFile.clear();
}

void UploadOrder::deleteUploadFolder(const QString &folder)
{
    // isDir follows links, so isSymLink is tested on the path itself. The canonical parent must
    // then be Uploads: Uploads/a goes, while Uploads itself and Uploads/a/b stay. Testing that
    // Uploads exists matters because a missing path has an empty canonical form.
    const QFileInfo info(folder);
    const QFileInfo uploads(QDir(DataHome::getOrvellaHome()).filePath(QStringLiteral("Uploads")));
    // Only an upload's own folder goes: a file handed over from elsewhere keeps its folder.
    if (!info.isSymLink() && info.isDir() && uploads.exists()
        && QFileInfo(info.canonicalFilePath()).absolutePath() == uploads.canonicalFilePath()) {
        if (!FileUtils::deleteFile(info.absoluteFilePath()))
            Console::log(QStringLiteral("Could not delete the upload folder ") + info.absoluteFilePath());
    } else {
        Console::log(QStringLiteral("Kept the folder of an order file outside Uploads: ")
                     + info.absoluteFilePath());
    }
}

void UploadOrder::cancelUpload()
{
    cleanup();
}

void UploadOrder::closeInputStream()
{
    if (m_file) {
        m_file->close();
        m_file.reset();
    }
}

// Drains pending bytes but leaves the socket open; closeSocket ends the connection. Clearing
// m_output makes a repeated call harmless, which the overlapping clean-up paths need.
void UploadOrder::closeOutputStream()
{
    if (!m_output)
        return;
    // A lost connection is skipped, as waiting for its bytes to leave would be pointless.
    if (m_output->state() == QAbstractSocket::ConnectedState) {
        const IoStatus flushed = sendBytes(*m_output, QByteArray());
        if (!flushed)
            Console::log(QStringLiteral(" COULD NOT CLOSE INPUT STREAM ") + flushed.errorMessage());
    }
    m_output = nullptr;
}

void UploadOrder::closeSocket()
{
    // Cleared even when closeOutputStream was not called, because the pointer would dangle after
    // the reset below.
    m_output = nullptr;
    if (!m_socket)
        return;
    m_socket->disconnectFromHost();
    // disconnectFromHost may finish at once, and waiting on an unconnected socket reports failure,
    // so the state is tested first to avoid a false log entry.
    if (m_socket->state() != QAbstractSocket::UnconnectedState
        && !m_socket->waitForDisconnected(int(m_timeouts.sendStall.count())))
        Console::log(QStringLiteral(" COULD NOT CLOSE INPUT STREAM ") + m_socket->errorString());
    m_socket.reset();
}

void UploadOrder::tell(const QString &text, const QString &title, int messageKind)
{
    // With m_messagesWait the upload's thread stays here until the message is answered; otherwise
    // it goes straight on to the clean-up.
    if (m_messagesWait)
        UiUtils::showMessageAndWait(messageParent(), text, title, messageKind);
    else
        UiUtils::showMessageLater(messageParent(), text, title, messageKind);
}

void UploadOrder::showSuccessMessage()
{
    tell(QStringLiteral("Upload Completed Successfully!"),
         QStringLiteral("Upload Successful"),
         UserDialogs::INFORMATION_MESSAGE);
}

void UploadOrder::showErrorMessage()
{
    tell(QStringLiteral("Your upload was terminated."),
         QStringLiteral("Upload Terminated"),
         UserDialogs::INFORMATION_MESSAGE);
}

void UploadOrder::showUploadError()
{
    tell(QStringLiteral(
             "<html>The connection to the lab was lost. This could <p>be caused by network problems or by "
             "your lab taking it's <p>server off-line. Please try again in a couple of minutes. <p>If this "
             "problem persists please contact your lab."),
         QStringLiteral("Connection lost"),
         UserDialogs::ERROR_MESSAGE);
}

void UploadOrder::showNoLabConnection()
{
    UserDialogs::Message question;
    question.parent = messageParent();
    question.title = QStringLiteral("Lab server offline");
    question.text = QStringLiteral(
        "<html>We could not create a connection with your labs server. <p>There are several reasons why this "
        "might "
        "happen but the <p>most likely reason is that your labs server is not <p>currently connected to the "
        "Internet. Please try again in <p>a few seconds. If this problem persists, please contact <p>your "
        "lab and "
        "make them aware of the problem. Press the <p>\"Cancel\" button to stop the process of creating and "
        "<p>uploading a lab order.");
    question.messageKind = UserDialogs::WARNING_MESSAGE;
    question.buttonTexts = {QStringLiteral("Cancel"), QStringLiteral("Try again")};
    // Index 1 preselects "Try again", and option 0 below is "Cancel". The answer reaches
    // getLabConnection through m_cancelled, which it tests right after this call.
    question.initialButton = 1;
    const IoResult<UserDialogs::Answer> answer = UiUtils::askAndWait(question);
    if (!answer) {
        // Nobody can answer any more: trying again would never end.
        Console::log(QStringLiteral(" COULD NOT WAIT! ") + answer.errorMessage());
        m_cancelled = true;
        return;
    }
    if (answer.value().option == 0)
        m_cancelled = true;
}

QString UploadOrder::uploadSizeText(qint64 length)
{
    // The limit is 1,000,000 bytes but the MB divisor is 1,024,000: 2,048,000 bytes read "2.00MB",
    // and exactly 1,000,000 still read "976.56k".
    if (length > 1000000)
        return uploadFormatted(double(length) / 1024000.0) + QStringLiteral("MB");
    return uploadFormatted(double(length) / 1024.0) + QStringLiteral("k");
}

QString UploadOrder::sentText(qint64 sent)
{
    // Whole thousands first, then 1024 of them to the MB, which matches the divisor of
    // uploadSizeText: 2,048,000 bytes read "2.00MB Sent" and 500,999 read "500.00K Sent".
    const qint64 kilo = sent / 1000;
    if (kilo > 1000)
        return uploadFormatted(double(kilo) / 1024.0) + QStringLiteral("MB Sent");
    return uploadFormatted(double(kilo)) + QStringLiteral("K Sent");
}

void UploadOrder::setProgressTitle(const QString &title)
{
    if (m_progress)
        m_progress->setTitle(title);
}

void UploadOrder::setProgressMaximum(qint64 fileLength)
{
    // Must use the same unit of 1000 bytes as the values upload sets, or the bar would not end at
    // its maximum.
    if (m_progress)
        m_progress->setMaximum(int(fileLength / 1000));
}

void UploadOrder::setProgressString(const QString &text)
{
    if (m_progress)
        m_progress->setString(text);
}

} // namespace orvella
