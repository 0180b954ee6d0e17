#include "support/MainWindowStart.h"

#include "support/FakeWebServer.h"
#include "support/UiDriver.h"

#include "base/settings/PreferencesFile.h"
#include "base/settings/ServiceAddresses.h"

namespace orvella::test {

QString welcomeTitle()
{
    return QStringLiteral("Welcome To ") + QLatin1String(ImageMain::PROGRAM_NAME);
}

std::unique_ptr<ImageMain> startMainWindow(std::function<void(QWidget *welcome)> atWelcome)
{
    if (!atWelcome)
        atWelcome = [](QWidget *welcome) { clickButton(welcome, QStringLiteral("Cancel")); };
    // The update checks of the start-up find nothing, at once, unless the test serves them.
    if (PreferencesFile::getPreference(QStringLiteral("update-service-address")).isNull())
        ServiceAddresses::setUpdateServiceAddress(
            QStringLiteral("https://127.0.0.1:%1/orvella/updates/").arg(FakeWebServer::closedPort()));
    // Nor does the storefront screen's count of events reach a real service.
    if (PreferencesFile::getPreference(QStringLiteral("storefront-address")).isNull())
        ServiceAddresses::setStorefrontAddress(
            QStringLiteral("https://127.0.0.1:%1/").arg(FakeWebServer::closedPort()));
    const std::unique_ptr<WindowWatch> watch = whenWindowShows(welcomeTitle(), std::move(atWelcome));
    return std::make_unique<ImageMain>();
}

} // namespace orvella::test
