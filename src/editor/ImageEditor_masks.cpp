#include "album/BuildAlbum.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/settings/ImagePreferences.h"
#include "base/settings/MessageSwitches.h"
#include "base/settings/PreferencesFile.h"
#include "editor/CropSetCropper.h"
#include "editor/ImageDisplayPane.h"
#include "editor/ImageEditor.h"
#include "editor/ImageEditorProxyLoader.h"
#include "editor/ImageOrderThumbView.h"
#include "editor/PackageCropSetCropper.h"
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
#include <QPointer>
#include <QSignalBlocker>

namespace orvella {

namespace {

constexpr int cropMasksOtherType = 4;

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

QString cropMasksTypeWord(int type)
{
    switch (type) {
    case CropSet::CROP_VERTICAL:
        return QStringLiteral("vertical");
    case CropSet::CROP_SQUARE:
        return QStringLiteral("square");
    default:
        return QStringLiteral("horizontal");
    }
}

} // namespace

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

void ImageEditor::updateCropSetList()
{
    int albumIndex = -1;
    int orderedIndex = -1;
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
    if (!ImagePreferences::getPreferAlbumCropMask())
        albumIndex = -1;
    int index = 0;
    if (ImagePreferences::getPreferOrderedCropMask() && orderedIndex >= 0)
        index = albumIndex >= 0 ? albumIndex : orderedIndex;
    else if (albumIndex >= 0)
        index = albumIndex;
    updateCropSetList(index);
    markOrderLine();
}

void ImageEditor::updateCropSetList(int index)
{
    auto clearList = [this] {
        if (!m_cropSetList)
            return;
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
        if (!m_addingFirstCropSet) {
            m_addingFirstCropSet = true;
            addCropSet();
            m_addingFirstCropSet = false;
        }
        return;
    }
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
    for (const std::shared_ptr<CropSet> &crop : crops)
        m_albumMask = m_albumMask || crop->getParent() == CropSet::PARENT_ALBUM;

    setCurrentCropSet(row);
    if (m_thumbView && m_project) {
        const std::vector<std::shared_ptr<ImageSize>> sizes = m_project->getAvailablePrintSizes(false);
        if (!sizes.empty())
            m_thumbView->initialSelectOrderThumb(m_currentCropSet, sizes.front());
    }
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

void ImageEditor::setCurrentCropSet(int index)
{
    const QList<std::shared_ptr<CropSet>> crops = getCropListNoComposites();
    if (crops.isEmpty())
        return;
    setCurrentCropSet(crops.at(std::clamp(index, 0, int(crops.size()) - 1)));
}

void ImageEditor::setCurrentCropSet(const std::shared_ptr<CropSet> &crop)
{
    if (!crop)
        return;
    // The pane tones the picture by the mask's looks, so a change of look reloads it.
    const bool reload = m_currentCropSet
                        && (m_currentCropSet->isBlackAndWhite() != crop->isBlackAndWhite()
                            || m_currentCropSet->isSepia() != crop->isSepia());
    m_currentCropSet = crop;
    m_orderDisplay->updateQty(crop);
    buildCropSetCropper();
    setCropTypeButtons();
    refreshCropTiltControls();
    if (m_cropSetList) {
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
    markOrderLine();
}

void ImageEditor::markOrderLine()
{
    if (!m_thumbView)
        return;
    Order *order = m_project ? m_project->getCurrentOrder() : nullptr;
    const std::shared_ptr<ImageOrder> lines = order && m_image ? order->getImageOrder(*m_image) : nullptr;
    if (lines && m_currentCropSet) {
        for (const ImageOrder::Qty &line : lines->getOrders()) {
            if (line.getCropSet() && line.getCropSet()->getId() == m_currentCropSet->getId()) {
                m_thumbView->selectOrderThumb(line.getCropSet(), line.getImageSize());
                return;
            }
        }
    }
    m_thumbView->deselectAllThumbs();
}

void ImageEditor::cropSetListSelectionChanged()
{
    if (m_listGuard || !m_cropSetList || m_cropSetList->currentRow() < 0)
        return;
    setCurrentCropSet(m_cropSetList->currentRow());
    if (!m_thumbView)
        return;
    m_thumbView->deselectAllThumbs();
    Order *order = m_project ? m_project->getCurrentOrder() : nullptr;
    const std::shared_ptr<ImageOrder> lines = order && m_image ? order->getImageOrder(*m_image) : nullptr;
    if (!lines || !m_currentCropSet)
        return;
    for (const ImageOrder::Qty &line : lines->getOrders()) {
        if (line.getQty() > 0 && line.getCropSet()
            && line.getCropSet()->getId() == m_currentCropSet->getId()) {
            m_thumbView->selectOrderThumb(line.getCropSet(), line.getImageSize());
            return;
        }
    }
}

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
        crop->setCropSetLocation(std::make_shared<QRectF>(*previous->getCropSetLocation()));
        crop->setImageSizeID(
            previous->getImageSizeID() == QLatin1String("null") ? QString() : previous->getImageSizeID());
        crop->setCropType(previous->getCropType());
    }
    m_currentCropSet = crop;
    double ratio = ImagePreferences::getDefaultCropSetAR();
    if (ratio == -1.0)
        ratio = crop->getCropSetAspectRatio(getHighResSize());
    CropSet::resetCropSet(ratio, fraction, getCropFitSize(), *crop, true);
    m_image->addCropSet(crop, false);
    saveCropSet();
    updateCropSetList(int(getCropListNoComposites().indexOf(crop)));
    m_orderDisplay->updateEditability();
}

void ImageEditor::addCropSet(const std::shared_ptr<ImageSize> &printSize)
{
    addCropSet();
    if (!printSize || !m_currentCropSet)
        return;
    m_currentCropSet->setImageSizeID(printSize->getID(m_project));
    saveCropSet();
}

void ImageEditor::removeCropSet(int index)
{
    const QList<std::shared_ptr<CropSet>> crops = getCropListNoComposites();
    if (!m_image || !m_project || index < 0 || index >= crops.size())
        return;
    const std::shared_ptr<CropSet> crop = crops.at(index);
    const std::map<int, Order *> orders = m_project->orders().getOrdersHoldingCropSet(*crop, *m_image);
    const Order *current = m_project->getCurrentOrder();
    const bool onlyCurrent = orders.size() == 1 && orders.begin()->second == current;
    if (!orders.empty() && !onlyCurrent) {
        QString text
            = QStringLiteral("<html>This Crop Mask has orders associated with it in the following <p>"
                             "Order(s) you created: <p> ");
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
    if (m_currentCropSet == crop)
        m_currentCropSet.reset();
    saveCropSet();
    updateCropSetList();
    setCurrentCropSet(0);
}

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

void ImageEditor::orientationPressed(int type)
{
    if (!m_currentCropSet || !m_image)
        return;
    if (m_currentCropSet->getParent() == CropSet::PARENT_ALBUM) {
        if (!showAlbumCropWarning()) {
            setCropTypeButtons();
            return;
        }
        const std::shared_ptr<CropSet> album = m_currentCropSet;
        auto copy = std::make_shared<CropSet>(CropSet::getNewId(),
                                              std::make_shared<QRectF>(*album->getCropSetLocation()),
                                              album->getCropType(),
                                              CropSet::PARENT_EDIT_ORDER,
                                              0.0,
                                              album->getOrderNumber());
        m_image->addCropSet(copy, false);
        saveCropSet();
        updateCropSetList(int(getCropListNoComposites().indexOf(copy)));
    }
    const std::shared_ptr<CropSet> crop = m_currentCropSet;
    if (!crop)
        return;
    m_lastOrientationButton = m_orientationButtons ? m_orientationButtons->button(type) : nullptr;
    const int oldType = crop->getCropType();
    if (oldType == type) {
        ensureCropperBounds();
        return;
    }
    const Order *order = m_project ? m_project->getCurrentOrder() : nullptr;
    if (order && order->cropSetHasOrders(*m_image, *crop)) {
        // Asked after the current event, so the toggle's own handling is over first.
        QPointer<ImageEditor> self(this);
        UiUtils::invokeLater([self, type, oldType, crop] {
            if (self && self->m_currentCropSet == crop)
                self->askCropTypeChange(type, oldType);
        });
        return;
    }
    changeCropType(type);
    if (oldType == CropSet::CROP_SQUARE)
        m_orderDisplay->setTextFields();
    else
        m_orderDisplay->updateResolutions();
    ensureCropperBounds();
}

void ImageEditor::changeCropType(int type)
{
    const std::shared_ptr<CropSet> crop = m_currentCropSet;
    crop->setCropType(type);
    if (auto *package = dynamic_cast<PackageCropSetCropper *>(getCropSetCropper()))
        package->setPackageCropType(type);
    setCropSetAspectRatio(false);
    setCropTypeButtons();
    m_imagePane->repaint();
}

void ImageEditor::askCropTypeChange(int type, int oldType)
{
    const std::shared_ptr<CropSet> crop = m_currentCropSet;
    const bool replace = oldType != CropSet::CROP_SQUARE && type != CropSet::CROP_SQUARE;
    QString text = QStringLiteral("<html>There are ") + cropMasksTypeWord(oldType);
    if (replace)
        text += QStringLiteral(" prints ordered for this Crop Mask. Switching to <p>a ")
                + cropMasksTypeWord(type) + QStringLiteral(" Crop Mask will change these to ")
                + cropMasksTypeWord(type)
                + QStringLiteral(" print orders!</p><p>Do you wish to continue?</p></html>");
    else
        text += QStringLiteral(" prints ordered for this Crop Mask. <p>Switching to a ")
                + cropMasksTypeWord(type)
                + QStringLiteral(
                    " Crop Mask will remove these orders!</p><p>Do you wish to continue?</p></html>");
    const IoResult<UserDialogs::Answer> answer
        = Question::cancelOrContinue(this,
                                     replace ? QStringLiteral("Replace Orders?")
                                             : QStringLiteral("Remove Orders?"),
                                     text,
                                     UserDialogs::WARNING_MESSAGE)
              .ask();
    if (!answer.ok() || answer.value().option != 1 || m_currentCropSet != crop || !m_image) {
        setCropTypeButtons();
        return;
    }
    changeCropType(type);
    Order *order = m_project ? m_project->getCurrentOrder() : nullptr;
    if (replace) {
        m_orderDisplay->updateCropTypeOrder(crop, oldType);
        checkSizeResolutions();
    } else {
        if (order)
            order->removeCropsOrders(*m_image, *crop);
        m_orderDisplay->setTextFields();
    }
    ensureCropperBounds();
}

void ImageEditor::setCropTypeButtons()
{
    if (!m_currentCropSet || !m_orientationButtons)
        return;
    const std::shared_ptr<CropSet> crop = m_currentCropSet;
    int type = crop->getCropType();
    if (type == cropMasksOtherType) {
        clearButtonGroup(m_orientationButtons);
        for (QAbstractButton *button : m_orientationButtons->buttons())
            button->setEnabled(false);
        return;
    }
    auto *package = dynamic_cast<PackageCropSetCropper *>(getCropSetCropper());
    if (!package) {
        for (QAbstractButton *button : m_orientationButtons->buttons())
            button->setEnabled(true);
        if (QAbstractButton *button = m_orientationButtons->button(type))
            button->setChecked(true);
        return;
    }
    const std::shared_ptr<Package> packageSizes
        = m_project ? m_project->getPackage(crop->getImageSizeID()) : nullptr;
    if (PackageCropSetCropper::checkForSquarePackage(package, packageSizes)) {
        m_horizontalButton->setEnabled(false);
        m_verticalButton->setEnabled(false);
        m_squareButton->setEnabled(true);
        m_squareButton->setChecked(true);
        return;
    }
    m_horizontalButton->setEnabled(true);
    m_verticalButton->setEnabled(true);
    if (type == CropSet::CROP_SQUARE) {
        type
            = m_image && m_image->getAspectRatio() <= 1.0 ? CropSet::CROP_VERTICAL : CropSet::CROP_HORIZONTAL;
        crop->setCropType(type);
        package->setPackageCropType(type);
    }
    (type == CropSet::CROP_VERTICAL ? m_verticalButton : m_horizontalButton)->setChecked(true);
    m_squareButton->setChecked(false);
    m_squareButton->setEnabled(false);
}

int ImageEditor::getCurrentCropType() const
{
    if (!m_orientationButtons)
        return -1;
    const int checked = m_orientationButtons->checkedId();
    return checked >= CropSet::CROP_HORIZONTAL && checked <= CropSet::CROP_SQUARE ? checked : -1;
}

int ImageEditor::getMaskType() const
{
    if (!m_lastOrientationButton)
        return -1;
    if (m_lastOrientationButton == m_verticalButton)
        return CropSet::CROP_VERTICAL;
    if (m_lastOrientationButton == m_squareButton)
        return CropSet::CROP_SQUARE;
    return CropSet::CROP_HORIZONTAL;
}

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
