/*
 * Reacts to each page the panel has read, carrying out the work tied to its page number, and keeps
 * the session in use from a thread of its own. readPerformed records the address and number, which
 * imageGroupListChanged later uses to load the page again when the project's image groups change.
 * The mutex guards the stored address and hidden fields, while the page number and stop flag are
 * atomics. The keep-alive thread runs from the constructor until the destructor joins it.
 */
#include "browser/OvHTMLEditorKit.h"

#include "base/Console.h"
#include "base/WaitClock.h"
#include "base/net/URLConnector.h"
#include "browser/Browser.h"
#include "browser/CompanionPage.h"
#include "storefront/StorefrontPages.h"
#include "storefront/WebAlbumUtils.h"
#include "storefront/ui/WebAlbumManager.h"

#include <QDateTime>

namespace orvella {

OvHTMLEditorKit::OvHTMLEditorKit(Browser &browser, WaitClock &clock)
    : m_browser(browser)
    , m_clock(clock)
{
    // Announced before the thread exists, so the clock knows of it before its first sleep;
    // keepSessionAlive reports the matching end.
    m_clock.threadStarting();
    m_keepAlive = std::thread([this] { keepSessionAlive(); });
}

OvHTMLEditorKit::~OvHTMLEditorKit()
{
    // Takes this object off the project's listeners first, so no change notice reaches it while it
    // is going away.
    setProject(nullptr);
    // Set before wake, so the sleeping thread finds its stop condition true when it looks again.
    // The join must end before the members the thread uses are destroyed.
    m_stopping = true;
    m_clock.wake();
    m_keepAlive.join();
}

void OvHTMLEditorKit::setProject(ImageProject *project)
{
    // Setting the same project again must not register this listener a second time.
    if (m_project == project)
        return;
    if (m_project)
        m_project->removeListener(this);
    m_project = project;
    if (m_project)
        m_project->addListener(this);
}

IoStatus OvHTMLEditorKit::readPerformed(const QUrl &address)
{
    {
        const std::lock_guard lock(m_mutex);
        m_currentURL = address;
    }
    if (!StorefrontPages::isServiceAddress(address)) {
        // Marks that no service page is shown, so imageGroupListChanged does nothing until one is
        // read.
        m_currentPageID = -1;
        return IoStatus::success();
    }
    const QString query = address.query(QUrl::FullyEncoded);
    WebAlbumManager &owner = m_browser.getWebAlbumManager();
    // The query is offered only while no session id is held; a known one is not replaced here.
    if (owner.getSessionID().isNull())
        owner.setSessionID(query);
    if (query.contains(QLatin1String("open_browser"))) {
        const QMap<QString, QString> values = WebAlbumUtils::getQueryValues(query);
        const auto path = values.constFind(QStringLiteral("path"));
        if (path != values.constEnd())
            WebAlbumUtils::openBrowser(*path);
    }
    const IoResult<int> pageId = StorefrontPages::getPageID(query);
    if (!pageId)
        return pageId.status();
    // Stored before the page's work below, so a change of image groups during that work is already
    // judged by the new page.
    m_currentPageID = pageId.value();
    switch (pageId.value()) {
    case 8:
        checkDisplayCCInfo();
        break;
    case 24:
        checkForLoadProject(address);
        uploadSelectedImageGroups();
        break;
    case 64:
        savePhotographerPw();
        uploadPriceLists();
        break;
    case 68:
        checkDisplayCCInfo();
        downloadOrder(address);
        break;
    case 74:
        createKeyCheck(address.toString(QUrl::FullyEncoded));
        break;
    case 92:
        createKeyCheckOnStandalonePage();
        break;
    case 94:
        changePasswordKeyCheck();
        break;
    default:
        break;
    }
    return IoStatus::success();
}

QMap<QString, QString> OvHTMLEditorKit::getHiddenFields()
{
    // The page is read before the lock is taken; the mutex covers only the stored copy.
    QMap<QString, QString> fields = m_browser.getCompanionPage().page().getHiddenFields();
    const std::lock_guard lock(m_mutex);
    m_hiddenFieldVals = fields;
    return fields;
}

std::optional<OvFormView> OvHTMLEditorKit::HTMLFactory::create(const HtmlPage::Element &element,
                                                               const QUrl &baseAddress)
{
    // The comparison is case-sensitive, so element names must arrive in lower case. Other elements
    // give no view and getFormViews passes over them.
    if (element.name != QLatin1String("input") && element.name != QLatin1String("select")
        && element.name != QLatin1String("textarea"))
        return std::nullopt;
    return OvFormView(element, baseAddress);
}

std::vector<OvFormView> OvHTMLEditorKit::getFormViews() const
{
    const CompanionPage &companion = m_browser.getCompanionPage();
    const QUrl base = companion.address();
    std::vector<OvFormView> views;
    companion.page().walk([&](const HtmlPage::Element &element) {
        if (std::optional<OvFormView> view = HTMLFactory::create(element, base))
            views.push_back(std::move(*view));
    });
    return views;
}

void OvHTMLEditorKit::imageGroupListChanged(ImageProject &)
{
    // Only page 24 lists what changed; on any other page the notice is dropped.
    if (m_currentPageID.load() != 24)
        return;
    QUrl current;
    {
        // Copied under the lock and used after it, because readPerformed takes the same mutex and
        // must not find it held while the panel loads.
        const std::lock_guard lock(m_mutex);
        current = m_currentURL;
    }
    const QString text = current.toString(QUrl::FullyEncoded);
    // Without a question mark indexOf gives -1, and left(-1) keeps the whole text. For
    // "page?id=24&wedding_id=7" the base is "page", and the new address starts
    // "page?id=24&wedding_id=7&show_menu=null", then the time and session.
    const QString base = text.left(text.indexOf(QLatin1Char('?')));
    const QMap<QString, QString> values = WebAlbumUtils::getQueryValues(current.query(QUrl::FullyEncoded));
    const auto value = [&values](const QString &key) {
        const auto found = values.constFind(key);
        // A key missing from the old query is sent as the word null, not left out.
        return found == values.constEnd() ? QStringLiteral("null") : WebAlbumUtils::encode(*found);
    };
    const QString sessionId = m_browser.getWebAlbumManager().getSessionID();
    m_browser.setSettingURL();
    m_browser.setPage(base + QLatin1String("?id=24&wedding_id=") + value(QStringLiteral("wedding_id"))
                      + QLatin1String("&show_menu=") + value(QStringLiteral("show_menu")) + QLatin1String("&rn=")
                      + QString::number(QDateTime::currentMSecsSinceEpoch()) + QLatin1String("&PHPSESSID=")
                      + (sessionId.isNull() ? QStringLiteral("null") : WebAlbumUtils::encode(sessionId)));
}

void OvHTMLEditorKit::keepSessionAlive()
{
    while (!m_stopping.load()) {
        const QString sessionId = m_browser.getWebAlbumManager().getSessionID();
        // Looked up anew in each round, so a session begun later is picked up after the next
        // sleep; until then no request is sent.
        if (!sessionId.isNull()) {
            URLConnector connector;
            connector.setUrl(WebAlbumUtils::getLoginPath() + QLatin1String("&redir=browser_page_welcome_screen")
                             + QLatin1String("&PHPSESSID=") + WebAlbumUtils::encode(sessionId)
                             + QLatin1String("&time=") + QString::number(QDateTime::currentMSecsSinceEpoch()));
            connector.setTimeouts(URLConnector::Timeouts::shortReply());
            const IoStatus kept = connector.connect();
            // A failed request is only logged; the loop tries again after the usual pause.
            if (!kept)
                Console::log(QLatin1String(" could not retain session variable ") + kept.errorMessage());
        }
        // The condition lets the destructor end the pause early instead of waiting out the full
        // interval.
        m_clock.sleep(kKeepAliveMs, [this] { return m_stopping.load(); });
    }
    m_clock.threadEnded();
}

} // namespace orvella
