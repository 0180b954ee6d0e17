#pragma once

#include "base/IoResult.h"
#include "image/ImageResult.h"
#include "project/LocateCancelDialogText.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QWidget;

namespace orvella {

class ActiveUploads;
class CropSet;
class ImageData;
class ImageGroup;
class ImageProject;
class StorefrontRenderAhead;
struct StorefrontImageSizes;
class WaitClock;
class WorkProgress;

// One storefront upload run for one event: the event's groups are sent, then every image the
// service lacks is rendered in the sizes "zoom", "low_res" and "thumb", sent, charged and its
// crop mask stored, on a thread of the run's own, with a progress window that can stop it. A lost
// connection waits and sends the image again; missing originals are found, copied from the
// networked computer or located by the photographer first. The sample storefront is the same run
// over the project's All Images group, ending with the sample's link.
//
// Files: the constructors, the checks and the start of a thread (UploadStorefrontImages.cpp), the
// threads' steps, the image loop and the run's windows (_run.cpp), the rendering of the three
// sizes and the crop-mask record (_rendering.cpp), the search for originals (_originals.cpp).
//
// Threads: made, checked (checkTooManyImages, checkForEmptyGroups) and started (updateAlbum,
// updateQuickAlbum) on the caller's thread, which must not be the GUI thread while a check may
// ask; the checks' question and the run's windows are handed to the GUI thread. runEventUpload
// and runQuickAlbum are the threads' bodies, for callers that run them where they are. The
// rendering members read only the project, the quality and the storefront settings: any thread.
// The stop flag is atomic; the progress window is guarded by one mutex. The project and the
// parent are not owned and must outlive the run; a run started on a thread keeps itself alive
// until its thread ends, so make it with std::make_shared.
class UploadStorefrontImages : public std::enable_shared_from_this<UploadStorefrontImages>
{
public:
    static constexpr int RECONNECT_WAIT_MS = 10000;
    static constexpr int ZOOM_SIDE = 700;
    static constexpr int PROXY_SIDE = 1200;
    static constexpr int LOW_RES_SIDE = 420;
    static constexpr int THUMB_SIDE = 125;
    static constexpr char QUALITY_GOOD[] = "good";
    static constexpr char QUALITY_BETTER[] = "better";
    static constexpr char QUALITY_BEST[] = "best";
    static constexpr char SHARPEN_CHOSEN[] = "sharpenchosen";
    static constexpr char DO_NOT_SHARPEN[] = "donotsharpen";
    static constexpr char WATERMARK_TEXT[] = "Proof";

    // The Locate Image dialog's cancel question of a run.
    class LocateImageText : public LocateCancelDialogText
    {
    public:
        explicit LocateImageText(const UploadStorefrontImages &run)
            : m_run(run)
        {}
        int getContinueIndex() const override { return 0; }
        int getInitialIndex() const override { return 0; }
        QString getMessage() const override;
        QStringList getOptions() const override;
        QString getTitle() const override;
        const UploadStorefrontImages &run() const { return m_run; }

    private:
        const UploadStorefrontImages &m_run;
    };

    // The sample storefront: the project's All Images group, quality "good", no sharpening.
    UploadStorefrontImages(ImageProject *project,
                           const QString &eventId,
                           const QString &accountId,
                           QWidget *parent,
                           std::shared_ptr<ActiveUploads> activeEvents);
    // The event upload: the groups named in the "|*|"-joined text, in its order; "All Images" and
    // "Composite Images" in any letter case name the project's own, other names its group of that
    // name, a name without a group is dropped.
    UploadStorefrontImages(ImageProject *project,
                           const QString &groupNames,
                           const QString &eventId,
                           const QString &accountId,
                           QWidget *parent,
                           std::shared_ptr<ActiveUploads> activeEvents,
                           const QString &quality,
                           const QString &sharpening);
    ~UploadStorefrontImages();
    UploadStorefrontImages(const UploadStorefrontImages &) = delete;
    UploadStorefrontImages &operator=(const UploadStorefrontImages &) = delete;

    // The clock of the wait after a lost connection; not owned, outlives the run. A real clock
    // of the run's own until set.
    void setWaitClock(WaitClock &clock);
    // Asked when the sample storefront's dialog goes: the screen shows its service page.
    void setShowServicePage(std::function<void()> show) { m_showServicePage = std::move(show); }

    const QString &getEventId() const { return m_eventId; }
    const QString &getQuality() const { return m_quality; }
    const QString &getSharpening() const { return m_sharpening; }
    QList<ImageGroup *> getGroups() const;
    bool isStopped() const { return m_stop.load(); }

    // True when the event cannot hold the chosen images or its capacity cannot be learned; the
    // photographer has been told.
    bool checkTooManyImages();
    // True when the photographer chose to keep empty groups; otherwise they leave the run.
    bool checkForEmptyGroups();
    // The checks, then the event-upload thread; returns at once.
    void updateAlbum(bool clear, bool crop, bool watermark);
    // The sample-storefront thread, without checks; returns at once.
    void updateQuickAlbum();
    void cancelUpload();

