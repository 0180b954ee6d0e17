/*
 * Drives the visible view and the page reader from one queue of load steps on the page-loading
 * thread. An address becomes a session address, goes to the view if setSettingURL asked for it,
 * and then passes the page-id step, which either lets it be read as it is or posts an enlarged
 * address that goes through the same queue. Each enlarged address carries the parameter that the
 * page-id step looks for, and that is what ends the cycle. Loads started by the view itself come
 * in through checkPageActionsThen and then pageChanged, which share m_viewStep so that the page-id
 * step is not repeated.
 */
#include "browser/Browser.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/WaitClock.h"
#include "base/net/URLConnector.h"
#include "base/settings/SystemPlatform.h"
#include "browser/CompanionPage.h"
#include "browser/MacWebBrowser.h"
#include "browser/MacWebHolder.h"
#include "browser/NativeBrowser.h"
#include "browser/OvHTMLEditorKit.h"
#include "framework/TableLayout.h"
#include "lab/OrvelLab.h"
#include "lab/PriceList.h"
#include "project/group/CompositeImagesGroup.h"
#include "project/group/ImageGroup.h"
#include "storefront/StorefrontPages.h"
#include "storefront/WebAlbumPreferences.h"
#include "storefront/WebAlbumUtils.h"
#include "storefront/ui/WebAlbumManager.h"

#include <QPointer>
#include <QRegularExpression>

