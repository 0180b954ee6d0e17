/*
 * Carries an update from the editor's lists to the event service. updateAlbum asks for the image
 * limit in the background, checkedUpdate runs the checks on the GUI thread, and startRun copies
 * what the run needs into an UpdateRun. The run posts the groups, learns from the reply which
 * images are wanted, marks the upload unfinished, sends those images one after another and marks
 * it finished. Editor and run share an atomic stop flag, looked at between images; progress and
 * results travel back as queued calls that are dropped once the editor or its dialog is gone.
 */
#include "storefront/ui/ManageImages.h"

#include "base/BackgroundCall.h"
#include "base/BackgroundWorker.h"
#include "base/Console.h"
#include "base/UiUtils.h"
#include "base/settings/ServiceAddresses.h"
#include "framework/CloseToQuestion.h"
#include "framework/ThreadDialog.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "project/ImageProject.h"
#include "storefront/StorefrontEventPost.h"
#include "storefront/StorefrontUploadQuestions.h"
#include "storefront/UploadStorefrontImages.h"
#include "storefront/WebAlbumPreferences.h"
#include "storefront/WebAlbumUtils.h"
#include "storefront/ui/SelectedImages.h"
#include "storefront/ui/WebAlbumGroup.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>

namespace orvella {

namespace {

const QString kUpdateFailureLog = QStringLiteral("THERE WAS A PROBLEM UPDATING THE SERVER WITH THE ALBUM CHANGES");

// Escaped because the address is placed inside rich text messages.
QString supportEmail()
{
    return ServiceAddresses::getStorefrontSupportEmail().toHtmlEscaped();
}

// The flag picks the wording: false while the service has not taken the groups, true once it has
// and only the image upload remains.
QString connectionLostText(bool groupsAccepted)
{
    const QString head = QStringLiteral("<html><b>WARNING: Connection to the online event server was lost!</b><p><p>");
    if (!groupsAccepted)
        return head
               + QStringLiteral(
                   "PLEASE NOTE: the online event server has NOT been updated with the <p>groups and image "
                   "sequences you have chosen.<p><p>We recommend that you wait a minute and try to Save Changes "
                   "& Update <p>Server again. If this problem persists please try to restart the <p>program. If "
                   "you experience continued problems please notify use <p>by emailing ")
               + supportEmail()
               + QStringLiteral(".<p><p>If you cannot reconnect to save your changes, the online event will <p>be "
                                "restored to its last state it that was saved in.");
    return head
           + QStringLiteral(
               "PLEASE NOTE: the online event server has been updated with the <p>groups and image sequences you "
               "have chosen. All that is left is <p>upload the images to the server that are not there yet. "
               "<p>You can stop this process and resume the image upload at <p>any time by pressing the Save "
               "Changes & Update Server button again. <p><p>We recommend that you wait a minute and try to Save "
               "Changes & Update <p>Server again. If this problem persists please try to restart the <p>program. "
               "If you experience continued problems please notify use <p>by emailing ")
           + supportEmail() + QStringLiteral(".");
}

// Used when the image limit could not be learned. The flag tells whether the groups were
// nevertheless posted; in both cases no image has been uploaded.
QString serverProblemText(bool groupsSent)
{
    return QStringLiteral("<html><b>WARNING: There was an error trying to determine the max number <p>of images "
                          "that this online event can hold!</b><p><p>")
           + (groupsSent ? QStringLiteral("PLEASE NOTE: the online event server has been updated with the <p>groups "
                                          "and image sequences you have chosen. All that is left is <p>upload the "
                                          "images to the server that are not there yet, but <p>first we must find "
                                          "out how many images your online event can hold. <p><p>")
                         : QStringLiteral("PLEASE NOTE: the online event server has NOT been updated with the "
                                          "<p>groups and image sequences you have chosen due to a connection "
                                          "problem <p>with the server. <p><p>"))
           + QStringLiteral("Please report this problem by emailing us at : <p><p>") + supportEmail()
           + QStringLiteral("<p><p>") + QStringLiteral("or calling us using the phone number provided on the contact page <p>")
           + QStringLiteral("on our web site. Sorry for the inconvenience.");
}

} // namespace

// One update of the event: the groups sent (after an emptying post when the options changed), the
// upload status set, each image the service lacks rendered and sent in three sizes, its crop mask
// recorded. Made on the GUI thread with a copy of the groups; its body runs on its own thread and
// reaches the editor and the progress dialog only by queued calls.
class ManageImages::UpdateRun final : public BackgroundWorker
{
public:
    // What the run takes from the editor, filled by startRun on the GUI thread, so that the
    // background thread does not read the editor's widgets or lists.
    struct Setup
    {
        ImageProject *project = nullptr; // read only until the needed images are known
        QString projectFolder;
        QString eventId;
        QString accountId;
        QList<StorefrontEventPost::EventGroup> groups;
        // Posts an empty group list ahead of the real one.
        bool clearFirst = false;
        // When false, the run posts the groups, reports the problem and ends without uploading
        // images.
        bool limitKnown = true;
        // Whether the first crop set of an image is applied to the sizes sent. Taken once per run,
        // so a later change of the setting does not mix cropped and uncropped images.
        bool crop = false;
        // The same flag object as the editor's m_cancelled for this run: the editor sets it to
        // stop the run, and the run sets it when an image fails.
        std::shared_ptr<std::atomic<bool>> cancelled;
    };

