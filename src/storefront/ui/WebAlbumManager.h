#pragma once

#include "account/ui/AccountDialogOpener.h"
#include "lighttable/LightTableRoles.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <functional>
#include <mutex>

class QDialog;
class QWidget;

namespace orvella {

class AlbumDesignHosting;
class Browser;
class ImageProject;

// The online storefront screen behind the main window's Storefront tab: its home page, the login
// to the online account on demand, the service's pages in the embedded browser, the two
// information pages, and to the service page panel the web session's id and the session form of
// the service's addresses.
//
// The screen's requests (the connection test, the login check, the event count, the information
// pages) run on background tasks; what they find reaches the screen on the GUI thread, and only
// while the screen lives. The account dialog and the demo storefront are given by the shell
// (setAccountDialog).
//
// GUI thread, except the session calls, project, isOnLine and checkStoredLogin, which any thread
// may make.
class WebAlbumManager : public QObject
{
public:
    static constexpr char ONLINE_ECOMMERCE[] = "onlineecommerce";
    static constexpr char ALBUM_HOSTING[] = "albumhosting";
    static constexpr char BUILD_STOREFRONT_PREVIEW[] = "buildstorefrontpreview";
    static constexpr char BACK_TO_MAIN_PAGE[] = "backtomainpagefrombrowser";
    static constexpr char LOGOUT[] = "logout";
    static constexpr char HOW_ALBUM_HOSTING_WORKS[] = "howalbumhostingworks";
    static constexpr char HOW_STOREFRONTS_WORK[] = "howstorefrontswork";
    static constexpr char BACK_TO_USER_FEEDBACK[] = "backtouserfeedbackwindow";

    // The maker's information pages below the storefront site.
    static constexpr char STOREFRONT_OVERVIEW_PAGE[] = "website2/ovph_files/online_storefront_overview.html";
    static constexpr char ALBUM_REVIEW_OVERVIEW_PAGE[] = "website2/ovph_files/album_review_overview.html";

    // The main panel becomes a child of the main window; it shows the home page. The main
    // window's roles, none without one, go to the image lists of the events.
    explicit WebAlbumManager(QWidget *mainWindow, LightTableRoles imageRoles = {});
    ~WebAlbumManager() override;
    WebAlbumManager(const WebAlbumManager &) = delete;
    WebAlbumManager &operator=(const WebAlbumManager &) = delete;

    QWidget *getMainPanel() const { return m_mainPanel; }
    QWidget *getMainWindow() const { return m_mainWindow; }
    const LightTableRoles &imageRoles() const { return m_imageRoles; }
    // Not owned; none closes it. Drops the shown service page (the next showing logs in again)
    // and shows the home page, unless setNoReload is on.
    void setProject(ImageProject *project);
    ImageProject *project() const { return m_project.load(); }
    void setNoReload(bool noReload) { m_noReload = noReload; }

    // The account dialog the screen opens when no valid login is stored, and which the card-data
    // dialog opens for a new password. Until one is given the dialog ends at once, not completed.
    void setAccountDialog(AccountDialogOpener opener) { m_accountDialog = std::move(opener); }
    AccountDialogOutcome openAccountDialog(QWidget *owner, const QString &process) const;

    // The home page without the demo section, then a count of the account's current events that
    // adds the section when there are none.
    void showHome();
    void showHome(bool withDemo);
    // One of the screen's commands (the constants above).
    void actionPerformed(const QString &command);

    // The storefront entry: the connection test and the login check behind "Please Wait..", then
    // the service's welcome page, or the account dialog first when no valid login is stored.
    void showStorefront1();
    // Whether the storefront site answers; while the screen shows, asks the photographer to connect
    // until it does ("OK") or they give up ("Cancel", which hides the screen). Blocks; for workers.
    static bool isOnLine(bool screenShowing, const QPointer<QWidget> &screen);
    // Whether the stored account id, login name and digest are a valid login of the service. Blocks.
    static bool checkStoredLogin();
    // With a valid stored login, or else a login in the account dialog over the parent (the main
    // window when null), done gets true, and the screen takes the account id and login name.
    void loginUser(QWidget *parent, std::function<void(bool loggedIn)> done);
    // Clears the stored login and drops the service page.
    void logoutUser();

