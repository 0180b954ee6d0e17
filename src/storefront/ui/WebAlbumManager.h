#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <mutex>

class QWidget;

namespace orvella {

class Browser;
class ImageMain;
class ImageProject;

// The online storefront screen. So far it offers what the main window asks of it: its main panel,
// the Storefront tab, and the open project; to the service page panel it shows there, the web
// session's id and the session form of the service's addresses; and the sample storefront.
//
// GUI thread, except the session calls and project, which any thread may make.
class WebAlbumManager
{
public:
    // The main panel becomes a child of the main window.
    explicit WebAlbumManager(QWidget *mainWindow);
    ~WebAlbumManager();
    WebAlbumManager(const WebAlbumManager &) = delete;
    WebAlbumManager &operator=(const WebAlbumManager &) = delete;

    QWidget *getMainPanel() const { return m_mainPanel; }
    ImageMain *getImageMain() const;
    // Not owned; none closes it. Drops the shown service page (the next showing logs in again)
    // unless setNoReload is on.
    void setProject(ImageProject *project);
    ImageProject *project() const { return m_project.load(); }
    void setNoReload(bool noReload) { m_noReload = noReload; }

    // The service's welcome page as the screen's content, made on first use.
    void showBrowser();
    // That page key with its parameters, in the panel there is or a new one.
    void showBrowser(const QString &pageKey, const QStringList &parameters);
    Browser *getBrowser() const { return m_browser; }
    // The event's image management; the event editor comes with it.
    void showManageImages(const QString &photographerId, const QString &weddingId);
    // The sample storefront of the open project: a sample event is made on a worker, then its
    // upload run starts; returns at once. GUI thread.
    void setupQuickStorefront();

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
    QWidget *m_mainWindow;
    QWidget *m_mainPanel; // owned by the main window
    Browser *m_browser = nullptr; // owned by the main panel
    std::atomic<ImageProject *> m_project{nullptr};
    bool m_noReload = false;
    mutable std::mutex m_sessionMutex;
    QString m_sessionId;
};

} // namespace orvella