namespace orvella {

namespace {

// Sent in place of both the project id and the project name when no project is open.
const QString kNoProject = QStringLiteral("NO_PROJECT_OPEN");

// Keeps percent escapes as they are. The result is extended with more parameters and parsed again
// by setPage in strict mode, where decoded characters could change the meaning or be refused.
QString text(const QUrl &address)
{
    return address.toString(QUrl::FullyEncoded);
}

QString queryJoin(const QUrl &address)
{
    // An address ending in "?id=17" gets "&" before the next parameter, and one with no query gets
    // "?".
    return address.hasQuery() && !address.query().isEmpty() ? QStringLiteral("&") : QStringLiteral("?");
}

// On a Mac the web view, which loads its first page when its holder is first painted; elsewhere
// the native view, which loads it at once.
Browser::View engineView(Browser &panel, const QString &firstAddress)
{
    // The holder is what the layout shows and the web view inside it is what navigates, so the two
    // pointers differ; the native view below serves as both.
    if (SystemPlatform::isMac()) {
        WebAlbumManager &owner = panel.getWebAlbumManager();
        auto *view = new MacWebBrowser(owner.getMainPanel()->window(), owner);
        return {new MacWebHolder(view, firstAddress), view};
    }
    auto *view = new NativeBrowser(panel, firstAddress);
    return {view, view};
}

} // namespace

Browser::Browser(WebAlbumManager &owner, const QString &pageKey, const QStringList &parameters)
    : Browser(owner, pageKey, parameters, Options())
{
}

Browser::Browser(WebAlbumManager &owner, const QString &pageKey, const QStringList &parameters, Options options)
    : m_owner(owner)
{
    // The panel makes a clock only when none was passed in. It is a member declared before the
    // kit, which is given a reference to it, and so it is destroyed after the kit.
    WaitClock *clock = options.clock;
    if (!clock) {
        m_ownClock = std::make_unique<WaitClock>();
        clock = m_ownClock.get();
    }
    m_kit = std::make_unique<OvHTMLEditorKit>(*this, *clock);
    m_kit->setProject(owner.project());
    // The callback reads through m_kit on each load, so the kit has to exist before the first step
    // is posted.
    m_companion = std::make_unique<CompanionPage>([this](const QUrl &address) { return m_kit->readPerformed(address); });

    const QString address = pageAddress(pageKey, parameters);
    // Feeds only the page reader, as m_settingURL is still false; the visible view receives the
    // same address from its maker below.
    setPage(address);
    // Takes the value out of the logged copy: "saved_session_password=abc&redir=x" becomes
    // "saved_session_password=&redir=x". The replacement changes its string in place, hence the
    // separate copy.
    static const QRegularExpression digest(QStringLiteral("(saved_session_password=)[^&]*"));
    QString shown = address;
    Console::log(QLatin1String("SENDING TO THIS WEB PAGE::::: ") + shown.replace(digest, QStringLiteral("\\1")));

    const View view = options.makeView ? options.makeView(*this, address) : engineView(*this, address);
    m_navBrowser = view.browser;
    m_navBrowser->addPageChangeListener(this);
    auto *layout = new TableLayout({TableLayout::FILL}, {TableLayout::FILL}, this);
    layout->addWidget(view.widget, QStringLiteral("0,0"));
}

Browser::~Browser()
{
    // The load under way may still run its page action, which reads the companion's page.
    m_companion->stop();
    m_companion.reset();
    m_kit.reset();
}

// Joins with "&", so the login path must already carry a query.
QString Browser::pageAddress(const QString &pageKey, const QStringList &parameters)
{
    return WebAlbumUtils::getLoginPath() + QLatin1String("&redir=") + WebAlbumUtils::encode(pageKey)
           + getParameterString(parameters);
}

QString Browser::getParameterString(const QStringList &parameters)
{
    QString text;
    // The bound i + 1 drops a last name that has no value: {"a", "1", "b"} gives "&a=1". Names are
    // added unencoded, so they must already be fit for a query.
    for (qsizetype i = 0; i + 1 < parameters.size(); i += 2)
        text += QLatin1Char('&') + parameters.at(i) + QLatin1Char('=') + WebAlbumUtils::encode(parameters.at(i + 1));
    return text;
}

// The all-images group and the composites are listed only when they hold images, while light table
// groups are listed even when empty, except "Ungrouped" in any letter case. Names are encoded one
// by one before the join, which leaves the separators as they are.
QString Browser::getGroupString(ImageProject *project)
{
    if (!project)
        return QString("");
    QStringList names;
    if (!project->getAllGroup().getImageList().isEmpty())
        names.append(WebAlbumUtils::encode(project->getAllGroup().getGroupName()));
    for (ImageGroup *group : project->getLightTableGroups()) {
        if (group->getGroupName().compare(QLatin1String("Ungrouped"), Qt::CaseInsensitive) != 0)
            names.append(WebAlbumUtils::encode(group->getGroupName()));
    }
    const CompositeImagesGroup *composites = project->getCompositeImagesGroup();
    if (composites && !composites->getImageList().isEmpty())
        names.append(WebAlbumUtils::encode(composites->getGroupName()));
    return names.join(QLatin1String(WebAlbumUtils::SEPARATOR_STAR));
}

QString Browser::getPriceListString()
{
    const std::shared_ptr<OrvelLab> lab = AppState::getLab();
    if (!lab)
        return QString("");
    QStringList items;
    // An item is the list id, "|-|" and the encoded name; the id goes in unencoded.
    for (const auto &list : PriceList::getPriceLists(lab))
        items.append(list->getListID() + QLatin1String("|-|") + WebAlbumUtils::encode(list->getListName()));
    return items.join(QLatin1String(WebAlbumUtils::SEPARATOR_STAR));
}

void Browser::setProject(ImageProject *project)
{
    m_kit->setProject(project);
}

void Browser::setPage(const QString &address)
{
    // Strict parsing turns a malformed address away here, before a load step is posted for it.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid()) {
        Console::log(QLatin1String("Malformed page address: ") + URLConnector::diagnosticAddress(address));
        warnUser(QLatin1String("MalformedURLException: ") + url.errorString());
        return;
    }
    setPage(url);
}

void Browser::setPage(const QUrl &address)
{
    m_companion->post([this, address] { loadStep(address); });
}

