#include "ScreenshotsForcedUpdate.h"

#include "ScreenshotRun.h"

#include "support/MainWindowStart.h"
#include "support/UiDriver.h"
#include "support/UpdateService.h"

#include "shell/ImageMain.h"

namespace orvella::screenshots {

namespace {

const QString forcedUpdateName = QStringLiteral("update-forced");

} // namespace

QStringList ScreenshotsForcedUpdate::windowNames()
{
    return {forcedUpdateName};
}

int ScreenshotsForcedUpdate::run()
{
    test::UpdateService service;
    test::UpdateService::Offer library;
    library.fileName = QStringLiteral("liborvella.so");
    library.bytes = QByteArray(4096, 'x');
    // The download fails its check, so the pass ends without a restart.
    library.sha256 = QString(64, QLatin1Char('0'));
    service.publish(test::UpdateService::programManifestPath(), {library});

    m_run.begin(forcedUpdateName);
    std::unique_ptr<ImageMain> window = test::startMainWindow();
    // The start-up returns with the dialog up, before the install can close it.
    if (QWidget *updating = test::findWindow(QStringLiteral("Updating...")))
        m_run.save(forcedUpdateName, updating->grab());
    else
        m_run.fail(forcedUpdateName, QStringLiteral("no window \"Updating...\" at the first start"));
    m_run.collectFaults(forcedUpdateName);
    m_owned = std::move(window);
    m_window = m_owned.get();
    m_run.begin(QString());
    return m_run.finish();
}

} // namespace orvella::screenshots
