/*
 * Edits one placed image on a crop object shared with the caller, so tilt and tone changes reach
 * that crop at once, while a rectangle dragged in the cropper reaches it only through
 * storeCropperRect. A session begins with setImage, which fills the members the button handlers
 * depend on, and ends in returnToDesigner, which stores the rectangle, saves and swaps the
 * designer's pages back. Tone changes also go to the lab and the current order. A rotate button
 * held down runs through press, timed repeats and release, with the save left to the release.
 */
#include "albumdesigner/EditAlbumImage.h"

#include "album/AlbumMatPage.h"
#include "albumdesigner/FullScreenAlbumDesigner.h"
#include "base/AppState.h"
#include "base/SystemResources.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/SystemPlatform.h"
#include "designer/ImageDisplay.h"
#include "editor/CropSetCropper.h"
#include "framework/TableLayout.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "order/Order.h"
#include "project/ImageProject.h"
#include "widgets/ServicesButton.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolBar>

#include <utility>

namespace orvella {

// makeRotateButton runs inside this initializer list, before m_rotateRepeat and other later
// members exist, so it may connect to this pane but must not touch them.
EditAlbumImage::EditAlbumImage(FullScreenDesigner &designer, QWidget *mainWindow, QWidget *parent)
    : QWidget(parent)
    , m_designer(designer)
    , m_mainWindow(mainWindow)
    , m_project(AppState::getProject())
    , m_display(new ImageDisplay)
    , m_bwButton(new QPushButton(QStringLiteral("Black && White")))
    , m_sepiaButton(new QPushButton(QStringLiteral("Sepia")))
    , m_rotateLeftButton(makeRotateButton(false))
    , m_rotateRightButton(makeRotateButton(true))
    , m_angleField(new QLineEdit(QStringLiteral("0°")))
    , m_servicesButton(new ServicesButton(QStringLiteral("Services")))
    , m_returnButton(new QPushButton(QStringLiteral("<< Return To Designer")))
{
    // Cells are named column,row from zero, and a second pair gives the far corner: "1,2,3,2"
    // spans columns 1 to 3 of row 2. The display sits in the one row that fills the spare height.
    auto *layout
        = new TableLayout({10, 0.1, 0.8, 0.1, 10}, {10, 40, 28, 10, TableLayout::FILL, 10, 28, 30, 10}, this);
    layout->addWidget(TableLayout::centred(buildToolBar(), 520), QStringLiteral("1,2,3,2"));
    layout->addWidget(m_display, QStringLiteral("2,4"));
    layout->addWidget(TableLayout::centred(m_returnButton, 200), QStringLiteral("1,6,3,6"));

    connect(m_returnButton, &QPushButton::clicked, this, &EditAlbumImage::returnToDesigner);
    // The toggles listen to clicked, not toggled: setChecked from code does not emit clicked, so
    // refreshing the buttons from the crop never orders or cancels a service.
    connect(m_bwButton, &QPushButton::clicked, this, &EditAlbumImage::toggleBW);
    connect(m_sepiaButton, &QPushButton::clicked, this, &EditAlbumImage::toggleSepia);
    connect(m_servicesButton, &QPushButton::clicked, this, &EditAlbumImage::showServices);
    connect(&m_rotateRepeat, &QTimer::timeout, this, &EditAlbumImage::rotateCropMaskRepeat);
    updateServicesBtn();
}

EditAlbumImage::~EditAlbumImage() = default;

// The button acts on pressed and released instead of clicked, because holding it must keep turning
// the mask. The sign of the step carries the direction from here on: negative is left, positive is
// right.
QPushButton *EditAlbumImage::makeRotateButton(bool right)
{
    auto *button = new QPushButton;
    button->setIcon(QIcon(QPixmap::fromImage(SystemResources::getImageIcon(
        right ? QStringLiteral("RotateCropSetRight.gif") : QStringLiteral("RotateCropSetLeft.gif")))));
    button->setToolTip(right ? QStringLiteral("Rotate mask right") : QStringLiteral("Rotate mask left"));
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedWidth(30);
    const double step = right ? ROTATION_STEP : -ROTATION_STEP;
    connect(button, &QPushButton::pressed, this, [this, step] { rotateCropMaskPressed(step); });
    connect(button, &QPushButton::released, this, &EditAlbumImage::rotateCropMaskEnd);
    return button;
}

QWidget *EditAlbumImage::buildToolBar()
{
    auto *bar = new QToolBar;
    bar->setMovable(false);
    auto *cells = new QWidget;
    // Odd columns hold the widgets and even ones are gaps. The widths add up to the 520 that the
    // constructor gives the centred bar. Column 13 stays empty to mirror the first button, which
    // leaves 245 on either side of the angle field.
    auto *layout = new TableLayout(
        {5, 135, 5, 55, 10, 30, 5, 30, 5, 30, 10, 55, 5, 135, 5}, {TableLayout::FILL}, cells);
    m_bwButton->setCheckable(true);
    m_sepiaButton->setCheckable(true);
    m_angleField->setReadOnly(true);
    m_angleField->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_bwButton, QStringLiteral("1,0"));
    layout->addWidget(m_sepiaButton, QStringLiteral("3,0"));
    layout->addWidget(m_rotateLeftButton, QStringLiteral("5,0"));
    layout->addWidget(m_angleField, QStringLiteral("7,0"));
    layout->addWidget(m_rotateRightButton, QStringLiteral("9,0"));
    layout->addWidget(m_servicesButton, QStringLiteral("11,0"));
    bar->addWidget(cells);
    return bar;
}

