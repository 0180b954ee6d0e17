/*
 * Drives the Mac web view on a live engine against a fake site and checks what reaches the engine,
 * the listeners, the log and the windows. The tests up to the last show a view of their own, load
 * or prepare pages and act on it; the last one goes through the manager and its panel instead.
 * Loads and messages finish later than the calls that start them, so their effects are awaited
 * with waitUntil. Scripts give their answer as a return value, which lets the document model run
 * on a real page as well.
 */
#include "base/settings/PlatformFacts.h"
#include "browser/AttrWrapper.h"
#include "browser/Browser.h"
#include "browser/CompanionPage.h"
#include "browser/DOMDocument.h"
#include "browser/ElementWrapper.h"
#include "browser/HyperlinkEvent.h"
#include "browser/HyperlinkListener.h"
#include "browser/IconHolder.h"
#include "browser/JSAccessors.h"
#include "browser/MacWebBrowser.h"
#include "browser/PageChangeListener.h"
#include "browser/TextWrapper.h"
#include "storefront/ui/WebAlbumManager.h"

#include "browser/StorefrontScreenFixture.h"
#include "support/FakeStorefront.h"
#include "support/LogCapture.h"
#include "support/PageLinkClick.h"
#include "support/QtThreadWarnings.h"
#include "support/RecordingScriptRunner.h"
#include "base/settings/SystemPlatform.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <stdexcept>

namespace orvella::test {
namespace {

// Keeps each address told, in order and fully encoded, so that it can be compared as text with the
// site's page addresses.
class ToldPages : public PageChangeListener
{
public:
    void pageChanged(const QUrl &address) override { told.append(address.toString(QUrl::FullyEncoded)); }
    QStringList told;
};

// Throws whenever it is told; registered ahead of another listener, it shows that the failure is
// logged and the next one is still told.
class FailingListener : public PageChangeListener
{
public:
    void pageChanged(const QUrl &) override { throw std::runtime_error("listener out of order"); }
};

class LinkEvents : public HyperlinkListener
{
public:
    void hyperlinkUpdate(const HyperlinkEvent &event) override
    {
        // Indexed by the numeric value of the event type, so the names must stay in the order of
        // that enumeration.
        static const char *const names[] = {"ENTERED", "EXITED", "ACTIVATED"};
        // Activations are left out, which limits the list to hovering. Only the path is kept, so
        // the host and port of the fake site do not matter.
        if (event.type != HyperlinkEvent::Type::ACTIVATED)
            events.append(QLatin1String(names[int(event.type)]) + QLatin1Char(' ') + event.address.path());
    }
    QStringList events;
};

// The Mac web view on the engine under the offscreen platform, against the fake service site,
// driven by real mouse events and real pages.
class NativeBrowserMacWebTest : public StorefrontScreenFixture
{
protected:
    // The view was built on the fixture's manager, so it goes first, before the base class takes
    // down its own state.
    void TearDown() override
    {
        view.reset();
        StorefrontScreenFixture::TearDown();
    }

    // Makes a new view at each call and drops the one before; the reference is good until the next
    // call or the teardown.
    MacWebBrowser &shownView()
    {
        view = std::make_unique<MacWebBrowser>(&frame, *manager);
        // The size matters to the hover test, which takes the point 600, 440 as an empty spot
        // inside the view.
        view->resize(640, 480);
        view->show();
        return *view;
    }

    // Loads the address and waits until the page has finished and its source is in.
    bool loaded(MacWebBrowser &browser, const QString &address)
    {
        browser.setURL(address);
        // The address alone can match while the page is still arriving, so the source has to be
        // there too; it is null from the start of a load. Pass an address other than the one
        // shown, since otherwise both conditions may already hold from the earlier page.
        return waitUntil(
            [&] { return browser.engine()->url() == QUrl(address) && !browser.getHTML().isNull(); });
    }

