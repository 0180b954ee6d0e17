/*
 * Runs a whole storefront upload, either for an event's groups or for a quick album. Both runs
 * follow the same path: update the album on the service, mark the upload unfinished, obtain the
 * upload address, render and send each image, and mark it finished only when all were sent. Images
 * are rendered ahead by other threads but sent one at a time and in order, and a lost connection
 * is waited out and retried. A shared stop flag ends the run at its next check, and the progress
 * window, shared with the close request, is reached under a mutex.
 */
#include "storefront/UploadStorefrontImages.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/PathContainment.h"
#include "base/UiUtils.h"
#include "base/WaitClock.h"
#include "base/settings/ServiceAddresses.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "storefront/ActiveUploads.h"
#include "storefront/StorefrontImageSizes.h"
#include "storefront/StorefrontRenderAhead.h"
#include "storefront/StorefrontUploadQuestions.h"
#include "storefront/StorefrontUploadWindows.h"
#include "storefront/WebAlbumPreferences.h"
#include "storefront/WebAlbumUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

namespace orvella {

namespace {

// A label of the sample storefront's address: letters, digits and "-", 1 to 63 of them, not
// beginning or ending with "-".
bool isHostLabel(const QString &name)
{
    // One character at each end and up to 61 between them make the limit of 63. "spring-show"
    // passes; "-show", "show-" and the empty string do not.
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    return label.match(name).hasMatch();
}

// Images rendered at once from their originals (a JPEG decoded at a reduced scale, another format
// whole: a 24-megapixel one takes about 100 MB): a few, so that the memory stays near one image's.
constexpr int kOriginalsRenderedAtOnce = 3;
// Images rendered and waiting beyond one a thread, so that an upload never waits on the render.
constexpr int kRenderedAhead = 2;

} // namespace

// The steps report failed requests themselves; the guard around them is for exceptions.
void UploadStorefrontImages::runEventUpload(bool clear, bool crop, bool watermark)
{
    guarded([&] { eventUploadSteps(clear, crop, watermark); });
}

void UploadStorefrontImages::runQuickAlbum()
{
    guarded([&] { quickAlbumSteps(); });
}

// Keeps exceptions of the steps from leaving the run. Since the steps were cut short, their
// closing work is done here: the progress window is closed and the event leaves the active
// uploads.
void UploadStorefrontImages::guarded(const std::function<void()> &steps)
{
    try {
        steps();
    } catch (const std::exception &failure) {
        // What the requests do not report: the pixels of an original that do not fit in memory.
        const QString text = QString::fromLocal8Bit(failure.what());
        Console::errorLog(QStringLiteral("THERE WAS A PROBLEM UPLOADING THE IMAGES ") + text);
        closeProgress();
        if (m_activeEvents)
            m_activeEvents->remove(m_eventId);
        UiUtils::showMessageLater(
            nullptr,
            QStringLiteral(
                "<html>There was a problem loading the images needed to upload to the <p>storefronts. "
                "Please contact Orvella with the following error: <p><p>")
                + text,
            QStringLiteral("Error Loading Images for Upload"),
            UserDialogs::WARNING_MESSAGE);
    }
}

// The order matters: the album on the service must list the images before they are sent, and the
// preferences must be set before anything is rendered. Each failed request ends the run through
// endWithConnectionError.
void UploadStorefrontImages::eventUploadSteps(bool clear, bool crop, bool watermark)
{
    // An earlier run may have left the flag set, which would end this one at its first check.
    m_stop = false;
    showProgBar(false);
    // An empty group list is sent first, and the real groups follow in a second update below.
    if (clear) {
        const IoResult<WebAlbumUtils::Lines> cleared = WebAlbumUtils::updateAlbum(m_eventId, {});
        if (!cleared)
            return endWithConnectionError(cleared.errorMessage());
    }
    if (m_activeEvents)
        m_activeEvents->add(m_eventId);
    setProjectID();
    const IoResult<WebAlbumUtils::Lines> names
        = WebAlbumUtils::updateAlbum(m_eventId, {m_groups.cbegin(), m_groups.cend()});
    if (!names)
        return endWithConnectionError(names.errorMessage());
    // The names the service answered with decide what is uploaded, not the local groups. An answer
    // without lines counts as an empty list.
    const QStringList list = names.value().value_or(QStringList());
    setProgressTitleForCount(int(list.size()));
    // Marked unfinished before the first image and finished only after the last, so a run that is
    // stopped or fails in between leaves the event unfinished.
    if (const IoStatus marked = WebAlbumUtils::setImageUploadStatus(m_eventId, false); !marked)
        return endWithConnectionError(marked.errorMessage());
    // Rendering reads both preferences through WebAlbumPreferences, on the render threads too, so
    // they are set before uploadImages starts those threads.
    WebAlbumPreferences::setShowCroppedImage(crop);
    WebAlbumPreferences::setShowWatermark(watermark);
    const IoResult<QString> address = getEventUploadAddress(m_eventId, m_accountId);
    if (!address)
        return endWithConnectionError(address.errorMessage());
    const bool allSent = uploadImages(list, address.value(), true);
    closeProgress();
    // A stop can arrive after the last image was sent, so the flag is asked again beside the
    // result.
    if (!m_stop.load() && allSent) {
        if (const IoStatus done = WebAlbumUtils::setImageUploadStatus(m_eventId, true); !done)
            return endWithConnectionError(done.errorMessage());
    }
    if (m_activeEvents)
        m_activeEvents->remove(m_eventId);
}

// Unlike the event upload, it sends no project id and leaves the crop and watermark preferences as
// they stand. The final message depends on the event name, which is asked for after the event was
// marked finished.
void UploadStorefrontImages::quickAlbumSteps()
{
    // Checked before the progress window opens and the event becomes active, so this early return
    // has nothing to undo.
    if (!m_project || m_project->getAllGroup().getImageList().isEmpty()) {
        UiUtils::showMessageLater(m_parent,
                                  QStringLiteral("You do not have any images in your project to upload."),
                                  QStringLiteral("No Images"),
                                  UserDialogs::WARNING_MESSAGE);
        return;
    }
    m_stop = false;
    showProgBar(true);
    if (m_activeEvents)
        m_activeEvents->add(m_eventId);
    const IoResult<WebAlbumUtils::Lines> names = WebAlbumUtils::updateQuickAlbum(m_eventId);
    if (!names)
        return endWithConnectionError(names.errorMessage());
    const QStringList list = names.value().value_or(QStringList());
    setProgressTitleForCount(int(list.size()));
    if (const IoStatus marked = WebAlbumUtils::setImageUploadStatus(m_eventId, false); !marked)
        return endWithConnectionError(marked.errorMessage());
    const IoResult<QString> address = getEventUploadAddress(m_eventId, m_accountId);
    if (!address)
        return endWithConnectionError(address.errorMessage());
    const bool allSent = uploadImages(list, address.value(), false);
    closeProgress();
    if (!m_stop.load() && allSent) {
        if (const IoStatus done = WebAlbumUtils::setImageUploadStatus(m_eventId, true); !done)
            return endWithConnectionError(done.errorMessage());
        const IoResult<QString> eventName = WebAlbumUtils::getEventName(m_eventId);
        if (!eventName)
            return endWithConnectionError(eventName.errorMessage());
        // The name becomes part of a host name in showUploadSuccess, so one that does not fit as a
        // label gets the failure message instead of an address.
        if (isHostLabel(eventName.value()))
            showUploadSuccess(eventName.value());
        else
            UiUtils::showMessageLater(
                m_parent,
                QStringLiteral("Your storefront preview upload has failed. Please try again later."),
                QStringLiteral("Storefront Preview Upload Failed"),
                UserDialogs::WARNING_MESSAGE);
    }
    if (m_activeEvents)
        m_activeEvents->remove(m_eventId);
}

// Asks the service where to send the images and may refuse its answer. With the service on https,
// an http address is a failure; with the service on http, the address is returned whatever its
// scheme.
IoResult<QString> UploadStorefrontImages::getEventUploadAddress(const QString &eventId, const QString &accountId)
{
    IoResult<QString> address
        = WebAlbumUtils::getUploadURL(eventId, accountId, WebAlbumPreferences::getUserPassword());
    if (!address)
        return address;
    // The address carries the account id: it stays on https when the service is reached on https.
    const bool secureService = QUrl(ServiceAddresses::getStorefrontAddress())
                                   .scheme()
                                   .compare(QLatin1String("https"), Qt::CaseInsensitive)
                               == 0;
    const QString scheme = QUrl(address.value()).scheme().toLower();
    if (secureService && scheme != QLatin1String("https"))
        return IoStatus::failure(
            QStringLiteral("The storefront named an upload address that is not on https"));
    return address;
}

// The common end of a run after a failed request. It takes the event out of the active uploads and
// closes the progress window, so callers return straight after it.
void UploadStorefrontImages::endWithConnectionError(const QString &errorText)
{
    Console::errorLog(errorText);
    if (m_activeEvents)
        m_activeEvents->remove(m_eventId);
    Console::errorLog(QStringLiteral("THERE WAS A PROBLEM UPDATING THE SERVER WITH THE ALBUM CHANGES ")
                      + errorText);
    showUploadConnectionError(errorText);
    closeProgress();
}

// A failure here is logged and the upload goes on. The event folder is made only after the service
// accepted the project.
void UploadStorefrontImages::setProjectID()
{
    if (!m_project)
        return;
    // A project of no lab still names its event's project.
    const QString labId = m_project->getLabID().isNull() ? QString("") : m_project->getLabID();
    const IoStatus sent = WebAlbumUtils::setProjectID(
        m_project->getProjectID(), m_project->getProjectName(), m_eventId, labId);
    if (!sent) {
        Console::errorLog(
            QStringLiteral("THERE WAS AN ERROR TRYING TO SET THE PROJECT ID AND NAME ON THE SERVER ")
            + sent.errorMessage());
        return;
    }
    // The event id becomes a folder name below the project, so it is checked before it is joined
    // to the path.
    if (!PathContainment::isSafeName(m_eventId)) {
        Console::errorLog(QStringLiteral("The event id is not a plain name: no event folder is made"));
        return;
    }
    const QString folder
        = QDir(m_project->getProjectDir()).filePath(QStringLiteral("WebAlbums/") + m_eventId);
    if (!QFileInfo(folder).isDir())
        FileUtils::makeDirExist(folder);
}

// Without installed windows the run goes on unseen, since every later progress call passes over a
// missing window.
void UploadStorefrontImages::showProgBar(bool withMessage)
{
    const std::shared_ptr<StorefrontUploadWindows> windows = StorefrontUploadWindows::installed();
    if (!windows)
        return;
    std::shared_ptr<StorefrontUploadProgress> made;
    const IoStatus shown = UiUtils::invokeAndWait([&] {
        // The window holds only a weak pointer to the run, so an open window does not keep it
        // alive; a close request after the run is gone does nothing.
        made = windows->showProgress(m_parent, withMessage, [self = weak_from_this()] {
            if (const std::shared_ptr<UploadStorefrontImages> run = self.lock())
                run->progressCloseRequested();
        });
    });
    if (!shown)
        Console::errorLog(QStringLiteral("COULD NOT WAIT ") + shown.errorMessage());
    // The mutex is taken only after the wait. Held during it, it could block the GUI thread in a
    // close request while this thread waits for the GUI thread. A failed wait leaves no window to
    // store.
    const std::lock_guard lock(m_progressMutex);
    m_progress = std::move(made);
}

// The count is also the maximum of the bar, so 1 gives "Uploading 1 image." and 5 gives "Uploading
// 5 images." with steps from 1 to 5.
void UploadStorefrontImages::setProgressTitleForCount(int count)
{
    withProgress([count](StorefrontUploadProgress &progress) {
        progress.setMaximum(count);
        progress.setTitle(QStringLiteral("Uploading ") + QString::number(count)
                          + (count == 1 ? QStringLiteral(" image.") : QStringLiteral(" images.")));
    });
}

// The returned object calls back into this run from its threads, so it must not outlive the run;
// uploadImages keeps it as a local. On 8 cores, originals use 3 threads with a limit of 5 and the
// small pictures 8 threads with a limit of 10.
std::unique_ptr<StorefrontRenderAhead>
UploadStorefrontImages::renderAhead(QList<std::shared_ptr<ImageData>> images) const
{
    const bool fromOriginals = m_quality != QLatin1String(QUALITY_GOOD);
    // From the small proxies one image a core.
    const int cores = QThread::idealThreadCount();
    const int threads = fromOriginals ? std::min(cores, kOriginalsRenderedAtOnce) : cores;
    return std::make_unique<StorefrontRenderAhead>(
        std::move(images),
        [this](ImageData &image) { return renderSizes(image); },
        threads,
        threads + kRenderedAhead);
}

// Returns true only when the loop reached its end without a stop. Images the project does not know
// are left out and do not make the result false.
bool UploadStorefrontImages::uploadImages(const QStringList &names,
                                          const QString &uploadAddress,
                                          bool showSuccess)
{
    QList<std::shared_ptr<ImageData>> images;
    // An unknown name gives a null entry, which locateAllHighResFiles skips and the list of
    // present images drops.
    for (const QString &name : names)
        images.append(m_project ? m_project->getImageData(name) : nullptr);
    // The lowest quality is made from stored pictures and needs no originals. For the others they
    // are located first, because the render threads started below read the recorded paths.
    if (m_quality != QLatin1String(QUALITY_GOOD)) {
        const int located = locateAllHighResFiles(images);
        // 0 is a failed remote copy and 1 a cancel, both already shown to the user; 2 and 3 mean
        // that the upload can go on.
        if (located == 0 || located == 1)
            return false;
    }
    // Starts at 1 because sendImage treats the number 1 as the first image of the upload. It moves
    // on only when an image is done, so a retry keeps its number.
    int counter = 1;
    const auto stopHere = [this] {
        if (!m_stop.load())
            return false;
        closeProgress();
        return true;
    };
    QList<std::shared_ptr<ImageData>> present;
    for (const std::shared_ptr<ImageData> &image : std::as_const(images)) {
        if (image)
            present.append(image);
    }
    const std::unique_ptr<StorefrontRenderAhead> ahead = renderAhead(present);
    for (qsizetype index = 0; index < present.size(); ++index) {
        ImageData &image = *present[index];
        if (stopHere())
            return false;
        setProgressString(image.getName());
        // The index must be that of the same list the render-ahead was given, or sizes and image
        // would not belong together.
        StorefrontImageSizes sizes = ahead->take(index);
        // Repeats one image until it is sent or the upload is stopped. There is no limit on the
        // tries, so a long loss of connection is waited out.
        for (;;) {
            if (m_stop.load())
                break;
            QString zoomFailure;
            if (sendImage(image, sizes, uploadAddress, counter, &zoomFailure))
                break;
            if (!zoomFailure.isNull()) {
                Console::errorLog(zoomFailure);
                // A zoom that could not be made may mean that the original has moved since the
                // first search, so this one image is searched for again.
                const int located = locateAllHighResFiles({present[index]});
                if (located == 2) {
                    // A new place was recorded, so the sizes are rendered again, on this thread
                    // since the render-ahead has already given up its result.
                    sizes = renderSizes(image);
                    continue;
                }
                // The file is where it should be and still cannot be used, so locating it again
                // would not help and the error is shown. For 0 and 1 the search has already queued
                // its own message.
                if (located == 3)
                    UiUtils::showMessageLater(
                        nullptr,
                        QStringLiteral(
                            "<html>There was a problem loading the images needed to upload to the "
                            "<p>storefronts. Please contact Orvella with the following error: <p><p>")
                            + zoomFailure,
                        QStringLiteral("Error Loading Images for Upload"),
                        UserDialogs::WARNING_MESSAGE);
                return false;
            }
            setProgressString(QStringLiteral("Connection Lost! Reconnecting..."));
            // A stop during the wait is acted on after it, as at every other check.
            m_clock->sleep(RECONNECT_WAIT_MS, [] { return false; });
            // The image is rendered again rather than its sizes kept.
            sizes = StorefrontImageSizes();
            // The old sizes were dropped first, so that old and new rasters are not in memory
            // together; a stop during the wait saves the rendering.
            if (!m_stop.load())
                sizes = renderSizes(image);
        }
        // Leaving the loop can also mean a stop, so this check comes before the image is counted
        // as sent.
        if (stopHere())
            return false;
        withProgress([counter](StorefrontUploadProgress &progress) { progress.setValue(counter); });
        ++counter;
    }
    if (showSuccess && !m_stop.load())
        UiUtils::showMessageLater(m_parent,
                                  QStringLiteral("Images uploaded successfully!"),
                                  QStringLiteral("Image Upload Complete"),
                                  UserDialogs::INFORMATION_MESSAGE);
    return !m_stop.load();
}

// True means that the image needs no more tries: it was sent, or the upload was stopped. False
// with zoomFailure filled asks the caller to look for the original; false with it null asks for a
// wait and another try.
bool UploadStorefrontImages::sendImage(ImageData &image,
                                       const StorefrontImageSizes &sizes,
                                       const QString &uploadAddress,
                                       int counter,
                                       QString *zoomFailure)
{
    if (!sizes.zoomFailure.isNull()) {
        *zoomFailure = sizes.zoomFailure;
        return false;
    }
    if (!sizes.failure.isNull()) {
        Console::errorLog(sizes.failure);
        return false;
    }
    const QString name = image.getName();
    // The entries refer to the rasters and bytes in sizes instead of copying them, and sizes
    // outlives this call.
    const struct
    {
        const QImage &raster;
        const QByteArray &jpeg;
        const char *sizeType;
    } sent[] = {{sizes.zoom, sizes.zoomJpeg, WebAlbumUtils::SIZE_TYPE_ZOOM},
                {sizes.lowRes, sizes.lowResJpeg, WebAlbumUtils::SIZE_TYPE_LOW_RES},
                {sizes.thumb, sizes.thumbJpeg, WebAlbumUtils::SIZE_TYPE_THUMB}};
    for (const auto &[raster, jpeg, sizeType] : sent) {
        // A stop counts as done here so that the caller leaves its retry loop; its own check of
        // the flag then ends the upload.
        if (m_stop.load())
            return true;
        const IoResult<int> answer = WebAlbumUtils::uploadImage(
            name, raster, jpeg, QString::fromLatin1(sizeType), m_eventId, m_accountId, uploadAddress);
        // One refused size fails the whole image, so the next try sends all three again, including
        // those already accepted.
        if (!answer || answer.value() != WebAlbumUtils::UPLOAD_SUCCESS) {
            Console::errorLog(answer ? QStringLiteral("No picture of the size ") + QLatin1String(sizeType)
                                     : answer.errorMessage());
            return false;
        }
    }
    // Reached only after all three sizes were accepted. Number 1 sends "set" and each later image
    // "notset"; if this request fails, the image is sent again with the same number.
    const IoStatus charged = WebAlbumUtils::incrementAlbumUploads(
        m_accountId, m_eventId, counter == 1 ? QStringLiteral("set") : QStringLiteral("notset"));
    if (!charged) {
        Console::errorLog(charged.errorMessage());
        return false;
    }
    saveWebAlbumCropMask(image, m_eventId);
    return true;
}

// Answers the close button of the progress window. The question needs the GUI thread, so a call
// from another thread is handed over and waited for, and then takes the rest of the path there.
void UploadStorefrontImages::progressCloseRequested()
{
    if (!UiUtils::isGuiThread()) {
        const IoStatus handed = UiUtils::invokeAndWait([this] { progressCloseRequested(); });
        if (!handed)
            Console::errorLog(QStringLiteral("COULD NOT WAIT ") + handed.errorMessage());
        return;
    }
    // Once a stop is under way there is nothing left to ask, so a further close request closes the
    // window at once.
    if (m_stop.load()) {
        closeProgress();
        return;
    }
    // The mutex is released before the question opens. Held while the user decides, it would block
    // the upload at its next progress update.
    QWidget *parent = nullptr;
    {
        const std::lock_guard lock(m_progressMutex);
        parent = m_progress ? m_progress->window() : nullptr;
    }
    const Question question = StorefrontUploadQuestions::stopImageUpload(parent, 1);
    const IoResult<UserDialogs::Answer> answer = question.ask();
    // If the question could not be shown, the upload goes on rather than being stopped without the
    // user's word.
    if (!answer) {
        Console::errorLog(QStringLiteral(" ERROR TRYING TO SHOW THE CANCEL UPLOAD DIALOG ")
                          + answer.errorMessage());
        return;
    }
    if (answer.value().option == 0)
        cancelUpload();
}

void UploadStorefrontImages::showUploadConnectionError(const QString &errorText)
{
    UiUtils::showMessageLater(
        m_parent,
        QStringLiteral("<html><b>WARNING: Connection to the online event server was lost!</b><p><p>")
            + StorefrontUploadQuestions::uploadedNote()
            + QStringLiteral(
                ". <p>You can stop this process and resume the image upload at <p>any time by pressing "
                "the Save Changes & Update Server button again. <p><p>We recommend that you wait a minute "
                "and try to Save Changes & Update <p>Server again.<p><p>If this problem persists, please "
                "report the following error to Orvella: <p><p>")
            + errorText,
        QStringLiteral("Connection lost"),
        UserDialogs::ERROR_MESSAGE);
}

void UploadStorefrontImages::showUploadSuccess(const QString &eventName)
{
    const std::shared_ptr<StorefrontUploadWindows> windows = StorefrontUploadWindows::installed();
    if (!windows)
        return;
    const QString scheme = QUrl(ServiceAddresses::getStorefrontAddress()).scheme();
    const QString address = (scheme.isEmpty() ? QStringLiteral("https") : scheme) + QStringLiteral("://www.")
                            + eventName + QLatin1Char('.') + ServiceAddresses::getStorefrontSampleDomain();
    // Calling an empty std::function throws, so a function that does nothing stands in when no
    // service page action was given.
    const std::function<void()> show = m_showServicePage ? m_showServicePage : [] {
    };
    // Everything is captured by value because this method returns before the GUI thread runs the
    // call.
    UiUtils::invokeLater([windows, address, show] { windows->showUploadComplete(address, show, show); });
}

void UploadStorefrontImages::showCancelled()
{
    UiUtils::showMessageLater(m_parent,
                              QStringLiteral("Image upload cancelled."),
                              QStringLiteral("Image Upload Cancelled"),
                              UserDialogs::INFORMATION_MESSAGE);
}

// Copies the pointer under the mutex and makes the call outside it. The copy keeps the window
// object alive even if closeProgress takes the shared one meanwhile, and the call can take its
// time without blocking others.
void UploadStorefrontImages::withProgress(const std::function<void(StorefrontUploadProgress &)> &call) const
{
    std::shared_ptr<StorefrontUploadProgress> progress;
    {
        const std::lock_guard lock(m_progressMutex);
        progress = m_progress;
    }
    if (progress)
        call(*progress);
}

void UploadStorefrontImages::setProgressString(const QString &text) const
{
    withProgress([&text](StorefrontUploadProgress &progress) { progress.setString(text); });
}

// Taking the pointer out under the mutex lets just one caller close the window. Later calls find
// nothing and do no harm, which matters because a stopped run comes through here more than once.
void UploadStorefrontImages::closeProgress()
{
    std::shared_ptr<StorefrontUploadProgress> progress;
    {
        const std::lock_guard lock(m_progressMutex);
        progress = std::move(m_progress);
        m_progress.reset();
    }
    if (progress)
        progress->close();
}

} // namespace orvella