void EditAlbumImage::setImage(AlbumMatPage &side,
                              const std::shared_ptr<CropSet> &crop,
                              const std::shared_ptr<ImageData> &image)
{
    // The members are set before the display, which receives this pane as its Cropper::Editor and
    // can ask it for the current crop and the high-resolution size.
    m_side = &side;
    m_crop = crop;
    m_image = image;
    // The cropper follows the mask's own tilt.
    m_display->setImage(image, crop, this);
    resetRotationButtons();
    resetBWSepiaButtons();
    updateServicesBtn();
    m_editing = true;
}

void EditAlbumImage::updateImage()
{
    m_display->updateImage();
}

void EditAlbumImage::resetBWSepiaButtons()
{
    m_bwButton->setChecked(m_crop && m_crop->isBlackAndWhite());
    m_sepiaButton->setChecked(m_crop && m_crop->isSepia());
}

void EditAlbumImage::resetRotationButtons()
{
    // Without a crop the field keeps its text and both buttons stay enabled; a press then ends at
    // the first check in rotateCropMaskPressed.
    if (m_crop)
        m_angleField->setText(m_crop->getCropSetRotationText());
    // A mask already at a limit would otherwise take one step past it.
    m_rotateLeftButton->setEnabled(!m_crop || m_crop->canRotateLeft());
    m_rotateRightButton->setEnabled(!m_crop || m_crop->canRotateRight());
}

QSize EditAlbumImage::getHighResSize() const
{
    // No image and an image of unknown size both give the default QSize, which is invalid (-1 by
    // -1), not zero by zero.
    return m_image ? m_image->getHighResSize().value_or(QSize()) : QSize();
}

void EditAlbumImage::ensureCropperBounds()
{
    if (!m_crop || !m_crop->getCropSetLocation() || !m_display->getCropper()
        || !m_display->getCropper()->isOutsideBounds())
        return;
    // The mask's rectangle is shared with its copies: the fit is written into it.
    *m_crop->getCropSetLocation()
        = Cropper::fitCropperToBounds(*m_crop->getCropSetLocation(), m_crop->getCropSetRotation());
    // The cropper is given the crop again so that it takes over the rectangle just fitted.
    m_display->getCropper()->setCropSet(m_crop);
}

