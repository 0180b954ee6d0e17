#include "ScreenshotsStorefront.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/FakeStorefront.h"
#include "support/PageLinkClick.h"
#include "support/StorefrontReplies.h"
#include "support/UiDriver.h"

#include "base/settings/PlatformFacts.h"
#include "base/settings/PhotographerAccount.h"
#include "browser/Browser.h"
#include "browser/MacWebBrowser.h"
#include "browser/NativeBrowser.h"
#include "lighttable/LightTablePanel.h"
#include "shell/ImageMain.h"
#include "storefront/WebAlbumPreferences.h"
#include "storefront/ui/InformationPageView.h"
#include "storefront/ui/WebAlbumManager.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>

namespace orvella::screenshots {

namespace {

// A window shown since the list was taken; none yet when there is none.
QWidget *newTopLevel(const QWidgetList &before, const std::function<bool(QWidget *)> &wanted)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!before.contains(widget) && widget->isVisible() && wanted(widget))
            return widget;
    }
    return nullptr;
}

// Where the view stands, for the message of a link click that showed no effect.
QString linkState(QWebEngineView &view, bool loading, const QString &id)
{
    const std::optional<QRectF> box = test::pageElementBox(view, id, 5000);
    return QStringLiteral(" (the view at %1, %2, the link %3)")
        .arg(view.url().toString(), loading ? QStringLiteral("loading") : QStringLiteral("loaded"),
             box ? QStringLiteral("at %1,%2").arg(box->center().x()).arg(box->center().y())
                 : QStringLiteral("not on the page"));
}

// The window once the engine has painted its page: the page is drawn some frames after it has
// loaded, its heading being the first dark ink.
QPixmap grabOncePainted(QWidget *window)
{
    QPixmap picture;
    test::waitUntil(
        [&] {
            picture = window->grab();
            const QImage image = picture.toImage();
            for (int y = 0; y < image.height(); y += 2) {
                for (int x = 0; x < image.width(); x += 2) {
                    if (qGray(image.pixel(x, y)) < 100)
                        return true;
                }
            }
            return false;
        },
        ScreenshotRun::WINDOW_DEADLINE_MS);
    return picture;
}

// The picture under a plain title bar with the window's title: the virtual display has no window
// manager to draw one.
QPixmap withTitleBar(QWidget *window, const QPixmap &picture)
{
    constexpr int barHeight = 24;
    QPixmap framed(picture.width(), picture.height() + barHeight);
    framed.fill(QColor(0xdd, 0xdd, 0xdd));
    QPainter painter(&framed);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, framed.width(), barHeight), Qt::AlignCenter, window->windowTitle());
    painter.drawPixmap(0, barHeight, picture);
    return framed;
}

} // namespace

