/*
 * Gives the service page panel its navigation commands and reports page changes by listening to
 * its own view. A load start reaches hyperlinkUpdate as a queued ACTIVATED event, is turned into
 * its session address and goes on to the page-change listeners. The load itself does not wait for
 * them.
 */
#include "browser/MacWebBrowser.h"

#include "base/Console.h"
#include "browser/HyperlinkEvent.h"
#include "browser/PageChangeListener.h"
#include "storefront/ui/WebAlbumManager.h"

#include <exception>

namespace orvella {

MacWebBrowser::MacWebBrowser(QWidget *frame, WebAlbumManager &owner, QWidget *parent)
    : MacWebBridge(frame, parent)
    , m_owner(owner)
{
    addHyperlinkListener(this);
}

MacWebBrowser::~MacWebBrowser()
{
    removeHyperlinkListener(this);
}

void MacWebBrowser::back()
{
    sendMessage(BACK);
}

void MacWebBrowser::forward()
{
    sendMessage(FORWARD);
}

QString MacWebBrowser::getHTML()
{
    return getHTMLSource();
}

void MacWebBrowser::refresh()
{
    // The qualifier matters: an unqualified call would find this override and recurse without end.
    MacWebView::refresh();
}

void MacWebBrowser::setURL(const QString &address)
{
    loadURL(address);
}

void MacWebBrowser::setURL(const QUrl &address)
{
    setURL(address.toString(QUrl::FullyEncoded));
}

void MacWebBrowser::stop()
{
    sendMessage(STOP);
}

void MacWebBrowser::addPageChangeListener(PageChangeListener *listener)
{
    m_pageChangeListeners.append(listener);
}

void MacWebBrowser::notifyPageChange(const QUrl &address)
{
    // Iterates over a copy, so a listener added during the round is first told at the next change.
    const QList<PageChangeListener *> listeners = m_pageChangeListeners;
    for (PageChangeListener *listener : listeners) {
        try {
            listener->pageChanged(address);
        } catch (const std::exception &failure) {
            Console::log(QLatin1String("A page-change listener failed: ")
                         + QString::fromUtf8(failure.what()));
        }
    }
}

void MacWebBrowser::hyperlinkUpdate(const HyperlinkEvent &event)
{
    // ENTERED and EXITED only report the mouse over a link, not a page change.
    if (event.type != HyperlinkEvent::Type::ACTIVATED)
        return;
    const QUrl target = m_owner.getSessionURL(event.address);
    if (!target.toString(QUrl::FullyEncoded).contains(QLatin1String("formsubmit=true")))
        notifyPageChange(target);
}

} // namespace orvella
