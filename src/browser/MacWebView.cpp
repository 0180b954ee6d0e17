#include "browser/MacWebView.h"

#include "base/Console.h"
#include "base/UiUtils.h"
#include "browser/HyperlinkEvent.h"
#include "browser/HyperlinkListener.h"
#include "browser/MacWebElementInfo.h"
#include "browser/WebEngineSetup.h"
#include "framework/TableLayout.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineFindTextResult>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <exception>
#include <memory>

namespace orvella {

namespace {

constexpr double kZoomStep = 0.1;

// The engine's page, which hands alerts and new windows to the view.
class MacWebPage : public QWebEnginePage
{
public:
    MacWebPage(MacWebView &view, QObject *parent)
        : QWebEnginePage(WebEngineSetup::profile(), parent)
        , m_view(view)
    {
        connect(this, &QWebEnginePage::certificateError, this, [](QWebEngineCertificateError error) {
            error.rejectCertificate();
        });
    }

protected:
    // The start of every load of the main frame, also one that replaces a load still running
    // (which the engine's loading signal does not report again); redirects belong to their load.
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (isMainFrame && type != NavigationTypeRedirect)
            m_view.startURLLoading(url.toString(QUrl::FullyEncoded));
        return true;
    }
    void javaScriptAlert(const QUrl &, const QString &message) override
    {
        m_view.runJavaScriptAlertPanelWithMessage(message);
    }
    QWebEnginePage *createWindow(WebWindowType) override
    {
        MacWebView *opened = m_view.createNewWebKit();
        return opened && opened->engine() ? opened->engine()->page() : nullptr;
    }

private:
    MacWebView &m_view;
};

// Asks the engine and runs the GUI thread's events until it answers or the wait is over; an
// answer that comes later finds only the shared state. Invalid when none came in time.
QVariant waitForAnswer(const std::function<void(std::function<void(const QVariant &)>)> &ask)
{
    struct Answer
    {
        bool given = false;
        QVariant value;
        QEventLoop loop;
    };
    const auto answer = std::make_shared<Answer>();
    ask([answer](const QVariant &value) {
        answer->value = value;
        answer->given = true;
        answer->loop.quit();
    });
    if (!answer->given) {
        QTimer::singleShot(MacWebView::ANSWER_WAIT_MS, &answer->loop, &QEventLoop::quit);
        // Asked from a queued call (a worker's script), the loop below runs inside the pass over
        // the GUI thread's queue, and Qt looks at that queue again only once something new is
        // queued: the engine's own work, queued behind the call, would wait there, and the
        // engine, its work still pending, queues nothing new. The wake-up has the loop go on
        // with the queue.
        if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
            dispatcher->wakeUp();
        answer->loop.exec();
    }
    return answer->given ? answer->value : QVariant();
}

// A script's value as the text the view answers: scalars in their text form, anything else "".
QString scriptText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool: {
        const QString text = value.toString();
        return text.isNull() ? QString("") : text;
    }
    default:
        return QString("");
    }
}

// An address of a link or a load; null for a text that is none.
QUrl wellFormed(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() ? url : QUrl();
}

} // namespace

MacWebView::MacWebView(QWidget *parent)
    : QWidget(parent)
    , m_engine(new QWebEngineView(this))
{
    m_engine->setPage(new MacWebPage(*this, m_engine));
    setFocusProxy(m_engine);
    auto *layout = new TableLayout({TableLayout::FILL}, {TableLayout::FILL}, this);
    layout->addWidget(m_engine, QStringLiteral("0,0"));

    QWebEnginePage *page = m_engine->page();
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
            loadEnded(info);
    });
    connect(page, &QWebEnginePage::linkHovered, this, [this](const QString &address) {
        MacWebElementInfo &info = getWebKitElementInfo();
        info.setLinkAddress(address.isEmpty() ? QString() : address);
        mouseDidMoveOverElement(&info);
    });
}

MacWebView::~MacWebView()
{
    dispose();
}

