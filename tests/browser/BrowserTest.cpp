/*
 * Drives the browser panel through page loads and checks the requests that reach the fake service
 * site, the addresses sent to the view, and the state left in the panel and manager. An address
 * enters through setPage or the view's own showPage, the page reader fetches it, and the panel may
 * then keep a session id, open the system browser, record the page id or show a warning. Loading
 * runs asynchronously, so the tests wait for a request, a shown page or a dialog before comparing
 * exact values. Account, lab, project and session state is set before makePanel, because creating
 * the panel already starts the first load and the keep-alive.
 */
#include "base/WaitClock.h"
#include "base/net/BrowserControl.h"
#include "base/settings/PhotographerAccount.h"
#include "browser/Browser.h"
#include "browser/CompanionPage.h"
#include "browser/OvHTMLEditorKit.h"
#include "project/group/CompositeImagesGroup.h"
#include "storefront/WebAlbumPreferences.h"
#include "storefront/ui/WebAlbumManager.h"

#include "browser/StorefrontScreenFixture.h"
#include "support/FakeDesktopOpener.h"
#include "support/FakeStorefront.h"
#include "support/LogCapture.h"
#include "support/QtThreadWarnings.h"
#include "support/RecordingPageView.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

// The service page panel with a recording view in place of the engine's, against the fake
// service site, its keep-alive on a manual clock.
class BrowserTest : public StorefrontScreenFixture
{
protected:
    // The panel goes first, while the manager it was built on and the fixture's servers still
    // exist.
    void TearDown() override
    {
        panel.reset();
        StorefrontScreenFixture::TearDown();
    }

    // Replaces any earlier panel and returns with view pointing at the recording view of the new
    // one; tests use view straight afterwards. The parameters are a flat list of alternating names
    // and values.
    Browser &makePanel(const QStringList &parameters = {})
    {
        Browser::Options options;
        options.clock = &clock;
        // One recording object fills both members of Browser::View, so whatever the panel sends
        // through either of them ends up in the same record.
        options.makeView = [this](Browser &, const QString &) {
            view = new RecordingPageView;
            return Browser::View{view, view};
        };
        panel = std::make_unique<Browser>(*manager, QStringLiteral("browser_page_welcome_screen"), parameters,
                                          options);
        return *panel;
    }

    // The queries the page reader asked for at the path.
    QStringList readerQueries(const QString &path) const
    {
        QStringList queries;
        for (const auto &request : store.readerRequests(path))
            queries.append(QString::fromUtf8(request.query));
        return queries;
    }
    // Waits for at least count requests, counted since the test began and not since the last call.
    // A test that needs an exact number compares the size or the list afterwards.
    bool readerAsked(const QString &path, int count = 1) const
    {
        return waitUntil([&] { return readerQueries(path).size() >= count; });
    }
    // The page reader has read the page at the address.
    bool readerShows(const QString &address) const
    {
        // Stronger than readerAsked: a request can be recorded before the page has been read. The
        // whole address must match, query included, so an enlarged page has to be awaited under
        // its enlarged address.
        return waitUntil([&] { return panel->getCompanionPage().address() == QUrl(address); });
    }

    // Time stands still until a test advances it. Declared before panel, so it is destroyed after
    // the panel that holds its address.
    WaitClock clock{WaitClock::Kind::Manual};
    std::unique_ptr<Browser> panel;
    // Set by makeView and replaced with each new panel; not to be used once the panel is reset.
    RecordingPageView *view = nullptr;
};

TEST_F(BrowserTest, TheFirstLoadIsTheLoginAddressWithItsParametersAndTheLogHidesTheDigest)
{
    // The remembered login has to be stored before the panel exists, as it decides the first
    // address: /index_phov.php here, the plain login page in the next test.
    WebAlbumPreferences::setRememberLogin(true);
    WebAlbumPreferences::setUserName(QStringLiteral("me@example.org"));
    WebAlbumPreferences::setUserPassword(QStringLiteral("5f933566e6a228758725650790720349"));
    LogCapture log;
    makePanel({"n1", "v1", "n2", "v2"});

    ASSERT_TRUE(readerAsked(QStringLiteral("/index_phov.php")));
    const QString query = readerQueries(QStringLiteral("/index_phov.php")).constFirst();
    // Only the end is compared, which shows that the parameters follow redir in the order given,
    // paired as n1=v1 and n2=v2.
    EXPECT_TRUE(query.endsWith("&user_id=77&redir=browser_page_welcome_screen&n1=v1&n2=v2")) << query.toStdString();
    // Finding the logged line first proves that the log was captured, so the missing digest below
    // is not just the result of an empty log.
    EXPECT_NE(log.text().find("SENDING TO THIS WEB PAGE::::: "), std::string::npos);
    EXPECT_EQ(log.text().find("5f933566e6a228758725650790720349"), std::string::npos) << log.text();
}

