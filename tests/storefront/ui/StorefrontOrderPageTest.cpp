/*
 * Tests what a service page panel does once its page reader has read a page with certain hidden
 * fields or query values: import storefront orders, open a project, show card data, or protect the
 * online key under a new password. A test prepares the fake site, shows the page, then compares
 * the addresses sent to the visible view, the requests the site received and the messages the
 * scripted user saw. Addresses count from a mark taken before the page was shown. The action runs
 * on another thread, so expected results are waited for, and settle lets a test check that nothing
 * more happened.
 */
#include "account/PhotographerBillingPreferences.h"
#include "base/crypto/AsymmetricEncryptionUtils.h"
#include "base/crypto/Encrypt.h"
#include "base/settings/DataHome.h"
#include "base/settings/LocalHost.h"
#include "base/settings/RemoteHost.h"
#include "base/settings/SystemPreferences.h"
#include "base/settings/StudioPreferences.h"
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

#include "base/crypto/MemoryKeyService.h"
#include "storefront/ui/ServicePagePanelFixture.h"
#include "support/EventWait.h"
#include "support/LockHolder.h"
#include "support/OrderTestProject.h"
#include "support/UiDriver.h"

#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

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
class StorefrontOrderPageTest : public ServicePagePanelFixture
{
protected:
    void SetUp() override
    {
        // Has to come first: the project, the store and the test's home that the steps below
        // change come from the base fixtures.
        ServicePagePanelFixture::SetUp();
        project().setLab(makeTestLab());
        // The orders in these tests name these two images. IMG_9.JPG is left out on purpose, which
        // is what makes the failed import fail.
        for (const char *name : {"IMG_1.JPG", "IMG_2.JPG"}) {
            std::shared_ptr<ImageData> image = addImage(QString::fromLatin1(name));
            image->setHighResSize(QSize(3000, 2000));
            // The crop set is saved under kEvent, the same value orderPage sends as album_id, so
            // the album a page asks for has crops for both images.
            ASSERT_TRUE(WebAlbumUtils::saveWebCropSet(kEvent, *image, QStringLiteral("55 0.2 0.2 0.6 0.6 1 4 0.0 -1 -1"),
                                                      project().getProjectDir())
                            .ok());
        }
        ASSERT_TRUE(project().saveProjectNow().ok());
        // A finished import moves the view to id 71, so that page has to exist on the fake site
        // before an order page is read.
        store.setPage(71, FakeStorefront::Page{{}, {}, {}, QStringLiteral("Orders downloaded")});
        StudioPreferences::setRemoteMountRoot(pathInHome(QStringLiteral("mnt")));
        // Names starting with "pc-" resolve to this machine's loopback address and any other name
        // to an empty list, so the host tests need no real network.
        FileDispatcher::setHostLookup([](const QString &name) {
            QList<QHostAddress> addresses;
            if (name.startsWith(QLatin1String("pc-")))
                addresses.append(QHostAddress(QHostAddress::LocalHost));
            return addresses;
        });
    }

    void TearDown() override
    {
        // The panel was built on a reference to the manager, so it goes first. Both go before the
        // host lookup and the current host are put back, so that no panel is left while those
        // change. The base repeats the two resets, which do nothing on an empty pointer.
        panel.reset();
        manager.reset();
        FileDispatcher::setLocalHost();
        // The lookup, like the current host below, is set through a static function and outlives
        // the fixture, so it would reach the next test if it were left in place.
        FileDispatcher::setHostLookup({});
        DataHome::setCurrentHost(DataHome::LOCAL_HOST());
        ServicePagePanelFixture::TearDown();
    }

    // Shows the page and waits until its reader has read it; the mark for actionLoads. No other page
    // is asked for meanwhile, so the visible view is sent every page the action loads.
    qsizetype readPage(int id, const FakeStorefront::Page &page, const QString &query = QString())
    {
        // The mark is the number of addresses sent before this page, so the page's own address is
        // the first one after it.
        const qsizetype mark = showPage(id, page, query);
        // A page the action reads again (a reload) asks for nothing more.
        store.setPage(id, FakeStorefront::Page{});
        return mark;
    }
    // The addresses the visible view was sent since the mark, without the page itself (which
    // becomes m_ownLoad) and the pages settle asked for: the loads of the page's action.
    QStringList actionLoads(qsizetype mark) const
    {
        // Works on a copy, so it can be called repeatedly while loads are still arriving. If the
        // view was sent page 68, page 0 and then the result page, the filter drops page 0, page 68
        // becomes m_ownLoad and the result page alone is returned. With nothing after the mark the
        // result is empty and m_ownLoad keeps its earlier value.
        QStringList loads = view->loaded().mid(mark);
        loads.removeIf([](const QString &address) { return address.contains(QLatin1String("/page0.php")); });
        if (!loads.isEmpty())
            m_ownLoad = loads.takeFirst();
        return loads;
    }
    // Waits until the page's action has loaded that many pages; those loads.
    QStringList waitForLoads(qsizetype mark, qsizetype count) const
    {
        // The count is a minimum, so the list returned may be longer. Tests compare the joined
        // list, and a surplus load that has already arrived then shows up as a difference. A
        // timeout is recorded as a failure with the addresses seen so far, but the test goes on.
        EXPECT_TRUE(test::waitUntil([&] { return actionLoads(mark).size() >= count; }, 60000))
            << view->loaded().mid(mark).join('\n').toStdString();
        return actionLoads(mark);
    }

