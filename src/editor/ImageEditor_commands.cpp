/*
 * Carries out the image editor's commands for lab services, image comparison, rotation and the
 * choice of product group. The service commands work on the project's current order and do nothing
 * without an order and an image; what they store is read back by updateImageServices, which brings
 * the services button and the tone toggles into line. Rotation runs the mask's whole refresh
 * chain, including a save. The product group chooser exists only when the lab offers at least two
 * groups, and a refused choice is rolled back under a guard flag.
 */
#include "editor/ImageEditor.h"
#include "editor/ImageEditorTones.h"

#include "base/AppState.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "editor/ImageDisplayPane.h"
#include "editor/ImageNavigation.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "lab/OrvelLab.h"
#include "lighttable/ImageCompare.h"
#include "order/Order.h"
#include "orderentry/ImageOrderQuickDisplay.h"
#include "project/ImageProject.h"
#include "widgets/ServicesButton.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace orvella {

namespace {

// The partner lab whose gallery product brings its own services.
constexpr char kImageEditorGalleryLabId[] = "6";

// The marker the composite designer leaves beside a composite saved for the partner's gallery:
// in the folder of the original file, or the working folder when the file names none.
bool imageEditorCommandsHasGalleryMarker(const ImageData &image)
{
    // A name without a folder gives ".", which is the working folder.
    return QFileInfo::exists(QFileInfo(image.getOriginalFile()).dir().filePath(QStringLiteral("brn")));
}

} // namespace

void ImageEditor::updateImageServices()
{
    Order *order = m_project ? m_project->getCurrentOrder() : nullptr;
    if (!order || !m_image)
        return;
    m_servicesButton->setServicesChosen(
        ServicesButton::servicesPresent(*order, m_image->getID(), m_currentCropSet.get()));
    if (m_currentCropSet && m_tones)
        m_tones->showTones(*m_currentCropSet);
}

// An empty service string removes the stored entry instead of storing an empty one, at both
// levels: the image's own key and the key of the current mask. Without a current mask only the
// image's entry changes.
void ImageEditor::setLabServices(const QString &imageService, const QString &cropService)
{
    Order *order = m_project ? m_project->getCurrentOrder() : nullptr;
    if (!order || !m_image)
        return;
    const QString imageKey = m_image->getID();
    if (!imageService.isEmpty())
        order->addLabImageServices(imageKey, imageService);
    else
        order->removeLabImageServices(imageKey);
    if (m_currentCropSet) {
        // The mask's key is the image's ID with the mask's number appended: ID "A12" and mask 3
        // give "A123".
        const QString cropKey = imageKey + QString::number(m_currentCropSet->getId());
        if (!cropService.isEmpty()) {
            order->addLabImageServices(cropKey, cropService);
            // The service is stored before this check and stays stored; the message only warns.
            if (!order->cropSetHasOrders(*m_image, *m_currentCropSet))
                UiUtils::showMessageLater(
                    m_mainWindow,
                    QStringLiteral(
                        "<html>PLEASE NOTE: You have specified a service that applies only to this "
                        "<p>Crop Mask, but you have not ordered any prints for this Crop Mask. "
                        "<p><p>If you do not place an order for a print from this Crop Mask then "
                        "<p>any crop level services chosen for it will be cleared when you close "
                        "<p>the project."),
                    QStringLiteral("No orders for this crop"),
                    UserDialogs::WARNING_MESSAGE);
        } else {
            order->removeLabImageServices(cropKey);
        }
    }
    updateImageServices();
}

void ImageEditor::showServices()
{
    Order *order = m_project ? m_project->getCurrentOrder() : nullptr;
    if (!order || !m_image)
        return;
    if (!order->hasOrders(*m_image)) {
        UiUtils::showMessageLater(m_mainWindow,
                                  QStringLiteral("<html>Please place an order for a print (quantity greater than "
                                                 "<p>0 for a print size) before you specify lab services for "
                                                 "<p>this image."),
                                  QStringLiteral("Place order first!"),
                                  UserDialogs::INFORMATION_MESSAGE);
        return;
    }
    const std::shared_ptr<OrvelLab> lab = AppState::getLab();
    if (!lab)
        return;
    // The marker's file check comes last, so the disk is touched only for a composite at the
    // gallery lab.
    if (lab->getLabID() == QLatin1String(kImageEditorGalleryLabId) && m_image->isCompositeImage()
        && imageEditorCommandsHasGalleryMarker(*m_image)) {
        UiUtils::showMessageLater(
            m_mainWindow,
            QStringLiteral("<html>Services for the Image Gallery Product are <p>already defined."),
            QStringLiteral("Services already defined"),
            UserDialogs::WARNING_MESSAGE);
        return;
    }
    lab->showServicesManager(m_mainWindow, m_image, m_currentCropSet, order);
}

