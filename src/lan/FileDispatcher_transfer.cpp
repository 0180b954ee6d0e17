/*
 * Copies whole files to and from the remote computer over a LanSocket, and offers the same request
 * and reply steps to callers with a QIODevice of their own. Both directions start in
 * dispatcherOpen, which connects, sends the request and waits for its acceptance; only then do the
 * file's bytes follow, ended by the end of the stream. A read is gathered in a SaveFile and takes
 * effect at commit, while a write succeeds only once the server has closed in order. The silence
 * limit starts afresh with each wait, so a long transfer may go on as long as bytes keep moving.
 */
#include "lan/FileDispatcher.h"

#include "base/Console.h"
#include "base/PathContainment.h"
#include "base/settings/DataHome.h"
#include "lan/LanSocket.h"
#include "lan/LanWire.h"
#include "base/SaveFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <chrono>
#include <memory>

namespace orvella {

namespace {

constexpr std::chrono::milliseconds DispatcherConnectTimeout{10000};
// This long without a byte fails a transfer.
constexpr std::chrono::milliseconds DispatcherSilence{60000};
// This is the most that one pass of a copy loop moves, so memory use does not grow with the file.
// A local file of 150000 bytes is read as 65536, 65536 and 18928 bytes, then 0 ends the loop.
constexpr qint64 DispatcherBufferSize = 64 * 1024;

QString dispatcherRemoteIoError()
{
    return QStringLiteral("Remote file I/O error occurred");
}

void dispatcherLog(const QString &action, const QString &remoteFile, const QString &what)
{
    // One arg call fills all three places at once, so a "%1" inside a path stays as it is; chained
    // calls would replace it.
    Console::log(QStringLiteral("Remote %1 of %2 failed: %3").arg(action, remoteFile, what));
}

// Reads the reply; false, with the server's reason or what went wrong logged, unless accepted.
bool dispatcherAccepted(LanWire::Reader &reader, const QString &remoteFile, QString *error)
{
    QString reason;
    if (LanWire::readReply(reader, &reason))
        return true;
    Console::log(QStringLiteral("%1: %2 (%3)").arg(dispatcherRemoteIoError(), reason, remoteFile));
    if (error)
        *error = dispatcherRemoteIoError();
    return false;
}

// The reader keeps a reference to the socket and must not outlive it. A failed receive is negative
// and becomes 0 here, so the reader sees a broken connection and an ended stream alike as no more
// bytes.
LanWire::Reader dispatcherReaderOf(LanSocket &socket)
{
    return LanWire::Reader([&socket](char *data, qint64 maxSize) {
        return qMax<qint64>(0, socket.receive(data, maxSize, QDeadlineTimer(DispatcherSilence)));
    });
}

// The connection to the remote computer with the request sent and accepted; null, logged, when
// any of it fails.
std::unique_ptr<LanSocket>
dispatcherOpen(const QString &action, qint32 kind, const QString &remoteFile, bool append)
{
    const std::optional<QHostAddress> host = FileDispatcher::getRemoteHost();
    const quint16 port = FileDispatcher::getRemotePort();
    if (!host) {
        dispatcherLog(action, remoteFile, QStringLiteral("the files are on this computer"));
        return nullptr;
    }
    // The request is built before connecting, so a path that cannot be sent costs no connection.
    const std::optional<QByteArray> request = LanWire::request(kind, remoteFile, append);
    if (!request) {
        dispatcherLog(action, remoteFile, QStringLiteral("the path is too long"));
        return nullptr;
    }
    QString error;
    std::unique_ptr<LanSocket> socket = LanSocket::connectTo(*host, port, DispatcherConnectTimeout, &error);
    if (!socket) {
        dispatcherLog(action, remoteFile, QStringLiteral("no connection to %1: %2").arg(host->toString(), error));
        return nullptr;
    }
    if (!socket->sendAll(*request, DispatcherSilence)) {
        dispatcherLog(action, remoteFile, socket->errorString());
        return nullptr;
    }
    // The caller goes on reading from the same socket after this reader is gone. The reader must
    // therefore take no byte beyond the reply, or that byte would be lacking at the start of the
    // file.
    LanWire::Reader reader = dispatcherReaderOf(*socket);
    if (!dispatcherAccepted(reader, remoteFile, nullptr))
        return nullptr;
    return socket;
}

qint64 dispatcherReadDevice(QIODevice &device, char *data, qint64 maxSize)
{
    // Waiting is only for an empty buffer: waitForReadyRead reports newly arriving data, so with
    // the reply already buffered it could sit out the whole limit. Silence and read errors both
    // come back as 0.
    if (device.bytesAvailable() <= 0 && !device.waitForReadyRead(int(DispatcherSilence.count())))
        return 0;
    return qMax<qint64>(0, device.read(data, maxSize));
}

} // namespace

QString FileDispatcher::readIntoRemoteImages(const QString &remoteFile, const QString &name)
{
    const QString folder = DataHome::ORVELLA_HOME_DIRECTORY() + QStringLiteral("/Remote Images");
    // Unless the name is safe and the folder exists or can be made, local stays null and no
    // connection is tried.
    const QString local = PathContainment::isSafeName(name) && QDir().mkpath(folder)
                              ? PathContainment::resolve(folder, name)
                              : QString();
    return !local.isNull() && readRemoteFile(remoteFile, local) ? local : QString();
}

bool FileDispatcher::readRemoteFile(const QString &remoteFile, const QString &localFile)
{
    const QString action = QStringLiteral("read");
    std::unique_ptr<LanSocket> socket = dispatcherOpen(action, READ_REQUEST, remoteFile, false);
    if (!socket)
        return false;
    // The earlier local file stays until the whole file has arrived.
    SaveFile output(localFile);
    // The output is opened only after the server has accepted, so a refused request does not touch
    // the local side.
    if (!output.open(QIODevice::WriteOnly)) {
        dispatcherLog(action, remoteFile, localFile + QStringLiteral(": ") + output.errorString());
        return false;
    }
    QByteArray buffer(DispatcherBufferSize, '\0');
    for (;;) {
        const qint64 got = socket->receive(buffer.data(), buffer.size(), QDeadlineTimer(DispatcherSilence));
        // Negative means a broken connection or silence, 0 the end of the file. Keeping them apart
        // matters: taking a break for the end would commit a cut-off file over the earlier one.
        if (got < 0) {
            dispatcherLog(action, remoteFile, QStringLiteral("the connection broke off: ") + socket->errorString());
            return false;
        }
        if (got == 0)
            break;
        if (output.write(buffer.constData(), got) != got) {
            dispatcherLog(action, remoteFile, localFile + QStringLiteral(": ") + output.errorString());
            return false;
        }
    }
    if (!output.commit()) {
        dispatcherLog(action, remoteFile, localFile + QStringLiteral(": ") + output.errorString());
        return false;
    }
    return true;
}

bool FileDispatcher::writeRemoteFile(const QString &localFile, const QString &remoteFile, bool append)
{
    const QString action = QStringLiteral("write");
    // dispatcherOpen checks this too, but asking before the local file is opened makes the log
    // name the lacking remote computer even when the local file cannot be read either.
    if (!getRemoteHost()) {
        dispatcherLog(action, remoteFile, QStringLiteral("the files are on this computer"));
        return false;
    }
    QFile input(localFile);
    // This must come before dispatcherOpen: once a write request is accepted, a stream that ends
    // without bytes stands for an empty file.
    if (!input.open(QIODevice::ReadOnly)) {
        dispatcherLog(action, remoteFile, localFile + QStringLiteral(": ") + input.errorString());
        return false;
    }
    std::unique_ptr<LanSocket> socket = dispatcherOpen(action, WRITE_REQUEST, remoteFile, append);
    if (!socket)
        return false;
    QByteArray buffer(DispatcherBufferSize, '\0');
    for (;;) {
        const qint64 got = input.read(buffer.data(), buffer.size());
        if (got < 0) {
            dispatcherLog(action, remoteFile, localFile + QStringLiteral(": ") + input.errorString());
            // An orderly end of the stream would mark the bytes sent so far as the complete file,
            // so a failed local read aborts the connection instead.
            socket->abort();
            return false;
        }
        if (got == 0)
            break;
        if (!socket->sendAll(buffer.constData(), got, DispatcherSilence)) {
            dispatcherLog(action, remoteFile, socket->errorString());
            return false;
        }
    }
    // The end of the stream ends the file; the server closes in order once it has stored it,
    // and resets the connection when it could not.
    socket->finishSending();
    char scratch[256];
    // Bytes that still arrive are dropped; only the way the connection ends counts. An orderly
    // close gives 0 and success, a reset or silence gives a negative value and failure.
    for (;;) {
        const qint64 got = socket->receive(scratch, sizeof scratch, QDeadlineTimer(DispatcherSilence));
        if (got == 0)
            return true;
        if (got < 0) {
            dispatcherLog(action, remoteFile, QStringLiteral("the server did not store the file: ") + socket->errorString());
            return false;
        }
    }
}

bool FileDispatcher::writeRemoteFile(const QString &localFile, const QString &remoteFile)
{
    return writeRemoteFile(localFile, remoteFile, false);
}

bool FileDispatcher::sendFileInfo(QIODevice &socket, qint32 kind, const QString &remoteFile)
{
    return sendFileInfo(socket, kind, remoteFile, false);
}

bool FileDispatcher::sendFileInfo(QIODevice &socket, qint32 kind, const QString &remoteFile, bool append)
{
    const std::optional<QByteArray> request = LanWire::request(kind, remoteFile, append);
    if (!request) {
        dispatcherLog(QStringLiteral("request"), remoteFile, QStringLiteral("the path is too long"));
        return false;
    }
    if (socket.write(*request) != request->size()) {
        dispatcherLog(QStringLiteral("request"), remoteFile, socket.errorString());
        return false;
    }
    // write may only queue the bytes, so the loop pushes them out before the caller starts to wait
    // for a reply. A device that buffers nothing reports 0 and skips it.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(DispatcherSilence.count()))) {
            dispatcherLog(QStringLiteral("request"), remoteFile, socket.errorString());
            return false;
        }
    }
    return true;
}

bool FileDispatcher::checkStatus(QIODevice &socket, QString *error)
{
    LanWire::Reader reader(
        [&socket](char *data, qint64 maxSize) { return dispatcherReadDevice(socket, data, maxSize); });
    // The remote path is not known here, so the log gets a general phrase in its place.
    return dispatcherAccepted(reader, QStringLiteral("the requested file"), error);
}

} // namespace orvella
