// The service page reader on a 1 MB page of 2,000 inputs served on loopback: the fetch, the parse
// with the hidden-field walk, and the page-id dispatch, each the median of 9 runs (ms); then the
// Storefront screen's first page on the engine, from the selection to the view's finished load.
//
//   orvella_service_page_bench

#include "base/net/HtmlPage.h"
#include "base/net/URLConnector.h"
#include "base/settings/PhotographerAccount.h"
#include "browser/Browser.h"
#include "browser/NativeBrowser.h"
#include "storefront/StorefrontPages.h"
#include "storefront/WebAlbumUtils.h"
#include "storefront/ui/WebAlbumManager.h"

#include "BenchProject.h"
#include "support/EventWait.h"
#include "support/FakeStorefront.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <iostream>
#include <vector>

namespace {

constexpr int kInputs = 2000;
constexpr int kRuns = 9;
// A minimum, not an exact size: the filler loop stops at the first length that reaches it and the
// closing tags come after, so the served page is a little larger.
constexpr qsizetype kPageBytes = 1024 * 1024;

// Builds one form whose inputs alternate by index: even ones are text, odd ones hidden, so 2,000
// inputs hold 1,000 hidden fields for the parser to find. The values carry an escaped ampersand
// and the paragraph tags are left open, which gives the parser entities and unclosed elements to
// deal with besides plain tags.
QByteArray bigPage()
{
    QByteArray page = "<html><body><form action=\"next.php\">";
    for (int i = 0; i < kInputs; ++i) {
        page += "<input type=\"" + QByteArray(i % 2 ? "hidden" : "text") + "\" name=\"field" + QByteArray::number(i)
                + "\" value=\"value &amp; " + QByteArray::number(i) + "\"><p>";
    }
    const QByteArray filler = "<span class=\"text\">Lorem ipsum dolor sit amet</span> ";
    while (page.size() < kPageBytes)
        page += filler;
    return page + "</form></body></html>";
}

} // namespace

int main(int argc, char **argv)
{
    using namespace orvella;
    QTemporaryDir home;
    if (!bench::startInTemporaryHome(home))
        return 1;
    // Qt reads this attribute while the application object is being constructed, so it has to be
    // set before the next line.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);

    test::FakeStorefront store;
    if (!store.server.isListening()) {
        std::cerr << "the stand-in service could not start" << std::endl;
        return 1;
    }
    PhotographerAccount::setPhotographerID(QStringLiteral("77"));
    const QByteArray page = bigPage();
    store.server.setReply(QStringLiteral("/big.php"), page);
    // The dispatch step below must find 24 as the page id in this query, and must find no
    // open_browser key in it. Changing either here makes the bench end with 1.
    const QString address = store.server.url(QStringLiteral("/big.php?wedding_id=7&id=24&PHPSESSID=abc"));

    std::vector<qint64> fetches;
    std::vector<qint64> parses;
    std::vector<qint64> dispatches;
    int hidden = 0;
    // A new connector and a new parse in each run: no run starts from the objects of the one
    // before. One timer serves the three steps and is restarted between them, after the previous
    // figure has been stored.
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        URLConnector connector;
        connector.setUrl(address);
        if (!connector.connect()) {
            std::cerr << "the page could not be fetched" << std::endl;
            return 1;
        }
        // Kept in whole microseconds and divided by 1000.0 when printed: 2,345,678 ns is stored as
        // 2345 and shown as 2.345 ms.
        fetches.push_back(timer.nsecsElapsed() / 1000);
        timer.restart();
        // Taking the body out of the connector falls into the parse time, not the fetch time.
        const HtmlPage parsed = HtmlPage::parse(connector.getReplyBody());
        hidden = int(parsed.getHiddenFields().size());
        parses.push_back(timer.nsecsElapsed() / 1000);
        timer.restart();
        const QString query = QUrl(address).query(QUrl::FullyEncoded);
        const bool service = StorefrontPages::isServiceAddress(QUrl(address));
        const IoResult<int> id = StorefrontPages::getPageID(query);
        const bool browserAsked = WebAlbumUtils::getQueryValues(query).contains(QStringLiteral("open_browser"));
        dispatches.push_back(timer.nsecsElapsed() / 1000);
        // The answers are checked after the dispatch time is taken, so the comparison costs the
        // figure nothing. A wrong answer ends the bench without a message.
        if (!service || !id || id.value() != 24 || browserAsked)
            return 1;
    }
    std::cout << "page " << page.size() << " bytes, " << kInputs << " inputs, " << hidden << " hidden fields\n"
              << "fetch: " << bench::median(fetches) / 1000.0 << " ms\n"
              << "parse and hidden fields: " << bench::median(parses) / 1000.0 << " ms\n"
              << "page-id dispatch: " << bench::median(dispatches) / 1000.0 << " ms\n";

    QWidget window;
    window.resize(1000, 700);
    window.show();
    WebAlbumManager manager(&window);
    QElapsedTimer selection;
    // Started once the window and the manager exist, so building them is not part of the figure.
    selection.start();
    manager.showBrowser();
    // The cast gives null when the browser is of another type; the test on the next line then
    // skips the wait and the bench reports a failed load.
    auto *view = dynamic_cast<NativeBrowser *>(manager.getBrowser()->getNavBrowser());
    // Both conditions are needed: a view that has not yet begun to load is also "not loading", so
    // without the recorded request the wait could end before the page was asked for.
    const bool loaded = view && test::waitUntil([&] {
        return !store.engineRequests(QStringLiteral("/photographer_login_phov.phtml")).isEmpty()
               && !view->isLoading();
    });
    if (!loaded) {
        std::cerr << "the first page did not load" << std::endl;
        return 1;
    }
    std::cout << "Storefront tab, selection to loadFinished: " << selection.elapsed() << " ms" << std::endl;
    return 0;
}
