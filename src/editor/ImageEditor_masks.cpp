/*
 * Keeps the editor's choice of crop mask in step with the shown image, and adds masks to or
 * removes them from the image record. updateCropSetList() picks a row, refills the list widget and
 * hands the row to setCurrentCropSet(), which makes that mask current and refreshes the cropper,
 * the buttons and the order strip. Row numbers are indexes into getCropListNoComposites(), so the
 * widget must be filled from that same list. m_listGuard is raised while the code itself changes
 * the widget. updateCropSetList() and addCropSet() hold back while the proxy loader has the image
 * queued.
 */
#include "album/BuildAlbum.h"
#include "base/Question.h"
#include "base/settings/ImagePreferences.h"
#include "base/settings/MessageSwitches.h"
#include "base/settings/PreferencesFile.h"
#include "editor/CropSetCropper.h"
#include "editor/ImageDisplayPane.h"
#include "editor/ImageEditor.h"
#include "editor/ImageEditorCropTilt.h"
#include "editor/ImageEditorCropType.h"
#include "editor/ImageEditorProxyLoader.h"
#include "editor/ImageOrderThumbView.h"
#include "framework/AlbumWork.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "lab/Package.h"
#include "order/ImageOrder.h"
#include "order/Order.h"
#include "orderentry/ImageOrderQuickDisplay.h"
#include "project/ImageProject.h"
#include "project/PassiveImageImporter.h"
#include "project/ProjectImports.h"
#include "project/ProjectOrders.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QListWidget>
#include <QSignalBlocker>

