#include "base/WaitClock.h"
#include "base/settings/DataHome.h"
#include "base/settings/LocalHost.h"
#include "base/settings/RemoteHost.h"
#include "base/settings/SystemPreferences.h"
#include "browser/Browser.h"
#include "browser/CompanionPage.h"
#include "browser/OvHTMLEditorKit.h"
#include "lan/FileDispatcher.h"
#include "order/Order.h"
#include "project/ProjectLock.h"
#include "project/ui/ProjectOpening.h"
#include "shell/ImageMain.h"
#include "storefront/WebAlbumUtils.h"
#include "storefront/ui/WebAlbumManager.h"

#include "storefront/StorefrontUploadFixture.h"
#include "support/EventWait.h"
#include "support/LockHolder.h"
#include "support/OrderTestProject.h"
#include "support/RecordingPageView.h"

#include <QHostAddress>

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

using StoreOrder = WebOrderReplies::StoreOrder;
using WebImage = WebOrderReplies::Image;
using WebAlbum = WebOrderReplies::Album;

// The order pages (id 68) and the project opening, run by the page reader of a service page panel
// on the fake site; the networked computers "pc-one" and "pc-two" have their shares below a
// mount root in the test's home. A page is served plain once read, as a real one changes after
// its action.
class StorefrontOrderPageTest : public StorefrontUploadFixture
{
protected:
    void SetUp() override
    {
        StorefrontUploadFixture::SetUp();
        project().setLab(makeTestLab());
        for (const char *name : {"IMG_1.JPG", "IMG_2.JPG"}) {
            std::shared_ptr<ImageData> image = addImage(QString::fromLatin1(name));
            image->setHighResSize(QSize(3000, 2000));
            ASSERT_TRUE(WebAlbumUtils::saveWebCropSet(kEvent, *image, QStringLiteral("55 0.2 0.2 0.6 0.6 1 4 0.0 -1 -1"),
                                                      project().getProjectDir())
                            .ok());
        }
        ASSERT_TRUE(project().saveProjectNow().ok());
        store.setPage(71, FakeStorefront::Page{{}, {}, {}, QStringLiteral("Orders downloaded")});
        SystemPreferences::setRemoteMountRoot(pathInHome(QStringLiteral("mnt")));
        FileDispatcher::setHostLookup([](const QString &name) {
            QList<QHostAddress> addresses;
            if (name.startsWith(QLatin1String("pc-")))
                addresses.append(QHostAddress(QHostAddress::LocalHost));
            return addresses;
        });

        manager = std::make_unique<WebAlbumManager>(&window);
        manager->setProject(&project());
        Browser::Options options;
        options.clock = &clock;
        options.makeView = [this](Browser &, const QString &) {
            view = new RecordingPageView;
            return Browser::View{view, view};
        };
        panel = std::make_unique<Browser>(
            *manager, QStringLiteral("browser_page_welcome_screen"), QStringList(), options);
    }

    void TearDown() override
    {
        panel.reset();
        manager.reset();
        FileDispatcher::setLocalHost();
        FileDispatcher::setHostLookup({});
        DataHome::setCurrentHost(DataHome::LOCAL_HOST());
        ImageMain::setLab(nullptr);
        StorefrontUploadFixture::TearDown();
    }

    // Shows the page and waits until its reader has read it; the mark for actionLoads. No other page
    // is asked for meanwhile, so the visible view is sent every page the action loads.
    qsizetype readPage(int id, const FakeStorefront::Page &page, const QString &query = QString())
    {
        store.setPage(id, page);
        const qsizetype mark = view->loaded().size();
        const qsizetype before = store.readerRequests(FakeStorefront::path(id)).size();
        panel->setPage(store.pageUrl(id, query + QStringLiteral("&n=%1").arg(++m_loads)));
        EXPECT_TRUE(test::waitUntil(
            [&] { return store.readerRequests(FakeStorefront::path(id)).size() > before; }, 60000));
        // A page the action reads again (a reload) asks for nothing more.
        store.setPage(id, FakeStorefront::Page{});
        return mark;
    }
    // Two pages behind the page read last have been read: its action has ended.
    void settle()
    {
        for (int i = 0; i < 2; ++i) {
            const qsizetype welcome = store.readerRequests(FakeStorefront::path(0)).size();
            panel->setPage(store.pageUrl(0, QStringLiteral("&n=%1").arg(++m_loads)));
            EXPECT_TRUE(test::waitUntil(
                [&] { return store.readerRequests(FakeStorefront::path(0)).size() > welcome; }, 60000));
        }
    }
    // The addresses the visible view was sent since the mark, without the page itself (which
    // becomes m_ownLoad) and the pages settle asked for: the loads of the page's action.
    QStringList actionLoads(qsizetype mark) const
    {
        QStringList loads = view->loaded().mid(mark);
        loads.removeIf([](const QString &address) { return address.contains(QLatin1String("/page0.php")); });
        if (!loads.isEmpty())
            m_ownLoad = loads.takeFirst();
        return loads;
    }
    // Waits until the page's action has loaded that many pages; those loads.
    QStringList waitForLoads(qsizetype mark, qsizetype count) const
    {
        EXPECT_TRUE(test::waitUntil([&] { return actionLoads(mark).size() >= count; }, 60000))
            << view->loaded().mid(mark).join('\n').toStdString();
        return actionLoads(mark);
    }