void ImageEditor::openRankingMenu(QWidget *) {}

void ImageEditor::closeRankingMenu()
{
    // deleteLater puts the deletion off until control is back in the event loop, so the menu may
    // be closed from one of its own handlers; the pointer is cleared at once.
    if (m_rankingMenu)
        m_rankingMenu->deleteLater();
    m_rankingMenu = nullptr;
}

void ImageEditor::showCompareImages()
{
    const ImageList images = m_imageNav->getCompareImages(m_image);
    if (images.empty())
        return;
    // Without a project in the editor, the first image's project supplies the current group; with
    // neither, the group is null. front() needs the empty check above.
    ImageProject *project = m_project ? m_project : images.front()->getProject();
    new ImageCompare(
        images, project ? project->getCurrentGroup() : nullptr, true, {m_roles.lightTable, m_roles.edited});
}

void ImageEditor::rotateImage(bool clockwise)
{
    if (!m_image)
        return;
    if (clockwise)
        m_image->rotateRight();
    else
        m_image->rotateLeft();
    // The cropper is rebuilt after the image has turned and before the repaint, so the pane draws
    // a cropper made for the new orientation.
    buildCropSetCropper();
    m_imagePane->update();
    repaint();
    m_imageNav->fillInfo();
    m_orderDisplay->checkResolutions();
    updateCropSetButtons();
    saveCropSet();
    setCropTypeButtons();
}

void ImageEditor::setupLabProductComboBox()
{
    const std::shared_ptr<OrvelLab> lab = AppState::getLab();
    m_productGroups = lab ? lab->getLabProductGroups() : std::vector<ProductGroup>();
    // The chooser is made anew on each call, and the old one must be gone first or the header
    // would hold two. Deleting it also drops its connection, and deleting null does nothing.
    delete m_productGroupChooser;
    m_productGroupChooser = nullptr;
    if (m_productGroups.size() < 2) {
        m_orderingLabel->show();
        return;
    }
    m_orderingLabel->hide();
    m_productGroupChooser = new QComboBox(m_orderingHeader);
    m_productGroupChooser->setObjectName(QStringLiteral("productGroupChooser"));
    {
        const QSignalBlocker quiet(m_productGroupChooser);
        for (const ProductGroup &group : m_productGroups)
            m_productGroupChooser->addItem(group.getDescription());
        m_productGroupChooser->setCurrentIndex(0);
    }
    m_orderingHeader->layout()->addWidget(m_productGroupChooser);
    // This matches index 0 chosen above; the handler is connected only afterwards, so the display
    // has to be told directly.
    m_orderDisplay->setProductGroup(m_productGroups.front());
    // A group whose products exclude those already ordered is refused: the chooser goes back.
    connect(m_productGroupChooser, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_productGroupGuard || index < 0 || std::size_t(index) >= m_productGroups.size())
            return;
        const ProductGroup &picked = m_productGroups[std::size_t(index)];
        const ProductGroup current = m_orderDisplay->getProductGroup();
        const QStringList clashing = m_project && picked.isExclusiveTo(current.getDescription())
                                         ? picked.getExclusiveToOrderedProducts(current, *m_project)
                                         : QStringList();
        if (clashing.isEmpty()) {
            m_orderDisplay->setProductGroup(picked);
            return;
        }
        // setCurrentIndex re-enters this handler; the flag makes that inner call return before it
        // compares groups again.
        m_productGroupGuard = true;
        // The previous row is found by description: if row 2 is refused while the display shows
        // the group of row 0, the chooser returns to 0.
        for (std::size_t at = 0; at < m_productGroups.size(); ++at) {
            if (m_productGroups[at].getDescription() == current.getDescription())
                m_productGroupChooser->setCurrentIndex(int(at));
        }
        m_productGroupGuard = false;
        ProductGroup::showExclusiveToMessage(clashing, m_mainWindow);
    });
}

} // namespace orvella
