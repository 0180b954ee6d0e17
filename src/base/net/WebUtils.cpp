/*
 * Asks web services for answers made of text lines, and downloads files with progress reports.
 * Calls that name a service function go through serviceRequest, which forms the address and has
 * fetchLines run one URLConnector request and split the body. When such a call fails, the failure
 * is logged and the lines that arrived whole are still returned, while getServerResponse returns
 * the failure itself. downloadFile sets up its own connector, whose sink writes the body to a
 * SaveFile as it arrives. Each request blocks its thread until it ends.
 */
#include "base/net/WebUtils.h"

#include "base/Console.h"
#include "base/ProgressReceiver.h"
#include "base/settings/DataHome.h"
#include "base/settings/ServiceAddresses.h"
#include "base/net/URLConnector.h"
#include "base/SaveFile.h"

#include <QUrl>

#include <algorithm>

namespace orvella {

namespace {

constexpr qint64 kKilobyte = 1024;
constexpr qint64 kMegabyte = 1048576;
constexpr qsizetype kCopyPiece = 4096;

const QString kParameterSeparator = QStringLiteral("|*|");
const QString kServiceFailure = QStringLiteral(" THERE WAS AN ERROR TRYING TO CLOSE THE INPUT STREAM AFTER "
                                               "NOTIFYING TARROWS THAT THE UPLOAD WAS COMPLETE ");

struct Lines
{
    // May hold lines even when status is a failure, so the two are read together.
    QStringList lines;
    IoStatus status = IoStatus::success();
};

// The reply's lines, or after a failure those that had arrived whole.
Lines fetchLines(const QString &url, const std::atomic<bool> *cancelled = nullptr)
{
    URLConnector connector;
    connector.setUrl(url);
    connector.setCancelFlag(cancelled);
    const IoStatus status = connector.connect();
    if (status.ok())
        return {connector.getReplyLines(), status};
    // The body of an error status is not the answer asked for, so none of its lines are passed on.
    if (connector.getResponseCode() >= 400)
        return {QStringList(), status};
    QByteArray body = connector.getReplyBody();
    // Cuts off a last line that may have arrived only in part: "a\nb\nhal" has its last end at 3,
    // is cut to 4 bytes and gives "a" and "b". Without a line end the index is -1, the body is cut
    // to nothing and no lines result.
    const qsizetype lastEnd = std::max(body.lastIndexOf('\n'), body.lastIndexOf('\r'));
    body.truncate(lastEnd + 1);
    return {URLConnector::splitLines(body), status};
}

QString serviceAddress(const QString &base, const QString &function, const QStringList &parameters)
{
    // The base must already end in "?" or "&", and values must come encoded, as nothing is encoded
    // here. Both encoders turn "|" into "%7C", so an encoded value cannot contain the separator.
    // The values "7" and "a%20b" give "parameters=7|*|a%20b".
    QString address = base + QLatin1String("function=") + function;
    if (!parameters.isEmpty())
        address += QLatin1String("&parameters=") + parameters.join(kParameterSeparator);
    return address;
}

QStringList serviceRequest(const QString &base,
                           const QString &function,
                           const QStringList &parameters,
                           const std::atomic<bool> *cancelled = nullptr)
{
    // The caller gets only the lines: an empty list can mean an empty reply, a failure or a
    // cancelled request.
    const Lines reply = fetchLines(serviceAddress(base, function, parameters), cancelled);
    if (!reply.status.ok())
        Console::log(kServiceFailure + reply.status.errorMessage());
    return reply.lines;
}

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / double(kMegabyte), 'f', 2);
}

QString totalText(qint64 announcedLength)
{
    // Exactly 1048576 bytes is still shown as " of 1024K"; 1572864 gives " of 1.50MB". An
    // unannounced length, -1, divides to 0 and gives " of 0K".
    if (announcedLength > kMegabyte)
        return QLatin1String(" of ") + megabytes(announcedLength) + QLatin1String("MB");
    return QLatin1String(" of ") + QString::number(announcedLength / kKilobyte) + QLatin1Char('K');
}

} // namespace

QString WebUtils::getUpdateBase()
{
    return ServiceAddresses::getUpdateServiceAddress();
}

QString WebUtils::getUpdateLog()
{
    // No separator is put between the base and the build, so one of them has to bring it.
    return getUpdateBase() + QLatin1String(DataHome::ORVELLA_BUILD)
           + QLatin1String("/update_log.php");
}

QString WebUtils::getStatsApiPath()
{
    return ServiceAddresses::getStatsApiAddress();
}

QString WebUtils::getLabApiPath()
{
    return ServiceAddresses::getLabApiAddress();
}

QString WebUtils::getLabConfigDownloadPath()
{
    return ServiceAddresses::getLabConfigDownloadAddress();
}

QString WebUtils::encode(const QString &text)
{
    return URLConnector::encode(text);
}

IoResult<QStringList> WebUtils::getServerResponse(const QString &url, const std::atomic<bool> *cancelled)
{
    Lines reply = fetchLines(url, cancelled);
    if (!reply.status.ok())
        return reply.status;
    // A member of a local is not moved implicitly on return, so std::move spares a copy of the
    // list.
    return std::move(reply.lines);
}

QStringList WebUtils::setUploadStarted(const QString &accountId, qint64 fileLength, const QString &labId)
{
    // The ids must come unencoded: encodeUnsafe also encodes "%", so "%20" would go out as
    // "%2520".
    return serviceRequest(getStatsApiPath(),
                          QStringLiteral("set_upload_started"),
                          {URLConnector::encodeUnsafe(accountId),
                           QString::number(fileLength),
                           URLConnector::encodeUnsafe(labId)});
}

