#pragma once

#include "base/BackgroundWorker.h"
#include "base/IoResult.h"
#include "base/WorkProgress.h"
#include "lan/LanWire.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class QFile;
class QTcpSocket;
class QWidget;

namespace orvella {

class OrvelLab;

// The small progress dialog of a lab upload; its window owns the upload's questions and messages.
using UploadProgress = WorkProgress;

// Sends one finished lab order file to the lab's upload server over TCP and reports the upload's
// start and completion to the maker's statistics service. A lost connection is made again every
// few seconds, and the file goes on from the byte the server says it holds. Afterwards, whatever
// the outcome, the order's folder below Uploads is deleted.
//
// On the wire every integer is 8 bytes big-endian and a text is the LAN transfer's (LanWire).
// The client opens with START_WITH_ID and reads the upload id, or with START_WITHOUT_ID, or on a
// new connection with RESUME and the id and reads how many bytes the server holds; then it sends
// the file length and the file's bytes from there. Nothing is read after the data; the client ends
// its stream and the file counts as sent at the server's orderly end of the connection.
//
// One object for one upload, made with std::make_shared and started once. The subclasses of
// other uploads replace uploadOrderFile and keep the rest.
//
// Threads: made on the GUI thread, where its progress dialog is shown at once; the upload runs on
// the task's own thread (start). closeRequested comes on the GUI thread. The cancel flag is
// atomic; everything else belongs to the upload thread while it runs. Questions and messages go
// through UiUtils and wait for the person; no lock is held meanwhile.
class UploadOrder : public BackgroundWorker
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
    // For every upload started afterwards; the tests shorten them.
    static void setTimeouts(const Timeouts &timeouts);

    // Makes the progress dialog over the owner (null: the main window), showing it, whose close box
    // does nothing but call closeRequested (on the GUI thread) until it is closed. The views register
    // theirs at the program's start-up, the tests a stand-in; none gives no dialog. Called on the GUI
    // thread.
    using ProgressMaker = std::function<std::unique_ptr<UploadProgress>(
        QWidget *owner, std::function<void()> closeRequested)>;
    static void setProgressMaker(ProgressMaker maker);

    // The parent window is not owned. The order file's folder is deleted after the upload.
    UploadOrder(std::shared_ptr<const OrvelLab> lab, QWidget *parentWindow, const QString &orderFile);
    ~UploadOrder() override;

    // The upload itself, as the task's thread runs it: the main routine, then the clean-up.
    // Blocks until the upload has ended and its message was closed.
    void run();

    // GUI thread: the person closed the progress dialog. Lowers the upload's priority and asks
    // whether to cancel the order; "Yes" cancels, anything else gives the upload full speed.
    void closeRequested();
    bool isCancelled() const { return m_cancelled; }
    // Cancels the upload at its next step. Any thread.
    void setCancelUpload() { m_cancelled = true; }

    // The server's two replies as read from its stream: the upload id, and how many bytes of a
    // file of that length it holds. A reply that is not one (a stream that ends early, a text that
    // is not valid, an offset outside 0 to the length) is a failure with the reason.
    static IoResult<QString> readUploadId(LanWire::Reader &reader);
    static IoResult<qint64> readResumeOffset(LanWire::Reader &reader, qint64 fileLength);

protected:
    // An upload that reports to the progress given (may be null) rather than a dialog of its own;
    // the progress's window owns the upload's questions and messages.
    UploadOrder(std::shared_ptr<const OrvelLab> lab, const QString &orderFile, std::unique_ptr<UploadProgress> progress);

    QVariant construct() override;

    // The main routine: true when the whole file was sent.
    virtual bool uploadOrderFile();

    // How one file's transfer ended: sent; not begun because the person cancelled at the offline
    // prompt (nothing is told); cancelled while sending; or the connection lost for good.
    enum class Transfer { Sent, NotStarted, Cancelled, Lost };
    struct TransferResult
    {
        Transfer outcome = Transfer::Lost;
        QString registrationId; // the statistics' id of the upload, or "NOID"
    };
    // The order file registered as started, connected to, and sent; the completion is left to the
    // caller.
    TransferResult transferOrderFile();
    // The message of a transfer that did not end in Sent.
    void tellFailure(Transfer outcome);
    // The file the next transfer sends; the server's upload id of the previous one is forgotten.
    void setOrderFile(const QString &orderFile);
    const QString &orderFile() const { return m_orderFile; }

    bool checkUploadConnected();
    // The statistics service's registration id; "NOID" when it gave none.
    QString registerUploadStarted(qint64 fileLength);
    void registerUploadCompleted(const QString &registrationId);
    // The connected socket with the upload announced and the file length sent; null when
    // cancelled. A failure is a lost connection.
    IoResult<QTcpSocket *> connect();
    // A connection to one of the lab's upload servers; null when cancelled, or when none could
    // be reached and no dialogs are shown. With dialogs an unreachable server asks the person.
    IoResult<std::unique_ptr<QTcpSocket>> getLabConnection(bool showDialogs);
    // The first of the lab's upload servers that accepts a connection; null when none does.
    IoResult<std::unique_ptr<QTcpSocket>> getConnectionSocket();
    // Sends the file, connecting again after every loss; true when all of it went and the upload
    // was not cancelled.
    bool sendOrderFile(QTcpSocket *output);
    // Sends the file from the offset on the output, moving the bar after each piece.
    IoStatus upload(QFile &file, QTcpSocket &output, qint64 startOffset);

    // Removes the progress and deletes the order file's folder when it is an upload folder of
    // Uploads.
    virtual void cleanup();
    // Deletes the folder with everything in it when it is an upload folder directly in Uploads;
    // any other folder is kept (logged).
    static void deleteUploadFolder(const QString &folder);
    void cancelUpload();
    void closeInputStream();
    void closeOutputStream();
    void closeSocket();

    void showSuccessMessage();
    void showErrorMessage();
    void showUploadError();
    void showNoLabConnection();

    // The title and bar texts of a file of that length, and after that many bytes were sent.
    static QString uploadSizeText(qint64 length);
    static QString sentText(qint64 sent);

    // Whether a message waits until the person closed it; false posts it and the upload goes on.
    bool m_messagesWait = true;
    // How often the bar moves at most while the file streams.
    std::chrono::milliseconds m_progressInterval{50};

    void setProgressTitle(const QString &title);
    // The bar counts kilobytes (length / 1000).
    void setProgressMaximum(qint64 fileLength);
    // The owner of the upload's questions and messages: the progress dialog's window, or none.
    QWidget *messageParent() const { return m_progressWindow; }
    const std::shared_ptr<const OrvelLab> &getLab() const { return m_lab; }
    const Timeouts &getTimeouts() const { return m_timeouts; }

private:
    void setupProgBar();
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
    void setProgressString(const QString &text);
    // Shows or posts the message over the progress window, as m_messagesWait says.
    void tell(const QString &text, const QString &title, int messageKind);

    std::shared_ptr<const OrvelLab> m_lab;
    QWidget *m_parentWindow; // not owned
    QString m_orderFile;
    std::unique_ptr<UploadProgress> m_progress;
    QWidget *m_progressWindow = nullptr; // the progress dialog's window; not owned
    std::unique_ptr<QTcpSocket> m_socket;
    QTcpSocket *m_output = nullptr; // the socket's stream while it is open; not owned
    std::unique_ptr<QFile> m_file;
    QString m_uploadId; // null while the server gave none
    Timeouts m_timeouts;
    std::atomic<bool> m_cancelled = false;
};

} // namespace orvella
