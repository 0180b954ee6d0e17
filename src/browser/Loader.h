#pragma once

#include "base/BackgroundWorker.h"

#include <QPointer>
#include <QString>

namespace orvella {

class MacWebView;

// One address load of a Mac web view, sent from a thread of its own; the caller does not wait.
// Made on the GUI thread; the view may go before the message arrives, which then does nothing.
class Loader : public BackgroundWorker
{
public:
    Loader(MacWebView &view, const QString &address);

protected:
    QVariant construct() override;

private:
    QPointer<MacWebView> m_view;
    QString m_address;
};

} // namespace orvella
