#include "ScreenshotsPreferencesProjection.h"

#include "ScreenshotRun.h"
#include "ScreenshotsPreferences.h"

#include "support/EventWait.h"
#include "support/MainWindowStart.h"
#include "support/UiDriver.h"

#include "base/settings/ProjectionPreferences.h"
#include "preferences/UserPreferences.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"

#include <QDir>
#include <QThread>

#include <memory>

namespace orvella::screenshots {

namespace {

const QString projectionName = QStringLiteral("preferences-projection");
const QString setDisplayScreenName = QStringLiteral("set-display-screen");

} // namespace

QStringList ScreenshotsPreferencesProjection::windowNames()
{
    return {projectionName, setDisplayScreenName};
}

bool ScreenshotsPreferencesProjection::prepare(const QString &componentFolder)
{
    if (!QDir().mkpath(componentFolder))
        return false;
    ProjectionPreferences::setInstallPath(componentFolder);
    ProjectionPreferences::savePreferences();
    return true;
}

int ScreenshotsPreferencesProjection::run()
{
    m_run.begin(projectionName);
    if (!ImageMain::isProjectionIntegrated()) {
        m_run.fail(projectionName, QStringLiteral("projection sales are not integrated"));
    } else if (startWithProject()) {
        ScreenshotsPreferences preferences(m_run, *this);
        preferences.inSection(projectionName, QStringLiteral("Projection"), [&](UserPreferences &dialog) {
            m_run.save(projectionName, dialog.grab());
            m_run.begin(setDisplayScreenName);
            bool shown = false;
            const auto chooser
                = test::whenWindowShows(QStringLiteral("Set Display Screen"), [&](QWidget *window) {
                      shown = true;
                      screenshotShootAndClose(m_run, setDisplayScreenName, window, [](QWidget *screens) {
                          test::clickButton(screens, QStringLiteral("Cancel"));
                      });
                  });
            if (QWidget *button
                = test::findByToolTip(&dialog, QStringLiteral("Set Display Screen for Compare Images")))
                test::click(button);
            if (!shown)
                m_run.fail(setDisplayScreenName,
                           QStringLiteral("\"Set Display Screen...\" showed no chooser"));
            m_run.collectFaults(setDisplayScreenName);
            m_run.begin(projectionName);
        });
    }
    m_run.begin(QString());
    return m_run.finish();
}

// The welcome of a first start is closed by its "Cancel"; a project of the demo lab is opened as
// the File menu's commands open one, off the GUI thread.
bool ScreenshotsPreferencesProjection::startWithProject()
{
    std::unique_ptr<ImageMain> window = test::startMainWindow();
    m_run.collectFaults(projectionName);
    if (ImageMain::startUpExitStatus() != -1) {
        m_run.fail(projectionName,
                   QStringLiteral("start-up ended with status %1").arg(ImageMain::startUpExitStatus()));
        return false;
    }
    m_owned = std::move(window);
    m_window = m_owned.get();
    if (!test::waitForWindowGone(test::welcomeTitle(), ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(projectionName, QStringLiteral("the welcome still open after its \"Cancel\""));
        return false;
    }
    std::shared_ptr<ImageProject> project(ImageProject::createProject(QStringLiteral("Smith & Sons")));
    if (!project) {
        m_run.fail(projectionName, QStringLiteral("no project could be created"));
        return false;
    }
    const std::unique_ptr<QThread> opener(QThread::create([project] { ImageMain::openProject(project); }));
    opener->start();
    if (!test::waitUntil([&] { return opener->isFinished(); }, ScreenshotRun::WINDOW_DEADLINE_MS)
        || !ImageMain::getProject()) {
        m_run.fail(projectionName, QStringLiteral("the project did not open"));
        opener->wait();
        return false;
    }
    return true;
}

} // namespace orvella::screenshots