    // Declared before the view, so it still exists when the view made on it is destroyed.
    QWidget frame;
    std::unique_ptr<MacWebBrowser> view;
};

// Sends each message of the view and waits for its effect on the engine before sending the next,
// as the effect need not be there when the call returns.
TEST_F(NativeBrowserMacWebTest, MessagesActOnTheEngine)
{
    MacWebBrowser &browser = shownView();
    ASSERT_TRUE(loaded(browser, store.pageUrl(8)));
    // The second page gives the history two entries, page 8 at index 0 and page 17 at index 1, for
    // back and forward to move between.
    ASSERT_TRUE(loaded(browser, store.pageUrl(17)));
    QWebEngineView &engine = *browser.engine();
    QSignalSpy handled(&browser, &MacWebView::messageHandled);
    bool ran = false;
    // Taken before anything is sent, so a reload shows as a growing number of requests for page
    // 17.
    const qsizetype asked = store.engineRequests(FakeStorefront::path(17)).size();

    // The rows build on each other: forward undoes back and leaves page 17 shown for the reload,
    // and smaller brings the zoom from 1.1 back to 1.0.
    const struct
    {
        const char *what;
        std::function<void()> send;
        std::function<bool()> acted;
    } messages[] = {
        {"back",
         [&] { browser.back(); },
         [&] {
             return engine.history()->currentItemIndex() == 0;
         }},
        {"forward",
         [&] { browser.forward(); },
         [&] {
             return engine.history()->currentItemIndex() == 1;
         }},
        {"larger",
         [&] { browser.makeTextLarger(); },
         [&] {
             return qFuzzyCompare(engine.zoomFactor(), 1.1);
         }},
        {"smaller",
         [&] { browser.makeTextSmaller(); },
         [&] {
             return qFuzzyCompare(engine.zoomFactor(), 1.0);
         }},
        {"reload",
         [&] { browser.reload(); },
         [&] {
             // Waiting for the source as well as the request lets the reload finish before the
             // next message goes out.
             return store.engineRequests(FakeStorefront::path(17)).size() > asked
                    && !browser.getHTML().isNull();
         }},
        {"refresh",
         [&] { browser.refresh(); },
         [&] {
             // Judged by the number of the message handled last, carried as the signal's first
             // argument; stop is checked the same way.
             return handled.last().at(0).toInt() == MacWebView::REFRESH;
         }},
        {"stop",
         [&] { browser.stop(); },
         [&] {
             return handled.last().at(0).toInt() == MacWebView::STOP;
         }},
        {"task",
         [&] { browser.invokeFromWebKitThread([&] { ran = true; }); },
         [&] {
             return ran;
         }},
    };
    for (const auto &message : messages) {
        message.send();
        EXPECT_TRUE(waitUntil(message.acted)) << message.what;
    }
}

// Checks which loads are told to the listeners, in what form, and that one failing listener does
// not silence the others.
TEST_F(NativeBrowserMacWebTest, EveryLoadStartTellsTheListenersOnceInItsSessionForm)
{
    MacWebBrowser &browser = shownView();
    // The addresses told carry this session, although the pages below are loaded without it.
    manager->setSessionID(QStringLiteral("PHPSESSID=s1"));
    FailingListener failing;
    ToldPages told;
    browser.addPageChangeListener(&failing);
    browser.addPageChangeListener(&told);
    QSignalSpy handled(&browser, &MacWebView::messageHandled);
    // Starts out true so that finding it false later proves the handler ran at the start of a load
    // and saw no source.
    bool sourceAtStart = true;
    QObject::connect(browser.engine()->page(),
                     &QWebEnginePage::loadingChanged,
                     &browser,
                     [&](const QWebEngineLoadingInfo &info) {
                         if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
                             sourceAtStart = !browser.getHTML().isNull();
                     });
    LogCapture log;

    // Empty but not null. The view passes it on like any other address, yet it must not appear
    // among the addresses told.
    browser.setURL(QString(""));
    ASSERT_TRUE(waitUntil([&] { return handled.count() == 1; }));
    EXPECT_EQ(handled.first().at(0).toInt(), MacWebView::LOAD_URL)
        << "the empty text still goes to the engine";

    ASSERT_TRUE(loaded(browser, store.pageUrl(8)));
    EXPECT_FALSE(sourceAtStart) << "no source from a load's start";
    EXPECT_TRUE(browser.getHTML().contains(QLatin1String("<h2>Page 8</h2>")));
    // Awaited separately, because the source being in does not say that the listeners have been
    // told.
    ASSERT_TRUE(waitUntil([&] { return !told.told.isEmpty(); }));
    EXPECT_EQ(told.told, QStringList({store.pageUrl(8, "&PHPSESSID=s1")})) << "the empty text told nobody";
    EXPECT_NE(log.text().find("A page-change listener failed: listener out of order"), std::string::npos);

    // A load that tells nobody leaves nothing to wait for, so page 41 is loaded after it: two
    // addresses in all, the second for page 41, show that page 40 was passed over.
    ASSERT_TRUE(loaded(browser, store.pageUrl(40, "&formsubmit=true")));
    ASSERT_TRUE(loaded(browser, store.pageUrl(41)));
    ASSERT_TRUE(waitUntil([&] { return told.told.size() == 2; }));
    EXPECT_EQ(told.told.last(), store.pageUrl(41, "&PHPSESSID=s1")) << "a form submission tells nobody";

    // Each load on a thread of its own: they may reach the engine in either order.
    handled.clear();
    // The session is already in these addresses, so the text the engine shows can equal the text
    // that is told.
    const QStringList quick = {store.pageUrl(17, "&PHPSESSID=s1"), store.pageUrl(18, "&PHPSESSID=s1")};
    browser.setURL(quick.at(0));
    browser.setURL(quick.at(1));
    // Whichever came last is shown, and told last.
    EXPECT_TRUE(waitUntil([&] {
        const QString shown = browser.engine()->url().toString(QUrl::FullyEncoded);
        // Both load messages must have been handled; otherwise the first page, finished and told,
        // could meet the remaining conditions before the second one arrived.
        return handled.count(QVariantList{int(MacWebView::LOAD_URL)}) == 2
               && !browser.engine()->page()->isLoading() && !browser.getHTML().isNull()
               && quick.contains(shown) && told.told.last() == shown;
    })) << told.told.join(" ").toStdString();
}

// A load that cannot connect must show in the status line and in the log, without the session part
// of the address reaching the line.
TEST_F(NativeBrowserMacWebTest, AFirstPageThatFailsIsLoggedAndErrorsReachTheStatusLine)
{
    MacWebBrowser &browser = shownView();
    QLabel statusLine;
    browser.setStatusLine(&statusLine);
    LogCapture log;
    // Nothing listens on the loopback's port 1.
    browser.setURL(QStringLiteral("http://127.0.0.1:1/none.php?PHPSESSID=secret"));
    ASSERT_TRUE(waitUntil([&] { return !statusLine.text().isEmpty(); }));
    EXPECT_TRUE(statusLine.text().contains(QLatin1String("127.0.0.1:1/none.php")));
    // The host and path are shown, but the value of the session parameter is not.
    EXPECT_FALSE(statusLine.text().contains(QLatin1String("secret")));
    EXPECT_TRUE(waitUntil([&] {
        return log.text().find("The web view could not show its first page: ") != std::string::npos;
    }));
    // The line is checked without waiting, so the call itself has to clear it and not the page's
    // arrival.
    browser.loadURL(store.pageUrl(8));
    EXPECT_EQ(statusLine.text(), "") << "a new load clears the line";
}

// Moves the mouse across links and blank space and compares the full sequence of events with a
// table.
TEST_F(NativeBrowserMacWebTest, HoveredLinksGiveTheEventsOfTheTable)
{
    FakeStorefront::Page page;
    // The third address has a space in its host and so is no valid address; hovering it counts as
    // being on no link.
    page.links = {{"a", "/a.php"}, {"b", "/b.php"}, {"bad", "http://exa mple.com/c.php"}};
    page.title = QStringLiteral("Links");
    store.setPage(8, page);
    MacWebBrowser &browser = shownView();
    LinkEvents events;
    // Added twice on purpose: a doubled registration would double every entry in the list.
    browser.addHyperlinkListener(&events);
    browser.addHyperlinkListener(&events);
    ASSERT_TRUE(loaded(browser, store.pageUrl(8)));
    // The engine's view takes its input through an inner widget, its focus proxy; mouse events
    // sent to the outer view would not reach the page.
    QWidget *input = browser.engine()->focusProxy();
    ASSERT_NE(input, nullptr);
    const std::optional<QRectF> a = pageElementBox(*browser.engine(), "a");
    const std::optional<QRectF> b = pageElementBox(*browser.engine(), "b");
    const std::optional<QRectF> bad = pageElementBox(*browser.engine(), "bad");
    ASSERT_TRUE(a && b && bad);
    const QPoint blank(600, 440);

    // Each row starts where the one before ended, so the order is part of the test; the list holds
    // the events that the move adds. The last row gives an event, which brings to light anything
    // the silent move before it wrongly sent.
    const struct
    {
        const char *what;
        QPoint to;
        QStringList more;
    } moves[] = {
        {"none to none", blank, {}},
        {"none to A", a->center().toPoint(), {"ENTERED /a.php"}},
        {"A to A", a->center().toPoint() + QPoint(1, 0), {}},
        {"A to B", b->center().toPoint(), {"EXITED /a.php", "ENTERED /b.php"}},
        {"B to none", blank, {"EXITED /b.php"}},
        {"none to A", a->center().toPoint(), {"ENTERED /a.php"}},
        {"A to malformed", bad->center().toPoint(), {"EXITED /a.php"}},
        {"malformed to none", blank, {}},
        {"none to B", b->center().toPoint(), {"ENTERED /b.php"}},
    };
    QStringList expected;
    for (const auto &move : moves) {
        QTest::mouseMove(input, move.to);
        expected += move.more;
        // A move that gives nothing is seen through the next one's events, in order.
        if (!move.more.isEmpty()) {
            // Waits for at least the expected number; surplus or misplaced events are caught by
            // the comparison of the whole list at the end.
            EXPECT_TRUE(waitUntil([&] { return events.events.size() >= expected.size(); })) << move.what;
        }
    }
    EXPECT_EQ(events.events, expected) << "a listener added twice is told once";
}

TEST_F(NativeBrowserMacWebTest, TheViewOptionTheIconAndAnAlert)
{
    MacWebBrowser &browser = shownView();
    // Options 0, 1 and 2 are kept as given, and a value outside that range, such as 3 or -1, is
    // stored as 1.
    for (const auto &[given, stored] : {std::pair{0, 0}, {2, 2}, {1, 1}, {3, 1}, {-1, 1}}) {
        browser.setViewOption(given);
        EXPECT_EQ(browser.getViewOption(), stored) << given;
    }

    // Draws the icon holder into a 16 by 16 picture so that single pixels can be checked.
    const auto holderPicture = [&] {
        QImage picture(16, 16, QImage::Format_RGB32);
        browser.iconHolder().render(&picture);
        return picture;
    };
    // Makes an icon whose colours encode the position, red for x and green for y, so a drawn pixel
    // tells which icon pixel landed there. At side 32 the highest value is 31 * 7 = 217, still
    // within a byte, and PNG loses nothing.
    const auto pngOf = [](int side) {
        QImage icon(side, side, QImage::Format_RGB32);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x)
                icon.setPixel(x, y, qRgb(x * 7, y * 7, 90));
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        icon.save(&buffer, "PNG");
        return bytes;
    };
    browser.setURLIcon(pngOf(32));
    QImage shown = holderPicture();
    // A 32 pixel icon centred in 16 starts at (16 - 32) / 2 = -8, so the corners of the holder
    // show the icon's pixels 8 and 23.
    EXPECT_EQ(shown.pixel(0, 0), qRgb(8 * 7, 8 * 7, 90)) << "drawn at -8, -8";
    EXPECT_EQ(shown.pixel(15, 15), qRgb(23 * 7, 23 * 7, 90));
    browser.setURLIcon(pngOf(4));
    shown = holderPicture();
    EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 255, 255)) << "the white background";
    // A side of 4 starts at (16 - 4) / 2 = 6, where the icon's own pixel 0, 0 appears.
    EXPECT_EQ(shown.pixel(6, 6), qRgb(0, 0, 90)) << "a small icon centred";

    {
        LogCapture log;
        // Bytes that are no image are logged and also clear the icon, so the previous one does not
        // stay on show.
        browser.setURLIcon(QByteArray("no picture at all"));
        EXPECT_NE(log.text().find("setURLIcon Throwable "), std::string::npos);
    }
    EXPECT_TRUE(browser.iconHolder().image().isNull());
    EXPECT_EQ(holderPicture().pixel(8, 8), qRgb(255, 255, 255));

    LogCapture log;
    // Counted before the page runs its alert, so a dialog opened for it would show as one window
    // more.
    const QWidgetList before = QApplication::topLevelWidgets();
    browser.loadFromString(QStringLiteral("<html><body><script>alert('hello there')</script></body></html>"));
    EXPECT_TRUE(waitUntil([&] {
        return log.text().find("runJavaScriptAlertPanelWithMessage hello there") != std::string::npos;
    }));
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before.size()) << "no dialog";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Follows a window opened by a page from its first geometry and empty title to its own page, its
// title and its disposal.
TEST_F(NativeBrowserMacWebTest, APagesNewWindowIsATopLevelWindowOfItsOwn)
{
    FakeStorefront::Page page;
    page.newWindowLink = QStringLiteral("/page41.php?id=41");
    store.setPage(8, page);
    store.setPage(41, {{}, {}, {}, QStringLiteral("Preview")});
    MacWebBrowser &browser = shownView();
    // Set on the opening view before the click, because the new window's view is expected to take
    // over the option.
    browser.setViewOption(2);
    ASSERT_TRUE(loaded(browser, store.pageUrl(8)));
    // The windows that exist beforehand, so that the new one can be told apart by its pointer.
    const QWidgetList before = QApplication::topLevelWidgets();
    // Becomes null by itself when the window is destroyed, which the last check of this test
    // relies on.
    QPointer<QWidget> opened;
    ASSERT_TRUE(clickPageElementUntil(*browser.engine(), "new", [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (!before.contains(widget) && widget->isVisible())
                opened = widget;
        }
        return opened != nullptr;
    }));
    EXPECT_EQ(opened->geometry(), QRect(100, 100, 500, 420));
    EXPECT_EQ(opened->windowTitle(), QString(""));
    // The cast gives null both when the window holds no web view and when the view is of another
    // kind, so one check covers the two.
    auto *bridge = dynamic_cast<MacWebBridge *>(opened->findChild<MacWebView *>());
    ASSERT_NE(bridge, nullptr);
    ASSERT_NE(bridge->statusLine(), nullptr);
    EXPECT_EQ(bridge->statusLine()->height(), 20);
    EXPECT_EQ(bridge->statusLine()->width(), 500);
    EXPECT_EQ(bridge->getViewOption(), 2);
    EXPECT_EQ(bridge->frame(), opened.data());
    ASSERT_TRUE(waitUntil([&] { return !store.engineRequests(FakeStorefront::path(41)).isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return !bridge->isRelayoutPending(); })) << "cleared by the first refresh";
    // The title is empty when the window opens and follows once the page has reported its own.
    EXPECT_TRUE(waitUntil([&] { return opened->windowTitle() == QLatin1String("Preview"); }));
    opened->close();
    // Deletion may come after close() returns, so it is awaited.
    EXPECT_TRUE(waitUntil([&] { return opened.isNull(); })) << "closing it disposes it";
}

