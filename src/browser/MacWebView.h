#pragma once

#include "browser/ScriptRunner.h"

#include <QList>
#include <QMutex>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

class QWebEngineLoadingInfo;
class QWebEngineView;

namespace orvella {

class HyperlinkListener;
class MacWebElementInfo;
struct HyperlinkEvent;

// The Mac web view: the page shown by an engine view inside it, driven by numbered messages and
// reporting through callbacks named after the Mac system view's. Load starts become ACTIVATED
// hyperlink events, the link under the mouse ENTERED and EXITED events, each event delivered to
// the hyperlink listeners by one task on the GUI thread.
//
// Threads: the engine and the widget live on the GUI thread, where every callback arrives.
// runJS and the load messages may come from any thread (a load is queued to the GUI thread, a
// script waits there for the page's answer); the listener list is guarded by its own mutex. All
// else: GUI thread.
class MacWebView : public QWidget, public ScriptRunner
{
    Q_OBJECT

public:
    enum Message {
        ATTACH = 1,
        LOAD_URL = 2,
        REFRESH = 3,
        STOP = 4,
        BACK = 5,
        FORWARD = 6,
        UPDATE_CURSOR = 7,
        RUN_JS = 8,
        TEXT_LARGER = 9,
        TEXT_SMALLER = 10,
        SEARCH = 11,
        DISPOSE = 12,
        CALLBACK = 13,
        LOAD_HTML = 14,
        RELOAD = 15,
    };

    // How long a script or a search waits for the page: the page's process may take seconds on a
    // loaded machine, and a page that never answers must still not hold its caller for good.
    static constexpr int ANSWER_WAIT_MS = 30000;

    explicit MacWebView(QWidget *parent = nullptr);
    ~MacWebView() override;

    // The messages without payload (the view itself being REFRESH's): REFRESH, STOP, BACK,
    // FORWARD, UPDATE_CURSOR, TEXT_LARGER, TEXT_SMALLER, DISPOSE, RELOAD.
    void sendMessage(Message id);
    // The load messages, for the loader threads: queued to the GUI thread, dropped when the view
    // has gone by then. An address that is no address loads nothing.
    static void sendLoadMessage(const QPointer<MacWebView> &view, const QString &address);
    static void
    sendLoadHTMLMessage(const QPointer<MacWebView> &view, const QString &html, const QString &baseAddress);

    // The page's answer to the script as text. Any thread; on the GUI thread events run meanwhile.
    QString runJS(const QString &script) override;
    // Whether the page holds the text; the third flag has no meaning to this engine. GUI thread.
    bool searchForString(const QString &text, bool backward, bool caseSensitive, bool wrap);
    void refresh();
    void reload();
    void makeTextLarger();
    void makeTextSmaller();
    void reRenderDocument();
    // Runs the task on the GUI thread, through callback.
    void invokeFromWebKitThread(std::function<void()> task);
    // Releases the engine; later messages do nothing.
    void dispose();

    // None and duplicates are ignored. Not owned. Any thread.
    void addHyperlinkListener(HyperlinkListener *listener);
    void removeHyperlinkListener(HyperlinkListener *listener);

    // The page source last reported: null from a load's start until the page has finished.
    const QString &getHTMLSource() const { return m_pageSource; }
    int getViewOption() const { return m_viewOption; }
    // 0, 1 or 2; any other value stores 1.
    void setViewOption(int option);
    bool isRelayoutPending() const { return m_relayoutPending; }
    void setRelayoutPending(bool pending) { m_relayoutPending = pending; }
    // Null once disposed.
    QWebEngineView *engine() const { return m_engine; }

    // The engine side's callbacks.
    virtual void startURLLoading(const QString &address);
    void finishURLLoading();
    void setHTMLSource(const QString &source);
    virtual void mouseDidMoveOverElement(const MacWebElementInfo *info);
    // The one record shared by all views, made on first request.
    static MacWebElementInfo &getWebKitElementInfo();
    bool runJavaScriptAlertPanelWithMessage(const QString &text);
    void callback(const std::function<void()> &task);
    // A page opens a window of its own: the view shown there, or none to refuse it.
    virtual MacWebView *createNewWebKit();

Q_SIGNALS:
    // Each message once its engine side has acted on it. GUI thread.
    void messageHandled(int id);

private:
    void loadOnEngine(const QString &address);
    void loadHTMLOnEngine(const QString &html, const QString &baseAddress);
    void notifyHyperlinkListeners(const HyperlinkEvent &event);
    void loadEnded(const QWebEngineLoadingInfo &info);
    void stepZoom(double step);

    QWebEngineView *m_engine; // owned; null once disposed
    mutable QMutex m_listenersMutex;
    QList<HyperlinkListener *> m_hyperlinkListeners;
    QUrl m_hoveredLink;
    QString m_pageSource;
    int m_viewOption = 1;
    bool m_relayoutPending = false;
    // Counts load starts, so that a source asked for at a load's end is dropped once another began.
    int m_loadCount = 0;
    bool m_anyLoadEnded = false;
};

} // namespace orvella
