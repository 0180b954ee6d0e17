/*
 * Sends the files of an order folder to the partner's upload server, one TCP connection per file,
 * and then reports the order as complete through the partner's web page. For each file
 * uploadOrderFile connects, sends a short header, waits for an acknowledging line, sends the
 * bytes, reads the server's closing lines and disconnects. A running byte total links the files
 * for the progress display. Server address and ids come from the order data, while the statistics
 * are copied from the order at construction. The completion notice is tried only after the
 * transfer has ended without an error or a cancel.
 */
#include "partnerlab/UploadTarrowsOrder.h"

#include "base/Console.h"
#include "base/SystemUtils.h"
#include "base/UserDialogs.h"
#include "base/net/NetworkThreadGuard.h"
#include "base/net/WebUtils.h"
#include "base/settings/PhotographerAccount.h"
#include "base/settings/StudioPreferences.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "order/Order.h"
#include "partnerlab/TarrowsIniFile.h"
#include "partnerlab/TarrowsOrderData.h"
#include "partnerlab/TarrowsUtils.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>

#include <algorithm>
#include <mutex>

namespace orvella {

namespace {

// Keeps the process-wide time-outs beside the mutex that guards them; lineTimeouts and
// setLineTimeouts both lock it.
struct LineTimeoutSetting
{
    std::mutex mutex;
    UploadTarrowsOrder::LineTimeouts timeouts;
};

LineTimeoutSetting &lineTimeoutSetting()
{
    static LineTimeoutSetting setting;
    return setting;
}

// The dialogs that use this show HTML, so the server's text is escaped to appear as it was sent.
// "null" stands for no reply at all; an empty reply shows as nothing.
QString htmlReply(const std::optional<QString> &reply)
{
    return reply ? reply->toHtmlEscaped() : QStringLiteral("null");
}

} // namespace

// The copy is made while the lock is held, so the caller can read it without one.
UploadTarrowsOrder::LineTimeouts UploadTarrowsOrder::lineTimeouts()
{
    LineTimeoutSetting &setting = lineTimeoutSetting();
    const std::lock_guard lock(setting.mutex);
    return setting.timeouts;
}

// Reaches only uploaders made afterwards, since the constructor copies the values into
// m_lineTimeouts.
void UploadTarrowsOrder::setLineTimeouts(const LineTimeouts &timeouts)
{
    LineTimeoutSetting &setting = lineTimeoutSetting();
    const std::lock_guard lock(setting.mutex);
    setting.timeouts = timeouts;
}

// Copies the print total and the size totals as text, so the order itself is not kept and may go
// away after construction. The figures are those of that moment; later changes to the order don't
// reach them.
UploadTarrowsOrder::UploadTarrowsOrder(std::shared_ptr<const OrvelLab> lab,
                                       QWidget *parentWindow,
                                       const QString &orderFolder,
                                       std::shared_ptr<const TarrowsOrderData> orderData,
                                       const Order *order)
    // No order file: the base uploader's clean-up then leaves the folder alone.
    : UploadOrder(std::move(lab), parentWindow, QString())
    , m_orderFolder(orderFolder)
    , m_orderData(std::move(orderData))
    , m_lineTimeouts(lineTimeouts())
{
    if (order) {
        m_hasStatistics = true;
        m_totalPrints = QString::number(order->getTotalNumOrderedPrints());
        for (const auto &[size, total] : order->getSizeTotals(false))
            m_sizeTotals.append({size->getID(), QString::number(total)});
    }
}

UploadTarrowsOrder::~UploadTarrowsOrder() = default;

// Moves the INI file behind all the others, so it is sent last. The comparison ranks no other
// pair, and the stable sort leaves those in their given order: a.jpg, INI, z.jpg becomes a.jpg,
// z.jpg, INI. Testing both names also keeps the INI file from ranking before itself, which
// std::stable_sort requires.
QStringList UploadTarrowsOrder::sendingOrder(const QStringList &names)
{
    QStringList order = names;
    const QString ini = QString::fromLatin1(TarrowsIniFile::INI_FILE_NAME);
    std::stable_sort(order.begin(), order.end(), [&ini](const QString &a, const QString &b) {
        return a != ini && b == ini;
    });
    return order;
}

// Two lines, each ended by a bare LF: the path with backslashes, then the length in bytes. Order
// id 42 and a 1000-byte a.jpg give "Orvella\42\a.jpg" and "1000".
QByteArray UploadTarrowsOrder::requestHeader(const QString &partnerOrderId, const QString &fileName, qint64 length)
{
    return (QLatin1String("Orvella\\") + partnerOrderId + QLatin1Char('\\') + fileName + QLatin1Char('\n')
            + QString::number(length) + QLatin1Char('\n'))
        .toUtf8();
}

// The deadline covers the whole wait, not each packet, so a slow trickle of bytes can't extend it.
// A blank line comes back as an empty text; none means the time ran out or the connection ended
// with nothing left to read.
std::optional<QString> UploadTarrowsOrder::readLine(QTcpSocket &socket, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    while (!socket.canReadLine() && socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        // The floor of 1 covers a deadline that passes just after the loop's test, and keeps out
        // -1, which Qt takes as no time limit. Data may arrive without a line end, so the loop
        // tests again after each wait.
        if (!socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            break;
    }
    if (socket.canReadLine()) {
        QByteArray line = socket.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        return QString::fromUtf8(line);
    }
    // A last line without its end still counts once the server has closed.
    if (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() > 0)
        return QString::fromUtf8(socket.readAll());
    return std::nullopt;
}

std::unique_ptr<QTcpSocket> UploadTarrowsOrder::getPartnerConnectionSocket()
{
    const QString host = m_orderData->getUploadHost().value_or(QString());
    bool isNumber = false;
    const uint port = m_orderData->getUploadPort().value_or(QString()).toUInt(&isNumber);
    // A missing host or port was turned into an empty text above and fails here. The upper bound
    // matters because the cast to quint16 would wrap: 65557 would become port 21.
    if (host.isEmpty() || !isNumber || port > 65535) {
        Console::log(QStringLiteral("COULD NOT CONNECT WITH TARROWS UPLOAD SERVER SOCKET no valid server"));
        return nullptr;
    }
    NetworkThreadGuard::check("UploadTarrowsOrder::getPartnerConnectionSocket");
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(host, quint16(port));
    if (socket->waitForConnected(int(getTimeouts().connect.count())))
        return socket;
    Console::log(QStringLiteral("COULD NOT CONNECT WITH TARROWS UPLOAD SERVER SOCKET ") + socket->errorString());
    return nullptr;
}

// Tries again after each failure with no limit on the count; cancelling is the way out. Null
// therefore tells uploadOrderFile that the user gave up, and it returns without a further message.
// The flag affects only the progress title.
std::unique_ptr<QTcpSocket> UploadTarrowsOrder::getPartnerLabConnection(bool testing)
{
    if (testing)
        setProgressTitle(QLatin1String("Testing ") + getLab()->getLabName() + QLatin1String(" server 1"));
    for (;;) {
        if (isCancelled())
            return nullptr;
        if (std::unique_ptr<QTcpSocket> socket = getPartnerConnectionSocket())
            return socket;
        showNoLabConnection();
    }
}

// Returns the new running total: 500 bytes before and a 200-byte file give 700. If the user
// cancels, the result is 0 and not a failure, so the caller has to test the value as well as the
// status.
IoResult<qint64> UploadTarrowsOrder::sendFile(QTcpSocket &socket, const QString &path, qint64 sentSoFar)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return IoStatus::failure(path, file.errorString());
    setProgressTitle(QLatin1String("Total upload size: ") + UploadSender::uploadSizeText(file.size()));
    const IoStatus sent = upload(file, socket, sentSoFar);
    if (!sent)
        return sent;
    if (isCancelled())
        return qint64(0);
    return sentSoFar + file.size();
}

// Empties the caller's pointer, so a second call does nothing. disconnectFromHost first lets
// pending data go out, hence the wait; a socket that is already unconnected must not be waited on.
// A time-out is only logged, and the socket is destroyed all the same.
void UploadTarrowsOrder::closeConnection(std::unique_ptr<QTcpSocket> &socket)
{
    if (!socket)
        return;
    socket->disconnectFromHost();
    if (socket->state() != QAbstractSocket::UnconnectedState
        && !socket->waitForDisconnected(int(getTimeouts().sendStall.count())))
        Console::log(QStringLiteral(" COULD NOT CLOSE INPUT STREAM ") + socket->errorString());
    socket.reset();
}

// True only when the transfer went through and the partner confirmed the completion notice. A
// refused header or a failed send ends the upload at once, while a bad closing reply is remembered
// in hasError and the remaining files are still sent.
bool UploadTarrowsOrder::uploadOrderFile()
{
    setProgressTitle(QStringLiteral("Connecting to lab..."));
    const QDir folder(m_orderFolder);
    const QStringList names = sendingOrder(folder.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name));
    if (names.isEmpty()) {
        presenter().tell(QStringLiteral("No uncompressed files to upload!"),
                         QStringLiteral("Upload Error"),
                         UserDialogs::WARNING_MESSAGE);
        return false;
    }
    // Summed before the first connection, because both the registration and the progress maximum
    // need the whole size.
    qint64 total = 0;
    for (const QString &name : names)
        total += QFileInfo(folder.filePath(name)).size();
    const QString registrationId = registerUploadStarted(total);
    setProgressMaximum(total);
    setProgressTitle(QStringLiteral("Connecting. Please Wait..."));

