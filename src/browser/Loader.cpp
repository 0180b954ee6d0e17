/*
 * Queues one address load to the GUI thread from the worker's construct; a null address queues
 * nothing.
 */
#include "browser/Loader.h"

#include "browser/MacWebView.h"

namespace orvella {

Loader::Loader(MacWebView &view, const QString &address)
    : m_view(&view)
    , m_address(address)
{}

QVariant Loader::construct()
{
    if (!m_address.isNull())
        MacWebView::sendLoadMessage(m_view, m_address);
    return {};
}

} // namespace orvella
