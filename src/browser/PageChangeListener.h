#pragma once

class QUrl;

namespace orvella {

// Told by a page view of each page it now shows, on the thread the view reports on.
class PageChangeListener
{
public:
    virtual ~PageChangeListener() = default;
    virtual void pageChanged(const QUrl &address) = 0;
};

} // namespace orvella
