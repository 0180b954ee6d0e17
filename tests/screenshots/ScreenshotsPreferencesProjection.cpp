#include "ScreenshotsPreferencesProjection.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"
#include "ScreenshotsPreferences.h"

#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "preferences/UserPreferences.h"
#include "shell/ImageMain.h"

namespace orvella::screenshots {

namespace {

const QString projectionName = QStringLiteral("preferences-projection");
const QString setDisplayScreenName = QStringLiteral("set-display-screen");

} // namespace

QStringList ScreenshotsPreferencesProjection::windowNames()
{
    return {projectionName, setDisplayScreenName};
}

ScreenshotsPreferencesProjection::ScreenshotsPreferencesProjection(ScreenshotRun &run,
                                                                   ScreenshotProgram &program)
    : m_run(run)
    , m_program(program)
{}

void ScreenshotsPreferencesProjection::shoot()
{
    m_run.begin(projectionName);
    if (!ImageMain::isProjectionIntegrated()) {
        m_run.fail(projectionName, QStringLiteral("projection sales are not integrated"));
        return;
    }
    ScreenshotsPreferences preferences(m_run, m_program);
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
            m_run.fail(setDisplayScreenName, QStringLiteral("\"Set Display Screen...\" showed no chooser"));
        m_run.collectFaults(setDisplayScreenName);
        m_run.begin(projectionName);
    });
}

} // namespace orvella::screenshots