    void runEventUpload(bool clear, bool crop, bool watermark);
    void runQuickAlbum();
    // The renderSizes of the images ahead of their uploads, to be taken in order: on every core
    // from the proxies, a few images at once from the originals, so that the memory stays near a
    // few images' rasters.
    std::unique_ptr<StorefrontRenderAhead> renderAhead(QList<std::shared_ptr<ImageData>> images) const;

    // ---- Rendering (UploadStorefrontImages_rendering.cpp) -------------------------------------
    // The zoom member of the run's quality: exactly "good", "best", anything else "better".
    ImageResult<QImage> getZoomImage(ImageData &image) const;
    ImageResult<QImage> getLowResZoomAlbumImage(ImageData &image) const;
    ImageResult<QImage> getStorefrontZoomImageWith1200PixelProxy(ImageData &image) const;
    ImageResult<QImage> getStorefrontZoomImageWithHQScaling(ImageData &image) const;
    QImage getLowResAlbumImage(const QImage &zoom) const;
    ImageResult<QImage> getThumbAlbumImage(ImageData &image) const;
    // The three sizes as the run sends them: the zoom of the quality, the thumb, the low_res from
    // the zoom, each sharpened when chosen and encoded; or the step that failed.
    StorefrontImageSizes renderSizes(ImageData &image) const;
    // The sharpening kernel once, into a new raster; the border pixels and alpha unchanged.
    static QImage sharpenAlbumImage(const QImage &image);
    // The image's crop-mask file in the event's crop-set folder; a failure is printed.
    void saveWebAlbumCropMask(ImageData &image, const QString &eventId) const;
    // Scaled so that the longer side becomes the side.
    static QImage scaleToLongestSide(const QImage &image, int side);
    // The zoom size from the low-resolution proxy, cropped to the mask when one is given, with the
    // "Proof" watermark when the stored setting asks for it.
    static ImageResult<QImage> renderLowResZoom(ImageData &image, const CropSet *crop);
    // The service's upload address of the event; a plain http one of a service on https fails.
    static IoResult<QString> getEventUploadAddress(const QString &eventId, const QString &accountId);

    // ---- Originals (UploadStorefrontImages_originals.cpp) -------------------------------------
    // 0 a copy from the networked computer failed, 1 cancelled (told), 2 all present now with a
    // record changed, 3 all present already.
    int locateAllHighResFiles(const QList<std::shared_ptr<ImageData>> &images);
    // The original copied into Remote Images; null when it could not be (told).
    QString copyRemoteImage(ImageData &image);

private:
    // The crop mask of the image for the current order when the crop setting is on; else none.
    std::shared_ptr<CropSet> chosenCropSet(ImageData &image) const;
    // The original, turned by the image's rotation, decoded at no less than the longer side.
    ImageResult<QImage> turnedOriginal(const ImageData &image, int minimumLongerSide) const;
    // The (cropped) original a size of the longer side is made from.
    ImageResult<QImage> highResSource(ImageData &image, int side) const;
    static void watermark(QImage &zoom);
    // The zoom of level "good" from the (cropped) low-resolution picture.
    static ImageResult<QImage> lowResZoomOf(const ImageData &image, const QImage &source);
    // The thumb from the cropped low-resolution picture, or the stored thumbnail without a crop.
    static ImageResult<QImage> thumbOf(ImageData &image, const CropSet *crop, const QImage &croppedLowRes);

    void eventUploadSteps(bool clear, bool crop, bool watermark);
    void quickAlbumSteps();
    // Runs the steps and handles a failure that is not one of the requests'.
    void guarded(const std::function<void()> &steps);
    void endWithConnectionError(const QString &errorText);
    void setProjectID();
    void showProgBar(bool withMessage);
    void setProgressTitleForCount(int count);
    // True when every named image was sent.
    bool uploadImages(const QStringList &names, const QString &uploadAddress, bool showSuccess);
    // Sends one image's rendered sizes; false on a failure of the sizes or the requests (the
    // connection is taken as lost). zoomFailure is set when the zoom size could not be rendered.
    bool sendImage(ImageData &image,
                   const StorefrontImageSizes &sizes,
                   const QString &uploadAddress,
                   int counter,
                   QString *zoomFailure);
    void showUploadConnectionError(const QString &errorText);
    void showUploadSuccess(const QString &eventName);
    void showCancelled();
    void progressCloseRequested();
    void startThread(std::function<void()> body);

    void withProgress(const std::function<void(WorkProgress &)> &call) const;
    void setProgressString(const QString &text) const;
    void closeProgress();

    ImageProject *m_project;
    QString m_eventId;
    QString m_accountId;
    QList<ImageGroup *> m_groups;
    QWidget *m_parent;
    std::shared_ptr<ActiveUploads> m_activeEvents;
    QString m_quality = QString::fromLatin1(QUALITY_GOOD);
    QString m_sharpening = QString::fromLatin1(DO_NOT_SHARPEN);
    std::atomic<bool> m_stop{false};
    std::function<void()> m_showServicePage;
    std::unique_ptr<WaitClock> m_ownClock;
    WaitClock *m_clock;
    mutable std::mutex m_progressMutex;
    std::shared_ptr<WorkProgress> m_progress; // guarded by m_progressMutex
};

} // namespace orvella
