/*
 * Takes three pictures during a single opening of the Preferences dialog. The body given to
 * inSection saves the Networking section first, then uses two of the dialog's buttons to bring up
 * the other windows, each begun and checked for faults under its own name.
 */
#include "ScreenshotsPreferencesNetwork.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"
#include "ScreenshotsPreferences.h"

#include "support/UiDriver.h"

#include "preferences/UserPreferences.h"

#include <QDir>

namespace orvella::screenshots {

namespace {

const QString networkingName = QStringLiteral("preferences-networking");
const QString networkInfoName = QStringLiteral("network-info");
const QString addRemoteComputerName = QStringLiteral("add-remote-computer");
const QString networkInfoTitle = QStringLiteral("Info: Network Configuration");

} // namespace

ScreenshotsPreferencesNetwork::ScreenshotsPreferencesNetwork(ScreenshotRun &run, ScreenshotProgram &program)
    : m_run(run)
    , m_program(program)
{}

QStringList ScreenshotsPreferencesNetwork::windowNames()
{
    return {networkingName, networkInfoName, addRemoteComputerName};
}

void ScreenshotsPreferencesNetwork::shoot()
{
    ScreenshotsPreferences preferences(m_run, m_program);
    preferences.inSection(networkingName, QStringLiteral("Networking"), [&](UserPreferences &dialog) {
        m_run.save(networkingName, dialog.grab());

        m_run.begin(networkInfoName);
        if (QWidget *help = test::findByToolTip(&dialog, QStringLiteral("Networking Help"))) {
            test::click(help);
            // Waiting in line works only because the click returns while the information window is
            // open. The windows further down are met by watches set before their click instead.
            if (QWidget *info = test::waitForWindow(networkInfoTitle, ScreenshotRun::WINDOW_DEADLINE_MS)) {
                screenshotShootAndClose(m_run, networkInfoName, info, [](QWidget *window) {
                    test::clickButton(window, QStringLiteral("OK"));
                });
            } else {
                m_run.fail(networkInfoName,
                           QStringLiteral("the help button showed no \"%1\"").arg(networkInfoTitle));
            }
        } else {
            m_run.fail(networkInfoName, QStringLiteral("no help button \"Networking Help\""));
        }
        // Stands outside the branches, so faults are collected even if the button or the window
        // was missing.
        m_run.collectFaults(networkInfoName);

        // The home folder lies outside the mount root: the computer's name is asked for.
        m_run.begin(addRemoteComputerName);
        bool shown = false;
        const auto asked = test::whenWindowShows(QStringLiteral("Add Remote Computer"), [&](QWidget *window) {
            shown = true;
            screenshotShootAndClose(m_run, addRemoteComputerName, window, [](QWidget *remote) {
                test::clickButton(remote, QStringLiteral("Cancel"));
            });
        });
        // The chooser's answer and the watch for the prompt must both be in place before the
        // click, since that one click leads through both windows.
        const auto chooser = test::acceptNextFileChooser({QDir::homePath()});
        test::clickButton(&dialog, QStringLiteral("Add Remote Location..."));
        // Read straight after the click with no wait, so the prompt has to come and go while the
        // click is being handled.
        if (!shown)
            m_run.fail(addRemoteComputerName,
                       QStringLiteral("\"Add Remote Location...\" asked for no computer"));
        m_run.collectFaults(addRemoteComputerName);
        // Back to the section's own name, because inSection still cancels the dialog and collects
        // faults under it once this body returns.
        m_run.begin(networkingName);
    });
}

} // namespace orvella::screenshots
