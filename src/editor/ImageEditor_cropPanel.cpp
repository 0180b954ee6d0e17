/*
 * Builds the editor's crop panel and keeps the current crop mask, the cropper on the display pane
 * and the panel's buttons in agreement. A size button, a tilt or a change of shape alters the mask
 * in m_currentCropSet, after which the cropper is renewed where needed, the mask saved and the
 * controls set again from it. These three commands need the image's high-resolution size and
 * return early without one. Package masks take their own path, since their sub-crops must fit in
 * the image as well. The low-resolution check puts its question to the user later, through the
 * event loop.
 */
#include "editor/ImageEditor.h"

#include "base/UiUtils.h"
#include "editor/CropSetCropper.h"
#include "editor/CropSetListCellRenderer.h"
#include "editor/CropSetSave.h"
#include "editor/ImageDisplayPane.h"
#include "editor/ImageEditorCropTilt.h"
#include "editor/ImageEditorCropType.h"
#include "editor/ImageOrderThumbView.h"
#include "editor/PackageCropSetCropper.h"
#include "framework/WidgetUtils.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/Package.h"
#include "order/ImageOrder.h"
#include "order/Order.h"
#include "orderentry/ImageOrderQuickDisplay.h"
#include "project/ImageProject.h"
#include "widgets/ResourcePack.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orvella {

