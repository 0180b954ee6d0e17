#pragma once

#include "base/IoResult.h"
#include "browser/PageChangeListener.h"

#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace orvella {

class CompanionPage;
class ImageProject;
class NavigableBrowser;
class OvHTMLEditorKit;
class WaitClock;
class WebAlbumManager;

// The panel of the storefront screen that shows the service site's pages: the visible view (on a
// Mac the web view, which loads its first page when first painted; elsewhere the native view), and
// beside it the page reader (CompanionPage with OvHTMLEditorKit) that reads every address again
// and runs its page action. Before an address is loaded, the page-id step enlarges the service's
// pages that ask for local data (project, lab, price lists, group names) and loads the enlarged
// address in both instead. Other hosts' pages load unchanged and get nothing.
//
// Made and shown on the GUI thread. setPage: any thread; every load step runs in order on the
// page reader's page-loading thread, which touches the view only through the GUI thread.
class Browser : public QWidget, public PageChangeListener
{
public:
    struct View
    {
        QWidget *widget = nullptr;
        NavigableBrowser *browser = nullptr;
    };
    // Makes the visible view for the panel, given the address it is to load first.
    using ViewMaker = std::function<View(Browser &panel, const QString &firstAddress)>;

    struct Options
    {
        // The platform's engine view when empty.
        ViewMaker makeView;
        // The keep-alive's clock; a real one of the panel's own when null.
        WaitClock *clock = nullptr;
    };

    static constexpr char kWarning[]
        = "<html>ERROR: There was a problem connecting to the Orvella server. <p>Please wait a couple seconds "
          "and try again. If it still does <p>not work please close and open the Online Account Manager "
          "screen <p>to reset it. If this problem persists, please notify Orvella <p>of the following error "
          "message : <p><p>";

    Browser(WebAlbumManager &owner, const QString &pageKey, const QStringList &parameters);
    Browser(WebAlbumManager &owner, const QString &pageKey, const QStringList &parameters, Options options);
    ~Browser() override;

    void setPage(const QString &address);
    void setPage(const QUrl &address);
    // The view's own step for an address it is to load: the page-id step on the page-loading
    // thread, then loadUnchanged on the GUI thread when the address is to be loaded as it is.
    void checkPageActionsThen(const QUrl &address, std::function<void()> loadUnchanged);
    void setPageWithParameters(const QString &pageKey, const QStringList &parameters);
    void pageChanged(const QUrl &address) override;
    // A followed link of the service with "photographer_id" and "wedding_id". GUI thread.
    void showManageImages(const QString &query);
    // The next load also goes to the visible view.
    void setSettingURL() { m_settingURL = true; }
    void warnUser(const QString &errorText);
    void setProject(ImageProject *project);

    WebAlbumManager &getWebAlbumManager() const { return m_owner; }
    NavigableBrowser *getNavBrowser() const { return m_navBrowser; }
    CompanionPage &getCompanionPage() const { return *m_companion; }
    OvHTMLEditorKit &getKit() const { return *m_kit; }

    // The auto-login address of the page key: its text, and as the log shows it (no digest).
    static QString pageAddress(const QString &pageKey, const QStringList &parameters);
    // "&" name "=" value per pair, the values encoded; "" for none.
    static QString getParameterString(const QStringList &parameters);
    static QString getGroupString(ImageProject *project);
    static QString getPriceListString();

private:
    void loadStep(const QUrl &address);
    // Page-loading thread: reads the address into the page reader; a failure warns the person.
    void readPage(const QUrl &address);
    void warnNotLoaded(const QUrl &address, const IoStatus &failure);
    IoResult<bool> checkPageActions(const QUrl &address);
    bool addGroupNamesToPage(const QString &query, const QUrl &address);
    bool addLabIdProjectInfoAndPriceListsToForms(const QString &query, const QUrl &address);
    QString projectId() const;

    WebAlbumManager &m_owner;
    std::unique_ptr<WaitClock> m_ownClock;
    std::unique_ptr<OvHTMLEditorKit> m_kit;
    // Goes first, so no load step outlives the kit.
    std::unique_ptr<CompanionPage> m_companion;
    NavigableBrowser *m_navBrowser = nullptr;
    std::atomic<bool> m_settingURL{false};
    // The address whose page-id step the view's own step ran last, and whether it is to load as it
    // is: the view tells of the same address next, whose step must not run twice. Page-loading
    // thread only.
    struct ViewStep
    {
        QUrl address;
        bool loadsUnchanged = false;
    };
    std::optional<ViewStep> m_viewStep;
};

} // namespace orvella
