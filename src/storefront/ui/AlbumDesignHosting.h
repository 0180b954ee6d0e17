#pragma once

#include "album/AlbumFiling.h"
#include "project/AlbumReview.h"
#include "project/ImageProject.h"
#include "storefront/HostedAlbumRequests.h"

#include <QFrame>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDialog;
class QLineEdit;

namespace orvella {

class HostedAlbumUpload;
class ImageData;
class ImageGroup;
class WebAlbumManager;

// The album design hosting panel of the storefront screen: a welcome page with the designs hosted
// for the open project, the two set-up steps (what to host; title, password and options), the
// upload status page, and the extension, deletion, re-upload and customer feedback of hosted
// designs. The upload itself runs on a worker (HostedAlbumUpload) behind a progress window that
// asks before it cancels.
//
// The status requests that decide what a page lists run on a background task, the page built
// when they are done; the other requests of a command run on one as well, and a failure of one
// asks "Trouble Connecting" before the command runs again.
//
// GUI thread. It listens to the project's album and group lists while it lives.
class AlbumDesignHosting : public QWidget,
                           public AlbumFiling::AlbumListModified,
                           public ImageProject::ImageGroupListChanged
{
public:
    static constexpr int PAGE_WIDTH = 600;
    static constexpr int PAGE_HEIGHT = 500;
    static constexpr int MAX_UPLOADS = 200;
    static constexpr int SHOWN_NAME_LENGTH = 25;

    // A tile of the panorama selection: the image's thumbnail beside a check box that a click
    // anywhere on the tile flips; a ticked tile is highlighted.
    class ImageSelectPanel : public QFrame
    {
    public:
        ImageSelectPanel(const QImage &thumbnail, int smallSize, QWidget *parent = nullptr);
        bool isSelected() const;
        QCheckBox *checkBox() const { return m_box; }

    protected:
        void mouseReleaseEvent(QMouseEvent *event) override;
        void paintEvent(QPaintEvent *event) override;

    private:
        QImage m_thumbnail;
        int m_cell;
        QCheckBox *m_box; // child
    };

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
    struct Hosted;

    // The request's value on the GUI thread; an input/output failure asks to try again, which
    // runs the command again.
    template<typename Result>
    void request(std::function<IoResult<Result>()> work,
                 std::function<void(Result)> done,
                 std::function<void()> again);
    bool askTryAgain(const QString &description);
    void showConnectionError(const QString &description);
    void warn(const QString &text, const QString &title);
    void inform(const QString &text, const QString &title);

    void findAvailAlbums();
    void loadGroups();
    // On the GUI thread: the list reloaded, and step 1 built again if shown, else dropped.
    void listChanged(void (AlbumDesignHosting::*reload)());
    // Which of the albums and groups have an active record.
    std::function<IoResult<Hosted>()> hostedLookup() const;
    void showPage(QWidget *strip, QWidget *page);
    QWidget *backStrip(const QString &command);
    QWidget *welcomePage(const Hosted &hosted);
    QWidget *getEditAlbumPanel(const Hosted &hosted);
    QWidget *step1Page(const Hosted &hosted);
    QWidget *step2Page(bool reupload, const QString &name, const QString &type);
    void checkUploadObjectSelection();
    // Step 2 for a design of that many pages or images, or the warning of the limit or of none.
    void
    toStep2Within(qsizetype count, const QString &overLimit, const QString &none, const QString &noneTitle);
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
    void extendAlbum();
    void checkDeleteAlbumDesign(const QString &command, const QString &name, const QString &type);
    void showCustomerFeedback(const QString &command, const QString &name, const QString &type);
    QString homepageAddress() const;

    QWidget *m_mainWindow;      // not owned
    WebAlbumManager &m_manager; // not owned; owns this panel's place
    QString m_accountId;
    ImageProject *m_project; // not owned; the project open at construction
    std::shared_ptr<HostedAlbumRequests> m_requests;
    int m_smallSize;
    QMap<QString, QString> m_albumTable;
    QStringList m_groups; // names
    QString m_selectedAlbum;
    QString m_selectedGroup;
    QPointer<QWidget> m_step1Page;
    QPointer<QLineEdit> m_titleField;
    QPointer<QLineEdit> m_passwordField;
    QPointer<QCheckBox> m_allowComments;
    QPointer<QCheckBox> m_addCover;
    QPointer<QCheckBox> m_panoramas;
    QString m_homepageName;
    QPointer<QWidget> m_currentPage;
    QPointer<QWidget> m_strip;
    std::optional<AlbumReview> m_recordInWork;
    QPointer<QDialog> m_extensionDialog;
    QPointer<QComboBox> m_durations;
    const QStringList m_durationChoices;
};

} // namespace orvella