    UpdateRun(Setup setup, ManageImages &editor)
        : m_setup(std::move(setup))
        , m_editor(&editor)
    {}

protected:
    // The order of the calls matters: the groups go first because their reply names the images to
    // send, then the status is set to unfinished, and it is set to finished only after the upload
    // loop ends without a failure or a stop. Each early return leaves the later steps undone. The
    // returned value is empty on every path; results reach the user through messages.
    QVariant construct() override
    {
        // startRun opens no progress dialog in this case, so there is none to close here.
        if (!m_setup.limitKnown) {
            sendGroupsWithoutLimit();
            return {};
        }
        if (m_setup.clearFirst) {
            const IoResult<WebAlbumUtils::Lines> cleared
                = StorefrontEventPost::updateAlbumGroups(m_setup.eventId, {});
            if (!cleared)
                return connectionLost(false, cleared.errorMessage());
        }
        // The lines of the reply are the keys of the images the service wants. A reply without
        // lines is taken as an empty list, and the run then goes through the same steps with
        // nothing to upload.
        const IoResult<WebAlbumUtils::Lines> needed
            = StorefrontEventPost::updateAlbumGroups(m_setup.eventId, m_setup.groups);
        if (!needed)
            return connectionLost(false, needed.errorMessage());
        // The groups are accepted at this point, so the list no longer counts as changed, even if
        // the image upload later fails or is stopped.
        onEditor([](ManageImages &editor) { editor.getSelectedImages()->setChanged(false); });
        const QStringList keys = needed.value().value_or(QStringList());
        const int count = int(keys.size());
        // Looked up at once: from here on the run reads the records only, never the project.
        std::vector<std::shared_ptr<ImageData>> images;
        // A key the project cannot resolve is logged and skipped, so one unknown image does not
        // end the update.
        for (const QString &key : keys) {
            if (std::shared_ptr<ImageData> image = m_setup.project->getImageData(key))
                images.push_back(std::move(image));
            else
                Console::errorLog(QStringLiteral("The event names an image the project does not hold: ") + key);
        }
        onProgress([count](ThreadDialog &progress) {
            progress.setMaximum(count);
            progress.setTitle(QStringLiteral("Uploading ") + QString::number(count)
                              + (count == 1 ? QStringLiteral(" image.") : QStringLiteral(" images.")));
        });
        // Marked unfinished before the first image, so a run that stops or fails midway leaves the
        // event in that state.
        if (const IoStatus marked = WebAlbumUtils::setImageUploadStatus(m_setup.eventId, false); !marked)
            return connectionLost(true, marked.errorMessage());
        // The failure has already been shown and the progress dialog closed by connectionLost, so
        // nothing more is told here.
        if (!uploadImages(images))
            return {};
        // Closed before the stop flag is looked at, because a stopped run also comes through here
        // and its dialog must go too.
        closeProgress();
        // A stop is not a failure: the run ends without a message, and the event stays marked as
        // unfinished.
        if (m_setup.cancelled->load())
            return {};
        if (const IoStatus done = WebAlbumUtils::setImageUploadStatus(m_setup.eventId, true); !done)
            return connectionLost(true, done.errorMessage());
        UiUtils::showMessageLater(nullptr,
                                  QStringLiteral("Update Success!"),
                                  QStringLiteral("Success"),
                                  UserDialogs::INFORMATION_MESSAGE);
        return {};
    }

private:
    // Posts the groups even though the limit is unknown, but does not go on to the images named in
    // the reply. The message is shown whether the post worked or not; only its wording differs.
    void sendGroupsWithoutLimit()
    {
        const IoResult<WebAlbumUtils::Lines> sent
            = StorefrontEventPost::updateAlbumGroups(m_setup.eventId, m_setup.groups);
        if (sent)
            onEditor([](ManageImages &editor) { editor.getSelectedImages()->setChanged(false); });
        else
            Console::errorLog(kUpdateFailureLog + QLatin1Char(' ') + sent.errorMessage());
        UiUtils::showMessageLater(
            nullptr, serverProblemText(bool(sent)), QStringLiteral("Server problem"), UserDialogs::ERROR_MESSAGE);
    }