void Browser::checkPageActionsThen(const QUrl &address, std::function<void()> loadUnchanged)
{
    m_companion->post([this, address, loadUnchanged = std::move(loadUnchanged)] {
        // pageChanged makes its address a session address in the same way, so the two can be
        // compared.
        const QUrl sessionAddress = m_owner.getSessionURL(address);
        const IoResult<bool> check = checkPageActions(sessionAddress);
        // Recorded before the view is told to load, because the view's pageChanged looks for it. A
        // failed check is recorded as false, so the reader does not read that address either. When
        // the check gives false without failing, loadUnchanged is dropped.
        m_viewStep = ViewStep{sessionAddress, check && check.value()};
        if (!check)
            warnUser(check.errorMessage());
        else if (check.value())
            UiUtils::invokeLater(loadUnchanged);
    });
}

void Browser::setPageWithParameters(const QString &pageKey, const QStringList &parameters)
{
    setPage(pageAddress(pageKey, parameters));
}

void Browser::pageChanged(const QUrl &address)
{
    m_companion->post([this, address] {
        const QUrl sessionAddress = m_owner.getSessionURL(address);
        // A link the view followed went through its own step first: the page-id step has run
        // (and posted or enlarged what the page asks for); only the reading is left.
        if (m_viewStep && m_viewStep->address == sessionAddress) {
            const bool loadsUnchanged = m_viewStep->loadsUnchanged;
            // The record serves one notification. A later one for the same address, such as a
            // reload, goes through the full step again.
            m_viewStep.reset();
            if (loadsUnchanged)
                readPage(sessionAddress);
            return;
        }
        loadStep(address);
    });
}

void Browser::showManageImages(const QString &query)
{
    const QMap<QString, QString> values = WebAlbumUtils::getQueryValues(query);
    const auto photographer = values.constFind(QStringLiteral("photographer_id"));
    const auto wedding = values.constFind(QStringLiteral("wedding_id"));
    // Does nothing unless the query has both ids.
    if (photographer != values.constEnd() && wedding != values.constEnd())
        m_owner.showManageImages(*photographer, *wedding);
}

void Browser::warnUser(const QString &errorText)
{
    UiUtils::showMessageLater(this, QLatin1String(kWarning) + errorText, QStringLiteral("Error"),
                              UserDialogs::ERROR_MESSAGE);
}

void Browser::loadStep(const QUrl &address)
{
    const QUrl sessionAddress = m_owner.getSessionURL(address);
    // Takes the request and clears it in one operation, so one setSettingURL sends one load to the
    // view. This must come before the page-id step, which may set the flag again for the enlarged
    // address it posts.
    if (m_settingURL.exchange(false)) {
        // The call runs later on the GUI thread, when the panel may already be destroyed; the
        // QPointer is null by then.
        const QPointer<Browser> panel(this);
        UiUtils::invokeLater([panel, sessionAddress] {
            if (panel && panel->m_navBrowser)
                panel->m_navBrowser->setURL(sessionAddress);
        });
    }
    // Three outcomes: an error warns the person, true reads the page, and false reads nothing
    // because this address is not to be loaded.
    const IoResult<bool> check = checkPageActions(sessionAddress);
    if (!check)
        warnNotLoaded(sessionAddress, check.status());
    else if (check.value())
        readPage(sessionAddress);
}

void Browser::readPage(const QUrl &address)
{
    const IoStatus loaded = m_companion->load(address);
    if (!loaded)
        warnNotLoaded(address, loaded);
}

void Browser::warnNotLoaded(const QUrl &address, const IoStatus &failure)
{
    Console::log(QLatin1String("Could not load the service page ") + URLConnector::diagnosticAddress(text(address))
                 + QLatin1String(": ") + failure.errorMessage());
    warnUser(failure.errorMessage());
}

QString Browser::projectId() const
{
    ImageProject *project = m_owner.project();
    return project ? WebAlbumUtils::encode(project->getProjectID()) : kNoProject;
}

