#pragma once

#include "base/BackgroundWorker.h"
#include "base/IoResult.h"
#include "labupload/UploadPresenter.h"
#include "labupload/UploadSender.h"

#include <QString>

#include <memory>

class QFile;
class QTcpSocket;
class QWidget;

namespace orvella {

class OrvelLab;

// One lab upload from start to end: the Internet checked, the upload registered with the maker's
// statistics, the order file sent (UploadSender), the person told how it ended (UploadPresenter)
// and its completion registered; afterwards, whatever the outcome, the order's folder below
// Uploads is deleted (UploadFolder).
//
// One object for one upload, made with std::make_shared and started once. The subclasses of
// other uploads replace uploadOrderFile and keep the rest.
//
// Threads: made on the GUI thread, where its progress dialog is shown at once; the upload runs on
// the task's own thread (start). closeRequested comes on the GUI thread. The cancel flag is
// atomic; everything else belongs to the upload thread while it runs. The upload asks and tells
// the person only through its presenter, which puts every question on the GUI thread; no lock is
// held while it waits.
class UploadOrder : public BackgroundWorker
{
public:
    using Timeouts = UploadSender::Timeouts;
    // For every upload started afterwards; the tests shorten them.
    static void setTimeouts(const Timeouts &timeouts) { UploadSender::setTimeouts(timeouts); }
    using ProgressMaker = UploadPresenter::ProgressMaker;
    static void setProgressMaker(ProgressMaker maker) { UploadPresenter::setProgressMaker(std::move(maker)); }

    // The parent window is not owned. The order file's folder is deleted after the upload.
    UploadOrder(std::shared_ptr<const OrvelLab> lab, QWidget *parentWindow, const QString &orderFile);
    ~UploadOrder() override;

    // The upload itself, as the task's thread runs it: the main routine, then the clean-up.
    // Blocks until the upload has ended and its message was closed.
    void run();

    // GUI thread: the person closed the progress dialog. Lowers the upload's priority and asks
    // whether to cancel the order; "Yes" cancels, anything else gives the upload full speed.
    void closeRequested();
    bool isCancelled() const { return m_sender.isCancelled(); }
    // Cancels the upload at its next step. Any thread.
    void setCancelUpload() { m_sender.cancel(); }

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
    void setOrderFile(const QString &orderFile) { m_sender.setOrderFile(orderFile); }

    bool checkUploadConnected();
    // The statistics service's registration id; "NOID" when it gave none.
    QString registerUploadStarted(qint64 fileLength);
    void registerUploadCompleted(const QString &registrationId);
    // Sends the file from the offset on the output, moving the bar after each piece.
    IoStatus upload(QFile &file, QTcpSocket &output, qint64 startOffset)
    {
        return m_sender.upload(file, output, startOffset);
    }

    // Removes the progress and deletes the order file's folder when it is an upload folder of
    // Uploads.
    virtual void cleanup();
    void cancelUpload();

    void showSuccessMessage() { m_presenter.tellSuccess(); }
    void showErrorMessage() { m_presenter.tellTerminated(); }
    void showUploadError() { m_presenter.tellConnectionLost(); }
    // "Cancel" cancels the upload.
    void showNoLabConnection();

    void setProgressTitle(const QString &title) { m_presenter.setProgressTitle(title); }
    // The bar counts kilobytes (length / 1000).
    void setProgressMaximum(qint64 fileLength) { m_presenter.setProgressMaximum(fileLength); }
    // The owner of the upload's questions and messages: the progress dialog's window, or none.
    QWidget *messageParent() const { return m_presenter.messageParent(); }
    const std::shared_ptr<const OrvelLab> &getLab() const { return m_sender.getLab(); }
    const Timeouts &getTimeouts() const { return m_sender.getTimeouts(); }
    UploadPresenter &presenter() { return m_presenter; }
    UploadSender &sender() { return m_sender; }

private:
    UploadPresenter m_presenter;
    UploadSender m_sender; // reports to the presenter
};

} // namespace orvella