TEST_F(NativeBrowserMacWebTest, ScriptsAnswerOnTheGuiThreadAndFromAWorker)
{
    // Created before the view so that Qt's thread warnings are counted from the beginning,
    // including those of the call from the worker.
    QtThreadWarnings warnings;
    MacWebBrowser &browser = shownView();
    ASSERT_TRUE(loaded(browser, store.pageUrl(8)));
    EXPECT_EQ(browser.runJS("document.title"), "Page 8");
    // The script's result is undefined, which comes back as an empty text; numbers and booleans
    // come back as the text JavaScript gives them.
    EXPECT_EQ(browser.runJS("void 0"), "") << "a script that writes nothing";
    EXPECT_EQ(browser.runJS("2 + 3"), "5");
    EXPECT_EQ(browser.runJS("1 < 2"), "true");

    QString fromWorker;
    // The engine belongs to the GUI thread, so that thread has to keep handling events while the
    // worker waits for its answer; blocking on the worker here would leave both waiting. The text
    // is read only after the worker has finished.
    Worker worker([&] { fromWorker = browser.runJS("document.title + '!'"); });
    ASSERT_TRUE(waitUntil([&] { return worker.isFinished(); }));
    EXPECT_EQ(fromWorker, "Page 8!");

    // The page says "Page 8". The two calls differ in the third argument alone, which turns on
    // case sensitivity and makes the lower-case text miss.
    EXPECT_TRUE(browser.searchForString("page 8", false, false, true));
    EXPECT_FALSE(browser.searchForString("page 8", false, true, true)) << "case-sensitive";
    EXPECT_FALSE(browser.searchForString("nowhere", true, false, false));
    EXPECT_EQ(warnings.seen(), 0);
}