    FakeStorefront::Page orderPage(const QList<QPair<QString, QString>> &changes) const
    {
        // The defaults describe an order that imports successfully, so a test states just the
        // field it changes. The name is written with "+" for the space, as in a form value, and
        // the order is expected to be called "Smith prints".
        QMap<QString, QString> fields{{"download", "true"},
                                      {"phov_project_id", project().getProjectID()},
                                      {"order_ids", "12"},
                                      {"album_id", kEvent},
                                      {"order_name", "Smith+prints"},
                                      {"PHPSESSID", "s77"}};
        for (const auto &[name, value] : changes) {
            // A null value removes the field, while an empty but non-null one would stay on the
            // page as an empty field. {"album_id", QString()} therefore gives a page without
            // album_id.
            if (value.isNull())
                fields.remove(name);
            else
                fields.insert(name, value);
        }
        FakeStorefront::Page page;
        // Coming from a map, a name appears once on the page, and a changed value replaces the
        // default instead of being added beside it.
        for (auto field = fields.constBegin(); field != fields.constEnd(); ++field)
            page.hiddenFields.append({field.key(), field.value()});
        return page;
    }

    // A networked computer of the settings, its share made.
    RemoteHost addRemoteHost(const QString &name)
    {
        // For "pc-two" the share is mnt/pc-two/Shared/Orvella in the test's home, that is the
        // mount root from SetUp, then the computer's name, then the share given here. The folder
        // has to exist before a project can be saved there.
        const RemoteHost host(name, QStringLiteral("Shared/Orvella"));
        SystemPreferences::addRemoteHost(host);
        EXPECT_TRUE(QDir().mkpath(pathInHome(QStringLiteral("mnt/") + name + QStringLiteral("/Shared/Orvella"))));
        return host;
    }
    // A project saved on that computer; its id.
    QString remoteProject(const RemoteHost &host, const QString &name)
    {
        // The project is created while the other computer is the current host, which is what
        // places its folder on that share. The switch back at the end matters as much: the tests
        // expect to start from the local host and have the page find the project.
        EXPECT_TRUE(ProjectOpening::switchHost(host));
        std::unique_ptr<ImageProject> made = ImageProject::createProject(name);
        EXPECT_NE(made, nullptr);
        // Stays empty if the project could not be created. The failure is already recorded, and
        // the switch back below still takes place.
        const QString id = made ? made->getProjectID() : QString();
        if (made) {
            EXPECT_TRUE(made->saveProjectNow().ok());
            m_remoteFolder = made->getProjectDir();
        }
        // Released while its own host is still current, so that from here on the project exists
        // just as saved files on the share.
        made.reset();
        ProjectOpening::switchHost(DataHome::LOCAL_HOST());
        return id;
    }

    // Folder of the project remoteProject saved last, kept so that a test can put lock files into
    // it.
    QString m_remoteFolder;
    // Mutable because the const actionLoads refreshes it on each call that finds a load. It is
    // valid after actionLoads or waitForLoads, not directly after readPage.
    mutable QString m_ownLoad;

    // Shows the orders page with the ids 6001 and 6002 percent-encoded in its address, the
    // storefront holding these orders, and checks the result page, the orders marked processed,
    // the lab order made and the message shown (a null message: none, and an import).
    void importEncodedIds(const QList<StoreOrder> &orders, const char *orderName, const char *success,
                          const QString &message);
};

