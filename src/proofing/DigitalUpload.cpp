/*
 * Sends the parts of an order one after another and reports through the wizard's task bar
 * listener. The constructor wraps that listener in a ListenerProgress and hands it to the
 * UploadOrder base, which does the transfer itself. construct() and run() are one path:
 * uploadOrderFile() works through the part list, and cleanup() follows only when it returns true.
 */
#include "proofing/DigitalUpload.h"

#include "base/TaskbarListener.h"
#include "labupload/UploadFolder.h"

#include <QFileInfo>

namespace orvella {

namespace {

// The upload's progress as the wizard's task bar shows it: the title in the briefing bar, the bar's
// maximum, value and text in its progress bar.
class ListenerProgress : public UploadProgress
{
public:
    // Null is accepted: each method that needs the listener tests it first, so an upload without
    // one reports no progress.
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
    void close() override {}
    QWidget *window() const override { return m_listener ? m_listener->getParentWindow() : nullptr; }

private:
    TaskbarListener *m_listener; // not owned
};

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
    presenter().setMessagesWait(false);
    sender().setProgressInterval(std::chrono::milliseconds(100));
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
    // Each part is set on the base before its transfer. The first one not sent ends the upload: if
    // the second of three fails, the first is already registered as completed and the third is not
    // tried.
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

// For a part U/a/order/p1, m_orderFolder is U/a/order and the folder passed on is U/a. An empty
// part list leaves m_orderFolder empty, and nothing is deleted.
void DigitalUpload::cleanup()
{
    // The order folder was made in an upload folder of its own, which goes with it.
    if (!m_orderFolder.isEmpty())
        UploadFolder::deleteUploadFolder(QFileInfo(m_orderFolder).absolutePath());
}

} // namespace orvella