// Copies from the cropper to the crop, the opposite way to setCropSet. It has to run before
// anything saves the crop or loads it back into the cropper, or a dragged rectangle would be lost.
void EditAlbumImage::storeCropperRect()
{
    const CropSetCropper *cropper = m_display->getCropper();
    if (m_crop && cropper && cropper->getPercentageRectangle())
        m_crop->setCropSetLocation(cropper->getPercentageRectangle());
}

void EditAlbumImage::returnToDesigner()
{
    // Cleared before the checks below, so the pane stops counting as editing even when there is no
    // crop or image to save.
    m_editing = false;
    m_display->updateImage();
    if (!m_crop || !m_image)
        return;
    // The rectangle goes into the crop first, because saveCropSets would otherwise save the one
    // from before the drag.
    storeCropperRect();
    m_image->saveCropSets();
    auto *album = dynamic_cast<FullScreenAlbumDesigner *>(&m_designer);
    if (!album)
        return;
    album->setCursor(Qt::WaitCursor);
    album->showFullScreenAlbumDesigner();
    album->unsetCursor();
    // The side is the strip's and may go once the pane is left: it is told now and forgotten.
    if (AlbumMatPage *side = std::exchange(m_side, nullptr))
        side->cropSetSaved(m_image->getID(), *m_crop);
}

void EditAlbumImage::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
    returnToDesigner();
}

// ---- Black and white, sepia and services --------------------------------------------------------

void EditAlbumImage::toggleBW()
{
    // A checkable button has already flipped when clicked arrives, so isChecked is the state the
    // user asks for.
    setTone(true, m_bwButton->isChecked());
}

void EditAlbumImage::toggleSepia()
{
    setTone(false, m_sepiaButton->isChecked());
}

void EditAlbumImage::setTone(bool blackAndWhite, bool on)
{
    Order *order = m_project ? m_project->getCurrentOrder() : nullptr;
    const std::shared_ptr<OrvelLab> lab = m_project ? m_project->getLab() : nullptr;
    if (!m_crop || !m_image || !order || !lab)
        return;
    // The sizes in which this crop is on order; the quantities are not needed here. The list is
    // empty when the crop has no prints ordered.
    std::vector<std::shared_ptr<ImageSize>> sizes;
    for (const auto &[size, quantity] : order->getCropsOrders(*m_image, *m_crop))
        sizes.push_back(size);
    // Sets the flag and the lab service together so the two stay in step. Example: with sepia on,
    // a click on black and white calls this with (false, false) to remove sepia, then with (true,
    // true) to add black and white.
    const auto orderTone = [&](bool toneIsBlackAndWhite, bool ordered) {
        if (toneIsBlackAndWhite) {
            m_crop->setIsBlackAndWhite(ordered);
            lab->orderBW(*m_image, *m_crop, sizes, *order, ordered);
        } else {
            m_crop->setIsSepia(ordered);
            lab->orderSepia(*m_image, *m_crop, sizes, *order, ordered);
        }
    };
    if (on) {
        // The two tones exclude each other: the other one's service goes and its toggle is cleared.
        if (blackAndWhite ? m_crop->isSepia() : m_crop->isBlackAndWhite())
            orderTone(!blackAndWhite, false);
        QPushButton *other = blackAndWhite ? m_sepiaButton : m_bwButton;
        const QSignalBlocker blocker(other);
        other->setChecked(false);
    }
    orderTone(blackAndWhite, on);
    m_display->updateImage();
    m_crop->cropSetSaved(m_image->getID());
    updateServicesBtn();
}

