#include "browser/Browser.h"
#include "browser/CompanionPage.h"
#include "browser/NativeBrowser.h"
#include "browser/PageChangeListener.h"
#include "base/settings/PhotographerAccount.h"
#include "storefront/WebAlbumPreferences.h"
#include "storefront/ui/WebAlbumManager.h"

#include "browser/StorefrontScreenFixture.h"
#include "support/FakeStorefront.h"
#include "support/PageLinkClick.h"
#include "support/QtThreadWarnings.h"

#include <QApplication>
#include <QDirIterator>
#include <QMutex>

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

class ToldPages : public PageChangeListener
{
public:
    void pageChanged(const QUrl &address) override
    {
        const QMutexLocker locker(&mutex);
        told.append(address.toString(QUrl::FullyEncoded));
    }
    QStringList pages() const
    {
        const QMutexLocker locker(&mutex);
        return told;
    }

private:
    mutable QMutex mutex;
    QStringList told;
};

// The panel on the engine under the offscreen platform, against the fake service site. Links are
// blocks of known places, clicked with real mouse events on the view.
class NativeBrowserTest : public StorefrontScreenFixture
{
protected:
    static FakeStorefront::Page linkPage(const QList<QPair<QString, QString>> &links, const QString &newWindow = {})
    {
        return FakeStorefront::Page{{}, links, newWindow, QStringLiteral("Welcome")};
    }

    NativeBrowser &shownView()
    {
        manager->showBrowser();
        window.show();
        auto *view = dynamic_cast<NativeBrowser *>(manager->getBrowser()->getNavBrowser());
        EXPECT_NE(view, nullptr);
        manager->getMainPanel()->resize(800, 600);
        return *view;
    }

};

TEST_F(NativeBrowserTest, FollowedLinksPassThePageIdStepAndFormSubmissionsGoOnAsTheyAre)
{
    QtThreadWarnings warnings;
    store.setWelcomePage(linkPage({{"project", "/page17.php?id=17&PHPSESSID=s9"},
                                   {"submit", "/page40.php?id=40&formsubmit=true"}}));
    NativeBrowser &view = shownView();
    ToldPages told;
    view.addPageChangeListener(&told);
    view.addPageChangeListener(&told);
    ASSERT_TRUE(waitUntil([&] { return !store.engineRequests("/photographer_login_phov.phtml").isEmpty(); }));
    // A link followed while the view's own load is still going passes as it is, so the click
    // waits for the welcome page to finish, however long a busy machine takes.
    ASSERT_TRUE(waitUntil([&] { return !view.isLoading(); }));

    const QString enlarged = store.pageUrl(17, "&PHPSESSID=s9&phov_project_id=NO_PROJECT_OPEN");
    // The view takes input late on a busy machine: the first clicks may be lost, so the deadline is long.
    ASSERT_TRUE(clickPageElementUntil(view, "project", [&] { return !told.pages().isEmpty(); }, 90000));
    ASSERT_TRUE(waitUntil([&] { return view.url() == QUrl(enlarged) && !view.isLoading(); }))
        << view.url().toString().toStdString();
    ASSERT_TRUE(waitUntil([&] { return manager->getBrowser()->getCompanionPage().address() == QUrl(enlarged); }));
    // A click the view took late may have been repeated, and the repeat may land on the page the
    // first one opened: the clicked link is told first, and every page twice.
    const QStringList toldPages = told.pages();
    ASSERT_FALSE(toldPages.isEmpty());
    EXPECT_EQ(toldPages.first(), store.pageUrl(17, "&PHPSESSID=s9"));
    for (const QString &page : toldPages)
        EXPECT_EQ(toldPages.count(page) % 2, 0) << "a listener added twice is told twice: " << page.toStdString();
    EXPECT_EQ(manager->getSessionID(), QStringLiteral("s9"));

    store.setPage(17, linkPage({{"submit", "/page40.php?id=40&formsubmit=true"}}));
    view.setURL(QUrl(store.pageUrl(17, "&phov_project_id=1")));
    ASSERT_TRUE(waitUntil([&] { return view.url() == QUrl(store.pageUrl(17, "&phov_project_id=1")) && !view.isLoading(); }));
    ASSERT_TRUE(clickPageElementUntil(
        view, "submit", [&] { return !store.engineRequests(FakeStorefront::path(40)).isEmpty(); }, 90000));
    EXPECT_EQ(told.pages().size(), toldPages.size()) << "a form submission is not re-routed";
    EXPECT_TRUE(store.readerRequests(FakeStorefront::path(40)).isEmpty());
    EXPECT_EQ(warnings.seen(), 0);
}