    // The common end of a failed step: logs the error, closes the progress dialog and queues the
    // warning. It returns the empty result so that construct can return it directly.
    QVariant connectionLost(bool groupsAccepted, const QString &errorText)
    {
        Console::errorLog(kUpdateFailureLog + QLatin1Char(' ') + errorText);
        closeProgress();
        UiUtils::showMessageLater(nullptr,
                                  connectionLostText(groupsAccepted),
                                  QStringLiteral("Connection lost"),
                                  UserDialogs::WARNING_MESSAGE);
        return {};
    }

    // False when the run ended in a failure, which has been told.
    bool uploadImages(const std::vector<std::shared_ptr<ImageData>> &images)
    {
        // Null until the first image needs it; the address is then asked for once and reused for
        // the rest. With no images to send it is never asked for.
        QString address;
        int counter = 0;
        for (const std::shared_ptr<ImageData> &image : images) {
            // Looked at between images only, so an image already being sent finishes its three
            // sizes and its crop mask first.
            if (m_setup.cancelled->load())
                break;
            if (address.isNull()) {
                const IoResult<QString> asked
                    = UploadStorefrontImages::getEventUploadAddress(m_setup.eventId, m_setup.accountId);
                if (!asked) {
                    connectionLost(true, asked.errorMessage());
                    return false;
                }
                address = asked.value();
            }
            onProgress([name = image->getName()](ThreadDialog &progress) { progress.setString(name); });
            // A null string means success, so the test is for null and not for empty.
            if (const QString failure = sendImage(*image, address); !failure.isNull()) {
                Console::errorLog(QStringLiteral("ERROR WHEN TRYING TO UPLOAD IMAGE ") + failure);
                // Marks the run as ended, so that isCancelled reports it and a later click on the
                // close box closes the dialog instead of asking whether to stop.
                m_setup.cancelled->store(true);
                connectionLost(true, failure);
                return false;
            }
            // The counter is raised here on the run's thread and its value captured, so the queued
            // call does not touch the loop's variable. The first finished image sets 1.
            onProgress([value = ++counter](ThreadDialog &progress) { progress.setValue(value); });
        }
        // Also reached after a stop; construct tells the two cases apart by the flag.
        return true;
    }