QStringList WebUtils::setUploadCompleted(const QString &registrationId)
{
    // The id came from the server: it is encoded before it goes into the next address.
    return serviceRequest(
        getStatsApiPath(), QStringLiteral("set_upload_completed"), {encode(registrationId)});
}

QStringList WebUtils::checkPasswordRequired(const QString &labId, const std::atomic<bool> *cancelled)
{
    return serviceRequest(
        getLabApiPath(), QStringLiteral("check_user_password_required"), {encode(labId)}, cancelled);
}

QStringList WebUtils::checkPhotographerLabLogin(const QString &labId,
                                                const QString &password,
                                                const std::atomic<bool> *cancelled)
{
    return serviceRequest(
        getLabApiPath(), QStringLiteral("photographer_login"), {encode(labId), encode(password)}, cancelled);
}

QStringList WebUtils::getLabInfo(const QString &labId)
{
    return serviceRequest(getLabApiPath(), QStringLiteral("get_lab_contact_info"), {encode(labId)});
}

QStringList WebUtils::getLabs()
{
    return serviceRequest(getLabApiPath(), QStringLiteral("get_labs"), {});
}

QStringList WebUtils::getLabLiteLabs()
{
    return serviceRequest(getLabApiPath(), QStringLiteral("get_lite_labs"), {});
}

QStringList WebUtils::setLabOrderProcessed(const QString &first,
                                           const QString &second,
                                           const QString &third,
                                           const QString &fourth,
                                           const QString &fifth,
                                           const QList<QPair<QString, QString>> &pairs)
{
    // The pairs travel as one value, encoded after joining: (a, 1) and (b, 2) become "a=1,b=2" and
    // then "a%3D1%2Cb%3D2". Without pairs the sixth value is empty, but its separator is still
    // sent.
    QStringList pairTexts;
    for (const auto &pair : pairs)
        pairTexts.append(pair.first + QLatin1Char('=') + pair.second);
    return serviceRequest(getLabApiPath(),
                          QStringLiteral("set_order_processed"),
                          {encode(first),
                           encode(second),
                           URLConnector::encodeUnsafe(third),
                           URLConnector::encodeUnsafe(fourth),
                           URLConnector::encodeUnsafe(fifth),
                           encode(pairTexts.join(QLatin1Char(',')))});
}

QStringList WebUtils::checkPassword(const QString &address,
                                   const QString &userId,
                                   const QString &password,
                                   const std::atomic<bool> *cancelled)
{
    // The address must not hold a query yet, since "?uid=" is appended. Encoding keeps a password
    // such as "a&b" in one piece, as "a%26b".
    const Lines reply = fetchLines(
        address + QLatin1String("?uid=") + encode(userId) + QLatin1String("&ps=") + encode(password), cancelled);
    if (!reply.status.ok())
        Console::log(kServiceFailure + reply.status.errorMessage());
    return reply.lines;
}

QString WebUtils::downloadProgressText(qint64 bytesSoFar, qint64 announcedLength)
{
    // 524288 bytes of 3145728 give "Downloading: 512K of 3.00MB"; the kilobytes are rounded down.
    const QString soFar = bytesSoFar < kMegabyte
                              ? QString(QString::number(bytesSoFar / kKilobyte) + QLatin1Char('K'))
                              : QString(megabytes(bytesSoFar) + QLatin1String("MB"));
    return QLatin1String("Downloading: ") + soFar + totalText(announcedLength);
}

IoStatus WebUtils::downloadFile(const QString &url, const QString &destination, ProgressReceiver *receiver)
{
    Console::log(QLatin1String(">>> WebUtils.downloadFile(): ") + QUrl(url).path() + QLatin1Char(' ')
                 + destination);

    SaveFile file(destination);
    // Opened before the request, so a destination that cannot be written fails without any network
    // traffic.
    if (!file.open(QIODevice::WriteOnly))
        return IoStatus::failure(destination, file.errorString());

    bool configured = false;
    qint64 copied = 0;
    QString writeFailure;
    // The receiver is configured once, with the length announced with the first piece, and before
    // its first tick.
    const auto configure = [&](qint64 announcedLength) {
        if (!configured && receiver)
            receiver->configProgressTick(announcedLength);
        configured = true;
    };

    URLConnector connector;
    connector.setUrl(url);
    connector.setTimeouts(URLConnector::Timeouts::transfer());
    // The sink captures locals by reference, which works because connect returns before they go
    // out of scope. Data is written in pieces of at most 4096 bytes, so 10000 bytes make pieces of
    // 4096, 4096 and 1808, with a progress report after each.
    connector.setReplySink([&](const QByteArray &data, qint64 announcedLength) {
        configure(announcedLength);
        for (qsizetype offset = 0; offset < data.size(); offset += kCopyPiece) {
            const QByteArray piece = data.mid(offset, kCopyPiece);
            if (file.write(piece) != piece.size()) {
                writeFailure = file.errorString();
                return false;
            }
            // Counted only after the write succeeded, so the reported progress never runs ahead of
            // what was written.
            copied += piece.size();
            if (receiver) {
                receiver->updateProgressTick(copied);
                receiver->updateProgressText(downloadProgressText(copied, announcedLength));
            }
        }
        return true;
    });

    const IoStatus status = connector.connect();
    if (!status.ok())
        return status;
    // A sink that returns false ends the transfer as a success, so a failed write has to be looked
    // for separately, before the commit.
    if (!writeFailure.isNull())
        return IoStatus::failure(destination, writeFailure);
    // Takes effect only when the sink never ran, as with an empty body; the receiver is then
    // configured with length 0.
    configure(copied);
    // Reached only after the transfer and the writes succeeded; the earlier failure returns leave
    // the file uncommitted.
    if (!file.commit())
        return IoStatus::failure(destination, file.errorString());
    return IoStatus::success();
}

} // namespace orvella
