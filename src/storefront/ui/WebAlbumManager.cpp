#include "storefront/ui/WebAlbumManager.h"

#include "base/BackgroundWorker.h"
#include "base/Console.h"
#include "base/UiUtils.h"
#include "base/settings/PhotographerAccount.h"
#include "browser/Browser.h"
#include "framework/TableLayout.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"
#include "storefront/ActiveUploads.h"
#include "storefront/UploadStorefrontImages.h"
#include "storefront/WebAlbumPreferences.h"
#include "storefront/WebAlbumUtils.h"

#include <QWidget>

namespace orvella {

namespace {

const QString kSessionKey = QStringLiteral("PHPSESSID");
const QString kWelcomePage = QStringLiteral("browser_page_welcome_screen");

// Makes the sample event off the GUI thread, then starts its run; the run has its own thread.
class SampleStorefrontStart final : public BackgroundWorker
{
public:
    SampleStorefrontStart(ImageProject *project, QWidget *parent, std::function<void()> showServicePage)
        : m_project(project)
        , m_parent(parent)
        , m_showServicePage(std::move(showServicePage))
    {}

protected:
    QVariant construct() override
    {
        const QString accountId = PhotographerAccount::getPhotographerID().isNull()
                                      ? QString("")
                                      : PhotographerAccount::getPhotographerID();
        const QString labId = m_project->getLabID().isNull() ? QString("") : m_project->getLabID();
        const IoResult<QString> event
            = WebAlbumUtils::createQuickEvent(accountId, WebAlbumPreferences::getUserPassword(),
                                              m_project->getProjectName(), m_project->getProjectID(), labId);
        if (!event || event.value().trimmed().isEmpty()) {
            Console::errorLog(QStringLiteral("The sample storefront's event could not be made ")
                              + event.errorMessage());
            UiUtils::showMessageLater(m_parent,
                                      QStringLiteral("Your storefront preview upload has failed. Please try again "
                                                     "later."),
                                      QStringLiteral("Storefront Preview Upload Failed"),
                                      UserDialogs::WARNING_MESSAGE);
            return {};
        }
        auto run = std::make_shared<UploadStorefrontImages>(m_project, event.value().trimmed(), accountId, m_parent,
                                                            std::make_shared<ActiveUploads>());
        run->setShowServicePage(m_showServicePage);
        run->updateQuickAlbum();
        return {};
    }

private:
    ImageProject *m_project;
    QWidget *m_parent;
    std::function<void()> m_showServicePage;
};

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

void WebAlbumManager::setupQuickStorefront()
{
    ImageProject *open = ImageMain::getProject();
    if (!open)
        return;
    std::make_shared<SampleStorefrontStart>(open, m_mainPanel, [this] { showBrowser(); })->start();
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