    bool hasError = false;
    bool lastSent = false;
    qint64 sentSoFar = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString path = folder.filePath(names.at(i));
        std::unique_ptr<QTcpSocket> socket = getPartnerLabConnection(i > 0);
        if (!socket)
            return false;
        const qint64 length = QFileInfo(path).size();
        socket->write(requestHeader(m_orderData->getPartnerOrderId(), names.at(i), length));
        socket->flush();
        // No file byte goes out before the server has answered the header. Silence until the
        // time-out counts as a refusal, just like a line with "Error".
        const std::optional<QString> acknowledgement = readLine(*socket, m_lineTimeouts.acknowledgement);
        if (!acknowledgement || acknowledgement->contains(QLatin1String("Error"))) {
            showTarrowsConnectionError(acknowledgement);
            closeConnection(socket);
            return false;
        }
        const IoResult<qint64> sent = sendFile(*socket, path, sentSoFar);
        if (!sent) {
            Console::log(QStringLiteral(" CONNECTION PROBLEMS ") + sent.errorMessage());
            closeConnection(socket);
            showUploadError();
            return false;
        }
        // Zero is sendFile's mark for a cancel; the running total then stays as it was and no
        // closing reply is awaited.
        lastSent = sent.value() > 0;
        if (lastSent) {
            sentSoFar = sent.value();
            std::optional<QString> last;
            // Reads until no further line comes and judges only the last one. If the server keeps
            // the connection open, this costs one full finalLine wait per file.
            while (const std::optional<QString> reply = readLine(*socket, m_lineTimeouts.finalLine))
                last = reply;
            if (!last || last->contains(QLatin1String("Error"))) {
                showTarowsReceivingError(last);
                hasError = true;
            }
        }
        // Comes before the cancel test, so the connection is also closed in order when the user
        // stops.
        closeConnection(socket);
        if (isCancelled())
            break;
    }
    if (hasError || isCancelled() || !lastSent) {
        // A cancel can also leave lastSent false, so it is asked about first and gets its own
        // message.
        if (isCancelled())
            showErrorMessage();
        else
            showUploadError();
        return false;
    }
    registerUploadCompleted(registrationId);
    return notifyTarrowsCompletedUpload();
}

