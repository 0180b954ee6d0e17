#pragma once

#include "album/AlbumFiling.h"
#include "project/AlbumReview.h"
#include "project/ImageProject.h"
#include "storefront/HostedAlbumRequests.h"
#include "storefront/ui/HostingCalls.h"
#include "storefront/ui/HostingExtension.h"
#include "storefront/ui/HostingLists.h"
#include "storefront/ui/HostingSetup.h"
#include "storefront/ui/HostingStatus.h"
#include "storefront/ui/HostingWelcomePage.h"
#include "storefront/ui/ImageSelectPanel.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace orvella {

class ImageData;
class WebAlbumManager;

// The album design hosting panel of the storefront screen: it shows its pages one at a time under
// their Back button and runs the commands of their buttons. The pages are classes of their own:
// the welcome page with the designs hosted for the open project (HostingWelcomePage), the two
// set-up steps (HostingSetup), the upload status (HostingStatus), the panorama selection
// (HostingPanoramaDialog) and the extension (HostingExtension); the panel itself deletes hosted
// designs, opens their customer feedback and starts the upload, which runs on a worker
// (HostedAlbumUpload) behind a progress window that asks before it cancels.
//
// The status requests that decide what a page lists run on a background task, the page built
// when they are done; the other requests of a command run on one as well, and a failure of one
// asks "Trouble Connecting" before the command runs again (HostingCalls).
//
// GUI thread. It listens to the project's album and group lists while it lives.
class AlbumDesignHosting : public QWidget,
                           public AlbumFiling::AlbumListModified,
                           public ImageProject::ImageGroupListChanged
{
public:
    using ImageSelectPanel = orvella::ImageSelectPanel;

    static constexpr int PAGE_WIDTH = 600;
    static constexpr int PAGE_HEIGHT = 500;
    static constexpr int MAX_UPLOADS = HostingSetup::MAX_UPLOADS;
    static constexpr int SHOWN_NAME_LENGTH = HostingWelcomePage::SHOWN_NAME_LENGTH;

    // The screen's hosting panel over the open project, showing the welcome page.
    AlbumDesignHosting(QWidget *mainWindow, WebAlbumManager &manager);
    ~AlbumDesignHosting() override;

    // Leaves the listener roles and the project at once, before the panel goes (which may be
    // after the project has closed).
    void leaveProject();

    // One of the panel's commands, with the album or group name its button carries.
    void actionPerformed(const QString &command, const QString &name = QString());

    void albumCreated(const QString &albumName) override;
    void albumDeleted(const QString &albumName) override;
    void imageGroupListChanged(ImageProject &project) override;
    // The current page's rectangle on the screen, or the main window's while it is not showing.
    QRect getMainComponentBounds() const;

    // The requests of this panel; tests set their clock.
    HostedAlbumRequests &requests() { return *m_requests; }
    QWidget *currentPage() const { return m_currentPage; }
    // The images ticked in the "Select Panoramas" dialog over these, by position.
    QList<int> getImgsThatAre2Pages(const QList<std::shared_ptr<ImageData>> &images);

    void buildDisplay();
    void showStep1();
    void showStep2(bool reupload, const QString &name, const QString &type);
    void resetComponetVals();

private:
    class UploadDisplay;

    // On the GUI thread: the list reloaded, and step 1 built again if shown, else dropped.
    void listChanged(void (HostingLists::*reload)(const ImageProject *));
    void showPage(QWidget *strip, QWidget *page);
    QWidget *backStrip(const QString &command);
    void uploadAlbum(bool reupload, const QString &name, const QString &type);
    void checkPhotographerStatus(std::function<void()> start);
    void startUpload(bool reupload, const QString &name, const QString &type);
    void showUploadStarted();
    void showUploadSuccess();
    // The design's active record, or the "Album No Longer Exists" warning.
    void withActiveRecord(const QString &command,
                          const QString &name,
                          const QString &type,
                          std::function<void(const AlbumReview &)> then);
    void checkIfLocalAlbumStillOnline(const QString &name, const QString &type);
    void checkExtendAlbumDesign(const QString &command, const QString &name, const QString &type);
    void checkDeleteAlbumDesign(const QString &command, const QString &name, const QString &type);
    void showCustomerFeedback(const QString &command, const QString &name, const QString &type);
    HostingPageKit::Command command();

    QWidget *m_mainWindow;      // not owned
    WebAlbumManager &m_manager; // not owned; owns this panel's place
    QString m_accountId;
    ImageProject *m_project; // not owned; the project open at construction
    std::shared_ptr<HostedAlbumRequests> m_requests;
    int m_smallSize;
    QPointer<QWidget> m_currentPage;
    QPointer<QWidget> m_strip;
    HostingCalls m_calls;
    HostingLists m_lists;
    HostingSetup m_setup;
    HostingStatus m_status;
    HostingExtension m_extension;
};

} // namespace orvella
