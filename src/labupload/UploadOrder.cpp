#include "labupload/UploadOrder.h"

#include "base/Console.h"
#include "base/ThreadScheduling.h"
#include "labupload/UploadFolder.h"
#include "labupload/UploadStatistics.h"

#include <QFileInfo>
#include <QTcpSocket>

namespace orvella {

UploadOrder::UploadOrder(std::shared_ptr<const OrvelLab> lab, QWidget *parentWindow, const QString &orderFile)
    // The dialog stops reporting once closed, which the clean-up does before this object goes.
    : m_presenter(parentWindow, [this] { closeRequested(); })
    , m_sender(std::move(lab), m_presenter)
{
    m_sender.setOrderFile(orderFile);
}

UploadOrder::UploadOrder(std::shared_ptr<const OrvelLab> lab,
                         const QString &orderFile,
                         std::unique_ptr<UploadProgress> progress)
    : m_presenter(std::move(progress))
    , m_sender(std::move(lab), m_presenter)
{
    m_sender.setOrderFile(orderFile);
}

UploadOrder::~UploadOrder() = default;

QVariant UploadOrder::construct()
{
    run();
    return QVariant();
}

void UploadOrder::run()
{
    if (uploadOrderFile())
        cleanup();
    else
        cancelUpload();
}

void UploadOrder::closeRequested()
{
    setPriority(ThreadScheduling::SLOWEST);
    const std::weak_ptr<BackgroundWorker> weak = weak_from_this();
    m_presenter.askWhetherToCancel([weak](bool cancel) {
        const std::shared_ptr<BackgroundWorker> worker = weak.lock();
        auto *upload = static_cast<UploadOrder *>(worker.get());
        if (!upload)
            return;
        if (cancel)
            upload->setCancelUpload();
        else
            upload->setPriority(ThreadScheduling::FASTEST);
    });
}

bool UploadOrder::uploadOrderFile()
{
    if (!checkUploadConnected())
        return false;
    const TransferResult result = transferOrderFile();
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
    result.registrationId = registerUploadStarted(QFileInfo(m_sender.orderFile()).size());

    const IoResult<QTcpSocket *> output = m_sender.connect();
    if (!output) {
        Console::log(QStringLiteral(" CONNECTION PROBLEMS ") + output.errorMessage());
        m_sender.closeOutputStream();
        m_sender.closeSocket();
        result.outcome = Transfer::Lost;
        return result;
    }
    if (!output.value()) {
        m_sender.cancel();
        m_sender.closeOutputStream();
        m_sender.closeSocket();
        result.outcome = Transfer::NotStarted;
        return result;
    }
    const bool sent = m_sender.sendOrderFile(output.value());
    m_sender.closeOutputStream();
    m_sender.closeSocket();
    if (!isCancelled() && sent)
        result.outcome = Transfer::Sent;
    else
        result.outcome = isCancelled() ? Transfer::Cancelled : Transfer::Lost;
    return result;
}

void UploadOrder::tellFailure(Transfer outcome)
{
    if (outcome == Transfer::Cancelled)
        showErrorMessage();
    else if (outcome == Transfer::Lost)
        showUploadError();
}

bool UploadOrder::checkUploadConnected()
{
    setProgressTitle(QStringLiteral("Testing connection..."));
    return m_presenter.waitForInternet();
}

QString UploadOrder::registerUploadStarted(qint64 fileLength)
{
    return UploadStatistics::registerUploadStarted(*getLab(), fileLength);
}

void UploadOrder::registerUploadCompleted(const QString &registrationId)
{
    UploadStatistics::registerUploadCompleted(registrationId);
}

void UploadOrder::cleanup()
{
    m_presenter.closeProgress();
    if (m_sender.orderFile().isEmpty())
        return;
    UploadFolder::deleteUploadFolder(QFileInfo(m_sender.orderFile()).absolutePath());
    m_sender.setOrderFile(QString());
}

void UploadOrder::cancelUpload()
{
    cleanup();
}

void UploadOrder::showNoLabConnection()
{
    if (!m_presenter.tryAgainWhileLabOffline())
        m_sender.cancel();
}

} // namespace orvella
