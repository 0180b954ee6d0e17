#pragma once

#include <QObject>

namespace orvella {

// An event filter by which a window's close box and Escape do nothing: the window goes when its
// owner disposes it. GUI thread only.
class CloseIgnoringFilter final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace orvella
