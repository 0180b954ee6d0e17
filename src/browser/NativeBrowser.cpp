/*
 * Shows service pages and decides for each main-frame navigation whether it goes on or is loaded
 * again by the panel's rules. A followed link reaches beforeNavigate through ServicePage, is
 * refused there, and comes back through setPage, the panel's check and setURL. setURL raises
 * m_loading before it loads, and that flag lets the second request pass; loadFinished lowers it.
 * Addresses given as text are parsed strictly first, and a bad one loads nothing.
 */
#include "browser/NativeBrowser.h"

#include "base/Console.h"
#include "base/net/URLConnector.h"
#include "browser/Browser.h"
#include "browser/PageChangeListener.h"
#include "browser/WebEngineSetup.h"
#include "storefront/StorefrontPages.h"
#include "storefront/ui/WebAlbumManager.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>

namespace orvella {

namespace {

constexpr int kSourceWaitMs = 5000;

// A window the page opens: a plain view whose pages run no step.
QWebEnginePage *openNewWindow()
{
    // The window has no parent, so closing it is what deletes it, and the view and page go with it
    // as its children.
    auto *window = new QWidget(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setGeometry(100, 100, 500, 420);
    auto *view = new QWebEngineView(window);
    view->setPage(new QWebEnginePage(WebEngineSetup::profile(), view));
    view->setGeometry(0, 0, 500, 420);
    window->show();
    return view->page();
}

class ServicePage : public QWebEnginePage
{
public:
    explicit ServicePage(NativeBrowser &view)
        : QWebEnginePage(WebEngineSetup::profile(), &view)
        , m_view(view)
    {
        // A page with a certificate error is refused outright; the user is not asked.
        connect(this, &QWebEnginePage::certificateError, this,
                [](QWebEngineCertificateError error) { error.rejectCertificate(); });
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        // Frames inside a page never reach the view's check; only the main frame's address is
        // examined.
        return !isMainFrame || m_view.beforeNavigate(url);
    }
    QWebEnginePage *createWindow(WebWindowType) override { return openNewWindow(); }

private:
    NativeBrowser &m_view;
};

} // namespace

NativeBrowser::NativeBrowser(Browser &panel, const QString &firstAddress)
    : m_panel(panel)
{
    // Named in full because this class's own setPage overloads hide the base one. The page must be
    // in place before the first address is loaded, since the connection below and the navigation
    // check both hang on it.
    QWebEngineView::setPage(new ServicePage(*this));
    connect(QWebEngineView::page(), &QWebEnginePage::loadFinished, this, [this] { m_loading = false; });
    setPage(firstAddress);
}

NativeBrowser::~NativeBrowser()
{
    // The page goes before the view it reports to.
    delete QWebEngineView::page();
}

void NativeBrowser::back()
{
    QWebEngineView::back();
}

void NativeBrowser::forward()
{
    QWebEngineView::forward();
}

void NativeBrowser::refresh()
{
    reload();
}

void NativeBrowser::stop()
{
    QWebEngineView::stop();
}

QString NativeBrowser::getHTML()
{
    QEventLoop wait;
    QString source;
    bool answered = false;
    // The callback writes to locals of this call, so it may touch them only while the loop lives.
    // An answer after the time limit finds the guard null and returns at once.
    const QPointer<QEventLoop> guard(&wait);
    QWebEngineView::page()->toHtml([&source, &answered, guard](const QString &html) {
        if (!guard)
            return;
        source = html;
        answered = true;
        guard->quit();
    });
    QTimer::singleShot(kSourceWaitMs, &wait, &QEventLoop::quit);
    // An answer that came before exec would have its quit lost, and the loop would then run until
    // the timer ends it, so the wait is skipped.
    if (!answered)
        wait.exec();
    return answered ? source : QString();
}

void NativeBrowser::setHTML(const QString &html)
{
    setHtml(html);
}

void NativeBrowser::setURL(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid()) {
        Console::log(QLatin1String("Malformed page address: ") + URLConnector::diagnosticAddress(address));
        return;
    }
    setURL(url);
}

void NativeBrowser::setURL(const QUrl &address)
{
    // Raised before load, because beforeNavigate would otherwise stop this very load and send it
    // round through setPage again.
    m_loading = true;
    load(address);
}

void NativeBrowser::addPageChangeListener(PageChangeListener *listener)
{
    m_listeners.append(listener);
}

void NativeBrowser::setPage(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid()) {
        m_panel.warnUser(QLatin1String("MalformedURLException: ") + url.errorString());
        return;
    }
    setPage(url);
}

void NativeBrowser::setPage(const QUrl &address)
{
    // The panel may run the step after this call has returned, so the view is held weakly and a
    // view deleted meanwhile loads nothing.
    const QPointer<NativeBrowser> view(this);
    m_panel.checkPageActionsThen(address, [view, address] {
        if (view)
            view->setURL(address);
    });
}

void NativeBrowser::notifyPageChange(const QUrl &address)
{
    // A copy is walked, so a listener that adds another during the notice does not disturb the
    // loop; the new one is told from the next change on.
    const QList<PageChangeListener *> listeners = m_listeners;
    for (PageChangeListener *listener : listeners)
        listener->pageChanged(address);
}

bool NativeBrowser::beforeNavigate(const QUrl &target)
{
    const QUrl sessionAddress = m_panel.getWebAlbumManager().getSessionURL(target);
    // The form mark is looked for in the address with the session added, not in the bare target.
    if (m_loading || sessionAddress.toString(QUrl::FullyEncoded).contains(QLatin1String("formsubmit=true")))
        return true;
    // This comes in addition to the reload below, and gets the query of the target as the page
    // asked for it.
    if (StorefrontPages::isServiceAddress(target))
        m_panel.showManageImages(target.query(QUrl::FullyEncoded));
    setPage(sessionAddress);
    notifyPageChange(sessionAddress);
    // Refuses the original request; setPage has already taken over the session address.
    return false;
}

} // namespace orvella