TEST_F(BrowserTest, ThePlainLoginAddressHasNoIdAndLoadsUnchanged)
{
    makePanel();
    ASSERT_TRUE(readerAsked(QStringLiteral("/photographer_login_phov.phtml")));
    EXPECT_TRUE(readerQueries(QStringLiteral("/photographer_login_phov.phtml"))
                    .constFirst()
                    .endsWith("&user_id=77&redir=browser_page_welcome_screen"));
    // The login address carries no id parameter, and -1 stands for that.
    EXPECT_EQ(panel->getKit().getCurrentPageID(), -1);
}

TEST_F(BrowserTest, PagesThatAskForLocalDataAreEnlargedOnceAndTheViewIsSentThere)
{
    // The lab id holds a space on purpose: it must arrive as LAB+1 in the queries below.
    AppState::setLab(makeLab(QStringLiteral("LAB 1")), QStringLiteral("LAB 1"), QStringLiteral("Test Lab"));
    makePanel();
    struct Case
    {
        int id;
        QString moreQuery;
        QString expectedQuery; // the reader's
    };
    // With no project open, page 17 gains NO_PROJECT_OPEN. A parameter already in the address is
    // kept and not added twice, as with project 5 on page 68 and lab L on page 23. Page 31 gets
    // lab, project and price list values together, and page 40 gets nothing.
    const std::vector<Case> cases{
        {17, "", "id=17&phov_project_id=NO_PROJECT_OPEN"},
        {68, "&phov_project_id=5", "id=68&phov_project_id=5"},
        {23, "", "id=23&phov_lab_id=LAB+1"},
        {23, "&phov_lab_id=L", "id=23&phov_lab_id=L"},
        {31, "", "id=31&phov_lab_id=LAB+1&phov_project_id=NO_PROJECT_OPEN&phov_project_name=NO_PROJECT_OPEN"
                 "&local_pricelists="},
        {24, "&hiddenStr=1", "id=24&hiddenStr=1&phov_project_id=NO_PROJECT_OPEN"},
        {40, "", "id=40"},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.id);
        const QString path = FakeStorefront::path(each.id);
        // Page 23 occurs twice in the table, so the counts are taken relative to what was there
        // before this load.
        const int before = int(readerQueries(path).size());
        const int viewBefore = int(view->loaded().size());
        panel->setPage(store.pageUrl(each.id, each.moreQuery));
        ASSERT_TRUE(readerAsked(path, before + 1));
        ASSERT_TRUE(readerShows(store.server.url(path + "?" + each.expectedQuery)));
        // A single new query, already the enlarged one, means the reader neither fetched the
        // address as given nor enlarged the result a second time.
        EXPECT_EQ(readerQueries(path).mid(before), QStringList{each.expectedQuery});
        // True when the expected query differs from the one passed in. For 68 both are
        // id=68&phov_project_id=5, so the view must receive nothing; for 17 the project id was
        // added, so the view must be sent to the new address.
        const bool enlarged = each.expectedQuery != QStringLiteral("id=") + QString::number(each.id) + each.moreQuery;
        if (enlarged) {
            ASSERT_TRUE(waitUntil([&] { return view->loaded().size() > viewBefore; }));
        }
        EXPECT_EQ(view->loaded().mid(viewBefore),
                  enlarged ? QStringList{store.server.url(path + "?" + each.expectedQuery)} : QStringList{});
    }
    EXPECT_TRUE(store.server.requests(FakeStorefront::path(24)).size() == 1) << "hiddenStr posts nothing";
}