void MacWebView::sendMessage(Message id)
{
    if (!m_engine)
        return;
    switch (id) {
    case REFRESH:
        m_engine->update();
        m_engine->updateGeometry();
        break;
    case STOP:
        m_engine->stop();
        break;
    case BACK:
        m_engine->back();
        break;
    case FORWARD:
        m_engine->forward();
        break;
    case UPDATE_CURSOR:
        m_engine->unsetCursor();
        break;
    case TEXT_LARGER:
        stepZoom(kZoomStep);
        break;
    case TEXT_SMALLER:
        stepZoom(-kZoomStep);
        break;
    case DISPOSE:
        dispose();
        return;
    case RELOAD:
        m_engine->reload();
        break;
    default:
        Q_ASSERT_X(false, "MacWebView::sendMessage", "a message with a payload");
        return;
    }
    Q_EMIT messageHandled(id);
}

void MacWebView::sendLoadMessage(const QPointer<MacWebView> &view, const QString &address)
{
    UiUtils::invokeLater([view, address] {
        if (view)
            view->loadOnEngine(address);
    });
}

void MacWebView::sendLoadHTMLMessage(const QPointer<MacWebView> &view,
                                     const QString &html,
                                     const QString &baseAddress)
{
    UiUtils::invokeLater([view, html, baseAddress] {
        if (view)
            view->loadHTMLOnEngine(html, baseAddress);
    });
}

void MacWebView::loadOnEngine(const QString &address)
{
    if (!m_engine)
        return;
    const QUrl url = wellFormed(address);
    if (!url.isEmpty())
        m_engine->load(url);
    Q_EMIT messageHandled(LOAD_URL);
}

void MacWebView::loadHTMLOnEngine(const QString &html, const QString &baseAddress)
{
    if (!m_engine)
        return;
    m_engine->setHtml(html, wellFormed(baseAddress));
    Q_EMIT messageHandled(LOAD_HTML);
}

QString MacWebView::runJS(const QString &script)
{
    if (!UiUtils::isGuiThread()) {
        QString result("");
        UiUtils::invokeAndWait([this, &script, &result] { result = runJS(script); });
        return result;
    }
    if (!m_engine)
        return QString("");
    const QPointer<QWebEnginePage> page(m_engine->page());
    const QVariant value = waitForAnswer([&page, &script](std::function<void(const QVariant &)> answer) {
        page->runJavaScript(script, [answer = std::move(answer)](const QVariant &result) { answer(result); });
    });
    Q_EMIT messageHandled(RUN_JS);
    return scriptText(value);
}

bool MacWebView::searchForString(const QString &text, bool backward, bool caseSensitive, bool)
{
    if (!m_engine)
        return false;
    QWebEnginePage::FindFlags flags;
    if (backward)
        flags |= QWebEnginePage::FindBackward;
    if (caseSensitive)
        flags |= QWebEnginePage::FindCaseSensitively;
    // A new search, not the next match of the last one, which answers the same text only.
    m_engine->findText(QString());
    const QPointer<QWebEngineView> engine(m_engine);
    const QVariant found = waitForAnswer([&](std::function<void(const QVariant &)> answer) {
        engine->findText(text, flags, [answer = std::move(answer)](const QWebEngineFindTextResult &result) {
            answer(result.numberOfMatches() > 0);
        });
    });
    Q_EMIT messageHandled(SEARCH);
    return found.toBool();
}

void MacWebView::refresh()
{
    sendMessage(REFRESH);
    if (parentWidget())
        parentWidget()->update();
    if (m_relayoutPending) {
        const QSize size = this->size();
        resize(size + QSize(1, 1));
        resize(size);
        m_relayoutPending = false;
    }
}

void MacWebView::reload()
{
    sendMessage(RELOAD);
}

void MacWebView::makeTextLarger()
{
    sendMessage(TEXT_LARGER);
}

void MacWebView::makeTextSmaller()
{
    sendMessage(TEXT_SMALLER);
}

void MacWebView::reRenderDocument()
{
    makeTextLarger();
    makeTextSmaller();
}

void MacWebView::stepZoom(double step)
{
    m_engine->setZoomFactor(m_engine->zoomFactor() + step);
}

void MacWebView::invokeFromWebKitThread(std::function<void()> task)
{
    const QPointer<MacWebView> view(this);
    UiUtils::invokeLater([view, task = std::move(task)] {
        if (!view)
            return;
        view->callback(task);
        Q_EMIT view->messageHandled(CALLBACK);
    });
}

