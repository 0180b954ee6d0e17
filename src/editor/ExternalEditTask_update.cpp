/*
 * Brings an image record up to date with a file that another program may have changed. The file is
 * decoded and its size compared with the recorded one: an equal size leads straight to rebuilding
 * the proxies, swapped sides go through the rotation repair first, and any other size needs the
 * user's consent before proxies, sizes and crop masks are changed. Changes to the record set
 * m_recordChanged, and finish does the saving. The wait cursor and the please-wait dialog must
 * come down on each way out, which the stop lambdas do for the early ones.
 */
#include "editor/ExternalEditTask.h"

#include "base/Console.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "designer/FullScreenDesigner.h"
#include "editor/EditorRoundTrip.h"
#include "editor/ImageEditor.h"
#include "editor/RotateMismatchPanel.h"
#include "framework/EditedImage.h"
#include "framework/WidgetUtils.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageDimensions.h"
#include "image/ImageSize.h"
#include "lan/FileDispatcher.h"
#include "order/Order.h"
#include "project/ImageProject.h"

#include <QDialog>
#include <QFile>
#include <QRectF>

#include <new>

namespace orvella {

namespace {

// The decoder's answer, a failure for want of memory when it could not allocate.
ImageResult<QImage> editUpdateDecodeOnce(const OpenImageInEditor::ImageDecoder &decode, const QString &file)
{
    // Turns a failed allocation into an ordinary result, so that decodeOriginal can try again and
    // the exception does not leave the worker thread's function.
    try {
        return decode(file);
    } catch (const std::bad_alloc &) {
        return ImageFailure::outOfMemory(QStringLiteral("no memory to decode ") + file);
    }
}

ImageStatus editUpdateRebuildProxies(ImageData &image, QImage raster)
{
    try {
        // The picture is taken by value and moved on, so a caller that moves it in keeps no second
        // hold on the pixels during the rebuild.
        return image.updateLowResImages(std::move(raster));
    } catch (const std::bad_alloc &) {
        return ImageFailure::outOfMemory(QStringLiteral("no memory to rebuild the proxies of ") + image.getName());
    }
}

} // namespace

void ExternalEditTask::updateImage()
{
    // Comes before the cursor and the dialog, so a plain return has nothing to undo.
    if (!highResExists())
        return;
    setWaitCursor(true, false);
    showPleaseWait();
    // Closes the dialog before any message is posted. A null failure means that the user stopped
    // or that the failure has already been reported.
    const auto stop = [this](const ImageFailure *failure) {
        closePleaseWait();
        setWaitCursor(false, false);
        if (failure)
            showUpdateFailure(*failure);
    };

    ImageResult<QImage> decoded = decodeOriginal();
    if (!decoded)
        return stop(&decoded.failure());
    QImage raster = std::move(decoded).value();
    SizeCheck check = SizeCheck::Same;
    // Noted now because the picture may be given up before the size is checked.
    const QSize present = raster.size();
    std::optional<QSize> recorded;
    {
        QMutexLocker lock(&m_roundTrip->image()->getLock());
        recorded = m_roundTrip->image()->getHighResOriginalSize();
    }
    // Without a recorded size there is nothing to compare, and the proxies are simply rebuilt from
    // the file.
    if (recorded && present != *recorded) {
        // Only one full-size picture at a time: the questions may lead to another decode.
        raster = QImage();
        check = checkImageDimensions(present);
    }
    if (check == SizeCheck::Same) {
        // The picture is missing here when the size check ran and still answered Same, as after a
        // repaired rotation. Recorded 4000x6000 and found 6000x4000, for example, the file is
        // decoded once for its size and, after the repair, once more for the proxies.
        if (raster.isNull()) {
            decoded = decodeOriginal();
            if (!decoded)
                return stop(&decoded.failure());
            raster = std::move(decoded).value();
        }
        const ImageStatus rebuilt = editUpdateRebuildProxies(*m_roundTrip->image(), std::move(raster));
        raster = QImage();
        if (!rebuilt)
            return stop(&rebuilt.failure());
    }
    // checkImageDimensions or continueWithNewSize has already dealt with the user, so no failure
    // is passed and no second message appears.
    if (check == SizeCheck::Stopped)
        return stop(nullptr);
    closePleaseWait();
    // A local image is done at once; a fetched one must first reach its own computer. The dialog
    // is closed by now, but the wait cursor stays on during the transfer.
    const bool done = m_roundTrip->remotePath().isNull() || copyBackLocalImage();
    setWaitCursor(false, false);
    // A failed write-back has shown its own message, and continueWithNewSize has refreshed the
    // views itself, so neither goes on to the success message.
    if (!done || check == SizeCheck::Refitted)
        return;
    refreshViews(true);
    UiUtils::showMessageLater(m_roundTrip->messageOwner(), QStringLiteral("Update Success!"),
                              QStringLiteral("Success"), UserDialogs::INFORMATION_MESSAGE);
}

bool ExternalEditTask::highResExists()
{
    // Each OK looks for the file again, so the user can put it back or rename it while the
    // question is open. The loop ends when the file is found or the question is cancelled.
    while (!m_roundTrip->image()->originalFileExists()) {
        const IoResult<UserDialogs::Answer> answer
            = Question(
                  m_roundTrip->messageOwner(),
                  QStringLiteral("Could Not Locate Image"),
                  QStringLiteral(
                      "<html>The image file is no longer where it was originally located at: <p><p>")
                      + original().toHtmlEscaped()
                      + QStringLiteral(
                          "<p><p>The image must be in this location if we are going to update <p>it in ")
                      + programName()
                      + QStringLiteral(". Please make sure the image name and <p>extension (e.g. .tif or "
                                       ".jpg) are as they are stated above <p>and press the OK button. Press "
                                       "the Cancel button to stop the <p>updating of this image."))
                  .kind(UserDialogs::WARNING_MESSAGE)
                  .buttons({QStringLiteral("OK"), QStringLiteral("Cancel")})
                  .defaultButton(0)
                  .ask();
        // The buttons stand the other way round than in waitForEdit: here 1 is Cancel and 0 is OK.
        if (!answer || answer->option == 1)
            return false;
    }
    return true;
}

ExternalEditTask::SizeCheck ExternalEditTask::checkImageDimensions(const QSize &present)
{
    const std::shared_ptr<ImageData> &image = m_roundTrip->image();
    std::optional<QSize> recorded;
    {
        // Read again under the lock, which was released after updateImage's own look, so the
        // record may have changed since.
        QMutexLocker lock(&image->getLock());
        recorded = image->getHighResOriginalSize();
    }
    if (!recorded || present == *recorded)
        return SizeCheck::Same;
    // Width and height changed places, as after a quarter turn: 6000x4000 against 4000x6000. A
    // square picture cannot get here, because its transposed size equals the recorded one and was
    // answered above.
    if (present == recorded->transposed()) {
        const RotateMismatchPanel::Outcome repaired
            = RotateMismatchPanel::repair(m_roundTrip->mainWindow(), image, RotateMismatchPanel::EDITOR_MODE);
        if (!repaired.result)
            return SizeCheck::Stopped;
        // The repair has to be saved, which finish does on this flag. Answering Same then makes
        // updateImage decode the file and rebuild the proxies.
        m_recordChanged = true;
        return SizeCheck::Same;
    }
    const IoResult<UserDialogs::Answer> answer
        = Question::cancelOrContinue(
              m_roundTrip->messageOwner(),
              QStringLiteral("Image Size Changed"),
              QStringLiteral(
                  "<html>WARNING: We have detected that the image dimensions have been modified <p>outside ")
                  + programName()
                  + QStringLiteral(". If you continue, the crops for this image <p>will be changed. As a "
                                   "result, you will need to review all of your crops <p>for this image."),
              UserDialogs::ERROR_MESSAGE)
              .ask();
    // Only an explicit Continue, option 1, goes on; a missing answer counts as a refusal.
    if (!answer || answer->option != 1)
        return SizeCheck::Stopped;
    return continueWithNewSize();
}

// The recorded sizes and the masks are touched only after the proxies have been rebuilt. A failure
// before that leaves the old size in the record, so the next update notices the difference again.
ExternalEditTask::SizeCheck ExternalEditTask::continueWithNewSize()
{
    const std::shared_ptr<ImageData> &image = m_roundTrip->image();
    setWaitCursor(true, true);
    // Returning Stopped lets updateImage take down the dialog and its own cursor, while this
    // lambda removes only the main window's cursor. The views are reloaded for an InputOutput
    // failure alone.
    const auto stop = [this](const ImageFailure &failure) {
        if (failure.kind() == ImageFailure::Kind::InputOutput)
            refreshViews(false);
        setWaitCursor(false, true);
        showUpdateFailure(failure);
        return SizeCheck::Stopped;
    };
    ImageResult<QImage> decoded = decodeOriginal();
    if (!decoded)
        return stop(decoded.failure());
    // Falls back on the decoded picture's size when the file's dimensions cannot be had. This must
    // stay ahead of the rebuild, which moves the picture out of decoded.
    const QSize newOriginal = ImageDimensions::getImageDimensions(original()).value_or(decoded->size());

    // The location and size of the mask the editor shows, which the ordered masks are fitted like.
    struct Shown
    {
        // Without a shown mask for this image these values stand: the whole picture in fractions
        // of its sides, at full size.
        QRectF location = QRectF(0, 0, 1, 1);
        double percentage = 1.0;
    };
    auto shown = std::make_shared<Shown>();
    // Waits for the GUI thread, so the values are in place before the masks are refitted, and
    // reads them before refreshViews makes the editor reload the image.
    UiUtils::invokeAndWait([shown, image, edited = m_roundTrip->edited()] {
        const std::optional<EditedImage::ShownCrop> crop = edited ? edited->shownCrop(image) : std::nullopt;
        if (!crop)
            return;
        shown->location = crop->location;
        shown->percentage = crop->percentage;
    });

    const ImageStatus rebuilt = editUpdateRebuildProxies(*image, std::move(decoded).value());
    if (!rebuilt)
        return stop(rebuilt.failure());
    {
        QMutexLocker lock(&image->getLock());
        image->setHighResOriginalSize(newOriginal);
        // An odd number of quarter turns swaps the sides: at 90 or 270 degrees a 6000x4000
        // original gets a high-resolution size of 4000x6000, while at 0 or 180 it keeps 6000x4000.
        const bool upright = int(image->getImageRotation() / 90) % 2 == 0;
        image->setHighResSize(upright ? newOriginal : newOriginal.transposed());
    }
    // Has to follow the block above, because it reads the new high-resolution size from the
    // record. It takes the record's lock itself.
    refitCropSets(shown->location, shown->percentage);
    m_recordChanged = true;
    refreshViews(false);
    setWaitCursor(false, true);
    return SizeCheck::Refitted;
}

void ExternalEditTask::refitCropSets(const QRectF &currentLocation, double currentPercentage)
{
    const std::shared_ptr<ImageData> &image = m_roundTrip->image();
    const ImageProject *project = image->getProject();
    // An image without a project, or a project without a current order, gives no ordered sizes,
    // and the loop then sets the masks to the whole picture.
    const Order *order = project ? project->getCurrentOrder() : nullptr;
    QMutexLocker lock(&image->getLock());
    const QSize highRes = image->getHighResSize().value_or(QSize());
    const double imageRatio = image->getAspectRatio();
    const QList<std::shared_ptr<CropSet>> crops = image->getCropSets();
    for (const std::shared_ptr<CropSet> &crop : crops) {
        const auto orders = order ? order->getCropsOrders(*image, *crop)
                                  : std::vector<std::pair<std::shared_ptr<ImageSize>, int>>();
        // Only the first ordered size decides a mask's shape. A mask without one has no ratio to
        // keep and is opened to the whole picture.
        if (orders.empty() || !orders.front().first) {
            crop->setCropSetLocation(std::make_shared<QRectF>(0, 0, 1, 1));
            continue;
        }
        const double ratio = orders.front().first->getAspectRatio();
        QRectF location;
        if (crop->getCropType() == CropSet::CROP_VERTICAL) {
            location = CropSet::getHeightRect(currentLocation, ratio, highRes);
        } else {
            location = CropSet::getWidthRect(currentLocation, ratio, highRes);
            // A square mask whose ordered size is not square becomes horizontal. This comes before
            // the mismatch test, which must see the new type: with ratio 1.5 on an upright picture
            // the mask then counts as mismatched.
            if (crop->getCropType() == CropSet::CROP_SQUARE && ratio != 1.0)
                crop->setCropType(CropSet::CROP_HORIZONTAL);
        }
        crop->setCropSetLocation(std::make_shared<QRectF>(location));
        // True when mask and picture lie in different directions. For a 6000x4000 picture, ratio
        // 1.5, that is a vertical mask; at exactly 1.0 neither type is mismatched.
        const bool mismatched = (crop->getCropType() == CropSet::CROP_HORIZONTAL && imageRatio < 1.0)
                                || (crop->getCropType() == CropSet::CROP_VERTICAL && imageRatio > 1.0);
        // Only an unrotated, mismatched mask skips the reset, and only when the shown mask is at
        // 0.99 or less. With the default of 1.0, each mask that has an ordered size is reset.
        if (crop->isRotated() || !mismatched || currentPercentage > 0.99)
            CropSet::resetCropSet(ratio, 1.0, QSizeF(highRes), *crop, true);
    }
}

bool ExternalEditTask::copyBackLocalImage()
{
    const QString remote = m_roundTrip->remotePath();
    if (remote.isNull())
        return false;
    const QString local = original();
    // The local copy is removed only after the remote write has succeeded, so the edited picture
    // is not lost when the transfer fails.
    if (FileDispatcher::getRemoteHost() && FileDispatcher::writeRemoteFile(local, remote)) {
        QFile::remove(local);
        QMutexLocker lock(&m_roundTrip->image()->getLock());
        m_roundTrip->image()->setOriginalImage(remote);
        // Cleared so that finish does not treat the image as still waiting for its write-back.
        m_roundTrip->setRemotePath(QString());
        return true;
    }
    // The local copy stays and its path is shown, so the user can still find the edited file. The
    // remote path stays set as well, and finish uses it to put the record back on the remote file.
    showAndWait(QStringLiteral("<html>An error occurred while writing the image back to the remote <p>host. Please "
                               "make sure a Orvella server is running on the <p>remote host and try again. "
                               "<p><p>Your changes have been saved to: <p>")
                    + local.toHtmlEscaped() + QStringLiteral(" <p><p>"),
                QStringLiteral("Unable to Write File"), UserDialogs::WARNING_MESSAGE);
    return false;
}

ImageResult<QImage> ExternalEditTask::decodeOriginal()
{
    // The path is taken once, so both attempts read the same file.
    const QString file = original();
    ImageResult<QImage> decoded = editUpdateDecodeOnce(m_decode, file);
    // A second try once the first attempt's memory is given back.
    if (!decoded && decoded.failure().kind() == ImageFailure::Kind::OutOfMemory)
        decoded = editUpdateDecodeOnce(m_decode, file);
    // Failures of other kinds come back without a second try, and a second shortage of memory is
    // returned as it is.
    return decoded;
}

void ExternalEditTask::showUpdateFailure(const ImageFailure &failure)
{
    QWidget *owner = m_roundTrip->messageOwner();
    const QString name = programName();
    // The messages are posted and not waited for, so the worker goes on to finish while they are
    // shown. A kind without a case here would show nothing.
    switch (failure.kind()) {
    case ImageFailure::Kind::OutOfMemory:
    case ImageFailure::Kind::TooBig:
        Console::log(QStringLiteral(" out of memory after updaing image in external editor ") + failure.message());
        UiUtils::showMessageLater(
            owner,
            QStringLiteral("<html>WARNING: We were not able to update the image in ") + name
                + QStringLiteral("! <p>The image file was bigger than was possible to hold in memory for "
                                 "<p>updating the low resolution images in ")
                + name + QStringLiteral(". You can try <p>to allocate more memory to ") + name
                + QStringLiteral(" by going to Preferences <p>under Setup on the main menu, and then selecting "
                                 "System Options."),
            QStringLiteral("Image Too Big"), UserDialogs::ERROR_MESSAGE);
        return;
    // The failure's text is escaped because it is set into an HTML message, where a < or & in it
    // would otherwise be read as markup.
    case ImageFailure::Kind::InputOutput:
        Console::log(QStringLiteral("Could not read file ") + failure.message());
        UiUtils::showMessageLater(
            owner,
            QStringLiteral("<html>There was a problem updating the low resolution images <p>") + name
                + QStringLiteral(". Please press the Edit Image button <p>again, and then the OK button, to attempt "
                                 "to update this <p>image again. If all else fails, add this image to the "
                                 "<p>project again, and replace any orders for the old image <p>with the new "
                                 "image. Also refer to the following error <p><p>")
                + failure.message().toHtmlEscaped(),
            QStringLiteral("Error Updating Images"), UserDialogs::ERROR_MESSAGE);
        return;
    case ImageFailure::Kind::Corrupt:
    case ImageFailure::Kind::InvalidArgument:
        UiUtils::showMessageLater(
            owner,
            QStringLiteral("<html>WARNING: There was an error updating the image in ") + name
                + QStringLiteral("! <p>Either the image data is corrupt or the file is not actually <p>a valid "
                                 "image file. Please use JPEG, JPEG, TIF, TIFF, image <p>files only."),
            QStringLiteral("Bad Image File"), UserDialogs::ERROR_MESSAGE);
        return;
    }
}

void ExternalEditTask::setWaitCursor(bool waiting, bool onMainWindow)
{
    const std::shared_ptr<EditorRoundTrip> trip = m_roundTrip;
    // The window is looked up when the posted call runs, so one that has gone by then is skipped.
    // Calls are not counted: a single false undoes several trues on the same window.
    UiUtils::invokeLater([trip, waiting, onMainWindow] {
        QWidget *target = onMainWindow ? trip->mainWindow() : trip->messageOwner();
        if (!target)
            return;
        if (waiting)
            target->setCursor(Qt::WaitCursor);
        else
            target->unsetCursor();
    });
}

void ExternalEditTask::showPleaseWait()
{
    const std::shared_ptr<QPointer<QDialog>> holder = m_pleaseWait;
    const std::shared_ptr<EditorRoundTrip> trip = m_roundTrip;
    // Waits until the dialog is up, so the holder is filled before the long decode begins.
    UiUtils::invokeAndWait([holder, trip] {
        QDialog *dialog = WidgetUtils::buildPleaseWaitDialog(nullptr);
        if (!dialog)
            return;
        *holder = dialog;
        if (const QWidget *owner = trip->messageOwner())
            dialog->move(WidgetUtils::getLocationRelativeTo(dialog, owner));
        // Shown without a loop of its own, so the lambda returns and the worker can go on while
        // the dialog stays open.
        dialog->show();
    });
}

void ExternalEditTask::closePleaseWait()
{
    const std::shared_ptr<QPointer<QDialog>> holder = m_pleaseWait;
    UiUtils::invokeAndWait([holder] {
        // The QPointer is null if the dialog was not built or is already gone, and deleting null
        // does nothing, so a second call is harmless.
        delete holder->data();
        *holder = nullptr;
    });
}

void ExternalEditTask::refreshViews(bool onlyWhenShown)
{
    const std::shared_ptr<EditorRoundTrip> trip = m_roundTrip;
    const std::shared_ptr<ImageData> image = trip->image();
    // Posted rather than waited for; the captured pointers keep the round trip and the record
    // alive until it runs.
    UiUtils::invokeLater([trip, image, onlyWhenShown] {
        if (const std::shared_ptr<EditedImage> &edited = trip->edited()) {
            // With false the editor reloads the image whatever it is showing. With true it is
            // redrawn only if it has this very record open, and the designer, when there is one,
            // is updated too.
            if (!onlyWhenShown)
                edited->editorReloadsImage(image);
            else if (edited->editedImage() == image)
                edited->showInEditorPanel(image);
        }
        if (FullScreenDesigner *designer = trip->designer(); designer && onlyWhenShown)
            designer->updateEditImage();
    });
}

} // namespace orvella