TEST_F(BrowserTest, TheEventPagePostsTheGroupNamesAndLoadsThePageWithTheStoredGroups)
{
    ImageProject &opened = makeProject({"a", "b", "c"});
    userGroup(QStringLiteral("My Group"), {"a"});
    manager->setProject(&opened);
    // Group names are joined with |*| and their spaces become plus signs. All Images comes first
    // although the test only creates My Group, and a null project gives an empty string.
    EXPECT_EQ(Browser::getGroupString(&opened), QStringLiteral("All+Images|*|My+Group"));
    EXPECT_EQ(Browser::getGroupString(nullptr), QStringLiteral(""));

    makePanel();
    const QString path = FakeStorefront::path(24);
    panel->setPage(store.pageUrl(24, "&wedding_id=7"));
    ASSERT_TRUE(readerAsked(path, 2));
    const QList<FakeWebServer::Request> requests = store.server.requests(path);
    ASSERT_EQ(requests.size(), 2);
    // The crop and watermark values come from the current preferences, so the test does not depend
    // on their defaults.
    const QString enlarged = "id=24&wedding_id=7&phov_project_id=" + opened.getProjectID() + "&show_crop_pref="
                             + (WebAlbumPreferences::getShowCroppedImage() ? "true" : "false")
                             + "&show_watermark_pref=" + (WebAlbumPreferences::getShowWatermark() ? "true" : "false");
    // Two steps under the same address: the POST stores the names with store_groups=1, then the
    // page is requested with use_stored_groups=1. The order matters, since the second request
    // relies on the groups the first one stored.
    EXPECT_EQ(requests.at(0).method, "POST");
    EXPECT_EQ(QString::fromUtf8(requests.at(0).query), enlarged + "&store_groups=1");
    EXPECT_EQ(requests.at(0).body, "groupnames=All+Images|*|My+Group");
    EXPECT_EQ(QString::fromUtf8(requests.at(1).query), enlarged + "&use_stored_groups=1");
    ASSERT_TRUE(waitUntil([&] { return !view->loaded().isEmpty(); }));
    // The view gets the second address, not the one used for posting.
    EXPECT_EQ(view->loaded().constLast(), store.server.url(path + "?" + enlarged + "&use_stored_groups=1"));
}

TEST_F(BrowserTest, TheFirstPagesSessionIdIsKeptAndAddedToTheServicesAddresses)
{
    // Without a session the address comes back unchanged.
    EXPECT_EQ(manager->getSessionURL(store.server.url("/a.php?x=1")), store.server.url("/a.php?x=1"));
    makePanel();
    const QString first = store.pageUrl(40, "&PHPSESSID=first");
    panel->setPage(first);
    // The first page must be read before the second is requested, otherwise it would not be
    // certain which id came first.
    ASSERT_TRUE(readerShows(first));
    panel->setPage(store.pageUrl(41, "&PHPSESSID=second"));
    ASSERT_TRUE(readerShows(store.pageUrl(41, "&PHPSESSID=second")));
    EXPECT_EQ(manager->getSessionID(), QStringLiteral("first"));

    FakeWebServer foreign;
    // The id is joined with ? when the address has no query and with & when it has one. An address
    // that already names a PHPSESSID keeps its own, and one on another host is left alone. Both
    // overloads must agree.
    const std::vector<std::pair<QString, QString>> cases{
        {store.server.url("/a.php"), store.server.url("/a.php?PHPSESSID=first")},
        {store.server.url("/a.php?x=1"), store.server.url("/a.php?x=1&PHPSESSID=first")},
        {store.server.url("/a.php?PHPSESSID=other"), store.server.url("/a.php?PHPSESSID=other")},
        {foreign.url("/a.php?x=1"), foreign.url("/a.php?x=1")},
    };
    for (const auto &[address, expected] : cases) {
        SCOPED_TRACE(address.toStdString());
        EXPECT_EQ(manager->getSessionURL(address), expected);
        EXPECT_EQ(manager->getSessionURL(QUrl(address)), QUrl(expected));
    }

    // A second manager starts without a session, so an id taken from the foreign address would
    // show up here.
    WebAlbumManager fresh(&window);
    EXPECT_EQ(fresh.getSessionURL(foreign.url("/a.php?PHPSESSID=x")), foreign.url("/a.php?PHPSESSID=x"));
    EXPECT_TRUE(fresh.getSessionID().isNull()) << "a foreign host sets no session";
}

