/*
 * Drives the program's update check through five windows against a local update service, changing
 * what the service answers before each check. The addresses that the program uses are global
 * settings, so shoot() reads them first, runs the service in an inner block and puts them back
 * after it has gone. Windows that leave the menu call free to return are awaited through
 * checkAndWaitFor(); the modal messages are answered by a watch set beforehand. The order matters,
 * because each step builds on the reply set up before it.
 */
#include "ScreenshotsUpdates.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/UiDriver.h"
#include "support/UpdateService.h"

#include "base/settings/ServiceAddresses.h"
#include "shell/ImageMain.h"

#include <QApplication>
#include <QCloseEvent>

namespace orvella::screenshots {

namespace {

// Shared by windowNames() and the shots, so that the announced names and the saved ones cannot
// drift apart.
const QString updatesConnectingName = QStringLiteral("update-connecting");
const QString updatesNoneName = QStringLiteral("update-none-necessary");
const QString updatesOfferName = QStringLiteral("web-update");
const QString updatesUrgentName = QStringLiteral("web-update-urgent");
const QString updatesProgressName = QStringLiteral("update-progress");

QByteArray updatesDescription(test::UpdateService &service, bool urgent)
{
    // The description element holds the address of the notes page, not its text. The urgency
    // element is left out altogether for an ordinary update.
    return "<description>" + service.server().url(QStringLiteral("/orvella/updates/notes.txt")).toUtf8()
           + "</description>" + (urgent ? QByteArray("<urgency>urgent</urgency>") : QByteArray());
}

} // namespace

ScreenshotsUpdates::ScreenshotsUpdates(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{
}

QStringList ScreenshotsUpdates::windowNames()
{
    return {updatesConnectingName, updatesNoneName, updatesOfferName, updatesUrgentName, updatesProgressName};
}

QWidget *ScreenshotsUpdates::checkAndWaitFor(const QString &name, const QString &title)
{
    // Suits only a window that appears after the menu call has returned: a modal one would hold up
    // chooseMenuItem() and the wait would never start. That is why "No update necessary" is shot
    // from a watch instead.
    m_run.begin(name);
    test::chooseMenuItem(m_window, {QStringLiteral("Tools"), QStringLiteral("Check for Updates")});
    QWidget *shown = test::waitForWindow(title, ScreenshotRun::WINDOW_DEADLINE_MS);
    if (!shown)
        m_run.fail(name, QStringLiteral("no window \"%1\" after Tools > Check for Updates").arg(title));
    return shown;
}

void ScreenshotsUpdates::shoot()
{
    // Read before the service starts, since these must be the values from before the shots.
    const QString previousService = ServiceAddresses::getUpdateServiceAddress();
    const QString previousAuthorities = ServiceAddresses::getCertificateAuthorityFile();
    // Kept in the order search, news, tech; the restoring code at the end picks them by index.
    const QStringList previousProbes{ServiceAddresses::getInternetProbeSearchAddress(),
                                     ServiceAddresses::getInternetProbeNewsAddress(),
                                     ServiceAddresses::getInternetProbeTechAddress()};
    {
        test::UpdateService service;
        // The Internet is there for these shots.
        service.server().setReply(QStringLiteral("/probe"), "connected");
        // All three probes get the same path, so one reply makes each of them succeed.
        ServiceAddresses::setInternetProbeSearchAddress(service.server().url(QStringLiteral("/probe")));
        ServiceAddresses::setInternetProbeNewsAddress(service.server().url(QStringLiteral("/probe")));
        ServiceAddresses::setInternetProbeTechAddress(service.server().url(QStringLiteral("/probe")));
        service.server().setReply(QStringLiteral("/orvella/updates/notes.txt"),
                                  "<b>Photaria 5.7.5</b><p>Faster proofs, sharper album previews and the lab's new "
                                  "print sizes.<p>");
        const QString manifest = test::UpdateService::programManifestPath();
        // Builds the closing action for a shot. The button's name is captured by copy, because a
        // watch may run the action long after this call.
        const auto leaveBy = [](const QString &button) {
            return [button](QWidget *window) { test::clickButton(window, button); };
        };

        // The service takes its time: the person closes the dialog meanwhile. The message that
        // follows is modal: a watch answers it inside its own loop.
        service.server().setSilent(manifest);
        if (QWidget *connecting = checkAndWaitFor(updatesConnectingName, QStringLiteral("Connecting..."))) {
            const std::unique_ptr<test::WindowWatch> terminated
                = test::whenWindowShows(QStringLiteral("Update terminated"), leaveBy(QStringLiteral("OK")));
            // Sends the close event directly, as the window's frame would, instead of pressing a
            // button. sendEvent() handles it before returning and takes no ownership, so the event
            // can live on the stack.
            screenshotShootAndClose(m_run, updatesConnectingName, connecting, [](QWidget *window) {
                QCloseEvent close;
                QApplication::sendEvent(window, &close);
            });
            if (!test::waitUntil([&terminated] { return terminated->fired(); }, ScreenshotRun::WINDOW_DEADLINE_MS))
                m_run.fail(updatesConnectingName, QStringLiteral("no \"Update terminated\" after the close"));
        }

        // An empty list of files leaves the check nothing to offer.
        service.publish(manifest, {});
        m_run.begin(updatesNoneName);
        {
            // The shot is taken inside the handler because the message is modal; the wait below
            // only confirms that the handler ran, should the message come after the menu call has
            // returned.
            const std::unique_ptr<test::WindowWatch> none
                = test::whenWindowShows(QStringLiteral("No update necessary"), [this, &leaveBy](QWidget *window) {
                      screenshotShootAndClose(m_run, updatesNoneName, window, leaveBy(QStringLiteral("OK")));
                  });
            test::chooseMenuItem(m_window, {QStringLiteral("Tools"), QStringLiteral("Check for Updates")});
            if (!test::waitUntil([&none] { return none->fired(); }, ScreenshotRun::WINDOW_DEADLINE_MS))
                m_run.fail(updatesNoneName, QStringLiteral("no \"No update necessary\" after Tools > Check for Updates"));
        }

        // One file of 2,345,678 bytes serves both offers; between the two only the description
        // changes.
        test::UpdateService::Offer library;
        library.fileName = QStringLiteral("liborvella.so");
        library.bytes = QByteArray(2345678, 'x');
        service.publish(manifest, {library}, updatesDescription(service, false));
        if (QWidget *offer = checkAndWaitFor(updatesOfferName, QStringLiteral("Web Update")))
            screenshotShootAndClose(m_run, updatesOfferName, offer, leaveBy(QStringLiteral("Cancel")));

        service.publish(manifest, {library}, updatesDescription(service, true));
        // The download takes its time: the progress shows, and the person cancels it.
        const QString download = QStringLiteral("/orvella/updates/files/liborvella.so");
        if (QWidget *urgent = checkAndWaitFor(updatesUrgentName, QStringLiteral("Web Update"))) {
            // The download is silenced before "Update" is pressed. Otherwise the file could arrive
            // at once and the progress window be gone before it is shot.
            service.server().setSilent(download);
            screenshotShootAndClose(m_run, updatesUrgentName, urgent, leaveBy(QStringLiteral("Update")));
            m_run.begin(updatesProgressName);
            if (QWidget *progress = test::waitForWindow(QStringLiteral("Connecting..."), ScreenshotRun::WINDOW_DEADLINE_MS)) {
                // Set before "Cancel" is pressed, since the message may come up while that click
                // is still being handled.
                const std::unique_ptr<test::WindowWatch> terminated
                    = test::whenWindowShows(QStringLiteral("Update terminated"), leaveBy(QStringLiteral("OK")));
                screenshotShootAndClose(m_run, updatesProgressName, progress, leaveBy(QStringLiteral("Cancel")));
                if (!test::waitUntil([&terminated] { return terminated->fired(); }, ScreenshotRun::WINDOW_DEADLINE_MS))
                    m_run.fail(updatesProgressName, QStringLiteral("no \"Update terminated\" after \"Cancel\""));
            } else {
                m_run.fail(updatesProgressName, QStringLiteral("no progress after \"Update\""));
            }
        }
    }
    // Comes after the inner block, so the former addresses are set once the service is destroyed.
    ServiceAddresses::setUpdateServiceAddress(previousService);
    ServiceAddresses::setCertificateAuthorityFile(previousAuthorities);
    ServiceAddresses::setInternetProbeSearchAddress(previousProbes.at(0));
    ServiceAddresses::setInternetProbeNewsAddress(previousProbes.at(1));
    ServiceAddresses::setInternetProbeTechAddress(previousProbes.at(2));
    // Ends the last shot's name, so that later events do not run under "update-progress".
    m_run.begin(QString());
}

} // namespace orvella::screenshots
