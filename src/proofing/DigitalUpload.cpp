#include "proofing/DigitalUpload.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/TaskbarListener.h"
#include "base/settings/DataHome.h"
#include "labupload/UploadProgress.h"

#include <QDir>
#include <QFileInfo>

namespace orvella {

namespace {

// The upload's progress as the wizard's task bar shows it: the title in the briefing bar, the bar's
// maximum, value and text in its progress bar.
class ListenerProgress : public UploadProgress
{
public:
    explicit ListenerProgress(TaskbarListener *listener)
        : m_listener(listener)
    {}

    void setTitle(const QString &title) override
    {
        if (m_listener)
            m_listener->updateBriefingText(title);
    }
    void setMaximum(int maximum) override
    {
        if (m_listener)
            m_listener->configProgressTick(maximum);
    }
    void setValue(int value) override
    {
        if (m_listener)
            m_listener->updateProgressTick(value);
    }
    void setString(const QString &text) override
    {
        if (m_listener)
            m_listener->updateProgressText(text);
    }
    void dispose() override {}
    QWidget *window() const override { return m_listener ? m_listener->getParentWindow() : nullptr; }

private:
    TaskbarListener *m_listener; // not owned
};

// True when the folder lies below the data home's Uploads folder, links not followed.
bool isInsideUploads(const QString &folder)
{
    const QString uploads
        = QFileInfo(QDir(DataHome::getOrvellaHome()).filePath(QStringLiteral("Uploads"))).canonicalFilePath();
    const QFileInfo info(folder);
    if (uploads.isEmpty() || info.isSymLink() || !info.isDir())
        return false;
    const QString canonical = info.canonicalFilePath();
    return canonical.startsWith(uploads + QLatin1Char('/'));
}

} // namespace

DigitalUpload::DigitalUpload(std::shared_ptr<const OrvelLab> lab,
                             const QStringList &orderFiles,
                             TaskbarListener *listener)
    : UploadOrder(std::move(lab),
                  orderFiles.isEmpty() ? QString() : orderFiles.constFirst(),
                  std::make_unique<ListenerProgress>(listener))
    , m_orderFiles(orderFiles)
    , m_orderFolder(orderFiles.isEmpty() ? QString() : QFileInfo(orderFiles.constFirst()).absolutePath())
{
    m_messagesWait = false;
    m_progressInterval = std::chrono::milliseconds(100);
}

DigitalUpload::~DigitalUpload() = default;

QVariant DigitalUpload::construct()
{
    return run();
}

bool DigitalUpload::run()
{
    const bool uploaded = uploadOrderFile();
    if (uploaded)
        cleanup();
    return uploaded;
}

bool DigitalUpload::uploadOrderFile()
{
    if (m_orderFiles.isEmpty())
        return false;
    for (const QString &part : m_orderFiles) {
        setOrderFile(part);
        const TransferResult result = transferOrderFile();
        if (result.outcome != Transfer::Sent) {
            tellFailure(result.outcome);
            return false;
        }
        registerUploadCompleted(result.registrationId);
    }
    showSuccessMessage();
    return true;
}

void DigitalUpload::cleanup()
{
    if (m_orderFolder.isEmpty() || !isInsideUploads(m_orderFolder)) {
        Console::log(QStringLiteral("Kept the folder of an order outside Uploads: ") + m_orderFolder);
        return;
    }
    if (!FileUtils::deleteFile(m_orderFolder)) {
        Console::log(QStringLiteral("Could not delete the order folder ") + m_orderFolder);
        return;
    }
    // The upload folder the order folder was made in goes with it once nothing else is in it.
    const QString uploadFolder = QFileInfo(m_orderFolder).absolutePath();
    if (isInsideUploads(uploadFolder))
        QDir().rmdir(uploadFolder);
}

} // namespace orvella
