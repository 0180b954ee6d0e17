#include "browser/Browser.h"
#include "browser/NativeBrowser.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"
#include "storefront/ui/WebAlbumManager.h"

#include "shell/MainWindowFixture.h"
#include "support/FakeStorefront.h"
#include "support/QtThreadWarnings.h"
#include "support/StorefrontReplies.h"
#include "support/UiDriver.h"

#include "base/settings/PhotographerAccount.h"
#include "storefront/WebAlbumPreferences.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

// The Storefront tab of the main window with a project open, against the fake service site.
class NativeBrowserTabTest : public MainWindowFixture
{
protected:
    static inline const QString kDigest = QStringLiteral("5ebe2294ecd0e0f08eab7690d2a6ee69");
    // A stored login that the site accepts, of an account with an event; false when the login
    // could not be stored.
    static bool serveStoredLogin(FakeStorefront &store)
    {
        store.serveSiteRoot();
        store.setCurrentEvents(QStringLiteral("1"));
        store.server.setFunctionReply(
            "/album_review_api.php", "verify_login", StorefrontReplies::body({"accept"}));
        return FakeStorefront::storeLogin("77", "me@studio.example", kDigest);
    }
    WebAlbumManager &clickStorefrontTab()
    {
        ImageMain &main = start();
        const QString folder = projectFolder(QStringLiteral("12172026153007"));
        EXPECT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(ImageMain::openProject(std::make_shared<ImageProject>(folder)).isNull());
        EXPECT_TRUE(waitUntil([&] { return main.getTabbedPane()->isEnabled(); }));
        QTabWidget *tabs = main.getTabbedPane();
        WebAlbumManager *manager = main.panels().storefront;
        const int tab = tabs->indexOf(manager->getMainPanel());
        EXPECT_GE(tab, 0);
        EXPECT_TRUE(tabs->isTabEnabled(tab));
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tab).center());
        EXPECT_EQ(tabs->currentIndex(), tab);
        return *manager;
    }
};

TEST_F(NativeBrowserTabTest, TheTabShowsTheHomePageAndAValidStoredLoginEntersTheWelcomePageLoggedIn)
{
    QtThreadWarnings warnings;
    FakeStorefront store;
    ASSERT_TRUE(serveStoredLogin(store));

    WebAlbumManager &manager = clickStorefrontTab();
    QStringList opened;
    manager.setAccountDialog([&opened](QWidget *, const QRect &, const QString &process) {
        opened.append(process);
        return AccountDialogOutcome{};
    });
    EXPECT_EQ(manager.getBrowser(), nullptr) << "the home page comes first";
    EXPECT_TRUE(store.engineRequests("/index_phov.php").isEmpty());

    clickButton(manager.getMainPanel(), "Online Account & Storefront");
    ASSERT_TRUE(waitUntil([&] { return manager.getBrowser() != nullptr; }));
    const QLabel *login = manager.getMainPanel()->findChild<QLabel *>("storefrontLogin");
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->text(), "<html>Currently logged in as: <b>me@studio.example");
    EXPECT_EQ(manager.getAccountId(), "77");
    EXPECT_EQ(manager.getLoginName(), "me@studio.example");
    EXPECT_TRUE(opened.isEmpty());
    auto *view = dynamic_cast<NativeBrowser *>(manager.getBrowser()->getNavBrowser());
    ASSERT_NE(view, nullptr);
    // The remembered login's address.
    ASSERT_TRUE(
        waitUntil([&] { return !store.engineRequests("/index_phov.php").isEmpty() && !view->isLoading(); }));
    EXPECT_TRUE(view->url().toString().endsWith("&redir=browser_page_welcome_screen"))
        << view->url().toString().toStdString();
    EXPECT_TRUE(waitForWindowGone("Please Wait..", 30000));

    // Back home and in again: the same page, no second login check of the engine's.
    Browser *first = manager.getBrowser();
    for (QAbstractButton *button : manager.getMainPanel()->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && button->accessibleName() == "< Return to Storefront Main Page") {
            click(button);
            break;
        }
    }
    ASSERT_TRUE(waitUntil(
        [&] { return findButton(manager.getMainPanel(), "Online Account & Storefront") != nullptr; }));
    clickButton(manager.getMainPanel(), "Online Account & Storefront");
    ASSERT_TRUE(
        waitUntil([&] { return manager.getMainPanel()->findChild<QLabel *>("storefrontLogin") != nullptr; }));
    EXPECT_EQ(manager.getBrowser(), first);
    EXPECT_TRUE(waitForWindowGone("Please Wait..", 30000));

    // Logout, after its question: the stored login is gone and so is the page.
    clickButton(manager.getMainPanel(), "Logout");
    ASSERT_TRUE(waitUntil([&] { return manager.getBrowser() == nullptr; }));
    EXPECT_FALSE(ScriptedUser::current().shownTitled("Are you sure you want to logout?").empty());
    EXPECT_EQ(PhotographerAccount::getPhotographerID(), "");
    EXPECT_EQ(WebAlbumPreferences::getUserName(), "");
    EXPECT_EQ(warnings.seen(), 0);
    // The project closes while the fake still serves the screen's count.
    stop();
}

// Opening the project a page names closes the open one first, which drops the tab's page and its
// panel while the opening goes on: the opening ends without the panel, the tab on its home page.
TEST_F(NativeBrowserTabTest, APageNamingAnotherProjectOpensItOverThePanelThatTheClosedProjectDropped)
{
    FakeStorefront store;
    ASSERT_TRUE(serveStoredLogin(store));
    std::unique_ptr<ImageProject> other = ImageProject::createProject(QStringLiteral("Jones Wedding"));
    ASSERT_NE(other, nullptr);
    const QString id = other->getProjectID();
    ASSERT_TRUE(other->saveProjectNow().ok());
    other.reset();

    WebAlbumManager &manager = clickStorefrontTab();
    clickButton(manager.getMainPanel(), "Online Account & Storefront");
    ASSERT_TRUE(waitUntil([&] { return manager.getBrowser() != nullptr; }));
    const QPointer<Browser> panel(manager.getBrowser());
    panel->setPage(store.pageUrl(68, QStringLiteral("&db_project_id=") + id));
    ASSERT_TRUE(waitUntil([&] { return ImageMain::getProject() && ImageMain::getProject()->getProjectID() == id; }));
    EXPECT_TRUE(waitUntil([&] { return panel.isNull(); }));
    // The reload the opening queued last has run: it found no panel.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(manager.project(), ImageMain::getProject());
    EXPECT_EQ(manager.getBrowser(), nullptr);
    EXPECT_TRUE(ScriptedUser::current().shownTitled("Error Loading Project").empty());
    stop();
}

} // namespace
} // namespace orvella::test
