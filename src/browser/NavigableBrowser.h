#pragma once

class QString;
class QUrl;

namespace orvella {

class PageChangeListener;

// A visible page view of the service page panel. GUI thread.
class NavigableBrowser
{
public:
    virtual ~NavigableBrowser() = default;

    virtual void back() = 0;
    virtual void forward() = 0;
    // The shown document's source; null when the view gives none in time.
    virtual QString getHTML() = 0;
    virtual void refresh() = 0;
    // A malformed text is logged and loads nothing.
    virtual void setURL(const QString &address) = 0;
    virtual void setURL(const QUrl &address) = 0;
    virtual void stop() = 0;
    // Told in the order added; one added twice is told twice. Not owned.
    virtual void addPageChangeListener(PageChangeListener *listener) = 0;
};

} // namespace orvella
