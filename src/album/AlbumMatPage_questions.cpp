/*
 * Builds the low-resolution and duplicate questions and turns each answer into the next step of
 * the placement that asked. checkImageResolution decides whether a warning is due,
 * getResolutionWarningMessage words it, and the show methods ask it. A plain add is finished here,
 * by booking the waiting image or dropping it. A move, swap or re-lay is instead started again
 * from a copy of its values, with the answer recorded in them.
 */
#include "album/AlbumMatPage.h"

#include "album/AlbumSidePlacing.h"

#include "album/AlbumViews.h"
#include "album/BuildAlbum.h"
#include "base/AppState.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "project/ImageProject.h"

// The questions that interrupt a placement: low resolution, duplicates, a move that found no
// opening and an image in the Trash. Each is queued to the GUI thread with the placement's values
// and carries the placement on from its answer; a side that left the album meanwhile ends it.

namespace orvella {

namespace {

// "<w>x<h>" of the lab's minimum pixels, the width first for a vertical crop.
QString placingMinimumText(const ImageSize &labSize, int cropType)
{
    const QSize minimum = labSize.getMinResolution().value_or(QSize());
    // For a minimum 1200 wide and 1800 high, a vertical crop reads "1200x1800" and any other crop
    // type reads "1800x1200".
    const int first = cropType == CropSet::CROP_VERTICAL ? minimum.width() : minimum.height();
    const int second = cropType == CropSet::CROP_VERTICAL ? minimum.height() : minimum.width();
    return QString::number(first) + QLatin1Char('x') + QString::number(second);
}

} // namespace

// True means that no warning is needed. A side without a project, a project with the check turned
// off and a composite image all pass before any pixels are compared.
bool AlbumMatPage::checkImageResolution(const CropSet *crop,
                                        const ImageSize *labSize,
                                        QSize highResSize,
                                        const ImageData &image) const
{
    const ImageProject *project
        = m_identity.getBuildAlbum() ? m_identity.getBuildAlbum()->getProject() : nullptr;
    if (!project || !project->checkRes() || image.isCompositeImage())
        return true;
    // With the check on, a missing mask or lab size counts as a failure, so a caller that may have
    // no lab size has to test for that first, as replaceMatImages does.
    if (!crop || !labSize)
        return false;
    return labSize->isResoluteEnough(crop->getCropSetDimension(highResSize), crop->getCropType());
}

// Tests the whole high resolution file against the lab's minimum to tell two cases apart. If the
// file is large enough, only the Crop Mask is too small and enlarging it can help; if the file
// itself falls short, the choice is just to cancel or continue. With a minimum of 1200x1800, a
// 3000x4500 file cropped to 800x1200 gets the first message and a 1000x1500 file gets the second.
AlbumSideQuestions::ResolutionWarning AlbumMatPage::getResolutionWarningMessage(const ImageSize &labSize,
                                                                                const CropSet &crop,
                                                                                ImageData &image) const
{
    const QString quote = QStringLiteral("\"");
    const QString name = image.getName().toHtmlEscaped();
    const QString minimum = placingMinimumText(labSize, crop.getCropType());
    const QString description = labSize.getDescription().toHtmlEscaped();
    AlbumSideQuestions::ResolutionWarning warning;
    if (labSize.isResoluteEnough(image.loadDefaultHighResDim(), crop.getCropType())) {
        warning.message
            = QStringLiteral("<html>NOTE: The print area you are attempting to order, specified by <p>"
                             "your existing Crop Mask for image ")
              + name + QStringLiteral("<p>") + QStringLiteral("does not meet the minimum resolution of ")
              + minimum + QStringLiteral(" <p>") + QStringLiteral("recommended by your lab for making the ")
              + description + QStringLiteral(" print used <p>")
              + QStringLiteral("by this album mat. If you choose to continue adding this image <p>")
              + QStringLiteral("without enlarging the Crop Mask, there is a chance the print quality <p>")
              + QStringLiteral("may suffer. You can set the Crop Mask to the recommended minimum <p>")
              + QStringLiteral("size by pressing the ") + quote + QStringLiteral("Set to min size") + quote
              + QStringLiteral(" button, or press the <p>") + quote + QStringLiteral("Continue") + quote
              + QStringLiteral(" button to leave the Crop Mask as is currently specified.");
        // The position of a button is its answer. Continue sits at 1 in both lists, and the show
        // methods treat every other answer as the first button, so the order must not change.
        warning.buttons = {QStringLiteral("Set to min size"), QStringLiteral("Continue")};
        // Tells the caller what an answer other than 1 means: set the mask to the minimum when
        // true, give the image up when false.
        warning.minimumOffered = true;
        return warning;
    }
    warning.message = QStringLiteral("<html>NOTE: The high resolution file of image ") + name
                      + QStringLiteral("<p>") + QStringLiteral("does not meet the minimum resolution of ")
                      + minimum + QStringLiteral(" <p>")
                      + QStringLiteral("recommended by your lab for making the ") + description
                      + QStringLiteral(" print used <p>")
                      + QStringLiteral("by this album mat. If you choose to continue adding this image <p>")
                      + QStringLiteral("there is a chance the print quality may suffer. Press the ") + quote
                      + QStringLiteral("Cancel") + quote + QStringLiteral(" <p>")
                      + QStringLiteral("button to cancel adding the image, or press the ") + quote
                      + QStringLiteral("Continue") + quote + QStringLiteral(" button <p>")
                      + QStringLiteral("to add this image.");
    warning.buttons = {QStringLiteral("Cancel"), QStringLiteral("Continue")};
    return warning;
}

// Serves an image that already has its opening and mask but no booking. Continue books it as it
// is, the minimum button enlarges the mask and then books it, and Cancel takes it out again.
void AlbumMatPage::showResolutionWarning(const QString &locationId,
                                         const std::shared_ptr<ImageData> &image,
                                         const QString &orderSize)
{
    const std::weak_ptr<AlbumMatPage> self = AlbumSidePlacing::weakSelf(*this);
    UiUtils::invokeLater([self, locationId, image, orderSize] {
        const std::shared_ptr<AlbumMatPage> side = self.lock();
        // The image waits in the opening, unbooked, for the answer.
        auto stillWaiting = [&side, &locationId, &image] {
            // Compares the pointer and not just the opening, so another image put there meanwhile
            // does not inherit this question.
            const auto placed = side->m_openings.getImageTable().find(locationId);
            return placed != side->m_openings.getImageTable().end() && placed->second == image;
        };
        // The side has to be tested first, because stillWaiting reads through it.
        if (!side || !stillWaiting())
            return;
        const std::shared_ptr<ImageSize> labSize = AlbumSidePlacing::labSizeFor(*side, orderSize);
        const std::shared_ptr<CropSet> crop = side->getCropSet(locationId);
        if (!labSize || !crop)
            return;
        const AlbumSideQuestions::ResolutionWarning warning
            = side->getResolutionWarningMessage(*labSize, *crop, *image);
        const int answer = AlbumSideQuestions::askResolution(warning);
        // The opening may have changed while the question was open. The mask is compared as well,
        // since an answer given for one mask must not be applied to a replacement.
        if (!stillWaiting() || side->getCropSet(locationId) != crop)
            return;
        if (answer != 1 && !warning.minimumOffered) {
            AlbumSidePlacing::dropUnbookedImage(*side, locationId);
            side->repaint();
            side->savePage();
            return;
        }
        if (answer != 1) {
            AlbumSideQuestions::setMinimumSize(*crop, *image, *labSize);
            side->cropSetSaved(image->getID(), *crop);
        }
        side->updateOrderQty(image, orderSize, 1, locationId);
        side->repaint();
        side->savePage();
        if (BuildAlbum *strip = AlbumSidePlacing::album(*side))
            strip->updateImageEditorCropSets(image, crop);
    });
}

// The question is worded from a trial mask made for the destination, which is not added to the
// side here. Giving up simply returns; the other two answers run moveImageData again.
void AlbumMatPage::showMoveImgResolutionWarning(const AlbumPlacing::MoveValues &values,
                                                const QString &orderSize)
{
    const std::weak_ptr<AlbumMatPage> self = AlbumSidePlacing::weakSelf(*this);
    UiUtils::invokeLater([self, values, orderSize] {
        const std::shared_ptr<AlbumMatPage> side = self.lock();
        const std::shared_ptr<ImageSize> labSize
            = side ? AlbumSidePlacing::labSizeFor(*side, orderSize) : nullptr;
        if (!labSize || !values.image)
            return;
        const std::shared_ptr<CropSet> trial = side->createCropSet(*values.image, values.destination);
        if (!trial)
            return;
        const AlbumSideQuestions::ResolutionWarning warning
            = side->getResolutionWarningMessage(*labSize, *trial, *values.image);
        const int answer = AlbumSideQuestions::askResolution(warning);
        if (answer != 1 && !warning.minimumOffered)
            return;
        // The lambda's captured values are const, so the answer goes into a copy. Continue gives
        // setToMinimum false, and the minimum button gives true.
        AlbumPlacing::MoveValues again = values;
        again.skipResolutionCheck = true;
        again.setToMinimum = answer != 1;
        side->moveImageData(again);
    });
}

// Asks about one half of a swap: first selects this side with image1 and location1, otherwise
// side2 with image2 and location2. The swap itself is restarted on this side, whichever half was
// checked.
void AlbumMatPage::showSwapImgResolutionWarning(const AlbumPlacing::SwapValues &values,
                                                bool first,
                                                const QString &orderSize)
{
    const std::weak_ptr<AlbumMatPage> self = AlbumSidePlacing::weakSelf(*this);
    UiUtils::invokeLater([self, values, first, orderSize] {
        const std::shared_ptr<AlbumMatPage> side = self.lock();
        const std::shared_ptr<AlbumMatPage> side2 = values.side2.lock();
        if (!side || !side2)
            return;
        AlbumMatPage &checked = first ? *side : *side2;
        const std::shared_ptr<ImageData> &image = first ? values.image1 : values.image2;
        const QString &location = first ? values.location1 : values.location2;
        const std::shared_ptr<ImageSize> labSize = AlbumSidePlacing::labSizeFor(checked, orderSize);
        const std::shared_ptr<CropSet> trial
            = labSize && image ? checked.createCropSet(*image, location) : nullptr;
        if (!trial)
            return;
        const AlbumSideQuestions::ResolutionWarning warning
            = checked.getResolutionWarningMessage(*labSize, *trial, *image);
        const int answer = AlbumSideQuestions::askResolution(warning);
        if (answer != 1 && !warning.minimumOffered)
            return;
        // Only the half that was asked about is marked. The other half keeps its flags, so an
        // answer it gave in an earlier round survives and an open one can still be asked.
        AlbumPlacing::SwapValues again = values;
        (first ? again.skipResolutionCheck1 : again.skipResolutionCheck2) = true;
        (first ? again.setToMinimum1 : again.setToMinimum2) = answer != 1;
        side->swapImageData(again);
    });
}

// Resumes a re-lay that stopped with the image in its opening. The values must carry the toPlace
// list, because cancelling edits it by position.
void AlbumMatPage::showReplceImgResolutionWarning(const AlbumPlacing::ReplaceValues &values,
                                                  const QString &locationId,
                                                  const std::shared_ptr<ImageData> &image,
                                                  const QString &orderSize)
{
    const std::weak_ptr<AlbumMatPage> self = AlbumSidePlacing::weakSelf(*this);
    UiUtils::invokeLater([self, values, locationId, image, orderSize] {
        const std::shared_ptr<AlbumMatPage> side = self.lock();
        if (!side || !values.toPlace)
            return;
        const auto placed = side->m_openings.getImageTable().find(locationId);
        const std::shared_ptr<ImageSize> labSize = AlbumSidePlacing::labSizeFor(*side, orderSize);
        const std::shared_ptr<CropSet> crop = side->getCropSet(locationId);
        if (placed == side->m_openings.getImageTable().end() || placed->second != image || !labSize || !crop)
            return;
        const AlbumSideQuestions::ResolutionWarning warning
            = side->getResolutionWarningMessage(*labSize, *crop, *image);
        const int answer = AlbumSideQuestions::askResolution(warning);
        AlbumPlacing::ReplaceValues again = values;
        if (answer == 1 || warning.minimumOffered) {
            // Both accepting answers go on this list, which keeps replaceMatImages from checking
            // the image again; setToMinimum additionally makes it enlarge the mask.
            again.acceptedAtLowResolution.append(image);
            if (answer != 1)
                again.setToMinimum.append(image);
        } else {
            AlbumSidePlacing::dropUnbookedImage(*side, locationId);
            // Images and openings are paired by position, so taking an entry out moves the later
            // images up by one opening. With A, B and C for openings 1, 2 and 3, cancelling B
            // leaves A in 1 and puts C in 2.
            const qsizetype k = AlbumSidePlacing::relayLocations(*side).indexOf(locationId);
            if (k >= 0 && k < again.toPlace->size())
                again.toPlace->removeAt(k);
        }
        side->replaceMatImages(again);
    });
}

void AlbumMatPage::showReplaceMatImageDuplicates(const AlbumPlacing::ReplaceValues &values,
                                                 const std::shared_ptr<ImageData> &image)
{
    const std::weak_ptr<AlbumMatPage> self = AlbumSidePlacing::weakSelf(*this);
    UiUtils::invokeLater([self, values, image] {
        const std::shared_ptr<AlbumMatPage> side = self.lock();
        if (!side)
            return;
        AlbumPlacing::ReplaceValues again = values;
        const QString message
            = QStringLiteral("<html><p>Image: ") + image->getName().toHtmlEscaped()
              + QStringLiteral(" </p><p> has already been used in this album. ")
              + QStringLiteral("Press OK to continue </p><p>adding this image, or Cancel if you "
                               "do not wish to add it.")
              + QStringLiteral("</p></html>");
        // Either list settles the question for the next run: an accepted image gets its order size
        // as a duplicate, while a skipped one is passed over and leaves its opening empty.
        if (AlbumSideQuestions::askDuplicate(message))
            again.acceptedDuplicates.append(image);
        else
            again.toSkip.append(image);
        side->replaceMatImages(again);
    });
}

// Called at the end of a re-lay that left no opening free for an image dropped from another side.
// At that point processImageFromOtherMat has not been called for the image.
void AlbumMatPage::showCouldNotMoveImage()
{
    UiUtils::showMessageLater(
        nullptr,
        QStringLiteral(
            "<html>There was a problem reseting the page layout and we could not move the image to the <p> "
            "desired location. Please try to move this image again, and if the problem persists <p> please "
            "notify Orvella of the issue."),
        QStringLiteral("Could not move image"),
        UserDialogs::WARNING_MESSAGE);
}

} // namespace orvella