std::optional<QString> UploadTarrowsOrder::notfiyUploadCompleted(const QString &identityId)
{
    return TarrowsUtils::notifyTarrowsCompletedUpload(identityId);
}

// Differs from the ordinary order's version only in the completion page it reaches.
std::optional<QString> UploadTarrowsProofOrder::notfiyUploadCompleted(const QString &identityId)
{
    return TarrowsUtils::notifyTarrowsCompletedProofUpload(identityId);
}

// Makes up to four attempts without a pause and stops at the first accepted one. TarrowsUtils
// reports each failed request itself, so those reports can precede the one sent here at the end.
// False here does not mean that files are missing: they have all been sent by then.
bool UploadTarrowsOrder::notifyTarrowsCompletedUpload()
{
    // The character test counts any reply with a line; a line holding "Error" is a refusal, as on
    // the partner's other pages.
    const auto delivered = [](const std::optional<QString> &reply) {
        // " Response 1: OK" passes; an empty text and " Response 1: Error" do not.
        return reply && reply->contains(QLatin1Char('1')) && !reply->contains(QLatin1String("Error"));
    };
    bool done = false;
    for (int attempt = 0; attempt < 4 && !done; ++attempt)
        done = delivered(notfiyUploadCompleted(m_orderData->getIdentityId()));
    if (done) {
        presenter().tell(
            QLatin1String("<html>Upload was sucessful! <p><p><b>PLEASE NOTE:</b> use the order id: ")
                + m_orderData->getPartnerOrderId().toHtmlEscaped()
                + QLatin1String("<p>when referring to your order with Tarrow's <p>customer service."),
            QStringLiteral("Upload Complete"),
            UserDialogs::INFORMATION_MESSAGE);
        // Sent only after the partner has confirmed, with the figures copied at construction; the
        // upload counts as done whatever comes of this call.
        if (m_hasStatistics)
            WebUtils::setLabOrderProcessed(m_totalPrints,
                                           PhotographerAccount::getPhotographerID(),
                                           QStringLiteral("5"),
                                           m_orderData->getPartnerOrderId(),
                                           StudioPreferences::getUserAccountNumber(),
                                           m_sizeTotals);
        return true;
    }
    presenter().tell(
        QStringLiteral(
            "<html>Error: Could not connect to Tarrow's database to <p>notify them the upload was "
            "completed! The order was <p>uploaded completely, but there was an error telling <p>Tarrows "
            "that the upload was finished. Please try to <p>upload again. If this happens again, please "
            "notify <p>Tarrrow's customer support right away!<p><p>P.S. It may be possible that they can "
            "still use the <p>order that you uploaded, so if it was a really huge <p>order, and you don't "
            "want to upload it again,  you <p>may want to contact them to see if they can recover it."),
        QStringLiteral("Could not update Tarrow's database"),
        UserDialogs::WARNING_MESSAGE);
    SystemUtils::notifyAdminOfError(QLatin1String("USER_UPLOADED_ORDER_BUT_COULDNOT_REGISTER_IN_TARROWS_DATABASE_")
                                    + PhotographerAccount::getPhotographerID());
    return false;
}

// Used when the header was not accepted; the reply is none if no line came in time.
void UploadTarrowsOrder::showTarrowsConnectionError(const std::optional<QString> &reply)
{
    presenter().tell(
        QLatin1String(
            "<html>There was an error connecting to Tarrow's server.<p>Please wait a couple minutes and "
            "try again. If<p>this problem persists, please notify Tarrow's<p>customer support of the "
            "following problem<p><p><b>")
            + htmlReply(reply),
        QStringLiteral("Could not connect to server"),
        UserDialogs::ERROR_MESSAGE);
}

// The upload goes on to the next file after this message, so it can appear once per file, and
// unless the user cancels, showUploadError follows at the end.
void UploadTarrowsOrder::showTarowsReceivingError(const std::optional<QString> &reply)
{
    presenter().tell(
        QLatin1String(
            "<html>Tarrow's server notified us they had a problem receiving<p>the upload. Please wait a "
            "couple minutes and try again.<p>If this problem persists, please notify Tarrow's<p>customer "
            "support of the following problem<p><p><b>")
            + htmlReply(reply),
        QStringLiteral("Order upload error"),
        UserDialogs::ERROR_MESSAGE);
}

} // namespace orvella