TEST_F(BrowserTest, APageAskingForTheSystemBrowserOpensItsPathAndOnlyTheServicesPagesAct)
{
    const FakeDesktopOpener opener(pathInHome(QStringLiteral("opener")));
    ImageProject &opened = makeProject({"a"});
    manager->setProject(&opened);
    makePanel();

    const QString asking = store.pageUrl(40, "&open_browser=1&path=https%3A%2F%2Fshop.example%2Fp");
    panel->setPage(asking);
    ASSERT_TRUE(waitUntil([&] { return opener.recorded().contains("END"); }));
    EXPECT_EQ(opener.recorded(), "https://shop.example/p\nEND 1\n");
    EXPECT_TRUE(waitUntil([&] { return panel->getKit().getCurrentPageID() == 40; })) << "then the page id's step";

    // The path decodes to a file: address, which must leave the opener's record as it was.
    panel->setPage(store.pageUrl(42, "&open_browser=1&path=file%3A%2F%2F%2Fetc%2Fpasswd"));
    ASSERT_TRUE(readerShows(store.pageUrl(42, "&open_browser=1&path=file%3A%2F%2F%2Fetc%2Fpasswd")));
    EXPECT_EQ(opener.recorded(), "https://shop.example/p\nEND 1\n");

    FakeWebServer foreign;
    foreign.setReply(QStringLiteral("/page17.php"), QByteArray("<html></html>"));
    // On the service's own host id=17 would be enlarged and open_browser would act. Here the
    // address must arrive as written, in one request, and the page id must fall back to -1.
    const QString other = foreign.url("/page17.php?id=17&open_browser=1&path=https%3A%2F%2Fx.example%2F");
    panel->setPage(other);
    ASSERT_TRUE(readerShows(other));
    EXPECT_EQ(foreign.requests().size(), 1);
    // Compared fully encoded, because the server records the query with its percent escapes
    // intact.
    EXPECT_EQ(QString::fromUtf8(foreign.requests().constFirst().query), QUrl(other).query(QUrl::FullyEncoded));
    // The reader shows the page just before its step runs.
    EXPECT_TRUE(waitUntil([&] { return panel->getKit().getCurrentPageID() == -1; }));
    EXPECT_EQ(opener.recorded(), "https://shop.example/p\nEND 1\n");
}

TEST_F(BrowserTest, AMalformedIdOrAnUnreadablePageShowsTheConnectionWarning)
{
    makePanel();
    // Turns id=0 into id=x, which cannot be parsed as a number; the warning must end with that
    // parse error.
    panel->setPage(store.pageUrl(0, "&x=1").replace("id=0", "id=x"));
    ASSERT_TRUE(waitUntil([] { return shownWithTitle(QStringLiteral("Error")) == 1; }));
    EXPECT_TRUE(lastShownText("Error").startsWith(QLatin1String(Browser::kWarning)));
    EXPECT_TRUE(lastShownText("Error").endsWith("of the following error message : <p><p>"
                                                "NumberFormatException: For input string: \"x\""))
        << lastShownText("Error").toStdString();

    FakeWebServer foreign;
    panel->setPage(foreign.url("/missing.php"));
    // The count includes the dialog from the malformed id, so 2 means that the unreadable page
    // raised one of its own.
    ASSERT_TRUE(waitUntil([] { return shownWithTitle(QStringLiteral("Error")) == 2; }));
}

TEST_F(BrowserTest, TheHiddenFieldsAreThoseOfThePageReadLast)
{
    // The name order occurs twice: the map keeps the later value, 2, while each of the three
    // inputs still gets its own view.
    store.setPage(40, {{{"order", "1"}, {"order", "2"}, {"album", "a b"}}, {}, {}});
    makePanel();
    panel->setPage(store.pageUrl(40));
    ASSERT_TRUE(readerShows(store.pageUrl(40)));
    const QMap<QString, QString> fields = panel->getKit().getHiddenFields();
    EXPECT_EQ(fields.value("order"), "2");
    EXPECT_EQ(fields.value("album"), "a b");
    EXPECT_EQ(panel->getKit().getFormViews().size(), 3) << "one form-control view per input";
}

