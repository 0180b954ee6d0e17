#pragma once

#include "browser/NavigableBrowser.h"

#include <QList>
#include <QWebEngineView>

namespace orvella {

class Browser;
class PageChangeListener;

// The service page panel's visible view on Qt WebEngine. Every link the user follows in the main
// frame is stopped and loaded again through the panel's page-id step with the session added, and
// the panel is told of it; navigations during the view's own load (from setURL to loadFinished)
// and form submissions marked "formsubmit=true" go on as they are. Frames load as they ask. New
// windows open in a plain window of their own whose pages run no step.
//
// GUI thread.
class NativeBrowser : public QWebEngineView, public NavigableBrowser
{
public:
    NativeBrowser(Browser &panel, const QString &firstAddress);
    ~NativeBrowser() override;

    void back() override;
    void forward() override;
    QString getHTML() override;
    void refresh() override;
    void setURL(const QString &address) override;
    void setURL(const QUrl &address) override;
    void stop() override;
    void addPageChangeListener(PageChangeListener *listener) override;

    void setHTML(const QString &html);
    // The page-id step, then the load when the address is to be loaded unchanged.
    void setPage(const QString &address);
    void setPage(const QUrl &address);
    void notifyPageChange(const QUrl &address);
    bool isLoading() const { return m_loading; }

    // The main frame's notice before it navigates: true lets it go on.
    bool beforeNavigate(const QUrl &target);

private:
    Browser &m_panel;
    QList<PageChangeListener *> m_listeners;
    bool m_loading = false;
};

} // namespace orvella
