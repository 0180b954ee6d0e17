#pragma once

#include "base/BackgroundWorker.h"

#include <QPointer>
#include <QString>

namespace orvella {

class MacWebView;

// One HTML text shown in a Mac web view, sent from a thread of its own; the caller does not
// wait. Made on the GUI thread; the view may go before the message arrives, which then does
// nothing.
class LoaderFromMemory : public BackgroundWorker
{
public:
    // A null base address gives the page none.
    LoaderFromMemory(MacWebView &view, const QString &html, const QString &baseAddress);

protected:
    QVariant construct() override;

private:
    QPointer<MacWebView> m_view;
    QString m_html;
    QString m_baseAddress;
};

} // namespace orvella