    void showHowStorefrontWorks();
    void showHowAlbumDesignWorks();

    // The service's welcome page as the screen's content, made on first use, under the row that
    // leads back home and out of the account.
    void showBrowser();
    // That page key with its parameters, in the panel there is or a new one.
    void showBrowser(const QString &pageKey, const QStringList &parameters);
    Browser *getBrowser() const { return m_browser; }
    // The album design hosting entry: the connection test and the login check behind "Please
    // Wait..", then a new hosting panel over the open project as the screen's content.
    void showAlbumHosting1();
    AlbumDesignHosting *getAlbumHosting() const;
    // The service page as showBrowser shows it, under a row that holds only the way back to the
    // hosting panel, which is kept meanwhile.
    void showAlbumDesignFeedback(const QString &pageKey, const QStringList &parameters);
    // The hosting panel as the content again.
    void showAlbumDesignFeedbackGUI();
    // The event image editor of the event for the open project: the event's groups are read off the
    // GUI thread, then the editor becomes the screen's content. Nothing without an open project.
    void showManageImages(const QString &photographerId, const QString &weddingId);
    // The sample storefront of the open project: a sample event is made on a worker, then its
    // upload run starts; returns at once. GUI thread.
    void setupQuickStorefront();

    // The panel's rectangle on the screen.
    QRect getMainComponentBounds() const;
    // A new "Please Wait.." notice over the panel, not yet shown; deleted when closed.
    QDialog *getConnectionMessageDialog() const;

    // At the last successful login check; empty after logout.
    QString getAccountId() const { return m_accountId; }
    QString getLoginName() const { return m_loginName; }

    // Null until a service page gave one.
    QString getSessionID() const;
    // The value of "PHPSESSID" in the query, when it holds one.
    void setSessionID(const QString &query);
    // A service address with the session id: added when its query has none and one is known;
    // when its query has one and none is known, that one is kept. Other hosts' addresses, and an
    // address that cannot take it, come back unchanged.
    QUrl getSessionURL(const QUrl &address);
    QString getSessionURL(const QString &address);

private:
    struct EntryCheck;

    // With the service reachable and a login, what follows; the "Please Wait.." notice shows
    // meanwhile and the panel takes no input.
    void enterAccount(std::function<void()> afterLogin);
    // The demo button: the sample storefront once logged in.
    void startDemoStorefront();

    // The content (none: the service page's view) becomes the panel's only one; the service page
    // is kept aside.
    void setContent(QWidget *content);
    void showBrowserView();
    // The browser view's top row: the way back to the hosting panel alone, or the usual one.
    void setFeedbackRow(bool feedback);
    void dropBrowser();
    QWidget *buildHomePage(bool withDemo);
    void startEventCount();
    void showInformationPage(const QString &page, const QString &failureText);
    // After the login check: the account dialog when needed; true with a login.
    bool completeLogin(QWidget *parent, bool storedLoginValid);
    void endEntry(QDialog *wait);

    QWidget *m_mainWindow;
    LightTableRoles m_imageRoles;
    QWidget *m_mainPanel;            // owned by the main window
    QPointer<QWidget> m_content;     // child of the main panel
    QPointer<QWidget> m_browserView; // child of the main panel: the page panel under its row
    Browser *m_browser = nullptr;    // owned by the browser view
    QPointer<AlbumDesignHosting> m_albumHosting; // child of the main panel
    std::atomic<ImageProject *> m_project{nullptr};
    bool m_noReload = false;
    bool m_entering = false;
    // Raised with every content, so a late count only adds the demo to the page it was made for.
    int m_contentShown = 0;
    QString m_accountId;
    QString m_loginName;
    AccountDialogOpener m_accountDialog;
    mutable std::mutex m_sessionMutex;
    QString m_sessionId;
};

} // namespace orvella
