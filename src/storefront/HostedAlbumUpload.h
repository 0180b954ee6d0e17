#pragma once

#include "base/IoResult.h"
#include "storefront/HostedAlbumRequests.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

namespace orvella {

class BuildAlbum;
class ImageData;
class ImageProject;
class WaitClock;

// One run of the hosting upload: it creates (or clears) the online album, writes its title,
// password and settings, sends every page of an album design or every image of a group in two
// sizes to the storefront's upload address, and last the list of names sent.
//
// An album's pages come from two renderers over one opened album, and each page's two images are
// released after their uploads, so no more than two page images live at once. A page or image
// whose upload fails at transport level is sent again after a pause growing from 1 s to 30 s,
// until it goes or the run is cancelled.
//
// Threads: run blocks the thread it is called on (a worker); the display is called on that thread
// and hands what it shows to the GUI thread itself. cancel may be called from any thread: the
// run stops before its next page or image, the one being sent is finished first.
class HostedAlbumUpload
{
public:
    static constexpr int LARGE_SIZE = 430;
    static constexpr char LOW_RES[] = "low_res";
    static constexpr char THUMB[] = "thumb";
    static constexpr char COVER_NAME[] = "cover.jpg";
    static constexpr char RETRY_TEXT[] = "Disconnected... Retrying.";
    static constexpr int FIRST_PAUSE_MS = 1000;
    static constexpr int LONGEST_PAUSE_MS = 30000;

    // What the run shows. Called on the run's thread.
    class Display
    {
    public:
        virtual ~Display() = default;
        virtual void showUploadStarted() = 0;
        // The progress window, shown, with the maximum, "Connecting..." and "Uploading...".
        virtual void showProgress(int maximum) = 0;
        virtual void setProgress(int value, const QString &text) = 0;
        virtual void setProgressText(const QString &text) = 0;
        virtual void closeProgress() = 0;
        // The positions of the images that are panoramas; blocks until the person has chosen.
        virtual QList<int> choosePanoramas(const QList<std::shared_ptr<ImageData>> &images) = 0;
        virtual void showUploadSuccess() = 0;
        // A failure that ended the run, with its description.
        virtual void showConnectionError(const QString &description) = 0;
    };

    // What to upload, read on the GUI thread before the run starts.
    struct Job
    {
        bool reupload = false;
        // The design's name, and for a re-upload its type.
        QString name;
        QString type;
        // The album's folder; empty for a group.
        QString albumFolder;
        // A group's images in group order, taken from the project before the run (which may
        // outlive the project's opening).
        QList<std::shared_ptr<ImageData>> images;
        HostedAlbumRequests::Settings settings;
        bool panoramas = false;
    };

    // Nothing is owned; all of it outlives the run. The password digest is read before the run.
    HostedAlbumUpload(HostedAlbumRequests &requests,
                      Display &display,
                      const QString &passwordHash,
                      int smallSize);
    ~HostedAlbumUpload();

    // The real clock unless set (tests); not owned.
    void setClock(WaitClock *clock) { m_clock = clock; }

    void run(const Job &job);
    void cancel();
    bool isCancelled() const { return m_cancelled.load(); }
    // The most page images that lived at once during the run.
    int peakPageImages() const { return m_peakPages.load(); }

    // The project's images of the group, in group order; none for an unknown group.
    static QList<std::shared_ptr<ImageData>> groupImages(const ImageProject &project,
                                                         const QString &groupName);
    // The album of the folder opened without a window; null when its record or folder is missing.
    static std::unique_ptr<BuildAlbum> openAlbum(const QString &albumFolder);
    // The names of the two halves of a panorama: the first two of name + "_s" + k (k from 1) that
    // are not used yet; both are added to the used names.
    static QStringList getSplitPageName(const QString &imageName, QStringList &usedNames);
    // The left half (the larger, for an odd width) and the right half of the image.
    static std::pair<QImage, QImage> splitHalves(const QImage &image);

private:
    // Steps 2 to 5 of the run; the failure that ended it.
    IoStatus upload(const Job &job);
    IoStatus uploadAlbumImages(const QString &albumFolder, const QString &albumId);
    IoStatus uploadGroupImages(const QString &albumId, const Job &job);
    // Sends the image in one size; a transport failure as the failure.
    IoStatus send(const QString &name, const QImage &image, const char *sizeType, const QString &albumId);
    IoStatus splitAndUpload(const ImageData &image,
                            QStringList &usedNames,
                            const QString &albumId,
                            QStringList &uploaded);
    // Repeats the item while it fails at transport level, until it goes or the run is cancelled;
    // false when cancelled first or the item set the run's end.
    bool withRetries(const std::function<IoStatus()> &item);
    // Shows the progress for that many items and asks for the upload address, once per run.
    IoStatus beginSending(int count, const QString &albumId);
    // Closes the progress; unless the run was cancelled or ended, sends the names.
    IoStatus finishSending(const QString &albumId, const QStringList &uploaded);

    HostedAlbumRequests &m_requests;
    Display &m_display;
    QString m_passwordHash;
    int m_smallSize;
    WaitClock *m_clock = nullptr;
    std::unique_ptr<WaitClock> m_ownClock;
    QString m_address;
    // A failure of an item that no retry mends (a proxy or page that cannot be drawn); it ends the run.
    QString m_ended;
    // A re-upload whose old pages the service kept: the run ends without a word.
    bool m_endedQuietly = false;
    std::atomic<bool> m_cancelled{false};
    std::atomic<int> m_pagesAlive{0};
    std::atomic<int> m_peakPages{0};
};

} // namespace orvella
