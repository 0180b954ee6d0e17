#pragma once

#include "base/IoResult.h"
#include "project/ImageProject.h"
#include "widgets/OvFormView.h"

#include <QMap>
#include <QString>
#include <QUrl>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace orvella {

class ActiveUploads;
class Browser;
class WaitClock;

// The page reader's half of the service page panel: after each page has been read it picks up
// the session id, opens pages in the system browser when the page asks for it and dispatches the
// page's id to its page action; it reloads the event page when the project's groups change and
// keeps the web session alive.
//
// Only the service's own pages (StorefrontPages::isServiceAddress) are acted on; another host's
// page is read and nothing more.
//
// readPerformed and the page actions run on the panel's page-loading thread; setProject on the
// GUI thread; imageGroupListChanged on the thread the project reports on. The keep-alive runs
// on a thread of its own from construction until destruction.
class OvHTMLEditorKit : public ImageProject::ImageGroupListChanged
{
public:
    // The clock is the keep-alive's and outlives the kit.
    OvHTMLEditorKit(Browser &browser, WaitClock &clock);
    ~OvHTMLEditorKit() override;
    OvHTMLEditorKit(const OvHTMLEditorKit &) = delete;
    OvHTMLEditorKit &operator=(const OvHTMLEditorKit &) = delete;

    static constexpr int kKeepAliveMs = 300000;

    Browser &getBrowser() const { return m_browser; }

    // The group-list listener of this project from now on; none stops listening.
    void setProject(ImageProject *project);

    // The step after a page has been read; a page id that is not a number fails.
    IoStatus readPerformed(const QUrl &address);
    int getCurrentPageID() const { return m_currentPageID.load(); }

    // The hidden form fields of the page read last.
    QMap<QString, QString> getHiddenFields();
    // The form-control views of the page read last, one per input, select and textarea.
    std::vector<OvFormView> getFormViews() const;

    // Gives the form-control view of the elements that have one.
    class HTMLFactory
    {
    public:
        static std::optional<OvFormView> create(const HtmlPage::Element &element, const QUrl &baseAddress);
    };

    void imageGroupListChanged(ImageProject &project) override;

    // ---- The login page's and the event page's actions (OvHTMLEditorKit_upload.cpp) -----------
    // Stores the page's login and remember-login choice; nothing without all three fields.
    void savePhotographerPw();
    // Sends the current lab's price lists when the page asks for it, then tells the photographer.
    void uploadPriceLists();
    // Starts the upload of the page's groups to its event, unless one runs for the event already.
    void uploadSelectedImageGroups();
    // The events with an upload run going, program-wide: every run of every panel shares it.
    static const std::shared_ptr<ActiveUploads> &activeUploads();

    // ---- The order pages' actions (OvHTMLEditorKit_orders.cpp) ------------------------------
    // Imports the storefront orders the page names into the open project as a new lab order,
    // then moves to the result page; a page naming a project to open hands over to that.
    void downloadOrder(const QUrl &address);
    // Opens the project the address's query names (db_project_id) on a worker of its own.
    void checkForLoadProject(const QUrl &address);
    // Reads the address in both views of the panel.
    void loadPage(const QString &address);

    // ---- The card-data and key pages' actions (OvHTMLEditorKit_cardData.cpp) ----------------
    // Fetches the order's card data to this computer once, then shows it after the account
    // password has opened it.
    void checkDisplayCCInfo();
    // Runs the key set-up when the account has no key pair online, then moves the page on to the
    // address with "&step_num=4".
    void createKeyCheck(const QString &address);
    // The same on the stand-alone page, which moves on to the pricing-plan page.
    void createKeyCheckOnStandalonePage();
    // Runs the password change and protects the private key online under the new password.
    void changePasswordKeyCheck();

private:
    void keepSessionAlive();

    Browser &m_browser;
    WaitClock &m_clock;
    std::atomic<int> m_currentPageID{-1};
    std::mutex m_mutex;
    QUrl m_currentURL;
    QMap<QString, QString> m_hiddenFieldVals;
    ImageProject *m_project = nullptr; // GUI thread
    std::atomic<bool> m_stopping{false};
    std::thread m_keepAlive;
};

} // namespace orvella
