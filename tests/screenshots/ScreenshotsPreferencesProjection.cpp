/*
 * Puts a demo lab among the installed labs, shoots the Projection section and its display screen
 * chooser in one opening of the dialog, then takes the lab out again. The lab list is reloaded
 * after each change to the folder, and the first reload must come before the dialog opens. Both
 * early returns come before that reload, so they leave the loaded list as it was.
 */
#include "ScreenshotsPreferencesProjection.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"
#include "ScreenshotsPreferences.h"

#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "base/settings/DataHome.h"
#include "lab/OrvelLab.h"
#include "preferences/UserPreferences.h"
#include "shell/ImageMain.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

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
    if (!AppState::isProjectionIntegrated()) {
        m_run.fail(projectionName, QStringLiteral("projection sales are not integrated"));
        return;
    }
    // The demo lab brought in as a lab of its own, as "Find More Labs" brings one: the list of
    // default labs shows it. Taken out again afterwards, so the windows after it list as before.
    const QString installed = QDir(DataHome::getLabLiteLabsDirectory()).filePath(QStringLiteral("2.lab"));
    const IoResult<QByteArray> catalogue = ScreenshotRun::demoCatalogue(QStringLiteral("2"));
    QSaveFile file(installed);
    // Tested from left to right: the value is read only if the catalogue was found, and a short
    // write counts as a failure. QSaveFile puts the file under its real name only on commit, so no
    // half-written lab appears.
    if (!catalogue || !file.open(QIODevice::WriteOnly) || file.write(catalogue.value()) != catalogue.value().size()
        || !file.commit()) {
        // Without a catalogue the file was never opened, so the message then comes from the
        // catalogue instead.
        m_run.fail(projectionName, QStringLiteral("the demo lab could not be put among the labs: ")
                                       + (catalogue ? file.errorString() : catalogue.errorMessage()));
        return;
    }
    OrvelLab::loadLabList();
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
        // A missing button is not reported by itself: shown stays false, and the check below fails
        // the chooser's picture.
        if (QWidget *button
            = test::findByToolTip(&dialog, QStringLiteral("Set Display Screen for Compare Images")))
            test::click(button);
        if (!shown)
            m_run.fail(setDisplayScreenName, QStringLiteral("\"Set Display Screen...\" showed no chooser"));
        m_run.collectFaults(setDisplayScreenName);
        // inSection collects the last faults under the section's name after this body returns.
        m_run.begin(projectionName);
    });
    // Deleted before the reload, so that the list is read without the demo lab.
    QFile::remove(installed);
    OrvelLab::loadLabList();
}

} // namespace orvella::screenshots
