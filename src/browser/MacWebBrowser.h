#pragma once

#include "browser/HyperlinkListener.h"
#include "browser/MacWebBridge.h"
#include "browser/NavigableBrowser.h"

#include <QList>

namespace orvella {

class PageChangeListener;
class WebAlbumManager;

// The service page panel's visible view on a Mac: every load start, the program's own included,
// tells the page-change listeners the address in its session form (a foreign host's address as
// it is), except a form submission marked "formsubmit=true". Nothing is re-routed: the page the
// user follows loads as it is.
//
// GUI thread; the listeners are told there.
class MacWebBrowser : public MacWebBridge, public NavigableBrowser, public HyperlinkListener
{
public:
    // The frame (the main window) takes the page's title.
    MacWebBrowser(QWidget *frame, WebAlbumManager &owner, QWidget *parent = nullptr);
    ~MacWebBrowser() override;

    void back() override;
    void forward() override;
    // Null from a load's start until the page has finished.
    QString getHTML() override;
    void refresh() override;
    void setURL(const QString &address) override;
    void setURL(const QUrl &address) override;
    void stop() override;
    void addPageChangeListener(PageChangeListener *listener) override;

    // Every listener in the order added; one that fails is logged and the next one is told.
    void notifyPageChange(const QUrl &address);
    void hyperlinkUpdate(const HyperlinkEvent &event) override;

private:
    WebAlbumManager &m_owner;
    QList<PageChangeListener *> m_pageChangeListeners;
};

} // namespace orvella