namespace orvella {

namespace {

// The album open in the album builder; null when none is.
BuildAlbum *cropMasksOpenAlbum(const std::shared_ptr<AlbumWork> &albums)
{
    return albums ? albums->openBuildAlbum() : nullptr;
}

// Album masks count for the choice only while an album is open in the album builder.
bool cropMasksAlbumIsOpen(const std::shared_ptr<AlbumWork> &albums)
{
    return albums && albums->albumIsOpen();
}

// Selects the first order line of the editor's current mask in the strip, or clears the selection.
void cropMasksMarkOrderLine(const ImageEditor &editor)
{
    ImageOrderThumbView *strip = editor.getImageOrderThumbView();
    if (!strip)
        return;
    const ImageProject *project = editor.getProject();
    Order *order = project ? project->getCurrentOrder() : nullptr;
    const std::shared_ptr<ImageData> &image = editor.getImageData();
    const std::shared_ptr<CropSet> crop = editor.getCurrentCropSet();
    const std::shared_ptr<ImageOrder> lines = order && image ? order->getImageOrder(*image) : nullptr;
    if (lines && crop) {
        for (const ImageOrder::Qty &line : lines->getOrders()) {
            // Masks are matched by id, so a line holding another object for the same mask still
            // counts. The return makes the first matching line win.
            if (line.getCropSet() && line.getCropSet()->getId() == crop->getId()) {
                strip->selectOrderThumb(line.getCropSet(), line.getImageSize());
                return;
            }
        }
    }
    // Reached when the order, the image or the mask is missing as well as when no line matches, so
    // an old selection never stays behind.
    strip->deselectAllThumbs();
}

} // namespace

// The list is built anew on each call and depends on the current order, so a row number taken from
// it is good only until the masks or that order change.
QList<std::shared_ptr<CropSet>> ImageEditor::getCropListNoComposites() const
{
    QList<std::shared_ptr<CropSet>> crops;
    if (!m_image)
        return crops;
    Order *order = m_project ? m_project->getCurrentOrder() : nullptr;
    const QList<std::shared_ptr<CropSet>> all = order ? m_image->getCropSets(*order) : m_image->getCropSets();
    for (const std::shared_ptr<CropSet> &crop : all) {
        if (crop->getParent() != CropSet::PARENT_COMPOSITE)
            crops.append(crop);
    }
    return crops;
}

// Chooses the row to show first: a preferred album mask, then a preferred ordered mask, then row
// 0. With an ordered mask at row 1, an album mask at row 2 and the album open, both preferences on
// give 2, the album preference off gives 1, and both off give 0.
void ImageEditor::updateCropSetList()
{
    int albumIndex = -1;
    int orderedIndex = -1;
    // For a queued image the search is skipped and the index stays 0; the overload called below
    // then clears the list.
    if (m_image && !ImageEditorProxyLoader::isQueued(m_image.get(), m_project)) {
        const QList<std::shared_ptr<CropSet>> crops = getCropListNoComposites();
        const Order *order = m_project ? m_project->getCurrentOrder() : nullptr;
        for (int i = 0; i < crops.size(); ++i) {
            if (albumIndex < 0 && cropMasksAlbumIsOpen(m_roles.albums)
                && crops[i]->getParent() == CropSet::PARENT_ALBUM)
                albumIndex = i;
            if (orderedIndex < 0 && order && order->getCropOrderTotal(*m_image, *crops[i]) > 0)
                orderedIndex = i;
        }
    }
    // Applied before the two candidates are weighed, so an album mask that is not preferred cannot
    // push out an ordered one.
    if (!ImagePreferences::getPreferAlbumCropMask())
        albumIndex = -1;
    int index = 0;
    if (ImagePreferences::getPreferOrderedCropMask() && orderedIndex >= 0)
        index = albumIndex >= 0 ? albumIndex : orderedIndex;
    else if (albumIndex >= 0)
        index = albumIndex;
    updateCropSetList(index);
    // Marked again because the overload calls initialSelectOrderThumb() after setCurrentCropSet()
    // has done its marking. On the early returns for a missing or queued image this is the only
    // marking.
    cropMasksMarkOrderLine(*this);
}

void ImageEditor::updateCropSetList(int index)
{
    auto clearList = [this] {
        if (!m_cropSetList)
            return;
        // Clearing the widget can signal a change of its current row; the flag tells such a change
        // from one the user makes.
        m_listGuard = true;
        m_cropSetList->clear();
        m_listGuard = false;
    };
    if (!m_image) {
        clearList();
        return;
    }
    // A queued image gets its masks from the generator, which works on the record meanwhile:
    // nothing of its masks is read or made here until the proxy loader shows it again.
    if (ImageEditorProxyLoader::isQueued(m_image.get(), m_project)) {
        clearList();
        m_currentCropSet.reset();
        m_imagePane->removeCropSetCropper();
        return;
    }
    const QList<std::shared_ptr<CropSet>> crops = getCropListNoComposites();
    if (crops.isEmpty()) {
        // addCropSet() ends by calling this method again, and that inner call fills the list, so
        // the outer one just returns. The flag stops endless recursion should the filtered list
        // still be empty then.
        if (!m_addingFirstCropSet) {
            m_addingFirstCropSet = true;
            addCropSet();
            m_addingFirstCropSet = false;
        }
        return;
    }
    // With three masks, index 5 gives row 2 and index -1 gives row 0. The upper bound cannot fall
    // below 0, as an empty list has returned above.
    const int row = std::clamp(index, 0, int(crops.size()) - 1);
    m_albumMask = false;
    if (m_cropSetList) {
        m_listGuard = true;
        m_cropSetList->clear();
        for (const std::shared_ptr<CropSet> &crop : crops)
            m_cropSetList->addItem(crop->toString());
        m_cropSetList->setCurrentRow(row);
        m_listGuard = false;
    }
    // True when at least one of the listed masks belongs to an album, not just the current one.
    for (const std::shared_ptr<CropSet> &crop : crops)
        m_albumMask = m_albumMask || crop->getParent() == CropSet::PARENT_ALBUM;

    // Comes after the widget is filled, so setCurrentCropSet() finds the row already selected and
    // leaves the widget alone.
    setCurrentCropSet(row);
    if (m_thumbView && m_project) {
        const std::vector<std::shared_ptr<ImageSize>> sizes = m_project->getAvailablePrintSizes(false);
        if (!sizes.empty())
            m_thumbView->initialSelectOrderThumb(m_currentCropSet, sizes.front());
    }
    // The button is off while a single mask remains. removeCropSet() does not check this itself;
    // if it empties the list, the branch above makes a new mask.
    if (m_removeCropSetButton)
        m_removeCropSetButton->setEnabled(crops.size() > 1);
    if (m_currentCropSet) {
        updateCropSetButtons();
        setCropTypeButtons();
    } else {
        setCurrentCropSet(0);
    }
    if (!getCropSetCropper())
        buildCropSetCropper();
}

// A row out of range is moved to the nearest end. With no masks the call does nothing, and the
// current mask stays as it was.
void ImageEditor::setCurrentCropSet(int index)
{
    const QList<std::shared_ptr<CropSet>> crops = getCropListNoComposites();
    if (crops.isEmpty())
        return;
    setCurrentCropSet(crops.at(std::clamp(index, 0, int(crops.size()) - 1)));
}

// Null is ignored, so this cannot clear the current mask; code that needs that resets
// m_currentCropSet directly.
void ImageEditor::setCurrentCropSet(const std::shared_ptr<CropSet> &crop)
{
    if (!crop)
        return;
    // The pane tones the picture by the mask's looks, so a change of look reloads it.
    const bool reload = m_currentCropSet
                        && (m_currentCropSet->isBlackAndWhite() != crop->isBlackAndWhite()
                            || m_currentCropSet->isSepia() != crop->isSepia());
    // The comparison of looks above needs the old mask, so it has to come before this line; the
    // refreshes below need the new one, so they come after it.
    m_currentCropSet = crop;
    m_orderDisplay->updateQty(crop);
    buildCropSetCropper();
    setCropTypeButtons();
    m_cropTilt->refresh();
    if (m_cropSetList) {
        // The search compares pointers, not ids. A mask outside the filtered list, such as a
        // composite, gives -1 and leaves the selected row unchanged.
        const int row = getCropListNoComposites().indexOf(crop);
        if (row >= 0 && m_cropSetList->currentRow() != row) {
            m_listGuard = true;
            m_cropSetList->setCurrentRow(row);
            m_listGuard = false;
        }
    }
    resetOrderingLabel();
    updateCropSetButtons();
    updateImageServices();
    if (reload)
        m_imagePane->update();
    cropMasksMarkOrderLine(*this);
}

// The new mask starts from the placement, print size and type of the current one, if that has a
// location. It must be in the record before the list is updated, because its row is looked up
// there.
void ImageEditor::addCropSet()
{
    if (!m_image || ImageEditorProxyLoader::isQueued(m_image.get(), m_project))
        return;
    const std::shared_ptr<CropSet> previous = m_currentCropSet;
    const double fraction = getCropSetCurrentPercentageSize();
    const Order *order = m_project ? m_project->getCurrentOrder() : nullptr;
    const std::shared_ptr<CropSet> crop
        = m_image->createDefaultCropSet(order ? order->getOrderNumber() : -1, CropSet::PARENT_EDIT_ORDER);
    if (previous && previous->getCropSetLocation()) {
        crop->setCropSetRotation(previous->getCropSetRotation());
        // A fresh rectangle, so the two masks do not share one and moving one cannot shift the
        // other.
        crop->setCropSetLocation(std::make_shared<QRectF>(*previous->getCropSetLocation()));
        // The text "null" stands for no print size and is not carried over as an id.
        crop->setImageSizeID(
            previous->getImageSizeID() == QLatin1String("null") ? QString() : previous->getImageSizeID());
        crop->setCropType(previous->getCropType());
    }
    m_currentCropSet = crop;
    double ratio = ImagePreferences::getDefaultCropSetAR();
    // Exactly -1.0 means that no default ratio is set, and the mask works out its own from the
    // full image size. Another value, such as 1.25, is passed on as it is.
    if (ratio == -1.0)
        ratio = crop->getCropSetAspectRatio(getHighResSize());
    CropSet::resetCropSet(ratio, fraction, m_imagePane->getCropFitSize(), *crop, true);
    m_image->addCropSet(crop, false);
    saveCropSet();
    // If the filtered list lacks the new mask, indexOf() gives -1, which the overload turns into
    // row 0.
    updateCropSetList(int(getCropListNoComposites().indexOf(crop)));
    m_orderDisplay->updateEditability();
}

void ImageEditor::addCropSet(const std::shared_ptr<ImageSize> &printSize)
{
    addCropSet();
    if (!printSize || !m_currentCropSet)
        return;
    // Replaces the size id that addCropSet() may have copied from the previous mask, hence the
    // second save.
    m_currentCropSet->setImageSizeID(printSize->getID(m_project));
    saveCropSet();
}

// The index counts in the filtered list, and one out of range is ignored. Nothing is changed until
// the question, if there is one, has been answered with OK; then the order lines, the open album
// and the record are dealt with in turn.
void ImageEditor::removeCropSet(int index)
{
    const QList<std::shared_ptr<CropSet>> crops = getCropListNoComposites();
    if (!m_image || !m_project || index < 0 || index >= crops.size())
        return;
    const std::shared_ptr<CropSet> crop = crops.at(index);
    const std::map<int, Order *> orders
        = ProjectOrders::getOrdersHoldingCropSet(m_project->getAllOrders(), *crop, *m_image);
    const Order *current = m_project->getCurrentOrder();
    // A mask held by the current order alone goes without a question. If another order holds it,
    // with or without the current one, the user is asked and all the holders are listed.
    const bool onlyCurrent = orders.size() == 1 && orders.begin()->second == current;
    if (!orders.empty() && !onlyCurrent) {
        QString text
            = QStringLiteral("<html>This Crop Mask has orders associated with it in the following <p>"
                             "Order(s) you created: <p> ");
        // The message is HTML, so a name such as A<B must be escaped to appear as written.
        for (const auto &entry : orders)
            text += QStringLiteral("<p>") + entry.second->getOrderName().toHtmlEscaped()
                    + QStringLiteral("</p>");
        text += QStringLiteral("<p> <p>")
                + QStringLiteral("All of these orders will be removed if you continue. Press OK <p>")
                + QStringLiteral("to continue and remove the Crop Mask, or press Cancel to stop <p>")
                + QStringLiteral("this operation.");
        if (crop->getParent() == CropSet::PARENT_ALBUM)
            text += QStringLiteral(
                "<p> <p>PLEASE NOTE: This Crop Mask / image combination is used in <p>an album, "
                "and will be removed the next time the album is opened.");
        const IoResult<UserDialogs::Answer> answer
            = Question(this, QStringLiteral("Remove Crop Mask and the Crop Mask's Orders?"), text)
                  .kind(UserDialogs::WARNING_MESSAGE)
                  .buttons({QStringLiteral("Cancel"), QStringLiteral("OK")})
                  .ask();
        // The option is the button's position: 0 is Cancel, 1 is OK. A failed question counts as
        // Cancel.
        if (!answer.ok() || answer.value().option != 1)
            return;
    }
    // Lines left behind would name a mask the record no longer has, and the next opening of the
    // order would drop them unseen; so the lines in the current order go with the mask too.
    if (!orders.empty())
        m_project->removeAllCropSetsOrders(*crop, *m_image);
    if (m_image->isInAlbum()) {
        if (BuildAlbum *album = cropMasksOpenAlbum(m_roles.albums))
            album->removeCropSetFromAlbum(*crop);
    }
    m_image->removeCropSet(crop, false);
    // Cleared before the list is updated: if that was the last mask, addCropSet() would otherwise
    // copy the removed mask's placement into its replacement.
    if (m_currentCropSet == crop)
        m_currentCropSet.reset();
    saveCropSet();
    updateCropSetList();
    // Makes the first mask current, whatever row the preferences picked just before.
    setCurrentCropSet(0);
}

// Only asks: true means the user chose to continue, and the caller has to create the new mask. A
// failed question gives false.
bool ImageEditor::showAlbumCropWarning()
{
    const IoResult<UserDialogs::Answer> answer
        = Question::cancelOrContinue(
              this,
              QStringLiteral("Create New Crop Set?"),
              QStringLiteral("<html>You cannot change the crop type for an album crop.<p>Attempting to "
                             "change the crop type for an album crop<br>will cause a new crop set to be "
                             "created. Would you <br>like to continue?"),
              UserDialogs::WARNING_MESSAGE)
              .ask();
    return answer.ok() && answer.value().option == 1;
}

// Returns the checked button's id, or -1 when there is no button group, nothing is checked or the
// id lies outside the range. The test relies on the crop type constants running from
// CROP_HORIZONTAL up to CROP_SQUARE.
int ImageEditor::getCurrentCropType() const
{
    if (!m_orientationButtons)
        return -1;
    const int checked = m_orientationButtons->checkedId();
    return checked >= CropSet::CROP_HORIZONTAL && checked <= CropSet::CROP_SQUARE ? checked : -1;
}

// Goes by the button pressed last, not the one checked. Any press other than vertical or square
// counts as horizontal; -1 means none so far.
int ImageEditor::getMaskType() const
{
    const int last = m_cropType->lastPressed();
    if (last < 0)
        return -1;
    if (last == CropSet::CROP_VERTICAL || last == CropSet::CROP_SQUARE)
        return last;
    return CropSet::CROP_HORIZONTAL;
}

// A 3000x2000 image gives horizontal, 2000x2000 square and 2000x3000 vertical. An empty size
// leaves the type as it is.
void ImageEditor::setDefaultCropType()
{
    const QSize d = getHighResSize();
    if (!m_currentCropSet || d.isEmpty())
        return;
    if (d.height() < d.width())
        m_currentCropSet->setCropType(CropSet::CROP_HORIZONTAL);
    else if (d.height() == d.width())
        m_currentCropSet->setCropType(CropSet::CROP_SQUARE);
    else
        m_currentCropSet->setCropType(CropSet::CROP_VERTICAL);
}

void ImageEditor::showOrderingMessage()
{
    if (m_orderingNoticeShown || !MessageSwitches::getShowBWOrderingWarning())
        return;
    // Set before the question opens, so a call arriving while it is still open does not bring up a
    // second one.
    m_orderingNoticeShown = true;
    const UserDialogs::Answer answer
        = Question(this,
                   QStringLiteral("Will Preview and Order"),
                   QStringLiteral("<html>Please Note: Selecting either the B&W or Sepia button <p>will also "
                                  "automatically order the service for you. <p><p>Unselecting one of the "
                                  "buttons will turn off the preview <p>and remove the order for you."))
              .kind(UserDialogs::INFORMATION_MESSAGE)
              .buttons({QStringLiteral("OK")})
              .defaultButton(0)
              .doNotShowAgain()
              .answer();
    if (answer.ticked) {
        MessageSwitches::setShowBWOrderingWarning(false);
        PreferencesFile::saveSystemPreferences();
    }
}

} // namespace orvella
