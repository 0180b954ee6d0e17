// Crop fitting and service carry-over: how a print size shapes the crop mask and what the
// mask's services and toning mean for a size whose quantity changed.
#include "orderentry/ImageOrderQuickDisplay.h"

#include "editor/CropSetCropper.h"
#include "editor/ImageDisplayPane.h"
#include "editor/ImageEditor.h"
#include "editor/PackageCropSetCropper.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "lab/Package.h"
#include "lab/Service.h"
#include "order/Order.h"
#include "orderentry/CropTypeOrder.h"
#include "project/ImageProject.h"

#include <QLineEdit>

#include <cmath>

namespace orvella {

namespace {

// A crop this close to the whole image is fitted afresh rather than kept.
constexpr double fittingKeptSizeLimit = 0.99;

QSize fittingHighResSize(const ImageData &image)
{
    return image.getHighResSize().value_or(QSize());
}

// Aspect ratios this close make one shape, as the quantities' locks count them.
constexpr double fittingSameShapeTolerance = 0.01;

// Whether the mask already has the size's shape as it lies: the print size it was made for has
// this size's shape, and so has its rectangle on the image, in the mask's orientation. Such a mask
// keeps its placement; fitting it again would throw away where the photographer put it.
bool fittingHasShapeOf(const CropSet &crop, const ImageSize *madeFor, const ImageSize &size, const QSize &d)
{
    if (!madeFor || !crop.getCropSetLocation() || !(crop.getWidth() > 0) || !(crop.getHeight() > 0))
        return false;
    const auto longOverShort = [](double ratio) {
        return ratio < 1.0 ? 1.0 / ratio : ratio;
    };
    const double print = longOverShort(size.getAspectRatio());
    const double rect = crop.getCropSetAspectRatio(d);
    if (std::fabs(longOverShort(madeFor->getAspectRatio()) - print) > fittingSameShapeTolerance
        || std::fabs(longOverShort(rect) - print) > fittingSameShapeTolerance)
        return false;
    if (print - 1.0 <= fittingSameShapeTolerance)
        return true;
    switch (crop.getCropType()) {
    case CropSet::CROP_HORIZONTAL:
        return rect > 1.0;
    case CropSet::CROP_VERTICAL:
        return rect < 1.0;
    default:
        // A square or other mask takes an upright shape from the fit.
        return false;
    }
}

// Catalogues name excluded sizes by name; the size's own id counts too, so a lab whose ids
// differ from its names still keeps an excluded service off the print.
bool fittingExcludes(const Service &service, const ImageSize &size)
{
    const QStringList &excluded = service.getExcludeSizesList();
    return excluded.contains(size.getID()) || excluded.contains(size.getZeroPrecisionName());
}

} // namespace

void ImageOrderQuickDisplay::setAspectRatio(const std::shared_ptr<ImageSize> &size)
{
    if (m_settingFields || !size || !m_project || !m_editor || !m_crop || !m_crop->getCropSetLocation()
        || !m_image || fittingHighResSize(*m_image).isEmpty())
        return;
    ImageDisplayPane *display = m_editor->getImagePane();
    const int cropType = m_crop->getCropType();
    std::shared_ptr<ImageSize> applied = size;
    if (std::shared_ptr<Package> package = std::dynamic_pointer_cast<Package>(size)) {
        if (std::shared_ptr<Package> stored = m_project->getPackage(package->getID()))
            package = stored;
        applied = package;
        m_crop->setImageSizeID(package->getID());
        setPackageCroppers(package, cropType);
    } else {
        const std::shared_ptr<OrvelLab> lab = m_project->getLab();
        const std::shared_ptr<ImageSize> madeFor
            = lab ? lab->getImageSize(m_crop->getImageSizeID()) : nullptr;
        const bool placed = fittingHasShapeOf(*m_crop, madeFor.get(), *size, fittingHighResSize(*m_image));
        m_crop->setImageSizeID(size->getID(m_project));
        if (!placed)
            adjustCropSet(size, cropType);
        display->addCropSetCropper(std::make_unique<CropSetCropper>(
            display, m_crop, &display->cropperEditor(), size->getAspectRatio()));
    }
    m_currentSize = applied;
    m_editor->saveCropSet();
    m_editor->updateCropSetButtons();
    m_editor->setCropTypeButtons();
}

void ImageOrderQuickDisplay::setAspectRatio()
{
    setAspectRatio(m_currentSize);
}

void ImageOrderQuickDisplay::setPackageCroppers(const std::shared_ptr<Package> &package, int cropType)
{
    ImageDisplayPane *display = m_editor->getImagePane();
    const Package::Contents &contents = package->getContents();
    if (contents.empty())
        return;
    // The first size of the package's own shape gets the primary cropper; a package whose sizes
    // all differ from it gives the primary cropper to its first size.
    std::size_t primaryIndex = 0;
    for (std::size_t index = 0; index < contents.size(); ++index) {
        if (contents[index].first->getAspectRatio() == package->getAspectRatio()) {
            primaryIndex = index;
            break;
        }
    }
    std::unique_ptr<PackageCropSetCropper> primary;
    PackageCropSetCropper::Croppers secondaries;
    for (std::size_t index = 0; index < contents.size(); ++index) {
        const std::shared_ptr<ImageSize> &size = contents[index].first;
        // The fit gives the mask a rectangle of its own, which the new cropper keeps; the mask
        // then gets its own rectangle back, still shared with whoever shared it. Making a cropper
        // sorts the mask by that print's shape; the mask keeps the type the fit gave it.
        const std::shared_ptr<QRectF> kept = m_crop->getCropSetLocation();
        adjustPackageCropSet(size, cropType, m_crop);
        const int fittedType = m_crop->getCropType();
        if (index == primaryIndex)
            primary = std::make_unique<PackageCropSetCropper>(display,
                                                              m_crop,
                                                              &display->cropperEditor(),
                                                              size->getAspectRatio(),
                                                              package,
                                                              PackageCropSetCropper::Croppers());
        else
            secondaries.push_back(std::make_shared<CropSetCropper>(
                display, m_crop, &display->cropperEditor(), size->getAspectRatio()));
        m_crop->setCropSetLocation(kept);
        m_crop->setCropType(fittedType);
    }
    primary->setCroppers(secondaries);
    primary->checkForSquarePackage();
    display->addCropSetCropper(std::move(primary));
}

void ImageOrderQuickDisplay::adjustCropSet(const std::shared_ptr<ImageSize> &size, int cropType)
{
    if (!size || !m_crop || !m_crop->getCropSetLocation() || !m_image || !m_editor)
        return;
    const QSize d = fittingHighResSize(*m_image);
    if (d.isEmpty())
        return;
    const double before = m_editor->getCropSetCurrentPercentageSize();
    const double ratio = size->getAspectRatio();
    const double imageRatio = m_image->getAspectRatio();
    bool widthLimited = true;
    // Whether the fitted rectangle may stay: the crop runs across an image of the other shape.
    bool keep = false;
    switch (cropType) {
    case CropSet::CROP_HORIZONTAL:
        m_lastNonSquareCropType = CropSet::CROP_HORIZONTAL;
        keep = imageRatio < 1.0;
        break;
    case CropSet::CROP_VERTICAL:
        widthLimited = false;
        m_lastNonSquareCropType = CropSet::CROP_VERTICAL;
        keep = imageRatio > 1.0;
        break;
    case CropSet::CROP_SQUARE:
        // A size that is not square takes the orientation of the last horizontal or vertical fit.
        if (ratio == 1.0 || m_lastNonSquareCropType == CropSet::CROP_SQUARE)
            break;
        if (m_lastNonSquareCropType == CropSet::CROP_HORIZONTAL) {
            m_crop->setCropType(CropSet::CROP_HORIZONTAL);
        } else {
            widthLimited = false;
            m_crop->setCropType(m_lastNonSquareCropType);
        }
        break;
    default:
        break;
    }
    m_crop->setCropMaxAspect(*m_crop->getCropSetLocation(), ratio, d, widthLimited);
    if (keep && !m_crop->isRotated() && before <= fittingKeptSizeLimit)
        return;
    CropSet::resetCropSet(
        m_crop->getCropSetAspectRatio(d), 1.0, m_editor->getImagePane()->getCropFitSize(), *m_crop, true);
}

void ImageOrderQuickDisplay::adjustPackageCropSet(const std::shared_ptr<ImageSize> &size,
                                                  int cropType,
                                                  const std::shared_ptr<CropSet> &crop)
{
    if (!size || !crop || !crop->getCropSetLocation() || !m_image || !m_editor)
        return;
    const QSize d = fittingHighResSize(*m_image);
    if (d.isEmpty())
        return;
    bool widthLimited = true;
    switch (cropType) {
    case CropSet::CROP_HORIZONTAL:
        m_lastNonSquareCropType = crop->getCropType();
        break;
    case CropSet::CROP_VERTICAL:
        widthLimited = false;
        m_lastNonSquareCropType = crop->getCropType();
        break;
    default: {
        // A square or other mask takes the orientation toggle's type, or else the image's shape.
        const int selected = m_editor->getCurrentCropType();
        if (selected == -1) {
            widthLimited = m_image->getAspectRatio() >= 1.0;
            crop->setCropType(widthLimited ? CropSet::CROP_HORIZONTAL : CropSet::CROP_VERTICAL);
        } else {
            widthLimited = selected == CropSet::CROP_HORIZONTAL;
            crop->setCropType(selected);
        }
        break;
    }
    }
    const QRectF rect = *crop->getCropSetLocation();
    const double ratio = size->getAspectRatio();
    crop->setCropSetLocation(std::make_shared<QRectF>(widthLimited
                                                          ? CropSet::getPackageWidthRect(rect, ratio, d)
                                                          : CropSet::getPackageHeightRect(rect, ratio, d)));
}

void ImageOrderQuickDisplay::setCropSetMinSize(const std::shared_ptr<ImageSize> &size)
{
    setAspectRatio(size);
    if (!size || !m_crop || !m_crop->getCropSetLocation() || !m_image || !m_editor)
        return;
    const QSize d = fittingHighResSize(*m_image);
    const std::optional<QSize> &minimum = size->getMinResolution();
    if (minimum && !d.isEmpty())
        m_crop->setCropSetMinSize(d, *minimum);
    if (CropSetCropper *cropper = m_editor->getCropSetCropper())
        cropper->setCropSet(m_crop);
    updateResolutions();
    m_editor->getImagePane()->repaint();
}

void ImageOrderQuickDisplay::updateServices(const std::shared_ptr<ImageSize> &size, int qty)
{
    if (!size || !m_project || !m_order || !m_image || !m_crop)
        return;
    const std::shared_ptr<OrvelLab> lab = m_project->getLab();
    if (!lab)
        return;
    const QString imageKey = m_image->getID();
    const QString cropKey = QString::number(m_crop->getId());
    const QString sizeId = size->getID();
    const bool printLevel = lab->getAllowPrintLevelServices();
    if (qty != 0) {
        if (printLevel) {
            const QString services = m_order->getAllCropSetsPrintLevelServices(imageKey, cropKey);
            if (!services.isEmpty()) {
                // Each service once, in the order the mask's prints hold them.
                QStringList kept;
                for (const QString &id : OrvelLab::getCurrentServices(services)) {
                    const std::shared_ptr<const Service> service = lab->getLabOrderService(id);
                    if (service && !fittingExcludes(*service, *size) && !kept.contains(id))
                        kept.append(id);
                }
                if (kept.isEmpty())
                    m_order->removePrintLevelServices(imageKey, cropKey, sizeId);
                else
                    m_order->addPrintLevelServices(
                        imageKey, cropKey, sizeId, OrvelLab::tokenizeServices(kept));
            }
        }
        if (m_crop->isBlackAndWhite())
            lab->orderBW(*m_image, *m_crop, {size}, *m_order, true);
        else if (m_crop->isSepia())
            lab->orderSepia(*m_image, *m_crop, {size}, *m_order, true);
    } else {
        // Removing image services announces nothing, so the order's file is written here.
        bool unsaved = false;
        const auto removeImageServices = [this, &unsaved](const QString &key) {
            if (m_order->getLabImageService(key).isNull())
                return;
            m_order->removeLabImageServices(key);
            unsaved = true;
        };
        if (printLevel)
            m_order->removePrintLevelServices(imageKey, cropKey, sizeId);
        else if (m_order->getCropOrderTotal(*m_image, *m_crop) <= 0)
            // The mask's services belong to all its prints: they go with its last one.
            removeImageServices(imageKey + cropKey);
        if (!m_order->hasOrders(*m_image))
            removeImageServices(imageKey);
        if (unsaved)
            m_order->saveOrderManually();
    }
    m_editor->updateImageServices();
}

void ImageOrderQuickDisplay::updateCropTypeOrder(const std::shared_ptr<CropSet> &crop, int)
{
    m_crop = crop;
    if (!m_order || !m_image || !m_crop)
        return;
    if (!m_cropTypeOrder)
        m_cropTypeOrder = std::make_shared<CropTypeOrder>();
    std::vector<CropTypeOrder::Row> rows;
    rows.reserve(m_fields.size());
    for (const auto &[size, field] : m_fields)
        rows.emplace_back(size, field->text());
    m_cropTypeOrder->run(*m_order, m_image, m_crop, rows);
}

} // namespace orvella