    // Null once the three sizes are sent and the crop mask is recorded; else why not.
    QString sendImage(ImageData &image, const QString &address)
    {
        // Stays null when cropping is off or the image has no crop sets; the calls below then get
        // no crop.
        std::shared_ptr<CropSet> crop;
        if (m_setup.crop) {
            // The image's lock covers reading its list of crop sets. The shared pointer keeps the
            // chosen set alive after the lock is released.
            const QMutexLocker lock(&image.getLock());
            if (!image.getCropSets().isEmpty())
                crop = image.getCropSets().constFirst();
        }
        const ImageResult<QImage> zoom = UploadStorefrontImages::renderLowResZoom(image, crop.get());
        if (!zoom)
            return zoom.errorMessage();
        // Made from the zoom raster, so the image is rendered once for both sizes.
        const QImage lowRes = UploadStorefrontImages::scaleToLongestSide(zoom.value(), UploadStorefrontImages::LOW_RES_SIDE);
        QImage thumb = crop ? image.getCroppedThumbImage(crop.get(), false) : image.getThumbImage(false);
        // A null thumbnail has no sides to divide by, so it skips the scaling.
        if (!thumb.isNull()) {
            // Fits the longer side to THUMB_SIDE, 125: a 160 by 120 thumbnail gives 125 / 160 =
            // 0.78 and is scaled down. One 126 pixels long gives 0.992, which is within the 0.01
            // tolerance, and is left alone.
            const double factor = double(UploadStorefrontImages::THUMB_SIDE) / double(std::max(thumb.width(), thumb.height()));
            // A thumbnail already of the size goes as it is.
            if (std::abs(factor - 1.0) > 0.01)
                thumb = ImageUtils::scaleImageHQ(thumb, factor);
        }
        // Holds pointers to the three local rasters, which outlive the loop. They are sent from
        // the largest to the smallest, and the first that fails ends the image.
        const std::pair<const QImage *, const char *> sizes[] = {{&zoom.value(), WebAlbumUtils::SIZE_TYPE_ZOOM},
                                                                 {&lowRes, WebAlbumUtils::SIZE_TYPE_LOW_RES},
                                                                 {&thumb, WebAlbumUtils::SIZE_TYPE_THUMB}};
        for (const auto &[raster, sizeType] : sizes) {
            const IoResult<int> sent = WebAlbumUtils::uploadImage(image.getName(),
                                                                  *raster,
                                                                  QString::fromLatin1(sizeType),
                                                                  m_setup.eventId,
                                                                  m_setup.accountId,
                                                                  address);
            if (!sent)
                return sent.errorMessage();
            // The call itself may succeed while the service reports another outcome; anything but
            // UPLOAD_SUCCESS counts as a failure of the image.
            if (sent.value() != WebAlbumUtils::UPLOAD_SUCCESS)
                return image.getName() + QStringLiteral(": no picture of the size ") + QLatin1String(sizeType);
        }
        // Recorded after the third size has gone, so an image that failed partway gets no crop
        // mask from this run.
        saveCropMask(image, crop);
        return QString();
    }

    // Takes the crop set that was applied to the sizes sent. A failure to record it is only
    // logged: the image itself has arrived, and the run goes on.
    void saveCropMask(ImageData &image, std::shared_ptr<CropSet> crop)
    {
        // Without an applied crop, a default set is created under the image's lock and recorded
        // instead. This also covers an image that has crop sets of its own while cropping is off.
        if (!crop) {
            const QMutexLocker lock(&image.getLock());
            crop = image.createDefaultCropSet();
        }
        const IoStatus saved = WebAlbumUtils::saveWebCropSet(
            m_setup.eventId, image, crop->toSaveToken(), m_setup.projectFolder);
        if (!saved)
            Console::errorLog(QStringLiteral(" there was an error saving the crop mask ") + saved.errorMessage());
    }

    // Runs the call on the GUI thread while the editor lives.
    void onEditor(std::function<void(ManageImages &)> call)
    {
        // The captured shared pointer keeps the run alive until the queued call has executed,
        // which may be after construct has returned.
        UiUtils::invokeLater([self = shared_from_this(), call = std::move(call)] {
            auto *run = static_cast<UpdateRun *>(self.get());
            // Tested on the GUI thread, where the editor is also destroyed, so it cannot vanish
            // between the test and the call.
            if (run->m_editor)
                call(*run->m_editor);
        });
    }
    void onProgress(std::function<void(ThreadDialog &)> call)
    {
        // Goes through onEditor because m_progress belongs to the editor. The dialog is looked up
        // when the call executes, so updates queued for a closed dialog do nothing.
        onEditor([call = std::move(call)](ManageImages &editor) {
            if (editor.m_progress)
                call(*editor.m_progress);
        });
    }
    void closeProgress()
    {
        onEditor([](ManageImages &editor) {
            if (editor.m_progress)
                editor.m_progress->dispose();
            // Cleared at once, as the dialog deletes itself later; queued progress calls that
            // follow then find no dialog.
            editor.m_progress = nullptr;
        });
    }