TEST_F(BrowserTest, AGroupChangeReloadsTheEventPageOnlyWhileItIsShown)
{
    ImageProject &opened = makeProject({"a"});
    manager->setProject(&opened);
    makePanel();
    // The session id in this address is kept by the manager and turns up again in the reloaded
    // event page's query.
    const QString other = store.pageUrl(40, "&PHPSESSID=s1");
    panel->setPage(other);
    ASSERT_TRUE(readerShows(other));
    opened.notifyListeners();

    const QString path = FakeStorefront::path(24);
    // hiddenStr=1 keeps this first load from posting groups, so a query ending in
    // use_stored_groups=1 can only come from the reload.
    panel->setPage(store.pageUrl(24, "&wedding_id=7&show_menu=1&hiddenStr=1"));
    // The page id must be 24 before the listeners are notified, since the reload depends on the
    // page being shown.
    ASSERT_TRUE(waitUntil([&] { return panel->getKit().getCurrentPageID() == 24; }));
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    opened.notifyListeners();
    // The reloaded page is enlarged as any event page is: its groups posted, then loaded.
    ASSERT_TRUE(waitUntil([&] { return readerQueries(path).constLast().endsWith("&use_stored_groups=1"); }));
    const QString reloaded = readerQueries(path).constLast();
    // The reload drops hiddenStr, which is why the groups are posted again, keeps wedding_id and
    // show_menu, and adds rn. That number is a time in milliseconds, so it cannot be below the
    // start taken just before the notification.
    const QRegularExpressionMatch match
        = QRegularExpression("^id=24&wedding_id=7&show_menu=1&rn=(\\d+)&PHPSESSID=s1&phov_project_id=").match(reloaded);
    ASSERT_TRUE(match.hasMatch()) << reloaded.toStdString();
    EXPECT_GE(match.captured(1).toLongLong(), start);
    // Checked last, after the event page's reload has gone through, so that a wrongly started
    // reload of page 40 has had time to appear.
    EXPECT_TRUE(readerQueries(FakeStorefront::path(40)).size() == 1) << "no reload on another page";
}

TEST_F(BrowserTest, TheKeepAliveAsksEveryFiveMinutesWhileThePanelLives)
{
    // The session is handed over as name=value, and the keep-alive address repeats it as
    // PHPSESSID=s1.
    manager->setSessionID(QStringLiteral("PHPSESSID=s1"));
    const QString login = QStringLiteral("/photographer_login_phov.phtml");
    // The panel's first load uses the same login path, so only queries with a time parameter count
    // as keep-alives.
    const auto keepAlives = [&] {
        QStringList found;
        for (const QString &query : readerQueries(login)) {
            if (query.contains("&time="))
                found.append(query);
        }
        return found;
    };
    makePanel();
    // The first keep-alive goes out without the clock being moved.
    ASSERT_TRUE(waitUntil([&] { return keepAlives().size() == 1; }));
    const QRegularExpression form("&user_id=77&redir=browser_page_welcome_screen&PHPSESSID=s1&time=\\d+$");
    EXPECT_TRUE(form.match(keepAlives().constFirst()).hasMatch()) << keepAlives().constFirst().toStdString();
    ASSERT_TRUE(clock.settle());
    // One millisecond short of the period must send nothing, and the next millisecond must send
    // the second request. The counts are read without waiting, so advance has to return only after
    // the woken work is done.
    ASSERT_TRUE(clock.advance(OvHTMLEditorKit::kKeepAliveMs - 1));
    EXPECT_EQ(keepAlives().size(), 1);
    ASSERT_TRUE(clock.advance(1));
    EXPECT_EQ(keepAlives().size(), 2);
    panel.reset();
    // Destroying the panel must end its waiting thread; another full period then adds no request.
    EXPECT_EQ(clock.threadCount(), 0);
    ASSERT_TRUE(clock.advance(OvHTMLEditorKit::kKeepAliveMs));
    EXPECT_EQ(keepAlives().size(), 2);
}

TEST_F(BrowserTest, APageShownByTheViewIsReadTooAndNoWidgetIsTouchedOffTheGuiThread)
{
    QtThreadWarnings warnings;
    makePanel();
    // Stands for a page the view reached by itself, not through setPage; the reader must follow
    // it.
    view->showPage(QUrl(store.pageUrl(40)));
    ASSERT_TRUE(readerShows(store.pageUrl(40)));
    panel->setPage(store.pageUrl(40, "#part"));
    // Loading another page also serves as a marker: once 41 is shown, the #part address before it
    // has been dealt with, and a second request for page 40 would be in the count.
    panel->setPage(store.pageUrl(41));
    ASSERT_TRUE(readerShows(store.pageUrl(41)));
    EXPECT_EQ(readerQueries(FakeStorefront::path(40)).size(), 1) << "the same address, a fragment aside, is not read";
    EXPECT_EQ(warnings.seen(), 0);
}

} // namespace
} // namespace orvella::test