    FakeStorefront::Page orderPage(const QList<QPair<QString, QString>> &changes) const
    {
        QMap<QString, QString> fields{{"download", "true"},
                                      {"phov_project_id", project().getProjectID()},
                                      {"order_ids", "12"},
                                      {"album_id", kEvent},
                                      {"order_name", "Smith+prints"},
                                      {"PHPSESSID", "s77"}};
        for (const auto &[name, value] : changes) {
            if (value.isNull())
                fields.remove(name);
            else
                fields.insert(name, value);
        }
        FakeStorefront::Page page;
        for (auto field = fields.constBegin(); field != fields.constEnd(); ++field)
            page.hiddenFields.append({field.key(), field.value()});
        return page;
    }

    // A networked computer of the settings, its share made.
    RemoteHost addRemoteHost(const QString &name)
    {
        const RemoteHost host(name, QStringLiteral("Shared/Orvella"));
        SystemPreferences::addRemoteHost(host);
        EXPECT_TRUE(QDir().mkpath(pathInHome(QStringLiteral("mnt/") + name + QStringLiteral("/Shared/Orvella"))));
        return host;
    }
    // A project saved on that computer; its id.
    QString remoteProject(const RemoteHost &host, const QString &name)
    {
        EXPECT_TRUE(ProjectOpening::switchHost(host));
        std::unique_ptr<ImageProject> made = ImageProject::createProject(name);
        EXPECT_NE(made, nullptr);
        const QString id = made ? made->getProjectID() : QString();
        if (made) {
            EXPECT_TRUE(made->saveProjectNow().ok());
            m_remoteFolder = made->getProjectDir();
        }
        made.reset();
        ProjectOpening::switchHost(DataHome::LOCAL_HOST());
        return id;
    }

    QWidget window;
    WaitClock clock{WaitClock::Kind::Manual};
    std::unique_ptr<WebAlbumManager> manager;
    std::unique_ptr<Browser> panel;
    RecordingPageView *view = nullptr;
    QString m_remoteFolder;
    mutable QString m_ownLoad;

private:
    int m_loads = 0;
};