ScreenshotsStorefront::ScreenshotsStorefront(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsStorefront::windowNames()
{
    return {QStringLiteral("storefront-home"),
            QStringLiteral("storefront-information"),
            QStringLiteral("storefront-pages"),
            QStringLiteral("storefront-connection-error"),
            QStringLiteral("storefront-new-window"),
            QStringLiteral("storefront-browser"),
            QStringLiteral("storefront-mac-branch"),
            QStringLiteral("storefront-mac-new-window")};
}

void ScreenshotsStorefront::shoot()
{
    test::FakeStorefront store;
    store.setWelcomePage({{},
                          {{"Events", "/page40.php?id=40"},
                           {"Orders", "/page68.php?id=68"},
                           {"Price lists", "/page31.php?id=31"},
                           {"Account", "/missing.php?id=5"}},
                          QStringLiteral("/page41.php?id=41"),
                          QStringLiteral("Welcome to your storefront")});
    store.setPage(41, {{}, {}, {}, QStringLiteral("Your storefront's preview")});

    // A stored login that the service accepts, of an account without events.
    store.serveSiteRoot();
    store.setCurrentEvents(QStringLiteral("0"));
    store.server.setFunctionReply(QStringLiteral("/album_review_api.php"),
                                  QStringLiteral("verify_login"),
                                  test::StorefrontReplies::body({QStringLiteral("accept")}));
    store.server.setReply(
        QStringLiteral("/") + QLatin1String(WebAlbumManager::STOREFRONT_OVERVIEW_PAGE),
        QByteArray("<html><body><h2>Online Storefronts</h2><p>Your customers view and order the "
                   "images of your events on a storefront of your own.</p><ul><li>Create an "
                   "event</li><li>Upload its images</li><li>Receive the orders</li></ul></body>"
                   "</html>"));
    PhotographerAccount::setPhotographerID(QStringLiteral("77"));
    WebAlbumPreferences::setUserName(QStringLiteral("studio@example.com"));
    WebAlbumPreferences::setUserPassword(QStringLiteral("5ebe2294ecd0e0f08eab7690d2a6ee69"));

    QString name = QStringLiteral("storefront-home");
    m_run.begin(name);
    WebAlbumManager *manager = m_window->panels().storefront;
    if (!screenshotSelectTab(m_window->getTabbedPane(), manager->getMainPanel())) {
        m_run.fail(name, QStringLiteral("the Storefront tab did not show"));
        return;
    }
    // Counted again against the fake: an account without events sees the demo.
    manager->showHome();
    QWidget *panel = manager->getMainPanel();
    if (!test::waitUntil(
            [panel] { return test::findByToolTip(panel, QStringLiteral("FREE Storefront Demo")) != nullptr; },
            ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("the home page showed no demo section"));
        return;
    }
    m_run.save(name, m_window->grab());
    m_run.collectFaults(name);

    name = QStringLiteral("storefront-information");
    m_run.begin(name);
    test::clickButton(panel, QStringLiteral("Storefront Information"));
    auto *information = panel->findChild<InformationPageView *>();
    if (!information
        || !test::waitUntil(
            [information] {
                return information->toPlainText().contains(QLatin1String("Online Storefronts"));
            },
            ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("the information page did not show"));
        return;
    }
    m_run.save(name, m_window->grab());
    m_run.collectFaults(name);
    test::click(test::findByToolTip(panel, QStringLiteral("< Back")));

    name = QStringLiteral("storefront-pages");
    m_run.begin(name);
    if (!test::waitUntil(
            [panel] {
                return test::findButton(panel, QStringLiteral("Online Account & Storefront")) != nullptr;
            },
            ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("the home page did not come back"));
        return;
    }
    test::clickButton(panel, QStringLiteral("Online Account & Storefront"));
    if (!test::waitUntil([manager] { return manager->getBrowser() != nullptr; },
                         ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("the storefront entry made no page"));
        return;
    }
    auto *view = dynamic_cast<NativeBrowser *>(manager->getBrowser()->getNavBrowser());
    if (!view
        || !test::waitUntil([&] { return !store.engineRequests("/photographer_login_phov.phtml").isEmpty(); },
                            ScreenshotRun::WINDOW_DEADLINE_MS)
        || !test::waitUntil([view] { return !view->isLoading(); }, ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("the welcome page did not load"));
        return;
    }
    test::waitUntil([view] { return !view->getHTML().contains(QLatin1String("<body></body>")); });
    const QImage welcome = grabOncePainted(view).toImage();
    m_run.save(name, m_window->grab());
    m_run.collectFaults(name);

    name = QStringLiteral("storefront-connection-error");
    m_run.begin(name);
    // The warning is modal: it is shot and closed from inside its own loop. The click is repeated
    // only while the page is not asked for: a click the busy view took late would load it again
    // after the view has gone back, and the later shots would start from it.
    bool warned = false;
    const std::unique_ptr<test::WindowWatch> watch
        = test::wheneverWindowShows(QStringLiteral("Error"), [&](QWidget *warning) {
              QCoreApplication::processEvents();
              if (!warned)
                  m_run.save(name, ScreenshotRun::grabWithWindowsAbove(m_window, {warning}));
              warned = true;
              QTest::keyClick(warning, Qt::Key_Escape);
          });
    const auto asked = [&] {
        return warned || !store.server.requests(QStringLiteral("/missing.php")).isEmpty();
    };
    if (!test::clickPageElementUntil(*view, QStringLiteral("Account"), asked)
        || !test::waitUntil([&warned] { return warned; }, ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("the unreadable page showed no warning")
                             + linkState(*view, view->isLoading(), QStringLiteral("Account")));
        return;
    }
    m_run.collectFaults(name);

    name = QStringLiteral("storefront-new-window");
    m_run.begin(name);
    // Back to the welcome page and its new-window link, when the unreadable page was loaded: the
    // warning may also have come before the view left the welcome page, and going back from
    // there would leave it.
    const auto onWelcomePage = [view] {
        return !view->isLoading() && view->url().path().endsWith(QLatin1String("photographer_login_phov.phtml"));
    };
    test::waitUntil([view] { return !view->isLoading(); }, ScreenshotRun::WINDOW_DEADLINE_MS / 3);
    if (!onWelcomePage())
        view->back();
    const bool back = test::waitUntil(onWelcomePage, ScreenshotRun::WINDOW_DEADLINE_MS / 3);
    const QWidgetList before = QApplication::topLevelWidgets();
    QWidget *opened = nullptr;
    if (back) {
        test::clickPageElementUntil(*view, QStringLiteral("new"), [&] {
            opened = newTopLevel(before, [](QWidget *widget) { return widget->size() == QSize(500, 420); });
            return opened != nullptr;
        });
    }
    if (!back) {
        m_run.fail(name, QStringLiteral("the view did not go back to the welcome page")
                             + linkState(*view, view->isLoading(), QStringLiteral("new")));
    } else if (!opened || !test::waitUntil([&] { return !store.engineRequests(test::FakeStorefront::path(41)).isEmpty(); },
                                    ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("the new-window link opened no window"));
    } else {
        auto *page = opened->findChild<QWebEngineView *>();
        test::waitUntil([page] { return page && page->title().contains(QLatin1String("preview")); },
                        ScreenshotRun::WINDOW_DEADLINE_MS);
        const QPixmap picture = grabOncePainted(opened);
        m_run.save(name, picture);
        opened->close();
        m_run.collectFaults(name);
    }

    name = QStringLiteral("storefront-browser");
    m_run.begin(name);
    test::waitUntil([view] { return !view->isLoading(); }, ScreenshotRun::WINDOW_DEADLINE_MS);
    if (!test::clickPageElementUntil(*view, QStringLiteral("Events"), [&] {
            return !store.engineRequests(test::FakeStorefront::path(40)).isEmpty();
        })) {
        m_run.fail(name, QStringLiteral("the events link loaded no page")
                             + linkState(*view, view->isLoading(), QStringLiteral("Events")));
    } else {
        // Once the engine has painted the new page over the welcome page.
        test::waitUntil(
            [view, &welcome] {
                return !view->isLoading() && view->url().path().endsWith(QLatin1String("page40.php"))
                       && view->grab().toImage() != welcome;
            },
            ScreenshotRun::WINDOW_DEADLINE_MS);
        m_run.save(name, m_window->grab());
        m_run.collectFaults(name);
    }
    // The Mac branch shows the photographer still logged in, as a user who just used the tab sees it;
    // the login shots after it start logged out.
    shootMacBranch();
    WebAlbumPreferences::setUserName(QStringLiteral(""));
    WebAlbumPreferences::setUserPassword(QStringLiteral(""));
    PhotographerAccount::setPhotographerID(QStringLiteral(""));
    screenshotSelectTab(m_window->getTabbedPane(), ImageMain::getLightTablePanel());
}

void ScreenshotsStorefront::shootMacBranch()
{
    QString name = QStringLiteral("storefront-mac-branch");
    m_run.begin(name);
    WebAlbumManager *manager = m_window->panels().storefront;
    const QString ownTitle = m_window->windowTitle();
    // A project change drops the tab's page; shown again, it is made anew, now on a Mac.
    manager->setProject(manager->project());
    bool shown = false;
    {
        const PlatformFacts here = PlatformFacts::current();
        const PlatformFacts::ScopedOverride mac(PlatformFacts(here.userHome(), QStringLiteral("Mac OS X"),
                                                              QStringLiteral("10.15.7"), here.runtimeVersion(),
                                                              here.processor()));
        // The tab opens on its home page; the service's pages follow a login, which the shots
        // before this one have shown.
        shown = screenshotSelectTab(m_window->getTabbedPane(), manager->getMainPanel());
        if (shown)
            manager->showBrowser();
        shown = shown && manager->getBrowser();
    }
    auto *view = shown ? dynamic_cast<MacWebBrowser *>(manager->getBrowser()->getNavBrowser()) : nullptr;
    if (!view
        || !test::waitUntil(
            [&] { return !view->getHTML().isNull() && m_window->windowTitle() == QLatin1String("Welcome to your storefront"); },
            ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("the Mac web view showed no page"));
        return;
    }
    grabOncePainted(view);
    m_run.save(name, withTitleBar(m_window, m_window->grab()));
    m_run.collectFaults(name);

    name = QStringLiteral("storefront-mac-new-window");
    m_run.begin(name);
    const QWidgetList before = QApplication::topLevelWidgets();
    QWidget *opened = nullptr;
    test::clickPageElementUntil(*view->engine(), QStringLiteral("new"), [&] {
        opened = newTopLevel(before, [](QWidget *widget) { return widget->findChild<MacWebView *>() != nullptr; });
        return opened != nullptr;
    });
    if (!opened
        || !test::waitUntil([&] { return opened->windowTitle().contains(QLatin1String("preview")); },
                            ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("the new-window link opened no window of the web view"));
    } else {
        // Its status line is dark ink of its own: the page is looked for in the view alone.
        grabOncePainted(opened->findChild<MacWebView *>());
        m_run.save(name, withTitleBar(opened, opened->grab()));
        opened->close();
        m_run.collectFaults(name);
    }
    screenshotSelectTab(m_window->getTabbedPane(), ImageMain::getLightTablePanel());
    // The rest of the run shows the native view again, under the program's own title.
    manager->setProject(manager->project());
    m_window->setWindowTitle(ownTitle);
}

} // namespace orvella::screenshots
