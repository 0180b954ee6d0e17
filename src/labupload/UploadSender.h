#pragma once

#include "base/IoResult.h"
#include "lan/LanWire.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <memory>

class QFile;
class QTcpSocket;

namespace orvella {

class OrvelLab;

// The lab upload's wire protocol: finds one of the lab's upload servers, announces the file, sends
// it, and after a lost connection connects again every few seconds and goes on from the byte the
// server says it holds. The file counts as sent only once the lab has acknowledged every byte and
// ended the connection in order.
//
// On the wire every integer is 8 bytes big-endian and a text is the LAN transfer's (LanWire).
// The client opens with START_WITH_ID and reads the upload id, or with START_WITHOUT_ID, or on a
// new connection with RESUME and the id and reads how many bytes the server holds; then it sends
// the file length and the file's bytes from there. Nothing is read after the data; the client ends
// its stream and the file counts as sent at the server's orderly end of the connection.
//
// It shows its progress and asks whether to try an unreachable lab again through its display; it
// knows no window.
//
// Threads: made on any thread, then used by one thread at a time (the upload's). cancel and
// isCancelled may be called from any thread; the display's calls come on the sending thread.
class UploadSender
{
public:
    static constexpr qint64 START_WITH_ID = 0x1347E5D3;
    static constexpr qint64 START_WITHOUT_ID = 0x1347E5D2;
    static constexpr qint64 RESUME = 0x1347E5D4;
    // The pieces the file is read and sent in.
    static constexpr qint64 BLOCK_SIZE = 64 * 1024;
    // How far the sender may write ahead of what the kernel has taken from the socket.
    static constexpr qint64 WRITE_AHEAD = 4 * 1024 * 1024;

    // Each time-out counts as a lost connection; the pause lies between failed reconnections.
    struct Timeouts
    {
        std::chrono::milliseconds connect{15000};
        std::chrono::milliseconds read{60000};
        std::chrono::milliseconds sendStall{60000};
        std::chrono::milliseconds reconnectPause{3000};
    };
    static Timeouts timeouts();
    // For every sender made afterwards; the tests shorten them.
    static void setTimeouts(const Timeouts &timeouts);

    // Where the sender's progress goes and whom it asks. Called on the sending thread.
    class Display
    {
    public:
        virtual ~Display() = default;
        virtual void setProgressTitle(const QString &title) = 0;
        // The bar counts kilobytes (length / 1000).
        virtual void setProgressMaximum(qint64 fileLength) = 0;
        virtual void setProgressValue(int kilobytes) = 0;
        virtual void setProgressString(const QString &text) = 0;
        // None of the lab's servers could be reached while connecting: true tries again, false
        // cancels the upload. Returns once answered.
        virtual bool tryAgainWhileLabOffline() = 0;
    };

    // The display is not owned and outlives the sender.
    UploadSender(std::shared_ptr<const OrvelLab> lab, Display &display);
    ~UploadSender();
    UploadSender(const UploadSender &) = delete;
    UploadSender &operator=(const UploadSender &) = delete;

    // The file the next connection sends; the server's upload id of the previous one is forgotten.
    void setOrderFile(const QString &orderFile);
    const QString &orderFile() const { return m_orderFile; }

    // The connected socket with the upload announced and the file length sent; null when
    // cancelled. A failure is a lost connection.
    IoResult<QTcpSocket *> connect();
    // A connection to one of the lab's upload servers; null when cancelled, or when none could
    // be reached and no dialogs are shown. With dialogs an unreachable server asks the display.
    IoResult<std::unique_ptr<QTcpSocket>> getLabConnection(bool showDialogs);
    // The first of the lab's upload servers that accepts a connection; null when none does.
    IoResult<std::unique_ptr<QTcpSocket>> getConnectionSocket();
    // Sends the file, connecting again after every loss; true when all of it went and the upload
    // was not cancelled.
    bool sendOrderFile(QTcpSocket *output);
    // Sends the file from the offset on the output, moving the bar after each piece.
    IoStatus upload(QFile &file, QTcpSocket &output, qint64 startOffset);
    void closeInputStream();
    void closeOutputStream();
    void closeSocket();

    // Cancels the upload at its next step. Any thread.
    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }

    // How often the bar moves at most while the file streams.
    void setProgressInterval(std::chrono::milliseconds interval) { m_progressInterval = interval; }
    const Timeouts &getTimeouts() const { return m_timeouts; }
    const std::shared_ptr<const OrvelLab> &getLab() const { return m_lab; }

    // The server's two replies as read from its stream: the upload id, and how many bytes of a
    // file of that length it holds. A reply that is not one (a stream that ends early, a text that
    // is not valid, an offset outside 0 to the length) is a failure with the reason.
    static IoResult<QString> readUploadId(LanWire::Reader &reader);
    static IoResult<qint64> readResumeOffset(LanWire::Reader &reader, qint64 fileLength);

    // The title and bar texts of a file of that length, and after that many bytes were sent.
    static QString uploadSizeText(qint64 length);
    static QString sentText(qint64 sent);

private:
    // After a loss: a new connection with the upload announced again; false once cancelled.
    bool reconnect(qint64 fileLength, qint64 *offset);
    // Announces the upload on the new connection: the offset to send from, or -1 after it failed
    // (the connection is dropped then, and with a failed resume the upload id too).
    qint64 announceAgain(qint64 fileLength);
    IoStatus reopenFile(qint64 offset);
    // Reads the server's reply on the current socket, each wait bounded by the read time-out.
    LanWire::Reader socketReader();
    // Writes the bytes and waits until the socket's buffer is empty.
    IoStatus sendBytes(QTcpSocket &socket, const QByteArray &bytes);
    // Writes the bytes and waits only while more than WRITE_AHEAD of them wait for the kernel.
    IoStatus sendAhead(QTcpSocket &socket, const char *data, qint64 size);
    // Waits until the server has acknowledged every byte the connection took, then ends the
    // stream and waits for the lab's orderly end; fails when the connection breaks or is reset
    // first, or the lab stays silent for the send stall.
    IoStatus waitUntilTaken(QTcpSocket &socket);
    // Sleeps the reconnect pause; false when cancelled before or during it.
    bool pauseUnlessCancelled();

    std::shared_ptr<const OrvelLab> m_lab;
    Display &m_display;
    Timeouts m_timeouts;
    std::chrono::milliseconds m_progressInterval{50};
    QString m_orderFile;
    std::unique_ptr<QTcpSocket> m_socket;
    QTcpSocket *m_output = nullptr; // the socket's stream while it is open; not owned
    std::unique_ptr<QFile> m_file;
    QString m_uploadId; // null while the server gave none
    std::atomic<bool> m_cancelled = false;
};

} // namespace orvella