TEST_F(StorefrontOrderPageTest, TheOrderPageLoadsWhatItsFieldsAsk)
{
    store.serveWebOrders({StoreOrder{"12", {WebImage{"IMG_1.JPG", {"8x10=2"}}}, {}}});
    const QString result = store.server.url(FakeStorefront::path(68)) + QStringLiteral("?id=71&success=");
    struct Case
    {
        const char *name;
        QList<QPair<QString, QString>> changes;
        bool reloads;       // the page read again unchanged
        const char *result; // the result page's end; null: none
    };
    const Case cases[] = {
        {"download TRUE does nothing", {{"download", "TRUE"}}, false, nullptr},
        {"another project reloads the page", {{"phov_project_id", "999"}}, true, nullptr},
        {"no album reloads the page", {{"album_id", QString()}}, true, nullptr},
        {"a success moves to the result page", {}, false, "true&PHPSESSID=s77"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int orders = project().getNumberOfOrders();
        const qsizetype mark = readPage(68, orderPage(c.changes));
        const bool loading = c.reloads || c.result;
        const QStringList loads = loading ? waitForLoads(mark, 1) : QStringList();
        settle();
        if (!loading) {
            EXPECT_TRUE(actionLoads(mark).isEmpty()) << actionLoads(mark).join("\n").toStdString();
        }
        if (c.reloads) {
            EXPECT_EQ(loads.join('\n').toStdString(), m_ownLoad.toStdString());
        }
        if (c.result) {
            EXPECT_EQ(loads.join('\n').toStdString(), QString(result + QLatin1String(c.result)).toStdString());
        }
        EXPECT_EQ(project().getNumberOfOrders(), orders + (c.result ? 1 : 0));
        if (c.result) {
            EXPECT_EQ(project().getCurrentOrder()->getOrderName(), QStringLiteral("Smith prints"));
        }
    }
}

TEST_F(StorefrontOrderPageTest, AUsedOrderNameReloadsWithTheDuplicateFlag)
{
    project().addOrder(QStringLiteral("smith PRINTS"));
    const qsizetype mark = readPage(68, orderPage({}));
    const QStringList loads = waitForLoads(mark, 1);
    EXPECT_EQ(loads.first().toStdString(),
              QString(m_ownLoad + QStringLiteral("&duplicate_order_names=true&null")).toStdString());
    EXPECT_TRUE(store.functionRequests(FakeStorefront::kEventScript, "get_num_ordered_images").isEmpty());
}

TEST_F(StorefrontOrderPageTest, AFailedImportShowsItsTextThenTheFailureResult)
{
    store.serveWebOrders({StoreOrder{"12", {WebImage{"IMG_9.JPG", {"8x10=2"}}}, {}}});
    const qsizetype mark = readPage(68, orderPage({}));
    EXPECT_EQ(waitForLoads(mark, 1).join('\n'),
              store.server.url(FakeStorefront::path(68)) + "?id=71&success=false&PHPSESSID=s77");
    const auto shown = ScriptedUser::current().shownTitled(QStringLiteral("Message"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().message.text, QStringLiteral("Image is not in this project: IMG_9.JPG"));
}

TEST_F(StorefrontOrderPageTest, AlbumImagesWithServicesAreListedInAScrollPane)
{
    store.serveWebOrders(
        {StoreOrder{"12", {WebImage{"IMG_1.JPG", {"4x6=1"}}}, {WebAlbum{"3", {"IMG_1.JPG|*|1", "IMG_2.JPG|*|2|*|50"}}}}});
    const qsizetype mark = readPage(68, orderPage({}));
    EXPECT_EQ(waitForLoads(mark, 1).join('\n'),
              store.server.url(FakeStorefront::path(68)) + "?id=71&success=true&PHPSESSID=s77");
    const auto shown = ScriptedUser::current().shownTitled(QStringLiteral("Services for Album Images"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown.front().message.text.endsWith(
        QStringLiteral("The affected images are:<br><br>Album 3, Page 2: IMG_2.JPG<br>")));
    EXPECT_EQ(shown.front().message.scrollHeight, 125);
    EXPECT_NE(project().getGroupObjectByName(QStringLiteral("Album - Smith (Order 12, Album 3)")), nullptr);
}

TEST_F(StorefrontOrderPageTest, APageNamingTheOpenProjectOnlyReloads)
{
    const qsizetype mark = readPage(24, FakeStorefront::Page{}, QStringLiteral("&db_project_id=") + project().getProjectID());
    EXPECT_EQ(waitForLoads(mark, 1).join('\n'), m_ownLoad);
    EXPECT_EQ(AppState::getProject(), &project());
}

TEST_F(StorefrontOrderPageTest, AProjectOnTheSecondNetworkedComputerOpensFromThere)
{
    addRemoteHost(QStringLiteral("pc-one"));
    const RemoteHost second = addRemoteHost(QStringLiteral("pc-two"));
    const QString id = remoteProject(second, QStringLiteral("Remote job"));
    // With "download" too, the project opens and nothing is imported.
    const qsizetype mark = readPage(68, orderPage({}), QStringLiteral("&db_project_id=") + id);
    EXPECT_EQ(waitForLoads(mark, 1).join('\n'), m_ownLoad);
    ASSERT_NE(AppState::getProject(), nullptr);
    EXPECT_EQ(AppState::getProject()->getProjectID(), id);
    EXPECT_EQ(SystemPreferences::getCurrentHost(), second);
    EXPECT_TRUE(store.functionRequests(FakeStorefront::kEventScript, "get_num_ordered_images").isEmpty());
    ImageMain::closeProject();
}

TEST_F(StorefrontOrderPageTest, AProjectFoundNowhereRestoresTheHostAndSaysSo)
{
    const RemoteHost first = addRemoteHost(QStringLiteral("pc-one"));
    ASSERT_TRUE(ProjectOpening::switchHost(first));
    const qsizetype mark = readPage(24, FakeStorefront::Page{}, QStringLiteral("&db_project_id=4242"));
    waitForLoads(mark, 1);
    settle();
    EXPECT_EQ(actionLoads(mark).join('\n'), m_ownLoad + QStringLiteral("&error_loading_project=maybe"))
        << "the not-found page starts no second attempt";
    EXPECT_EQ(SystemPreferences::getCurrentHost(), first);
    EXPECT_EQ(AppState::getProject(), &project());
}

TEST_F(StorefrontOrderPageTest, AProjectLockedOnAnotherComputerIsNamedAndNotReloaded)
{
    const RemoteHost second = addRemoteHost(QStringLiteral("pc-two"));
    const QString id = remoteProject(second, QStringLiteral("Held job"));
    const QString info = ProjectLock::infoFilePath(m_remoteFolder);
    QDir().mkpath(QFileInfo(info).absolutePath());
    QFile infoFile(info);
    ASSERT_TRUE(infoFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    infoFile.write("studio-mac\n");
    infoFile.close();
    LockHolder other(ProjectLock::lockFilePath(m_remoteFolder));
    ASSERT_TRUE(other.holds());

    const qsizetype mark = readPage(24, FakeStorefront::Page{}, QStringLiteral("&db_project_id=") + id);
    ASSERT_TRUE(waitUntil([] { return !ScriptedUser::current().shownTitled("Error Loading Project").empty(); }));
    EXPECT_TRUE(ScriptedUser::current().shownTitled("Error Loading Project").front().message.text.contains(
        QStringLiteral("studio-mac")));
    settle();
    EXPECT_TRUE(actionLoads(mark).isEmpty());
    EXPECT_EQ(AppState::getProject(), &project());
}

} // namespace
} // namespace orvella::test
