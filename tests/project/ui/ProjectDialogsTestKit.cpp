/*
 * Gives a project dialog test its starting state and its simulated networked computers. A share is
 * just a folder below the mount root in the test's home, and one fixed name resolves, to this
 * machine's own loopback address, so no network is needed.
 */
#include "project/ui/ProjectDialogsTestKit.h"

#include "base/settings/SystemPreferences.h"
#include "base/settings/ImagePreferences.h"
#include "base/settings/StudioPreferences.h"

namespace orvella::test {

void ProjectDialogsTestKit::SetUp()
{
    MainWindowFixture::SetUp();
    OrvelLab::resetAvailableLabs();
    ImagePreferences::setLowResSize(200);
    ImagePreferences::setThumbSize(60);
    StudioPreferences::setRemoteMountRoot(pathInHome(QStringLiteral("mnt")));
    FileDispatcher::setHostLookup([](const QString &name) {
        QList<QHostAddress> addresses;
        if (name == QLatin1String(REMOTE_HOST))
            addresses.append(QHostAddress(QHostAddress::LocalHost));
        return addresses;
    });
    // The lab start-up loads, for the projects a test makes before the window starts.
    const IoResult<std::shared_ptr<OrvelLab>> lab = OrvelLab::loadLab();
    // A fatal failure here makes GoogleTest skip the test body, while TearDown still runs.
    ASSERT_TRUE(lab.ok()) << lab.errorMessage().toStdString();
    ImageMain::setLab(lab.value());
}

RemoteHost ProjectDialogsTestKit::addRemoteHost(const QString &hostName, bool mounted) const
{
    const RemoteHost host(hostName, QLatin1String(REMOTE_FOLDER));
    SystemPreferences::addRemoteHost(host);
    // Unmounted, the host is in the settings but its folder is not created.
    if (mounted) {
        EXPECT_TRUE(QDir().mkpath(remoteRoot(hostName)));
    }
    return host;
}

} // namespace orvella::test
