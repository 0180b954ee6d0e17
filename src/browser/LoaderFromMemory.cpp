/*
 * Queues one HTML text and its base address to the GUI thread from construct; null HTML queues
 * nothing.
 */
#include "browser/LoaderFromMemory.h"

#include "browser/MacWebView.h"

namespace orvella {

LoaderFromMemory::LoaderFromMemory(MacWebView &view, const QString &html, const QString &baseAddress)
    : m_view(&view)
    , m_html(html)
    , m_baseAddress(baseAddress)
{}

QVariant LoaderFromMemory::construct()
{
    if (!m_html.isNull())
        MacWebView::sendLoadHTMLMessage(m_view, m_html, m_baseAddress);
    return {};
}

} // namespace orvella