void MacWebView::dispose()
{
    if (!m_engine)
        return;
    // The page goes before the engine view it reports to, and tells this view nothing on its way:
    // it may be half destroyed.
    QWebEnginePage *page = m_engine->page();
    page->disconnect(this);
    delete page;
    delete m_engine;
    m_engine = nullptr;
    Q_EMIT messageHandled(DISPOSE);
}

void MacWebView::addHyperlinkListener(HyperlinkListener *listener)
{
    const QMutexLocker lock(&m_listenersMutex);
    if (listener && !m_hyperlinkListeners.contains(listener))
        m_hyperlinkListeners.append(listener);
}

void MacWebView::removeHyperlinkListener(HyperlinkListener *listener)
{
    const QMutexLocker lock(&m_listenersMutex);
    m_hyperlinkListeners.removeOne(listener);
}

void MacWebView::setViewOption(int option)
{
    m_viewOption = option >= 0 && option <= 2 ? option : 1;
}

void MacWebView::startURLLoading(const QString &address)
{
    m_pageSource = QString();
    ++m_loadCount;
    const QUrl url = wellFormed(address);
    if (!url.isEmpty())
        notifyHyperlinkListeners({HyperlinkEvent::Type::ACTIVATED, this, url});
}

void MacWebView::loadEnded(const QWebEngineLoadingInfo &info)
{
    // The engine is part of the program: a first page it cannot show is what a missing web view
    // library was, and is logged alike.
    if (!m_anyLoadEnded && info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
        Console::log(QLatin1String("The web view could not show its first page: ") + info.errorString());
    m_anyLoadEnded = true;
    const QPointer<MacWebView> view(this);
    const int load = m_loadCount;
    m_engine->page()->toHtml([view, load](const QString &source) {
        if (view && view->m_loadCount == load)
            view->setHTMLSource(source);
    });
    finishURLLoading();
}

void MacWebView::finishURLLoading()
{
    refresh();
}

void MacWebView::setHTMLSource(const QString &source)
{
    m_pageSource = source;
}

void MacWebView::mouseDidMoveOverElement(const MacWebElementInfo *info)
{
    if (!info)
        return;
    const QUrl now = info->linkAddress().isEmpty() ? QUrl() : wellFormed(info->linkAddress());
    if (now == m_hoveredLink)
        return;
    if (!m_hoveredLink.isEmpty())
        notifyHyperlinkListeners({HyperlinkEvent::Type::EXITED, this, m_hoveredLink});
    if (!now.isEmpty())
        notifyHyperlinkListeners({HyperlinkEvent::Type::ENTERED, this, now});
    m_hoveredLink = now;
}

MacWebElementInfo &MacWebView::getWebKitElementInfo()
{
    static MacWebElementInfo shared;
    return shared;
}

bool MacWebView::runJavaScriptAlertPanelWithMessage(const QString &text)
{
    Console::log(QLatin1String("runJavaScriptAlertPanelWithMessage ") + text);
    return true;
}

void MacWebView::callback(const std::function<void()> &task)
{
    task();
}

MacWebView *MacWebView::createNewWebKit()
{
    return nullptr;
}

void MacWebView::notifyHyperlinkListeners(const HyperlinkEvent &event)
{
    {
        const QMutexLocker lock(&m_listenersMutex);
        if (m_hyperlinkListeners.isEmpty())
            return;
    }
    const QPointer<MacWebView> view(this);
    UiUtils::invokeLater([view, event] {
        for (qsizetype i = 0; view; ++i) {
            HyperlinkListener *listener = nullptr;
            {
                const QMutexLocker lock(&view->m_listenersMutex);
                if (i >= view->m_hyperlinkListeners.size())
                    return;
                listener = view->m_hyperlinkListeners.at(i);
            }
            try {
                listener->hyperlinkUpdate(event);
            } catch (const std::exception &failure) {
                Console::log(QLatin1String("A hyperlink listener failed: ")
                             + QString::fromUtf8(failure.what()));
            }
        }
    });
}

} // namespace orvella
