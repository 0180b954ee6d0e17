#include "browser/Browser.h"
#include "browser/NativeBrowser.h"
#include "storefront/ui/WebAlbumManager.h"

#include "shell/MainWindowFixture.h"
#include "support/FakeStorefront.h"

#include <QDir>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

class NativeBrowserTabTest : public MainWindowFixture
{
};

TEST_F(NativeBrowserTabTest, ClickingTheStorefrontTabOfAnOpenProjectLoadsTheWelcomePageLoggedIn)
{
    FakeStorefront store;
    ImageMain &main = start();
    const QString folder = projectFolder(QStringLiteral("12172026153007"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(ImageMain::openProject(std::make_shared<ImageProject>(folder)).isNull());
    ASSERT_TRUE(waitUntil([&] { return main.getTabbedPane()->isEnabled(); }));
    QTabWidget *tabs = main.getTabbedPane();
    WebAlbumManager *manager = main.getWebAlbumManager();
    const int tab = tabs->indexOf(manager->getMainPanel());
    ASSERT_GE(tab, 0);
    ASSERT_TRUE(tabs->isTabEnabled(tab));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tab).center());
    ASSERT_EQ(tabs->currentIndex(), tab);
    ASSERT_NE(manager->getBrowser(), nullptr);
    auto *view = dynamic_cast<NativeBrowser *>(manager->getBrowser()->getNavBrowser());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !store.engineRequests("/photographer_login_phov.phtml").isEmpty() && !view->isLoading(); }));
    EXPECT_TRUE(view->url().toString().endsWith("&redir=browser_page_welcome_screen")) << view->url().toString().toStdString();
}

} // namespace
} // namespace orvella::test