// Runs the mirror against a live page and checks each change twice, in the wrappers and by asking
// the page directly.
TEST_F(NativeBrowserMacWebTest, TheDocumentModelRoundTripsOnARealPage)
{
    FakeStorefront::Page page;
    page.links = {{"a", "/a.php"}, {"b", "/b.php"}};
    store.setPage(8, page);
    MacWebBrowser &browser = shownView();
    ASSERT_TRUE(loaded(browser, store.pageUrl(8)));

    // Holds each kind of character a string literal must escape; getting it back unchanged shows
    // that the escaping undoes itself in a real script engine.
    const QString awkward = QStringLiteral("say \"hi\"\\ back\r\nthen") + QChar(0x2028) + "stop";
    JSAccessors::setProperty(browser, "window.document.body", "title", awkward);
    EXPECT_EQ(JSAccessors::getProperty(browser, "window.document.body", "title"), awkward);

    // Records the scripts while the browser behind it answers them, so the texts and their real
    // effect can both be checked.
    RecordingScriptRunner scripts(&browser);
    DOMDocument document(scripts);
    const std::shared_ptr<ElementWrapper> body = document.getBodyElement();
    ASSERT_NE(body, nullptr);
    const std::optional<NodeListWrapper> lists = body->getElementsByTagName("UL");
    ASSERT_TRUE(lists.has_value());
    const auto list = std::dynamic_pointer_cast<ElementWrapper>(lists->item(0));
    ASSERT_NE(list, nullptr);
    const int items = list->getChildrenCount();
    // The item replaced further down must not be the only one, and the count is the base for the
    // later comparisons.
    ASSERT_GE(items, 2);

    const std::shared_ptr<ElementWrapper> made = document.createElement("li");
    made->setAttribute("data-one", "1");
    made->setAttribute("data-two", awkward);
    scripts.clearScripts();
    const DOMResult<std::shared_ptr<NodeWrapper>> appended = list->appendChild(made);
    ASSERT_TRUE(appended);
    EXPECT_EQ(scripts.scripts().filter("insertBefore").size(), 1);
    // The result is the wrapper that now stands last in the mirror, with its tag name as the page
    // reports it: created as "li", read back as "LI".
    EXPECT_EQ(appended.value(), list->getLastChild());
    const auto added = std::dynamic_pointer_cast<ElementWrapper>(appended.value());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->getTagName(), "LI");
    ASSERT_NE(added->getAttributeNode("data-two"), nullptr);
    EXPECT_EQ(added->getAttributeNode("data-two")->getValue(), awkward);
    // Asked of the page itself, so a mirror that merely believes its own change would not pass.
    EXPECT_EQ(browser.runJS("document.querySelector('ul').lastChild.getAttribute('data-one')"), "1");
    EXPECT_EQ(list->getChildrenCount(), items + 1);

    const std::shared_ptr<NodeWrapper> first = list->getFirstChild();
    // Taken while the node is still in the list; after the replacement the same expression leads
    // to the new item.
    const QString firstExpression = first->getNodeAccessor();
    const DOMResult<std::shared_ptr<NodeWrapper>> replaced
        = list->replaceChild(document.createElement("li"), first);
    ASSERT_TRUE(replaced);
    ASSERT_NE(replaced.value(), nullptr);
    // Unlike removeChild, which returns the object passed, replaceChild answers with another
    // wrapper for the old child, an orphan of the same name.
    EXPECT_NE(replaced.value(), first) << "the old child's fresh wrapper";
    EXPECT_TRUE(replaced.value()->isOrphan());
    EXPECT_EQ(replaced.value()->getNodeName(), first->getNodeName());
    // Still one more than at the start: the append added an item and the replacement only swapped
    // one.
    EXPECT_EQ(list->getChildrenCount(), items + 1);
    EXPECT_EQ(browser.runJS(firstExpression + ".childNodes.length"), "0")
        << "the new, empty item is in its place";

    const std::shared_ptr<TextWrapper> words = document.createTextNode("HelloWorld");
    const DOMResult<std::shared_ptr<NodeWrapper>> placed = added->appendChild(words);
    ASSERT_TRUE(placed);
    const auto text = std::dynamic_pointer_cast<TextWrapper>(placed.value());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getData(), "HelloWorld");
    // The split falls after five characters: "Hello" stays in the old node and "World" becomes the
    // node returned.
    const DOMResult<std::shared_ptr<NodeWrapper>> split = text->splitText(5);
    ASSERT_TRUE(split);
    const auto tail = std::dynamic_pointer_cast<TextWrapper>(split.value());
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail->getData(), "World");
    EXPECT_EQ(browser.runJS(added->getNodeAccessor() + ".firstChild.data"), "Hello");
}