void EditAlbumImage::showServices()
{
    Order *order = m_project ? m_project->getCurrentOrder() : nullptr;
    const std::shared_ptr<OrvelLab> lab = m_project ? m_project->getLab() : nullptr;
    auto *album = dynamic_cast<FullScreenAlbumDesigner *>(&m_designer);
    if (!album || !order || !lab || !m_image || !m_crop)
        return;
    lab->showServicesManager(album, m_image, m_crop, order);
    // The dialog can change both the services and the crop, so the button, the toggles and the
    // display are read afresh after it, and the crop is reported as saved last.
    updateServicesBtn();
    // The services dialog keeps the mask's two tone flags with the order's services.
    resetBWSepiaButtons();
    m_display->updateImage();
    m_crop->cropSetSaved(m_image->getID());
}

void EditAlbumImage::updateServicesBtn()
{
    const Order *order = m_project ? m_project->getCurrentOrder() : nullptr;
    const bool present = order && m_image && ServicesButton::servicesPresent(*order, m_image->getID(), m_crop.get());
    m_servicesButton->setServicesChosen(present);
}

// ---- Rotating the mask ----------------------------------------------------------------------------

void EditAlbumImage::rotateCropMaskPressed(double step)
{
    if (!m_crop || !m_image)
        return;
    if (m_image->isCompositeImage()) {
        // Later, so that the button's own press handling is over before the message shows.
        UiUtils::showMessageLater(m_designer.getFrame(),
                                  QStringLiteral("Cannot rotate crops on composite images."),
                                  QStringLiteral("Message"),
                                  UserDialogs::PLAIN_MESSAGE);
        return;
    }
    // rotateCropMaskBegin loads the crop back into the cropper, so a rectangle dragged since the
    // last store must be in the crop by then.
    storeCropperRect();
    // Set before the first step: if that step reaches the limit, the disabled button is released
    // at once, and rotateCropMaskEnd saves only while this flag is set.
    m_buttonHeld = true;
    m_rotationStep = step;
    rotateCropMaskBegin(step);
    // The long first wait lets a short click make a single step. Off the Mac, a hold of 650 ms
    // steps at 0, 300, 400, 500 and 600 ms: five steps of 0.01, or 5 degrees.
    m_rotateRepeat.start(rotateRepeatFirstDelay(SystemPlatform::isMac()));
}

void EditAlbumImage::rotateCropMaskBegin(double step)
{
    // Needs a crop, which both callers have checked by now.
    m_crop->rotateCropSet(step, getHighResSize());
    // Disabling a held button releases it, which ends the repeat.
    m_rotateLeftButton->setEnabled(m_crop->canRotateLeft());
    m_rotateRightButton->setEnabled(m_crop->canRotateRight());
    m_angleField->setText(m_crop->getCropSetRotationText());
    if (CropSetCropper *cropper = m_display->getCropper())
        cropper->setCropSet(m_crop);
    m_display->update();
}

void EditAlbumImage::rotateCropMaskRepeat()
{
    // The sign of the step selects which limit counts. A missing crop gives false, so the repeat
    // stops before rotateCropMaskBegin would use it.
    const bool further
        = m_rotationStep < 0 ? m_crop && m_crop->canRotateLeft() : m_crop && m_crop->canRotateRight();
    // The flag can already be down on the first timeout, when the opening step hit the limit and
    // the release came before the timer was started.
    if (!m_buttonHeld || !further) {
        m_rotateRepeat.stop();
        return;
    }
    m_rotateRepeat.setInterval(ROTATE_REPEAT_INTERVAL);
    rotateCropMaskBegin(m_rotationStep);
}

void EditAlbumImage::rotateCropMaskEnd()
{
    // A press that was turned down, such as one on a composite image, never set the flag, so its
    // release saves nothing.
    if (!m_buttonHeld)
        return;
    m_buttonHeld = false;
    m_rotateRepeat.stop();
    if (!m_crop || !m_image)
        return;
    setCursor(Qt::WaitCursor);
    // Reported once for the whole hold, not at each step.
    m_crop->cropSetSaved(m_image->getID());
    unsetCursor();
    update();
}

} // namespace orvella
