#include "storefront/ui/WebAlbumManager.h"

#include "browser/Browser.h"
#include "framework/TableLayout.h"
#include "shell/ImageMain.h"
#include "storefront/WebAlbumUtils.h"

#include <QWidget>

namespace orvella {

namespace {

const QString kSessionKey = QStringLiteral("PHPSESSID");
const QString kWelcomePage = QStringLiteral("browser_page_welcome_screen");

} // namespace

WebAlbumManager::WebAlbumManager(QWidget *mainWindow)
    : m_mainWindow(mainWindow)
    , m_mainPanel(new QWidget(mainWindow))
{
    new TableLayout({TableLayout::FILL}, {TableLayout::FILL}, m_mainPanel);
}

WebAlbumManager::~WebAlbumManager()
{
    delete m_browser;
}

ImageMain *WebAlbumManager::getImageMain() const
{
    return qobject_cast<ImageMain *>(m_mainWindow);
}

void WebAlbumManager::setProject(ImageProject *project)
{
    m_project = project;
    if (!m_browser)
        return;
    if (m_noReload) {
        m_browser->setProject(project);
        return;
    }
    delete m_browser;
    m_browser = nullptr;
}

void WebAlbumManager::showBrowser()
{
    if (!m_browser)
        showBrowser(kWelcomePage, {});
}

void WebAlbumManager::showBrowser(const QString &pageKey, const QStringList &parameters)
{
    if (m_browser) {
        m_browser->setPageWithParameters(pageKey, parameters);
        return;
    }
    m_browser = new Browser(*this, pageKey, parameters);
    static_cast<TableLayout *>(m_mainPanel->layout())->addWidget(m_browser, QStringLiteral("0,0"));
    // A child added to a panel already on screen stays hidden until shown.
    m_browser->show();
}

void WebAlbumManager::showManageImages(const QString &, const QString &)
{
}

QString WebAlbumManager::getSessionID() const
{
    const std::lock_guard lock(m_sessionMutex);
    return m_sessionId;
}

void WebAlbumManager::setSessionID(const QString &query)
{
    const QMap<QString, QString> values = WebAlbumUtils::getQueryValues(query);
    const auto found = values.constFind(kSessionKey);
    if (found == values.constEnd())
        return;
    const std::lock_guard lock(m_sessionMutex);
    m_sessionId = *found;
}

QUrl WebAlbumManager::getSessionURL(const QUrl &address)
{
    const QString session = getSessionURL(address.toString(QUrl::FullyEncoded));
    const QUrl sessionAddress(session, QUrl::StrictMode);
    return sessionAddress.isValid() ? sessionAddress : address;
}

QString WebAlbumManager::getSessionURL(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || !WebAlbumUtils::isServiceAddress(url))
        return address;
    const QString query = url.query(QUrl::FullyEncoded);
    const std::lock_guard lock(m_sessionMutex);
    if (WebAlbumUtils::getQueryValues(query).contains(kSessionKey)) {
        if (m_sessionId.isNull())
            m_sessionId = WebAlbumUtils::getQueryValues(query).value(kSessionKey);
        return address;
    }
    if (m_sessionId.isNull())
        return address;
    QString fragment;
    QString head = address;
    const qsizetype hash = head.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        fragment = head.mid(hash);
        head.truncate(hash);
    }
    return head + (url.hasQuery() ? QLatin1String("&") : QLatin1String("?")) + kSessionKey + QLatin1Char('=')
           + WebAlbumUtils::encode(m_sessionId) + fragment;
}

} // namespace orvella
