#pragma once

#include "lighttable/LightTableRoles.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <memory>
#include <vector>

class QCheckBox;

namespace orvella {

class AvailableImages;
class ImageData;
class ImageGroup;
class ImageProject;
class SelectedImages;
class ThreadDialog;
class WebAlbumManager;

// The event image editor of the storefront screen: the project's images on the left, the online
// event's groups on the right, the commands between them, and the update that sends the groups to
// the service and then uploads every image the service lacks in three sizes ("zoom" 700, "low_res"
// 420 and "thumb" 125 pixels on the longer side), cropped and marked as the image options say.
//
// Files: the panel and its commands (ManageImages.cpp), the image options dialog
// (ManageImages_options.cpp), the update and its upload (ManageImages_update.cpp).
//
// Threads: GUI thread, except the update's run, which works on a background task of its own with
// a copy of the groups; it reaches the editor and its progress dialog only by queued calls and
// its questions by the blocking hand-off. The stop flag is atomic and shared with the run.
class ManageImages : public QWidget
{
    Q_OBJECT

public:
    static constexpr char ADD_SELECTED_IMAGES[] = "addselectedimages";
    static constexpr char REMOVE_SELECTED_IMAGES[] = "removeselectedimages";
    static constexpr char RETURN_TO_MANAGE_ALBUM[] = "returntomanagealbum";
    static constexpr char SAVE_CHANGES_AND_UPDATE[] = "savechangesandupdate";
    static constexpr char PREVIEW_EVENT[] = "previewevent";

    class AlbumImageOptions;
    class UpdateRun;

    // Builds both lists and the panel. The project and the screen outlive the editor.
    ManageImages(ImageProject &project, WebAlbumManager &screen, const QString &eventId, const QString &accountId);
    ~ManageImages() override;

    void actionPerformed(const QString &command);
    void addSelectedImages();
    void returnToManageAlbum();
    // Returns at once: the limit is asked off the GUI thread, then the checks, then the run.
    void updateAlbum(bool clearFirst);
    void previewEvent();
    // Asks the run to stop before its next image.
    void cancelUpload();
    // The progress dialog's close box: the stop question while the run goes on; true for "Yes".
    // The question runs events: the caller looks at the editor again before acting on it.
    bool askToStopUpload();

    ImageProject &getProject() const { return m_project; }
    const QString &getEventId() const { return m_eventId; }
    // The screen's main window.
    QWidget *getFrame() const;
    AvailableImages *getAvailableImages() const { return m_available; }
    SelectedImages *getSelectedImages() const { return m_selected; }
    // Either list's compare view of its selection (showing first the group, when there is one), or
    // the request to select images first.
    static void showCompareImages(QWidget *list,
                                  const std::vector<std::shared_ptr<ImageData>> &selected,
                                  ImageGroup *group,
                                  const LightTableRoles &roles);
    // Whether the last run has been stopped or failed.
    bool isCancelled() const { return m_cancelled->load(); }

private:
    void buildPanel();
    // What follows the event's image limit: the checks, then the run.
    void checkedUpdate(bool clearFirst, bool limitKnown, int limit);
    // True when the update must stop because the event cannot hold the images.
    bool checkTooManyImages(int limit);
    // True when the photographer chose to stop over empty groups; otherwise they are removed.
    bool checkForEmptyGroups();
    void startRun(bool clearFirst, bool limitKnown);
    void showProgBar();

    ImageProject &m_project;
    WebAlbumManager &m_screen;
    QString m_eventId;
    QString m_accountId;
    AvailableImages *m_available; // child
    SelectedImages *m_selected;   // child
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
    QPointer<ThreadDialog> m_progress; // deletes itself once disposed
    bool m_previewNoteShown = false;
};

// "Image Options": the crop and watermark choices of the event's images, changed in the settings
// at once; "Continue" keeps them (writing the settings file when one changed) and starts the update,
// "Cancel" and the close box put back what they were when the dialog opened. Modal over the main
// window; shows itself and goes when closed. GUI thread.
class ManageImages::AlbumImageOptions : public QDialog
{
public:
    static constexpr int WIDTH = 400;
    static constexpr int HEIGHT = 250;

    explicit AlbumImageOptions(ManageImages &editor);

    void actionPerformed(const QString &command);
    // "Cancel", the close box and Escape.
    void reject() override;

private:
    ManageImages &m_editor;
    QCheckBox *m_crop;      // child
    QCheckBox *m_watermark; // child
    bool m_changed = false;
    bool m_cropBefore;
    bool m_watermarkBefore;
};

} // namespace orvella