namespace {

// Masks of this type have no orientation or size button: both groups are cleared for it, and
// resizeCurrentCropSet first moves the mask to the image's default type.
constexpr int cropPanelOtherType = 4;

// The crop-size buttons: letter, size fraction and icon.
struct CropPanelSizeButton
{
    const char *letter;
    // Share handed to resizeCurrentCropSet and compared with the mask's measured size in
    // updateCropSetButtons; 0.6 stands for 60 percent.
    double fraction;
    const char *icon;
};

constexpr CropPanelSizeButton cropPanelSizeButtons[] = {{"B", 0.6, "CropSize_B.gif"},
                                                        {"C", 0.7, "CropSize_C.gif"},
                                                        {"D", 0.8, "CropSize_D.gif"},
                                                        {"E", 0.9, "CropSize_E.gif"},
                                                        {"F", 1.0, "CropSize_F.gif"}};

QToolButton *
cropPanelIconButton(QWidget *parent, const QString &name, const char *icon, const QString &toolTip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(ResourcePack::getImageIcon(QString::fromLatin1(icon)));
    button->setToolTip(toolTip);
    return button;
}

// Deselects every toggle of an exclusive group.
void cropPanelClearButtonGroup(QButtonGroup *group)
{
    if (!group)
        return;
    // An exclusive group refuses to uncheck its checked button, so the rule is lifted for the loop
    // and put back after it.
    group->setExclusive(false);
    for (QAbstractButton *button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

// The person picked a row of the crop-mask list: that mask becomes the current one, and the strip
// selects its first ordered print.
void cropPanelListRowPicked(ImageEditor &editor, int row)
{
    editor.setCurrentCropSet(row);
    ImageOrderThumbView *strip = editor.getImageOrderThumbView();
    if (!strip)
        return;
    // Clearing comes before the lookup, so a mask without ordered prints leaves nothing selected
    // in the strip.
    strip->deselectAllThumbs();
    const ImageProject *project = editor.getProject();
    Order *order = project ? project->getCurrentOrder() : nullptr;
    const std::shared_ptr<ImageData> &image = editor.getImageData();
    const std::shared_ptr<ImageOrder> lines = order && image ? order->getImageOrder(*image) : nullptr;
    const std::shared_ptr<CropSet> crop = editor.getCurrentCropSet();
    if (!lines || !crop)
        return;
    for (const ImageOrder::Qty &line : lines->getOrders()) {
        // Masks are matched by ID instead of by pointer, so a copy held by the order line matches
        // too; a line with quantity 0 does not count.
        if (line.getQty() > 0 && line.getCropSet() && line.getCropSet()->getId() == crop->getId()) {
            strip->selectOrderThumb(line.getCropSet(), line.getImageSize());
            return;
        }
    }
}

// The package sub-crops stay whole inside the image: the package moves by the overflow on either
// side, keeping its size.
void cropPanelFitPackageToBounds(PackageCropSetCropper &package)
{
    const std::shared_ptr<CropSet> crop = package.getCropSet();
    // The mask's rotation times 100 is what rotateRect gets as its angle: a stored 0.05 is passed
    // as 5.
    const double degrees = crop->getCropSetRotation() * 100;
    // The span starts as the image itself, 0 to 1, so only what sticks out widens it; a package
    // wholly inside gives a shift of 0.
    double minX = 0;
    double minY = 0;
    double maxX = 1;
    double maxY = 1;
    auto extend = [&](const QRectF &r) {
        for (const QPointF &corner : Cropper::rotateRect(r, degrees)) {
            minX = std::min(minX, corner.x());
            minY = std::min(minY, corner.y());
            maxX = std::max(maxX, corner.x());
            maxY = std::max(maxY, corner.y());
        }
    };
    extend(*crop->getCropSetLocation());
    for (const std::shared_ptr<CropSetCropper> &sub : package.getCroppers()) {
        if (sub->getPercentageRectangle())
            extend(*sub->getPercentageRectangle());
    }
    // An overflow to 1.1 on the right gives 1 - 0 - 1.1, a move of -0.1; one to -0.2 on the left
    // gives a move of 0.2. The rectangle is moved in place, and setCropSet then hands the package
    // the moved mask.
    crop->getCropSetLocation()->translate(1 - minX - maxX, 1 - minY - maxY);
    package.setCropSet(crop);
}

} // namespace

QWidget *ImageEditor::buildCropsPanel()
{
    // A rebuild (the Preferences' layout switches) puts the new panel where the old one was.
    const QPointer<QWidget> old = m_cropsPanel;
    // The first build hangs the panel on the editor; a rebuild uses the old panel's parent, whose
    // layout the swap at the end needs.
    QWidget *parent = old ? old->parentWidget() : this;
    // The map's keys are buttons of the old panel, which is deleted below; stale entries would let
    // updateCropSetButtons touch freed buttons.
    m_sizeMap.clear();
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("cropsPanel"));
    m_cropsPanel = panel;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(2, 2, 2, 2);

    auto *previewCrop = new QPushButton(QStringLiteral("Preview Crop"), panel);
    previewCrop->setObjectName(QStringLiteral("previewCrop"));
    previewCrop->setCheckable(true);
    m_previewCrop = previewCrop;
    connect(previewCrop, &QPushButton::clicked, this, [this](bool checked) {
        m_imagePane->setClip(checked);
        m_imagePane->repaint();
    });
    column->addWidget(previewCrop);

    // Size buttons B to F and "Full Size Crop".
    auto *sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(1);
    m_sizeButtons = new QButtonGroup(panel);
    m_sizeButtons->setExclusive(true);
    for (const CropPanelSizeButton &entry : cropPanelSizeButtons) {
        QToolButton *button = cropPanelIconButton(
            panel, QStringLiteral("cropSize") + QLatin1String(entry.letter), entry.icon, QString());
        button->setCheckable(true);
        button->setFixedSize(33, 30);
        button->setFocusPolicy(Qt::NoFocus);
        m_sizeButtons->addButton(button);
        // updateCropSetButtons goes the other way through this map, from the mask's size back to
        // the button.
        m_sizeMap[button] = entry.fraction;
        const double fraction = entry.fraction;
        connect(button, &QToolButton::clicked, this, [this, fraction] {
            resizeCurrentCropSet(fraction);
            m_imagePane->update();
        });
        sizeRow->addWidget(button);
    }
    QToolButton *fullSize = cropPanelIconButton(
        panel, QStringLiteral("fullSizeCrop"), "FullFrameCrop.gif", QStringLiteral("Full Size Crop"));
    m_fullSizeButton = fullSize;
    connect(fullSize, &QToolButton::clicked, this, [this] { resizeCurrentCropSet(1.0); });
    sizeRow->addWidget(fullSize);
    sizeRow->addStretch(1);
    column->addLayout(sizeRow);

    // The crop-mask panel: header, add and remove, orientation toggles, the list.
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Crop Masks"), panel);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    header->addWidget(title);
    header->addStretch(1);
    QToolButton *add = cropPanelIconButton(
        panel, QStringLiteral("addCropSet"), "Plus.gif", QStringLiteral("Add new crop mask"));
    m_addCropSetButton = add;
    connect(add, &QToolButton::clicked, this, [this] { addCropSet(); });
    header->addWidget(add);
    QToolButton *remove = cropPanelIconButton(
        panel, QStringLiteral("removeCropSet"), "Minus.gif", QStringLiteral("Remove current crop mask"));
    m_removeCropSetButton = remove;
    connect(remove, &QToolButton::clicked, this, [this] {
        if (m_cropSetList)
            removeCropSet(m_cropSetList->currentRow());
    });
    header->addWidget(remove);
    column->addLayout(header);

    auto *orientationRow = new QHBoxLayout;
    m_orientationButtons = new QButtonGroup(panel);
    m_orientationButtons->setExclusive(true);
    const struct
    {
        const char *name;
        const char *icon;
        int type;
        QAbstractButton **member;
    } orientations[] = {
        {"horizontalCrop", "HorizontalCrop.gif", CropSet::CROP_HORIZONTAL, &m_horizontalButton},
        {"verticalCrop", "VerticalCrop.gif", CropSet::CROP_VERTICAL, &m_verticalButton},
        {"squareCrop", "SquareCrop.gif", CropSet::CROP_SQUARE, &m_squareButton},
    };
    for (const auto &entry : orientations) {
        QToolButton *button
            = cropPanelIconButton(panel, QString::fromLatin1(entry.name), entry.icon, QString());
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        // The crop type serves as the button's ID: idClicked passes it to the crop-type handler,
        // and setCropTypeButtons finds the button with button(type).
        m_orientationButtons->addButton(button, entry.type);
        *entry.member = button;
        orientationRow->addWidget(button);
    }
    // idClicked comes from clicks, not from setChecked, so setCropTypeButtons can set the toggles
    // without starting a crop-type change.
    connect(m_orientationButtons, &QButtonGroup::idClicked, this, [this](int type) {
        m_cropType->pressed(type);
    });
    orientationRow->addStretch(1);
    column->addLayout(orientationRow);

    m_cropSetList = new QListWidget(panel);
    m_cropSetList->setObjectName(QStringLiteral("cropSetList"));
    m_cropSetList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_cropSetList->setItemDelegate(new CropSetListCellRenderer(m_cropSetList));
    m_cropSetList->setMaximumHeight(90);
    // This signal also fires when code changes the selection; while m_listGuard is set such a
    // change does not count as a pick, and a row of -1 means there is no current row.
    connect(m_cropSetList, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_listGuard && m_cropSetList && m_cropSetList->currentRow() >= 0)
            cropPanelListRowPicked(*this, m_cropSetList->currentRow());
    });
    column->addWidget(m_cropSetList);

    // "Crop Tilt": the rotation text between the two tilt buttons.
    column->addLayout(m_cropTilt->makeRow(panel));

    if (old) {
        // replaceWidget gives back the old layout item, which is the caller's to delete, and
        // leaves the old widget alive, so that one is deleted separately. Children of the old
        // panel go with it.
        if (QLayout *holder = parent->layout())
            delete holder->replaceWidget(old, panel);
        delete old;
    }
    // The new controls start blank, so tilt text, orientation and size buttons are filled from the
    // current mask before the panel is handed out.
    m_cropTilt->refresh();
    setCropTypeButtons();
    updateCropSetButtons();
    return panel;
}

