/*
 * Logs in through the registration dialog over a running main window, with a fake storefront
 * answering. A window watch is armed first; the opening call then shows the dialog, and the watch
 * types the login while that call is still running. The checks after it read the manager's end
 * state and the stored account values.
 */
#include "account/ui/RegistrationManager.h"
#include "base/settings/PhotographerAccount.h"
#include "storefront/WebAlbumPreferences.h"

#include "shell/MainWindowFixture.h"
#include "support/EventWait.h"
#include "support/FakeStorefront.h"
#include "support/QtThreadWarnings.h"
#include "support/UiDriver.h"
#include "base/settings/ServiceAddresses.h"

#include <QDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

class RegistrationOverMainWindowTest : public MainWindowFixture
{
};

TEST_F(RegistrationOverMainWindowTest, TheOpeningCallReturnsOnceTheLoginEnded)
{
    QtThreadWarnings threadWarnings;
    FakeStorefront store;
    ImageMain &main = start();
    ServiceAddresses::setStorefrontAddress(store.server.url(QStringLiteral("/")));
    store.setLogin(QStringLiteral("42"), true);
    bool typed = false;
    // The watch has to exist before showRegistration(), because that call returns after the login
    // has ended and typing later would come too late. The typed flag shows that the callback ran
    // to its end.
    const std::unique_ptr<WindowWatch> watch
        = whenWindowShows(QLatin1String(RegistrationManager::TITLE), [&typed](QWidget *dialog) {
              typeInto(dialog->findChild<QLineEdit *>(QStringLiteral("username")),
                       QStringLiteral("ann@lee.com"));
              QLineEdit *password = dialog->findChild<QLineEdit *>(QStringLiteral("password"));
              typeInto(password, QStringLiteral("secret"));
              pressKey(password, Qt::Key_Return);
              typed = true;
          });
    const std::unique_ptr<RegistrationManager> manager = RegistrationManager::showRegistration(
        &main, main.frameGeometry(), QLatin1String(RegistrationManager::FULL_PROCESS_STEP1));
    EXPECT_TRUE(typed);
    EXPECT_TRUE(manager->getCloseSynchronizer().isClosed());
    EXPECT_TRUE(manager->isRegistrationCompleted());
    EXPECT_EQ(PhotographerAccount::getPhotographerID(), "42");
    EXPECT_EQ(WebAlbumPreferences::getUserName(), "ann@lee.com");
    EXPECT_TRUE(waitForWindowGone(QLatin1String(RegistrationManager::TITLE)));
    EXPECT_EQ(threadWarnings.seen(), 0);
    // The photographer ID is held statically and outlives the fixture, so it is emptied for later
    // tests.
    PhotographerAccount::setPhotographerID(QString(""));
}

} // namespace
} // namespace orvella::test