// The event page of a followed link posts the project's group names and then loads the page with
// the stored groups: one post, and one request of the view and one of the page reader.
TEST_F(NativeBrowserTest, AFollowedEventPagePostsItsGroupsOnceAndEachViewAsksOnce)
{
    const QString event = FakeStorefront::path(24);
    store.setWelcomePage(linkPage({{"event", "/page24.php?id=24&PHPSESSID=s9&wedding_id=3"}}));
    NativeBrowser &view = shownView();
    ASSERT_TRUE(waitUntil([&] { return !store.engineRequests("/photographer_login_phov.phtml").isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return !view.isLoading(); }));
    const auto asked = [&](const QByteArray &method, const char *mark, bool byEngine) {
        int count = 0;
        for (const FakeWebServer::Request &request : byEngine ? store.engineRequests(event) : store.readerRequests(event))
            count += request.method == method && request.query.contains(mark);
        return count;
    };
    // The reader reads the stored groups' page after every step the link started has run.
    ASSERT_TRUE(clickPageElementUntil(
        view, "event", [&] { return asked("GET", "use_stored_groups=1", false) > 0; }, 90000));
    ASSERT_TRUE(waitUntil([&] { return asked("GET", "use_stored_groups=1", true) > 0 && !view.isLoading(); }));
    EXPECT_EQ(asked("POST", "store_groups=1", false), 1) << "the group names are posted once";
    EXPECT_EQ(asked("GET", "use_stored_groups=1", false), 1);
    EXPECT_EQ(asked("GET", "use_stored_groups=1", true), 1);
    EXPECT_EQ(store.server.requests(event).size(), 3);
}

TEST_F(NativeBrowserTest, ANewWindowOpensPlainAndTheHttpsFakesPageIsRefused)
{
    store.setWelcomePage(linkPage({}, QStringLiteral("/page41.php?id=41")));
    NativeBrowser &view = shownView();
    ASSERT_TRUE(waitUntil([&] { return !store.engineRequests("/photographer_login_phov.phtml").isEmpty(); }));
    const QWidgetList before = QApplication::topLevelWidgets();
    QWidget *opened = nullptr;
    ASSERT_TRUE(clickPageElementUntil(view, "new", [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (!before.contains(widget) && widget->isVisible())
                opened = widget;
        }
        return opened != nullptr;
    }));
    EXPECT_EQ(opened->geometry(), QRect(100, 100, 500, 420));
    ASSERT_TRUE(waitUntil([&] { return !store.engineRequests(FakeStorefront::path(41)).isEmpty(); }));
    EXPECT_TRUE(store.readerRequests(FakeStorefront::path(41)).isEmpty()) << "its pages run no step";
    delete opened;

    FakeWebServer https(FakeWebServer::Transport::Https);
    https.setReply(QStringLiteral("/secret.php"), QByteArray("<html>secret</html>"));
    view.setURL(QUrl(https.url("/secret.php")));
    ASSERT_TRUE(waitUntil([&] { return !view.isLoading(); }));
    EXPECT_TRUE(https.requests().isEmpty());
}

TEST_F(NativeBrowserTest, TheScreenMakesOnePageDropsItWithTheProjectAndTheEngineStoresNothing)
{
    shownView();
    Browser *first = manager->getBrowser();
    manager->showBrowser();
    EXPECT_EQ(manager->getBrowser(), first);
    ImageProject &opened = makeProject({"a"});
    manager->setProject(&opened);
    EXPECT_EQ(manager->getBrowser(), nullptr);
    manager->showBrowser();
    ASSERT_NE(manager->getBrowser(), nullptr);
    manager->setNoReload(true);
    Browser *kept = manager->getBrowser();
    manager->setProject(nullptr);
    EXPECT_EQ(manager->getBrowser(), kept);
    // The page made again logs in again.
    ASSERT_TRUE(waitUntil([&] { return store.readerRequests("/photographer_login_phov.phtml").size() >= 2; }));
    manager.reset();

    QStringList engineFiles;
    QDirIterator files(QDir::homePath(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.contains(QLatin1String("QtWebEngine"), Qt::CaseInsensitive) || path.contains(QLatin1String("chromium")))
            engineFiles.append(path);
    }
    EXPECT_TRUE(engineFiles.isEmpty()) << engineFiles.join(", ").toStdString();
}

} // namespace
} // namespace orvella::test
