/*
 * Fills itself with the view and delays focus and loading until the first paint.
 */
#include "browser/MacWebHolder.h"

#include "browser/MacWebBrowser.h"
#include "framework/TableLayout.h"

#include <QUrl>

namespace orvella {

MacWebHolder::MacWebHolder(MacWebBrowser *view, const QString &address, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
    , m_address(address)
{
    auto *layout = new TableLayout({TableLayout::FILL}, {TableLayout::FILL}, this);
    layout->addWidget(view, QStringLiteral("0,0"));
}

void MacWebHolder::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_firstPaint)
        return;
    // Cleared before the work below, so a further paint cannot load again; an invalid address also
    // uses up the one attempt.
    m_firstPaint = false;
    m_view->setFocus();
    const QUrl url(m_address, QUrl::StrictMode);
    if (url.isValid())
        m_view->setURL(url);
}

} // namespace orvella