// Goes the whole way from the manager through the panel to the page, with the platform facts set
// to a Mac.
TEST_F(NativeBrowserMacWebTest, OnAMacThePanelShowsTheWebViewAndTheWindowTakesThePageTitle)
{
    const PlatformFacts here = PlatformFacts::current();
    // Must be in place before the browser is shown, since the facts decide which kind of view is
    // made; it lasts until the end of the test. Only the system's name and version are replaced,
    // the rest stays as on this machine.
    const PlatformFacts::ScopedOverride mac(
        PlatformFacts(here.userHome(), "Mac OS X", "10.15.7", here.runtimeVersion(), here.processor()));
    ASSERT_TRUE(SystemPlatform::isMac());
    store.setWelcomePage({{}, {{"events", "/page40.php?id=40"}}, {}, QStringLiteral("Welcome")});
    manager->showBrowser();
    window.show();
    window.activateWindow();
    manager->getMainPanel()->resize(800, 600);
    // Null if the panel was given another kind of browser, which would mean the platform facts
    // were not heeded.
    auto *browser = dynamic_cast<MacWebBrowser *>(manager->getBrowser()->getNavBrowser());
    ASSERT_NE(browser, nullptr);
    // The offscreen platform paints no window that holds the engine by itself: the first paint
    // comes from drawing the window as the screen would.
    window.grab();
    ASSERT_TRUE(waitUntil([&] { return !store.engineRequests("/photographer_login_phov.phtml").isEmpty(); }))
        << "the holder loads the page on its first paint";
    EXPECT_TRUE(waitUntil([&] { return window.windowTitle() == QLatin1String("Welcome"); }));
    // The engine's inner widget may be the one that holds the focus, so a descendant of the view
    // counts as well.
    EXPECT_TRUE(waitUntil([&] {
        QWidget *focused = QApplication::focusWidget();
        return focused && (focused == browser || browser->isAncestorOf(focused));
    })) << "the web view takes the keyboard focus";
    // The welcome page has to be finished before its link can be found and clicked.
    ASSERT_TRUE(waitUntil([&] { return !browser->getHTML().isNull(); }));

    // The request is looked for among those of the page reader, not of the engine, so this proves
    // that following a link is passed on beyond the view.
    ASSERT_TRUE(clickPageElementUntil(*browser->engine(), "events", [&] {
        return !store.readerRequests(FakeStorefront::path(40)).isEmpty();
    })) << "the page the user follows reaches the page reader";
    // The window title follows the user to the next page and does not stay at the welcome page's.
    EXPECT_TRUE(waitUntil([&] { return window.windowTitle() == QLatin1String("Page 40"); }));
}

} // namespace
} // namespace orvella::test