CropSetCropper *ImageEditor::getCropSetCropper() const
{
    return m_imagePane ? m_imagePane->getCropSetCropper() : nullptr;
}

double ImageEditor::getCropSetCurrentPercentageSize() const
{
    const QSize d = getHighResSize();
    if (!m_currentCropSet || !m_currentCropSet->getCropSetLocation() || d.isEmpty())
        return 1.0;
    return m_currentCropSet->getCropSetPercentageSize(d);
}

void ImageEditor::updateCropSetButtons()
{
    if (!m_sizeButtons)
        return;
    QAbstractButton *match = nullptr;
    if (m_currentCropSet && m_currentCropSet->getCropType() != cropPanelOtherType) {
        const double fraction = getCropSetCurrentPercentageSize();
        for (const auto &[button, value] : m_sizeMap) {
            // The measured size is computed in floating point, so a match within 0.001 counts:
            // 0.7004 lights C, while 0.705 lights no button.
            if (std::fabs(value - fraction) < 0.001)
                match = button;
        }
    }
    if (match)
        match->setChecked(true);
    else
        cropPanelClearButtonGroup(m_sizeButtons);
}

// Sets the orientation toggles from the mask and its cropper, in four cases: the type without
// orientation disables all, a plain mask enables all, a square package allows only square, and
// another package only horizontal and vertical. The last case can change the mask's type, so this
// is not a pure display update.
void ImageEditor::setCropTypeButtons()
{
    if (!m_currentCropSet || !m_orientationButtons)
        return;
    const std::shared_ptr<CropSet> crop = m_currentCropSet;
    int type = crop->getCropType();
    if (type == cropPanelOtherType) {
        cropPanelClearButtonGroup(m_orientationButtons);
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
    // A package that is not square cannot keep a square mask, so the image decides: a ratio of
    // 0.75 gives vertical, as does exactly 1.0, while 1.5 or no image gives horizontal.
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

// Reshapes the current mask to fit its crop type, then saves it and rebuilds the cropper. With
// force the print shape is applied even when the mask is not near square; a square type ignores
// force.
void ImageEditor::setCropSetAspectRatio(bool force)
{
    const std::shared_ptr<CropSet> crop = m_currentCropSet;
    const QSize d = getHighResSize();
    if (!crop || d.isEmpty())
        return;
    double ratio = crop->getCropSetAspectRatio(d);
    const bool square = crop->getCropType() == CropSet::CROP_SQUARE;
    if (square)
        ratio = 1.0;
    // A practically square crop switched to an upright type gets a print's shape. A square mask
    // stays square: giving it the 1.4 shape would sort it horizontal.
    if (!square && (force || std::fabs(1 - ratio) < 0.01)) {
        // The ratio is turned to its landscape form, 0.8 becoming 1.25, so one comparison serves
        // both orientations. Within 0.05 of 1.25 the shape is 1.25, otherwise 1.4; a vertical mask
        // takes the inverse. A ratio of 1.0 thus ends as 1.4, or about 0.714 when vertical.
        const double a = ratio < 1 ? 1 / ratio : ratio;
        double shape = std::fabs(a - 1.25) >= 0.05 ? 1.4 : 1.25;
        if (crop->getCropType() == CropSet::CROP_VERTICAL)
            shape = 1 / shape;
        if (CropSetCropper *cropper = getCropSetCropper())
            cropper->setCropSetAspectRatio(shape);
        crop->swapCropSetAR(shape, m_imagePane->getCropFitSize(), d);
        ratio = shape;
    }
    // The percentage is read after the swap above, so the reset works with the size the mask has
    // in its new shape.
    CropSet::resetCropSet(
        ratio, getCropSetCurrentPercentageSize(), m_imagePane->getCropFitSize(), *crop, true);
    if (CropSetCropper *cropper = getCropSetCropper())
        cropper->setCropSet(crop);
    m_imagePane->repaint();
    saveCropSet();
    buildCropSetCropper();
    checkSizeResolutions();
    updateCropSetButtons();
}

void ImageEditor::resizeCurrentCropSet(double fraction)
{
    CropSetCropper *cropper = getCropSetCropper();
    const std::shared_ptr<CropSet> crop = m_currentCropSet;
    const QSize d = getHighResSize();
    if (!cropper || !crop || d.isEmpty())
        return;
    // Once the mask has left this type, the orientation toggles can be enabled again and a size
    // button can match, hence the two button updates before the early return.
    if (crop->getCropType() == cropPanelOtherType) {
        m_imagePane->removeCropper();
        crop->setCropType(m_image->getDefaultCropType());
        CropSet::resetCropSet(
            crop->getCropSetAspectRatio(d), fraction, m_imagePane->getCropFitSize(), *crop, true);
        cropper->setCropSet(crop);
        setDefaultCropType();
        setCropTypeButtons();
        saveCropSet();
        updateCropSetButtons();
        return;
    }
    // Only the share changes: pressing D on a mask of ratio 1.4 asks for the same 1.4 at 0.8.
    CropSet::resetCropSet(
        crop->getCropSetAspectRatio(d), fraction, m_imagePane->getCropFitSize(), *crop, true);
    buildCropSetCropper();
    m_imagePane->repaint();
    saveCropSet();
    checkSizeResolutions();
    updateCropSetButtons();
    if (m_thumbView)
        m_thumbView->updateCrops();
}

// Changes the mask only; saving, rebuilding the cropper and repainting are left to the caller.
void ImageEditor::resetCropSet(double aspectRatio, double fraction)
{
    if (!m_currentCropSet)
        return;
    CropSet::resetCropSet(aspectRatio, fraction, m_imagePane->getCropFitSize(), *m_currentCropSet, true);
}

void ImageEditor::rotateCropMask(double step)
{
    const std::shared_ptr<CropSet> crop = m_currentCropSet;
    const QSize d = getHighResSize();
    if (!crop || !m_image || m_image->isCompositeImage() || d.isEmpty())
        return;
    crop->rotateCropSet(step, d);
    auto *package = dynamic_cast<PackageCropSetCropper *>(getCropSetCropper());
    // Whether a package still fits is known only after the turn, so the step is applied first and
    // taken back if a sub-crop sticks out: a step of 0.01 is followed by -0.01. The tilt text is
    // refreshed afterwards and so follows the result.
    if (package && package->hasCropperOutsideBounds())
        crop->rotateCropSet(-step, d);
    m_cropTilt->refresh();
    saveCropSet();
    if (m_thumbView)
        m_thumbView->updateCrops();
    m_imagePane->repaint();
    update();
}

void ImageEditor::buildCropSetCropper()
{
    // This cropper is made once and kept disabled; the mask's own cropper below is a new object
    // each time.
    if (!m_cropper) {
        m_cropper = std::make_unique<Cropper>(m_imagePane, &m_imagePane->cropperEditor());
        m_cropper->setEnabled(false);
    }
    const std::shared_ptr<CropSet> crop = m_currentCropSet;
    if (!crop || !crop->getCropSetLocation())
        return;
    std::shared_ptr<Package> package = crop->isPackageCropSet() ? crop->getPackage() : nullptr;
    if (package) {
        const double ratio = package->getWidth() / package->getHeight();
        m_imagePane->addCropSetCropper(std::make_unique<PackageCropSetCropper>(
            m_imagePane, crop, &m_imagePane->cropperEditor(), ratio, package));
    } else {
        m_imagePane->addCropSetCropper(
            std::make_unique<CropSetCropper>(m_imagePane, crop, &m_imagePane->cropperEditor(), 1.0));
    }
    // Both calls look up the cropper the pane has just received, so they must follow
    // addCropSetCropper.
    buildPackageCroppers();
    ensureCropperBounds();
}

void ImageEditor::buildPackageCroppers()
{
    if (!m_project || !m_currentCropSet)
        return;
    const std::shared_ptr<Package> package = m_project->getPackage(m_currentCropSet->getImageSizeID());
    if (package && dynamic_cast<PackageCropSetCropper *>(getCropSetCropper()))
        m_orderDisplay->setAspectRatio(package);
}

void ImageEditor::ensureCropperBounds()
{
    CropSetCropper *cropper = getCropSetCropper();
    if (!cropper || !cropper->getCropSet() || !cropper->getCropSet()->getCropSetLocation())
        return;
    auto *package = dynamic_cast<PackageCropSetCropper *>(cropper);
    // For a package the sub-crops count as well as the outer frame: a frame inside the image with
    // one sub-crop outside still needs a fit.
    if (!cropper->isOutsideBounds() && !(package && package->hasCropperOutsideBounds()))
        return;
    if (package) {
        cropPanelFitPackageToBounds(*package);
        m_currentCropSet = package->getCropSet();
        buildPackageCroppers();
        return;
    }
    const std::shared_ptr<CropSet> crop = cropper->getCropSet();
    // The mask's rectangle is shared with its copies: the fit is written into it.
    *crop->getCropSetLocation()
        = Cropper::fitCropperToBounds(*crop->getCropSetLocation(), crop->getCropSetRotation());
    // The rectangle was changed without the cropper's part in it, so the mask is handed over
    // again.
    cropper->setCropSet(crop);
    m_currentCropSet = crop;
}

// Warns when the print area is too small for the largest size among the fields that
// updateResolutions returns; the other sizes raise no question. The dialog is posted with
// invokeLater, so the caller finishes its own work before it opens.
void ImageEditor::checkSizeResolutions()
{
    const std::map<QLineEdit *, std::shared_ptr<ImageSize>> fields = m_orderDisplay->updateResolutions();
    if (fields.empty() || !m_currentCropSet || !m_image || !m_project)
        return;
    auto largest = fields.begin();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // Sizes compare by area, so 8 x 10 with 80 beats 5 x 7 with 35; on a tie the earlier entry
        // stays.
        if (it->second->getWidth() * it->second->getHeight()
            > largest->second->getWidth() * largest->second->getHeight())
            largest = it;
    }
    QPointer<QLineEdit> field = largest->first;
    const std::shared_ptr<ImageSize> size = largest->second;
    const int quantity = field->text().toInt();
    // The field's text colour carries the verdict on the resolution; no pixel counts are compared
    // here.
    if (field->palette().color(QPalette::Text) != ImageOrderQuickDisplay::lowResolutionColor()
        || !m_project->checkRes())
        return;
    const std::shared_ptr<CropSet> crop = m_currentCropSet;
    const std::shared_ptr<ImageData> image = m_image;
    QPointer<ImageEditor> self(this);
    UiUtils::invokeLater([self, field, size, quantity, crop, image] {
        // By the time this runs the editor or the field may be gone, or another image shown; the
        // question then no longer applies.
        if (!self || !field || self->m_image != image)
            return;
        const QSize d = image->getHighResSize().value_or(QSize());
        const QRectF area = crop->getCropSetRectangle(d);
        const QSize minimum = size->getMinResolution().value_or(QSize());
        const bool vertical = crop->getCropType() == CropSet::CROP_VERTICAL;
        auto pixels = [vertical](double w, double h) -> QString {
            // A vertical mask has its sides swapped in the text: 1200 wide and 1500 high reads
            // 1500x1200. Fractions are cut off, not rounded.
            const qint64 a = static_cast<qint64>(vertical ? h : w);
            const qint64 b = static_cast<qint64>(vertical ? w : h);
            return QString::number(a) + QLatin1Char('x') + QString::number(b);
        };
        const QString minimumText = pixels(minimum.width(), minimum.height());
        // Decides the remedy offered: if the whole image has enough pixels, a larger mask solves
        // it; if not, the offer is to set the quantity to 0.
        const bool wholeImageEnough = size->isResoluteEnough(d, crop->getCropType());
        QString text;
        QStringList buttons;
        if (wholeImageEnough) {
            text = QStringLiteral(
                       "<html>NOTE: The print area you are attempting to order has a resolution <p>of ")
                   + pixels(area.width(), area.height())
                   + QStringLiteral(". Your lab recommends a minimum resolution of <p>") + minimumText
                   + QStringLiteral(" to make a ") + size->getDescription().toHtmlEscaped()
                   + QStringLiteral(" print. If you continue with this order <p>")
                   + QStringLiteral("there is a chance the print quality may suffer. <p><p>")
                   + QStringLiteral("To set the Crop Mask to the recommended minimum size press <p>")
                   + QStringLiteral("the \"Set to min size\" button, or press the \"Continue\" button to <p>")
                   + QStringLiteral("continue adding this print order.");
            // Continue must stay at index 1 in both lists, since the result is tested against 1
            // below.
            buttons = {QStringLiteral("Set to min size"), QStringLiteral("Continue")};
        } else {
            text
                = QStringLiteral("<html>NOTE: The high-resolution copy of this image has a resolution <p>of ")
                  + QString::number(d.width()) + QLatin1Char('x') + QString::number(d.height())
                  + QStringLiteral(". Your lab recommends a minimum resolution of <p>") + minimumText
                  + QStringLiteral(" to make a ") + size->getDescription().toHtmlEscaped()
                  + QStringLiteral(" print. If you continue with this order,<p>")
                  + QStringLiteral(" there is a chance the print quality may suffer. <p><p>")
                  + QStringLiteral("Press the \"Cancel\" button to set the quantity for this size to 0,<p>")
                  + QStringLiteral(" or press the \"Continue\" button to continue adding this print order.");
            buttons = {QStringLiteral("Cancel"), QStringLiteral("Continue")};
        }
        const int option = WidgetUtils::showResolutionWarning(self,
                                                              text,
                                                              QStringLiteral("Print area too small"),
                                                              UserDialogs::DEFAULT_OPTION,
                                                              UserDialogs::WARNING_MESSAGE,
                                                              QIcon(),
                                                              buttons,
                                                              1);
        // The editor can be deleted while the dialog is open, so the guarded pointer is tested
        // again before use.
        if (!self)
            return;
        ImageProject *project = self->m_project;
        Order *order = project ? project->getCurrentOrder() : nullptr;
        if (option == 1) {
            if (order)
                order->updateQty(image, crop, size, quantity);
            return;
        }
        // Any other answer applies the remedy that was offered, to the mask and image captured
        // when the check ran.
        if (wholeImageEnough) {
            self->m_orderDisplay->setCropSetMinSize(size);
            self->setCurrentCropSet(crop);
            if (self->m_thumbView)
                self->m_thumbView->updateCrops();
            self->saveCropSet();
        } else {
            if (field)
                field->setText(QStringLiteral("0"));
            if (order)
                order->updateQty(image, crop, size, 0);
        }
    });
}

void ImageEditor::saveCropSet()
{
    saveCropSet(m_image);
}

void ImageEditor::saveCropSet(const ImagePtr &image)
{
    if (!image)
        return;
    if (!m_saver)
        m_saver = std::make_unique<CropSetSave>();
    m_saver->setImageData(image);
    m_saver->setCropSet(m_currentCropSet);
    const CropSetSave::Outcome outcome = m_saver->run();
    if (outcome.newFailure) {
        // The message is HTML, so the image name and the error text are escaped; a name with an
        // angle bracket in it would otherwise be read as markup.
        UiUtils::showMessageLater(
            this,
            QStringLiteral("<html>The crop masks of ") + image->getName().toHtmlEscaped()
                + QStringLiteral(" could not be saved:<p>") + outcome.status.errorMessage().toHtmlEscaped(),
            QStringLiteral("Crop Mask Not Saved"),
            UserDialogs::ERROR_MESSAGE);
    }
}

QSize ImageEditor::getHighResSize() const
{
    // Without an image or a known size the default QSize results, whose isEmpty is true; the
    // resize, shape and tilt commands take that as their signal to do nothing.
    return m_image ? m_image->getHighResSize().value_or(QSize()) : QSize();
}

void ImageEditor::updateCrops()
{
    if (m_thumbView)
        m_thumbView->updateCrops();
}

} // namespace orvella