TEST_F(StorefrontOrderPageTest, TheOrderPageLoadsWhatItsFieldsAsk)
{
    // Order 12 is the one orderPage asks for by default, and its one image is in the project.
    store.serveWebOrders({StoreOrder{"12", {WebImage{"IMG_1.JPG", {"8x10=2"}}}, {}}});
    const QString result = store.server.url(FakeStorefront::path(68)) + QStringLiteral("?id=71&success=");
    struct Case
    {
        const char *name;
        QList<QPair<QString, QString>> changes;
        bool reloads;       // the page read again unchanged
        const char *result; // the result page's end; null: none
    };
    // The first case shows that the value is compared with its case: "TRUE" starts nothing. The
    // success comes last because it leaves an order named "Smith prints" in the project, and a
    // later import under that name would take the duplicate-name path instead.
    const Case cases[] = {
        {"download TRUE does nothing", {{"download", "TRUE"}}, false, nullptr},
        {"another project reloads the page", {{"phov_project_id", "999"}}, true, nullptr},
        {"no album reloads the page", {{"album_id", QString()}}, true, nullptr},
        {"a success moves to the result page", {}, false, "true&PHPSESSID=s77"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, so the check below measures what this page added and not what
        // earlier cases left.
        const int orders = project().getNumberOfOrders();
        const qsizetype mark = readPage(68, orderPage(c.changes));
        // A load can be waited for just when one is expected. For the case that expects none,
        // settle has to let the action end before an empty list means anything.
        const bool loading = c.reloads || c.result;
        const QStringList loads = loading ? waitForLoads(mark, 1) : QStringList();
        settle();
        if (!loading) {
            EXPECT_TRUE(actionLoads(mark).isEmpty()) << actionLoads(mark).join("\n").toStdString();
        }
        if (c.reloads) {
            // The reload has to be the page's own address without a change, in contrast to the
            // duplicate-name reload, which adds a flag.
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
    // Differs from the page's "Smith prints" in case alone, so the test also covers that names are
    // compared without regard to case.
    project().addOrder(QStringLiteral("smith PRINTS"));
    const qsizetype mark = readPage(68, orderPage({}));
    const QStringList loads = waitForLoads(mark, 1);
    // waitForLoads has set m_ownLoad by now, so the expected address is the page's own, with the
    // flag appended.
    EXPECT_EQ(loads.first().toStdString(),
              QString(m_ownLoad + QStringLiteral("&duplicate_order_names=true&null")).toStdString());
    // The name is checked before the storefront is asked about the order's images, so a used name
    // costs no import requests.
    EXPECT_TRUE(store.functionRequests(FakeStorefront::kEventScript, "get_num_ordered_images").isEmpty());
}

TEST_F(StorefrontOrderPageTest, AServiceThatKeepsAskingForAUsedNameIsReadTwiceThenAnsweredWithAMessage)
{
    project().addOrder(QStringLiteral("Smith prints"));
    const int orders = project().getNumberOfOrders();
    const QString path = FakeStorefront::path(68);
    // Requests are counted from here, so just the reads this test causes are compared below.
    const qsizetype before = store.readerRequests(path).size();
    // The page stays as it is however often it is read: it asks for the download each time.
    showPage(68, orderPage({}));
    // The end of this exchange is a message, not a load, so the message is what is waited for. The
    // first read reloads with the duplicate flag, and the second finds the flag in its address and
    // shows the message instead of reloading again.
    ASSERT_TRUE(test::waitUntil(
        [] { return !ScriptedUser::current().shownTitled(QStringLiteral("Order Name Already Used")).empty(); },
        60000));
    // Gives a third read time to reach the server, so that the count of two below proves the
    // reloading has stopped.
    settle();

    const QList<FakeWebServer::Request> reads = store.readerRequests(path).mid(before);
    ASSERT_EQ(reads.size(), 2);
    // Exactly one flag: the second read must carry it, and it must not have been appended twice.
    EXPECT_EQ(reads.at(1).query.count("duplicate_order_names=true"), 1) << reads.at(1).query.toStdString();
    const auto shown = ScriptedUser::current().shownTitled(QStringLiteral("Order Name Already Used"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().message.text,
              QStringLiteral("<html>This project already has an order named <b>Smith prints</b>, so the storefront "
                             "orders were not downloaded. <p>Please give the order another name on the page and "
                             "download it again."));
    EXPECT_EQ(project().getNumberOfOrders(), orders);
    EXPECT_TRUE(store.functionRequests(FakeStorefront::kEventScript, "get_num_ordered_images").isEmpty());
}

TEST_F(StorefrontOrderPageTest, AFailedImportShowsItsTextThenTheFailureResult)
{
    // The order itself is known to the storefront, but its image is not among the two SetUp added,
    // so the import fails on the project's side.
    store.serveWebOrders({StoreOrder{"12", {WebImage{"IMG_9.JPG", {"8x10=2"}}}, {}}});
    const qsizetype mark = readPage(68, orderPage({}));
    EXPECT_EQ(waitForLoads(mark, 1).join('\n'),
              store.server.url(FakeStorefront::path(68)) + "?id=71&success=false&PHPSESSID=s77");
    // Read without a wait of its own: the message comes before the failure page is loaded, and
    // that load has just been waited for.
    const auto shown = ScriptedUser::current().shownTitled(QStringLiteral("Message"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().message.text, QStringLiteral("Image is not in this project: IMG_9.JPG"));
}

// The address carries the ids as the web engine sends a link of the page: each "|" as "%7C".
// Each case is a test of its own: a reload the first import asks for can reach the page server
// after the next case has set its page, on a busy machine.
void StorefrontOrderPageTest::importEncodedIds(const QList<StoreOrder> &orders, const char *orderName,
                                               const char *success, const QString &message)
{
    // The session id is not part of this prefix, since the value of success stands between the
    // two.
    const QString result = store.server.url(FakeStorefront::path(68)) + QStringLiteral("?id=71&success=");
    store.serveWebOrders(orders);
    const int before = project().getNumberOfOrders();
    // The order_ids field is taken off the page, so the ids can come from the address alone. There
    // "6001%7C*%7C6002" has to be decoded to "6001|*|6002" before it can be split into two ids.
    const qsizetype mark = readPage(68, orderPage({{"order_ids", QString()}, {"order_name", orderName}}),
                                    QStringLiteral("&order_ids=6001%7C*%7C6002"));
    EXPECT_EQ(waitForLoads(mark, 1).join('\n'), result + QLatin1String(success) + QStringLiteral("&PHPSESSID=s77"));
    // A null message stands for the successful outcome, so one parameter decides the processed
    // orders, the number of lab orders and whether a message is due.
    const bool imported = message.isNull();
    EXPECT_EQ(store.processedOrders(), imported ? QStringList({"6001", "6002"}) : QStringList());
    // Two storefront orders still make one lab order, so the project grows by one and not by two.
    EXPECT_EQ(project().getNumberOfOrders(), before + (imported ? 1 : 0));
    const auto shown = ScriptedUser::current().shownTitled(QStringLiteral("Message"));
    ASSERT_EQ(shown.size(), imported ? 0u : 1u);
    if (!imported) {
        EXPECT_EQ(shown.back().message.text, message);
    }
}

TEST_F(StorefrontOrderPageTest, EncodedIdsOfKnownOrdersAreImportedOneByOne)
{
    // The images are spread over the two orders, so both ids have to be asked for to import
    // everything.
    importEncodedIds({StoreOrder{"6001", {WebImage{"IMG_1.JPG", {"8x10=2"}}}, {}},
                      StoreOrder{"6002", {WebImage{"IMG_2.JPG", {"5x7=1"}}}, {}}},
                     "known", "true", QString());
}

TEST_F(StorefrontOrderPageTest, EncodedIdsOfOrdersTheStorefrontDoesNotKnowImportAndMarkNothing)
{
    // Both orders are served but hold neither images nor albums. That has to end as a failure,
    // with nothing marked processed, or the storefront would take them for delivered.
    importEncodedIds({StoreOrder{"6001", {}, {}}, StoreOrder{"6002", {}, {}}}, "unknown", "false",
                     QStringLiteral("The storefront holds no images or albums for these orders, so nothing was downloaded."));
}

TEST_F(StorefrontOrderPageTest, AlbumImagesWithServicesAreListedInAScrollPane)
{
    // An album entry holds an image name and a page number, parted by "|*|". The second entry has
    // a third part as well, and it alone ends up in the services message, as "Album 3, Page 2:
    // IMG_2.JPG".
    store.serveWebOrders(
        {StoreOrder{"12", {WebImage{"IMG_1.JPG", {"4x6=1"}}}, {WebAlbum{"3", {"IMG_1.JPG|*|1", "IMG_2.JPG|*|2|*|50"}}}}});
    const qsizetype mark = readPage(68, orderPage({}));
    EXPECT_EQ(waitForLoads(mark, 1).join('\n'),
              store.server.url(FakeStorefront::path(68)) + "?id=71&success=true&PHPSESSID=s77");
    const auto shown = ScriptedUser::current().shownTitled(QStringLiteral("Services for Album Images"));
    ASSERT_EQ(shown.size(), 1u);
    // Comparing the end of the text, from the heading on, also proves that IMG_1.JPG is not
    // listed.
    EXPECT_TRUE(shown.front().message.text.endsWith(
        QStringLiteral("The affected images are:<br><br>Album 3, Page 2: IMG_2.JPG<br>")));
    EXPECT_EQ(shown.front().message.scrollHeight, 125);
    EXPECT_NE(project().getGroupObjectByName(QStringLiteral("Album - Smith (Order 12, Album 3)")), nullptr);
}

TEST_F(StorefrontOrderPageTest, APageNamingTheOpenProjectOnlyReloads)
{
    // The page has no hidden fields, so the project id in the address is all that can start the
    // action.
    const qsizetype mark = readPage(24, FakeStorefront::Page{}, QStringLiteral("&db_project_id=") + project().getProjectID());
    EXPECT_EQ(waitForLoads(mark, 1).join('\n'), m_ownLoad);
    // The same object is still open, so the project was neither closed nor opened a second time.
    EXPECT_EQ(AppState::getProject(), &project());
}

TEST_F(StorefrontOrderPageTest, AProjectOnTheSecondNetworkedComputerOpensFromThere)
{
    addRemoteHost(QStringLiteral("pc-one"));
    // The project is on the second computer, so the search has to go past "pc-one", which has an
    // empty share, before it finds anything.
    const RemoteHost second = addRemoteHost(QStringLiteral("pc-two"));
    const QString id = remoteProject(second, QStringLiteral("Remote job"));
    // With "download" too, the project opens and nothing is imported.
    const qsizetype mark = readPage(68, orderPage({}), QStringLiteral("&db_project_id=") + id);
    EXPECT_EQ(waitForLoads(mark, 1).join('\n'), m_ownLoad);
    ASSERT_NE(AppState::getProject(), nullptr);
    EXPECT_EQ(AppState::getProject()->getProjectID(), id);
    // The host stays switched after the opening, because the open project's files are on that
    // computer.
    EXPECT_EQ(DataHome::getCurrentHost(), second);
    EXPECT_TRUE(store.functionRequests(FakeStorefront::kEventScript, "get_num_ordered_images").isEmpty());
    // The page opened this project, not the fixture, so the test closes it itself, before TearDown
    // makes the local host current again.
    ImageMain::closeProject();
}

TEST_F(StorefrontOrderPageTest, AProjectFoundNowhereRestoresTheHostAndSaysSo)
{
    const RemoteHost first = addRemoteHost(QStringLiteral("pc-one"));
    // Starts from "pc-one" and not from the local host, so that putting the earlier host back can
    // be told from simply falling back to the local one.
    ASSERT_TRUE(ProjectOpening::switchHost(first));
    const qsizetype mark = readPage(24, FakeStorefront::Page{}, QStringLiteral("&db_project_id=4242"));
    // The first load is waited for, then settle gives a second attempt time to appear. The
    // comparison below is made on a fresh list for that reason.
    waitForLoads(mark, 1);
    settle();
    EXPECT_EQ(actionLoads(mark).join('\n'), m_ownLoad + QStringLiteral("&error_loading_project=maybe"))
        << "the not-found page starts no second attempt";
    EXPECT_EQ(DataHome::getCurrentHost(), first);
    EXPECT_EQ(AppState::getProject(), &project());
}

TEST_F(StorefrontOrderPageTest, AProjectLockedOnAnotherComputerIsNamedAndNotReloaded)
{
    const RemoteHost second = addRemoteHost(QStringLiteral("pc-two"));
    const QString id = remoteProject(second, QStringLiteral("Held job"));
    const QString info = ProjectLock::infoFilePath(m_remoteFolder);
    // Opening a file for writing does not create missing folders, so the folder is made first.
    QDir().mkpath(QFileInfo(info).absolutePath());
    QFile infoFile(info);
    ASSERT_TRUE(infoFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The name in the info file is what the message is expected to show. The file alone locks
    // nothing: the lock is held by the LockHolder below, and the test needs both.
    infoFile.write("studio-mac\n");
    infoFile.close();
    LockHolder other(ProjectLock::lockFilePath(m_remoteFolder));
    ASSERT_TRUE(other.holds());

    const qsizetype mark = readPage(24, FakeStorefront::Page{}, QStringLiteral("&db_project_id=") + id);
    // This outcome loads no page, so there is no load to wait for and the message marks the end of
    // the attempt.
    ASSERT_TRUE(waitUntil([] { return !ScriptedUser::current().shownTitled("Error Loading Project").empty(); }));
    EXPECT_TRUE(ScriptedUser::current().shownTitled("Error Loading Project").front().message.text.contains(
        QStringLiteral("studio-mac")));
    settle();
    EXPECT_TRUE(actionLoads(mark).isEmpty());
    EXPECT_EQ(AppState::getProject(), &project());
}

// Answers the card-data dialog's windows as they show: each password prompt in turn with the next
// entry, typed and submitted (null, or none left: the close box), and the billing display, whose
// labels it keeps, with its close box.
class CardDialogUser
{
public:
    // The timer looks for windows every 20 ms. Qt timers also fire while a dialog runs its own
    // event loop, so a dialog can be answered although the test's code is waiting behind it. The
    // timer is a member and ends with the object, so the captured pointer cannot be used
    // afterwards.
    explicit CardDialogUser(QStringList entries)
        : m_entries(std::move(entries))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start(20);
    }

    // Counts the prompts seen, including those closed without an entry.
    int prompts() const { return m_prompts; }
    const QStringList &billing() const { return m_billing; }

private:
    void look()
    {
        QWidget *prompt = findWindow(QStringLiteral("Enter Password"));
        // A prompt may stay open for several ticks, so it is answered once and then skipped. The
        // QPointer turns null when the window is destroyed, so a later prompt counts as new even
        // if it gets the same address.
        if (prompt && prompt != m_prompt) {
            // Noted before the prompt is answered, since the click below may run events and bring
            // the timer back into this function.
            m_prompt = prompt;
            const QString entry = m_prompts < m_entries.size() ? m_entries.at(m_prompts) : QString();
            ++m_prompts;
            // Null and empty differ here: QString() closes the prompt, while "" is typed and
            // submitted like a password. With the entries {"", "secret"} the first prompt is sent
            // empty and the second gets "secret".
            if (entry.isNull()) {
                prompt->close();
                return;
            }
            typeInto(prompt->findChild<QLineEdit *>(), entry);
            click(findByToolTip(prompt, QStringLiteral("Submit")));
        }
        QWidget *display = findWindow(QStringLiteral("Billing Information"));
        if (display && display != m_display) {
            m_display = display;
            // The texts are collected before the window is closed, as its labels may not outlive
            // it.
            for (const QLabel *label : display->findChildren<QLabel *>())
                m_billing.append(label->text());
            display->close();
        }
    }

    QStringList m_entries;
    QTimer m_timer;
    QPointer<QWidget> m_prompt;
    QPointer<QWidget> m_display;
    int m_prompts = 0;
    QStringList m_billing;
};

// The card-data pages (ids 8 and 68) and the key pages (74, 92, 94) with the account's key pair:
// its private half protected under the account password and held by the fake service, and card
// data encrypted with its public half as the service's encrypter writes it.
class StorefrontCardDataPageTest : public StorefrontOrderPageTest
{
protected:
    // Passed both to the stored login and to the key creation, and expected again in the
    // parameters of the calls to the service.
    static inline const QString kDigest = QStringLiteral("5ebe2294ecd0e0f08eab7690d2a6ee69");
    // Three parts parted by "|*|". The tests look for the first one in the billing display to tell
    // that decryption worked.
    static inline const QString kRecord = QStringLiteral("4111111111111111|*|12/2027|*|Visa");

    void SetUp() override
    {
        StorefrontOrderPageTest::SetUp();
        // The "77" given here returns as the first parameter of the service calls checked further
        // down, as in "77|*|cc_77_1001.dat".
        ASSERT_TRUE(FakeStorefront::storeLogin("77", "me@studio.example", kDigest));
        // Catches what the key creation would send to the service. It is local to SetUp, so the
        // protected private half is copied into a member.
        MemoryKeyService keys;
        const IoResult<bool> made = AsymmetricEncryptionUtils::createKey(keys, kCardKeyPassword, kDigest);
        ASSERT_TRUE(made.ok() && made.value()) << made.errorMessage().toStdString();
        protectedKey = keys.protectedPrivateKey;
        const QString publicKey = pathInHome(QStringLiteral("public.der"));
        QFile publicFile(publicKey);
        ASSERT_TRUE(publicFile.open(QIODevice::WriteOnly));
        // The body uploaded last is the public half. It goes through a file because the encryption
        // takes paths for its key and its output.
        publicFile.write(keys.uploads.constLast().body);
        publicFile.close();
        const QString encrypted = pathInHome(QStringLiteral("card.enc"));
        ASSERT_TRUE(Encrypt::encrypt(kRecord, publicKey, encrypted).ok());
        QFile card(encrypted);
        ASSERT_TRUE(card.open(QIODevice::ReadOnly));
        cardBytes = card.readAll();
        store.serveProtectedKey(protectedKey);
        store.setOrderShippingBillingInfo(FakeStorefront::orderShippingBillingLines({}));
    }

    static FakeStorefront::Page cardPage(const QString &fileName, const QString &orderId)
    {
        FakeStorefront::Page page;
        page.hiddenFields = {{QStringLiteral("ccfname"), fileName}, {QStringLiteral("ccoid"), orderId}};
        return page;
    }
    static QString cardFile(const QString &name)
    {
        return QDir(DataHome::getWebBillingCDataDir()).filePath(name);
    }
    // Builds the preferences anew on each call, so it does not rely on an object the test has held
    // since before the page was read.
    static bool recorded(const QString &orderId)
    {
        return PhotographerBillingPreferences().getExistingOrderInfo(orderId) != nullptr;
    }
    // The order recorded with its card data already in the folder.
    void downloadedBefore(const QString &orderId)
    {
        // The copy is named after the order, so "1001" is stored as 1001.enc. The file and the
        // index entry are both needed to look like an earlier download.
        QFile file(cardFile(orderId + QStringLiteral(".enc")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(cardBytes);
        file.close();
        PhotographerBillingPreferences index;
        index.addOrderInfo(orderId);
        ASSERT_TRUE(index.savePreferences().ok());
    }
    static QStringList textsTitled(const char *title)
    {
        QStringList texts;
        for (const ScriptedUser::Shown &shown : ScriptedUser::current().shownTitled(QString::fromLatin1(title)))
            texts.append(shown.message.text);
        return texts;
    }

    QByteArray protectedKey;
    QByteArray cardBytes;
};

TEST_F(StorefrontCardDataPageTest, CardDataIsFetchedOnceRecordedAndShownAfterThePassword)
{
    const QString firewall = QStringLiteral("<html><font size=4>This credit card number could not be processed. "
                                            "This is most <br>likely due to a firewall blocking the connection. If "
                                            "so, please <br>shut down your firewall, then restart the program.");
    struct Case
    {
        const char *name;
        int pageId;
        QString fileName;
        bool before;             // recorded with its file before the page
        qint64 announced;        // the card-data reply's announced length; -1: the body's
        QStringList entries;     // the password prompts' entries in turn
        QStringList calls;       // the storefront functions asked
        const char *notFound;    // the start of the "Billing Information Not Found" text; null: none
        int prompts;
        bool shown;              // the billing display showed the record
        bool recordedAfter;
    };
    // The order matters: the service's copy is removed after the data has arrived, and the key is
    // asked for after a password has been entered.
    const QStringList fetched{"get_file_data", "remove_order_billing_info", "download_ppk"};
    // The calls show how far each case gets. A closed prompt asks for no key, and a recorded order
    // is read from its local file without get_file_data. A broken download is not followed by the
    // removal, so the service keeps its copy. The name "../x" leads to no call, prompt or message.
    // An empty password is turned down before the key is fetched, whereas a wrong one costs a
    // second download_ppk.
    const Case cases[] = {
        {"no file online and no record", 8, "file_doesnt_exist", false, -1, {"secret"}, {},
         "<html><font size=4>The billing information for this order could not be found. <br>", 0, false, false},
        {"a record with its file", 8, "file_doesnt_exist", true, -1, {QString()}, {}, nullptr, 1, false, true},
        {"a record with its file, the right password", 68, "1001.enc", true, -1, {"secret"}, {"download_ppk"},
         nullptr, 1, true, true},
        {"a download that breaks off", 8, "1001.enc", false, 100000, {"secret"}, {"get_file_data"},
         "<html><font size=4>This credit card number", 0, false, false},
        {"a whole download", 8, "1001.enc", false, -1, {"secret"}, fetched, nullptr, 1, true, true},
        {"a page naming a path", 8, "../x", false, -1, {"secret"}, {}, nullptr, 0, false, false},
        {"an empty password, then the right one", 8, "1001.enc", false, -1, {"", "secret"}, fetched, nullptr, 2,
         true, true},
        {"a wrong password, Try Again, then the right one", 8, "1001.enc", false, -1, {"wrong", "secret"},
         {"get_file_data", "remove_order_billing_info", "download_ppk", "download_ppk"}, nullptr, 2, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUser::install();
        // Folder and index are both cleared, or the order recorded by one case would make the next
        // one skip its download.
        QDir(DataHome::getWebBillingCDataDir()).removeRecursively();
        QFile::remove(DataHome::getWebBillingFile());
        if (c.before)
            downloadedBefore(QStringLiteral("1001"));
        // An announced length of 100000 with the shorter card data behind it makes the reply end
        // early, which is the broken download.
        store.serveCardData(cardBytes, c.announced);
        const qsizetype callsBefore = store.storefrontCalls().size();

        // Created before the page is read, so that its timer is already running when the first
        // prompt appears.
        CardDialogUser user(c.entries);
        readPage(c.pageId, cardPage(c.fileName, QStringLiteral("1001")));
        settle();

        // Compares the whole list in order, so a missing, additional or misplaced call fails.
        EXPECT_EQ(store.storefrontCalls().mid(callsBefore), c.calls);
        EXPECT_EQ(user.prompts(), c.prompts);
        // The messages are queued: they may come after the pages behind.
        if (c.notFound) {
            EXPECT_TRUE(waitUntil([] { return !textsTitled("Billing Information Not Found").isEmpty(); }));
        }
        const QStringList notFound = textsTitled("Billing Information Not Found");
        if (c.notFound) {
            ASSERT_EQ(notFound.size(), 1);
            EXPECT_TRUE(notFound.front().startsWith(QString::fromLatin1(c.notFound))) << notFound.front().toStdString();
        } else {
            EXPECT_TRUE(notFound.isEmpty()) << notFound.join('\n').toStdString();
        }
        // The table holds just the start of the text. This case compares all of it, and checks
        // that no partial file is left that could later pass for the card data.
        if (QString(c.name) == "a download that breaks off") {
            EXPECT_EQ(notFound.front(), firewall) << "it ends after the restart";
            EXPECT_FALSE(QFileInfo::exists(cardFile("1001.enc")));
        }
        EXPECT_EQ(user.billing().contains(QStringLiteral("<html><font size=4>4111111111111111")), c.shown)
            << user.billing().join(" | ").toStdString();
        EXPECT_EQ(recorded(QStringLiteral("1001")), c.recordedAfter);
        // True for the whole download and for the empty password. The wrong-password case has a
        // second download_ppk in its list and is not included.
        if (c.calls == fetched) {
            QFile landed(cardFile("1001.enc"));
            ASSERT_TRUE(landed.open(QIODevice::ReadOnly));
            EXPECT_EQ(landed.readAll(), cardBytes);
            // The removal names the login, the digest and the order, not the file.
            EXPECT_EQ(store.functionRequests(FakeStorefront::kStorefrontPath, "remove_order_billing_info")
                          .constLast()
                          .queryValue("parameters"),
                      "77|*|" + kDigest + "|*|1001");
        }
        // The remark about an empty password is a message that shares its title with the prompt
        // window. Such messages are recorded by the scripted user, the prompts are counted by
        // CardDialogUser.
        EXPECT_EQ(textsTitled("Enter Password"),
                  QString(c.name).startsWith("an empty") ? QStringList{"Please enter your password."} : QStringList());
        const auto notValid = ScriptedUser::current().shownTitled(QStringLiteral("Password Not Valid"));
        ASSERT_EQ(notValid.size(), QString(c.name).startsWith("a wrong") ? 1u : 0u);
        if (!notValid.empty()) {
            // Unless a test scripts another answer, this question ends in Try Again, which is why
            // the wrong-password case goes on to a second prompt.
            EXPECT_EQ(notValid.front().buttons, (QStringList{"Try Again", "Cancel"}));
            EXPECT_EQ(notValid.front().message.initialButton, 0);
            EXPECT_TRUE(notValid.front().message.text.contains("not capable of decoding"));
        }
    }
}

// The service names its file as it likes; the copy here answers for the order also once the
// service has dropped its own.
TEST_F(StorefrontCardDataPageTest, CardDataFetchedUnderTheServicesNameIsShownAgainFromTheCopyHere)
{
    store.serveCardData(cardBytes);
    // The card-data folder is deliberately not cleared between the two rounds: the second round,
    // whose page reports no file, has to live on what the first one saved.
    for (const char *fileName : {"cc_77_1001.dat", "file_doesnt_exist"}) {
        SCOPED_TRACE(fileName);
        ScriptedUser::install();
        const qsizetype callsBefore = store.storefrontCalls().size();
        CardDialogUser user({"secret"});
        readPage(8, cardPage(QString::fromLatin1(fileName), QStringLiteral("1001")));
        settle();
        // The display may come after settle has returned, so its labels are waited for.
        EXPECT_TRUE(waitUntil([&] { return !user.billing().isEmpty(); }));
        EXPECT_TRUE(user.billing().contains(QStringLiteral("<html><font size=4>4111111111111111")))
            << user.billing().join(" | ").toStdString();
        EXPECT_TRUE(textsTitled("Billing Information Not Found").isEmpty());
        const QStringList calls = store.storefrontCalls().mid(callsBefore);
        EXPECT_EQ(calls.contains(QStringLiteral("get_file_data")), QString(fileName) != "file_doesnt_exist")
            << calls.join(' ').toStdString();
    }
    // The service is asked for the file under its own name, while the copy here is named after the
    // order. That is how the second round finds it without knowing the service's name.
    EXPECT_EQ(store.functionRequests(FakeStorefront::kStorefrontPath, "get_file_data").constLast().queryValue("parameters"),
              "77|*|cc_77_1001.dat");
    EXPECT_TRUE(QFileInfo::exists(cardFile("1001.enc")));
    EXPECT_FALSE(QFileInfo::exists(cardFile("cc_77_1001.dat")));
}

TEST_F(StorefrontCardDataPageTest, AWrongPasswordCancelledEndsWithoutTheCardData)
{
    // Answers with button 1, which is Cancel, since the buttons are "Try Again" and "Cancel" in
    // that order.
    ScriptedUser::current().answer(QStringLiteral("Password Not Valid"), {1, false, QString()});
    store.serveCardData(cardBytes);
    // The right password is there as a second entry but must stay unused: a single prompt proves
    // that cancelling ended the attempt.
    CardDialogUser user({"wrong", "secret"});
    readPage(8, cardPage(QStringLiteral("1001.enc"), QStringLiteral("1001")));
    settle();
    EXPECT_EQ(user.prompts(), 1);
    EXPECT_TRUE(user.billing().isEmpty());
    EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("Password Not Valid")).size(), 1u);
    EXPECT_TRUE(recorded(QStringLiteral("1001"))) << "the file came whole";
}

TEST_F(StorefrontCardDataPageTest, TheKeyPagesMoveOnByTheirKeyStatus)
{
    const QString pricingPlan = QStringLiteral("redir=browser_page_change_pricing_plan&jsuccess=true");
    struct Case
    {
        const char *name;
        int pageId;
        QString status; // null: no field
        bool stepFour;  // page 74 loads its address with "&step_num=4"
        bool pricing;   // the pricing-plan page is asked for
        int keyDialogs; // key set-up dialogs shown (each closed)
    };
    // The two pages treat an unknown status differently: "checking" leaves page 74 where it is but
    // moves page 92 on to the pricing plan. A missing field does nothing on either, and a
    // cancelled key set-up moves neither on.
    const Case cases[] = {
        {"74, a key online", 74, "key_exists_online", true, false, 0},
        {"74, no key online, the set-up cancelled", 74, "no_key_online", false, false, 1},
        {"74, another status", 74, "checking", false, false, 0},
        {"74, no status", 74, QString(), false, false, 0},
        {"92, a key online", 92, "key_exists_online", false, true, 0},
        {"92, another status", 92, "checking", false, true, 0},
        {"92, no key online, the set-up cancelled", 92, "no_key_online", false, false, 1},
        {"92, no status", 92, QString(), false, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int keyDialogs = 0;
        QTimer closer;
        QPointer<QWidget> seen;
        // Closing the dialog is what cancels the set-up. The pointer to the last dialog seen keeps
        // a window that is still open on the next tick from being counted twice.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            QWidget *dialog = findWindow(QStringLiteral("Customer Credit Card Setup"));
            if (dialog && dialog != seen) {
                seen = dialog;
                ++keyDialogs;
                dialog->close();
            }
        });
        closer.start(20);
        FakeStorefront::Page page;
        if (!c.status.isNull())
            page.hiddenFields.append({QStringLiteral("check_key_status"), c.status});
        // The request may arrive through either of the two entry pages, so both are searched for
        // the redirect. Requests of earlier cases stay in the record, which is why the result is
        // compared with a count taken before the page is read.
        const auto askedForPricing = [&] {
            qsizetype count = 0;
            for (const QString &path : {QStringLiteral("/index_phov.php"), QStringLiteral("/photographer_login_phov.phtml")}) {
                for (const FakeWebServer::Request &request : store.readerRequests(path))
                    count += QString::fromUtf8(request.query).contains(pricingPlan) ? 1 : 0;
            }
            return count;
        };
        const qsizetype pricingBefore = askedForPricing();
        const qsizetype mark = readPage(c.pageId, page);
        // Filters by the step instead of using actionLoads, so other loads of the action do not
        // disturb the check.
        const auto stepFour = [&] { return view->loaded().mid(mark).filter(QStringLiteral("step_num")); };
        if (c.stepFour) {
            EXPECT_TRUE(waitUntil([&] { return !stepFour().isEmpty(); }));
        }
        settle();
        if (c.stepFour) {
            // A page read by both views may run its action twice; each run moves to the same page.
            for (const QString &load : stepFour()) {
                EXPECT_TRUE(load.startsWith(store.pageUrl(74)));
                EXPECT_TRUE(load.endsWith(QStringLiteral("&step_num=4"))) << load.toStdString();
            }
        } else {
            EXPECT_TRUE(stepFour().isEmpty()) << stepFour().join('\n').toStdString();
        }
        // Asks for an increase and not for exactly one request, as the action may run more than
        // once.
        EXPECT_EQ(askedForPricing() > pricingBefore, c.pricing);
        EXPECT_EQ(keyDialogs, c.keyDialogs);
    }
}

TEST_F(StorefrontCardDataPageTest, APasswordChangeProtectsTheOnlineKeyUnderTheNewPassword)
{
    const QString success = QStringLiteral("Password changed successfully!");
    struct Case
    {
        const char *name;
        bool field;
        AccountDialogOutcome outcome;
        bool keyOnline;
        QStringList calls;
        const char *successText; // null: no "Success"
        const char *error;       // start of the "Encryption Error" text; null: none
    };
    // The complete, successful outcome. The others are copies with one field changed, so a
    // different result can be traced to that field.
    AccountDialogOutcome changed;
    changed.completed = true;
    changed.oldPassword = kCardKeyPassword;
    changed.newPassword = QStringLiteral("newer secret");
    AccountDialogOutcome newKeys = changed;
    newKeys.newKeysetCreated = true;
    AccountDialogOutcome cancelled = changed;
    cancelled.completed = false;
    AccountDialogOutcome noOld = changed;
    noOld.oldPassword = QString();
    AccountDialogOutcome wrongOld = changed;
    wrongOld.oldPassword = QStringLiteral("forgotten");
    // The key is fetched just when the page has the field, the process was completed, an old
    // password is known and no new key pair was made. With no key online the change still counts
    // as a success, though nothing is uploaded. A wrong old password fails after the download and
    // before the upload, so the online key stays as it was.
    const Case cases[] = {
        {"the key protected anew", true, changed, true, {"download_ppk", "upload_ppk"}, "yes", nullptr},
        {"no change_pass_swing", false, changed, true, {}, nullptr, nullptr},
        {"a new key pair made", true, newKeys, true, {}, nullptr, nullptr},
        {"the process cancelled", true, cancelled, true, {}, nullptr, nullptr},
        {"no old password", true, noOld, true, {}, nullptr, nullptr},
        {"no key online", true, changed, false, {"download_ppk"}, "yes", nullptr},
        {"a wrong old password", true, wrongOld, true, {"download_ppk"}, nullptr,
         "<html>There was a problem processing your password. <p>Please report the following error to "
         "Orvella:<p><p>bad padding"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUser::install();
        QStringList opened;
        // Takes the place of the account dialog and returns the case's outcome at once. It refers
        // to variables of this iteration, so it is set again for each case.
        manager->setAccountDialog([&](QWidget *owner, const QRect &, const QString &process) {
            EXPECT_EQ(owner, &window);
            opened.append(process);
            return c.outcome;
        });
        // The reply "decline" in place of the key bytes is how the service says that it holds no
        // key.
        store.serveProtectedKey(c.keyOnline ? protectedKey : QByteArray("decline"));
        const qsizetype callsBefore = store.storefrontCalls().size();
        FakeStorefront::Page page;
        if (c.field)
            page.hiddenFields.append({QStringLiteral("change_pass_swing"), QStringLiteral("1")});
        readPage(94, page);
        settle();
        if (c.successText || c.error) {
            // Messages may come after settle, so the one expected is waited for. Cases that expect
            // neither rely on settle alone.
            EXPECT_TRUE(waitUntil([&] { return !textsTitled(c.successText ? "Success" : "Encryption Error").isEmpty(); }));
        }
        EXPECT_EQ(opened, c.field ? QStringList{"partial_process_change_password"} : QStringList());
        EXPECT_EQ(store.storefrontCalls().mid(callsBefore), c.calls);
        // successText merely switches the check on: the text compared is success, not the "yes" of
        // the table.
        EXPECT_EQ(textsTitled("Success"), c.successText ? QStringList{success} : QStringList());
        EXPECT_EQ(textsTitled("Encryption Error"), c.error ? QStringList{QString::fromLatin1(c.error)} : QStringList());
        if (c.calls.contains("upload_ppk")) {
            const FakeWebServer::Request upload
                = store.functionRequests(FakeStorefront::kStorefrontPath, "upload_ppk").constLast();
            EXPECT_EQ(upload.queryValue("parameters"), "77|*|" + kDigest);
            // The uploaded key has to open with the new password and give the same private key as
            // before. If it were a different key, card data encrypted with the existing public
            // half could no longer be read.
            const IoResult<QByteArray> reopened
                = AsymmetricEncryptionUtils::passwordDecrypt(c.outcome.newPassword, upload.body);
            ASSERT_TRUE(reopened.ok()) << reopened.errorMessage().toStdString();
            EXPECT_EQ(reopened.value(), AsymmetricEncryptionUtils::passwordDecrypt(kCardKeyPassword, protectedKey).value());
        }
    }
}

} // namespace
} // namespace orvella::test