    // Constant for the whole run, yet the stop flag can still be stored to, since only the pointer
    // to it is const.
    const Setup m_setup;
    QPointer<ManageImages> m_editor; // read on the GUI thread only
};

void ManageImages::updateAlbum(bool clearFirst)
{
    // Copied so that the background call holds its own string and does not reach into the editor.
    const QString eventId = m_eventId;
    BackgroundCall::start<WebAlbumUtils::Count>(
        this,
        [eventId] { return WebAlbumUtils::getMaxNumAlbumImages(eventId); },
        [this, clearFirst](WebAlbumUtils::Count limit) {
            if (!limit.ok())
                Console::errorLog(QStringLiteral("The event's image limit is not known: ") + limit.errorMessage());
            // An unknown limit is passed as 0 with limitKnown false; the number is not looked at
            // in that case.
            checkedUpdate(clearFirst, limit.ok(), limit.ok() ? limit.value() : 0);
        });
}

void ManageImages::checkedUpdate(bool clearFirst, bool limitKnown, int limit)
{
    // The order counts: the empty groups are asked about only once the number of images has
    // passed. With an unknown limit both checks are skipped, and the groups go out as they are,
    // empty ones included.
    if (limitKnown && (checkTooManyImages(limit) || checkForEmptyGroups()))
        return;
    startRun(clearFirst, limitKnown);
}

bool ManageImages::checkTooManyImages(int limit)
{
    return StorefrontUploadQuestions::warnOfTooManyImages(this, m_selected->getTotalNumSelectedImages(), limit);
}

bool ManageImages::checkForEmptyGroups()
{
    // Collected first and removed afterwards, because removing a group while walking the list
    // would disturb the loop.
    std::vector<WebAlbumGroup *> empty;
    for (const std::unique_ptr<WebAlbumGroup> &group : m_selected->getGroups()) {
        if (group->isEmpty())
            empty.push_back(group.get());
    }
    if (empty.empty())
        return false;
    const Question question = StorefrontUploadQuestions::removeEmptyGroups(this);
    const IoResult<UserDialogs::Answer> answer = question.ask();
    // Only option 1 goes ahead with the removal. Any other answer, or a question that could not be
    // asked, stops the update with the groups untouched.
    if (!answer || answer.value().option != 1)
        return true;
    // Removes them from the editor's own list, before startRun copies the groups, so they are gone
    // from the screen as well as from the post.
    for (WebAlbumGroup *group : empty)
        m_selected->removeGroup(group);
    return false;
}

// Gathers the run's data on the GUI thread, after the checks, so the copy reflects any groups just
// removed.
void ManageImages::startRun(bool clearFirst, bool limitKnown)
{
    UpdateRun::Setup setup;
    setup.project = &m_project;
    setup.projectFolder = m_project.getProjectDir();
    setup.eventId = m_eventId;
    setup.accountId = m_accountId;
    for (const std::unique_ptr<WebAlbumGroup> &group : m_selected->getGroups())
        setup.groups.append({group->getName(), group->getImages()});
    setup.clearFirst = clearFirst;
    setup.limitKnown = limitKnown;
    setup.crop = WebAlbumPreferences::getShowCroppedImage();
    // Each run has its own flag, so that a run that ended cannot stop the next one.
    m_cancelled = std::make_shared<std::atomic<bool>>(false);
    setup.cancelled = m_cancelled;
    if (limitKnown)
        showProgBar();
    // Held by a shared pointer because the run's queued calls take shared ownership of it through
    // shared_from_this.
    std::make_shared<UpdateRun>(std::move(setup), *this)->start();
}

void ManageImages::showProgBar()
{
    // A dialog left from an earlier run is disposed first, so that the editor tracks one at a
    // time.
    if (m_progress)
        m_progress->dispose();
    QWidget *frame = getFrame();
    auto *progress = new ThreadDialog(frame, 100, frame->frameGeometry(), false);
    progress->setTitle(QString(""));
    progress->setStringPainted(true);
    // The question runs events, in which the editor may go: it is looked at again afterwards.
    progress->installEventFilter(new CloseToQuestion(progress, [editor = QPointer<ManageImages>(this)] {
        if (editor && editor->askToStopUpload() && editor)
            editor->cancelUpload();
    }));
    progress->show();
    m_progress = progress;
}

// Only raises the flag; the dialog stays open with the waiting text until the run notices and
// closes it. Posts made before the first image are not held back by it.
void ManageImages::cancelUpload()
{
    m_cancelled->store(true);
    if (m_progress)
        m_progress->setString(QStringLiteral("Canceling upload. Please wait..."));
}

bool ManageImages::askToStopUpload()
{
    // The run was already stopped or has failed, so there is nothing to ask: the close box simply
    // closes the dialog, and false keeps the caller from cancelling again.
    if (m_cancelled->load()) {
        if (m_progress)
            m_progress->dispose();
        m_progress = nullptr;
        return false;
    }
    const Question question = StorefrontUploadQuestions::stopImageUpload(m_progress, -1);
    const IoResult<UserDialogs::Answer> answer = question.ask();
    // A question that could not be asked counts as "No", so the upload goes on.
    return answer && answer.value().option == 0;
}

} // namespace orvella