// True means load the address as it is, and false means drop it. For page 17 without a project id
// and an open project 42, the address is posted again with "phov_project_id=42" and false is
// returned; on the second pass the query contains the parameter and the answer is true.
IoResult<bool> Browser::checkPageActions(const QUrl &address)
{
    // Comes first, so that local data is not added to another host's address even if its query has
    // a matching page id.
    if (!StorefrontPages::isServiceAddress(address))
        return true;
    const QString query = address.query(QUrl::FullyEncoded);
    const IoResult<int> pageId = StorefrontPages::getPageID(query);
    if (!pageId)
        return pageId.status();
    switch (pageId.value()) {
    case 17:
    case 68:
        if (query.contains(QLatin1String("phov_project_id")))
            return true;
        // The flag is set before the post, since the posted step reads it when it runs; set
        // afterwards, it could miss this load and go to a later one.
        setSettingURL();
        setPage(text(address) + queryJoin(address) + QLatin1String("phov_project_id=") + projectId());
        return false;
    case 18:
    case 24:
        return addGroupNamesToPage(query, address);
    case 23: {
        if (query.contains(QLatin1String("phov_lab_id")))
            return true;
        const std::shared_ptr<OrvelLab> lab = AppState::getLab();
        setSettingURL();
        setPage(text(address) + queryJoin(address) + QLatin1String("phov_lab_id=")
                + WebAlbumUtils::encode(lab ? lab->getLabID() : QString("")));
        return false;
    }
    case 31:
        return addLabIdProjectInfoAndPriceListsToForms(query, address);
    default:
        return true;
    }
}

bool Browser::addGroupNamesToPage(const QString &query, const QUrl &address)
{
    if (query.contains(QLatin1String("phov_project_id")))
        return true;
    // The page id was found in this address's query, so "&" can follow without queryJoin.
    const QString withProject = text(address) + QLatin1String("&phov_project_id=") + projectId();
    // With this parameter present, only the project id is added and no group names are posted.
    if (query.contains(QLatin1String("hiddenStr"))) {
        setSettingURL();
        setPage(withProject);
        return false;
    }
    const QString enlarged = withProject + QLatin1String("&show_crop_pref=")
                             + (WebAlbumPreferences::getShowCroppedImage() ? QLatin1String("true") : QLatin1String("false"))
                             + QLatin1String("&show_watermark_pref=")
                             + (WebAlbumPreferences::getShowWatermark() ? QLatin1String("true") : QLatin1String("false"));
    // The post and the page load share this address and differ only in the last parameter,
    // store_groups or use_stored_groups. The post has to succeed first, as the load asks for the
    // names it stored.
    const QString sessionAddress = m_owner.getSessionURL(enlarged);
    URLConnector connector;
    connector.setUrl(sessionAddress + QLatin1String("&store_groups=1"));
    connector.setMethod(QStringLiteral("POST"));
    // getGroupString has already encoded the names, so they are added as an encoded argument and
    // not encoded twice.
    connector.addEncodedArg(QStringLiteral("groupnames"), getGroupString(m_owner.project()));
    connector.setTimeouts(URLConnector::Timeouts::shortReply());
    const IoStatus posted = connector.connect();
    if (!posted) {
        Console::log(QLatin1String("Error posting group names to page: ") + posted.errorMessage());
        return false;
    }
    setSettingURL();
    setPage(sessionAddress + QLatin1String("&use_stored_groups=1"));
    return false;
}

bool Browser::addLabIdProjectInfoAndPriceListsToForms(const QString &query, const QUrl &address)
{
    // The lab id stands for the whole set: the four parameters are added together below, so
    // finding this one means the address has been enlarged.
    if (query.contains(QLatin1String("phov_lab_id")))
        return true;
    ImageProject *project = m_owner.project();
    const std::shared_ptr<OrvelLab> lab = AppState::getLab();
    setSettingURL();
    // Everything goes into the address itself, unlike the group names, so no separate post is
    // needed. Without a lab the id and price lists are empty, but their parameters are still sent,
    // which keeps the test above working on the next pass.
    setPage(text(address) + QLatin1String("&phov_lab_id=") + WebAlbumUtils::encode(lab ? lab->getLabID() : QString(""))
            + QLatin1String("&phov_project_id=") + projectId() + QLatin1String("&phov_project_name=")
            + (project ? WebAlbumUtils::encode(project->getProjectName()) : kNoProject)
            + QLatin1String("&local_pricelists=") + getPriceListString());
    return false;
}

} // namespace orvella
