/*
 * Drives a group of sub-croppers as one package: changes of mask, crop type, aspect ratio and
 * position made here are passed on to each of them, and painting covers them all. The package's
 * contents decide whether the mask is square. The sub-croppers are shared pointers and must not be
 * null.
 */
#include "editor/PackageCropSetCropper.h"

#include "image/CropSet.h"
#include "lab/Package.h"

namespace orvella {

PackageCropSetCropper::PackageCropSetCropper(Display *display,
                                             std::shared_ptr<CropSet> cropSet,
                                             Editor *editor,
                                             double ratio,
                                             std::shared_ptr<Package> package,
                                             const Croppers &croppers)
    : CropSetCropper(display, std::move(cropSet), editor, ratio)
{
    // The base binding sorted the mask by the single-mask band; a package has none. As there, the
    // sub-croppers and the package are not consulted yet.
    if (m_editor)
        setCropSetAspectRatio(m_cropSet->getCropSetAspectRatio(m_editor->getHighResSize()));
    // Set only after the ratio, so the call above finds no sub-croppers and no package and touches
    // this mask alone.
    m_croppers = croppers;
    m_package = std::move(package);
    setIsPrimaryCropper(true);
}

PackageCropSetCropper::PackageCropSetCropper(Display *display,
                                             std::shared_ptr<CropSet> cropSet,
                                             Editor *editor,
                                             double ratio,
                                             std::shared_ptr<Package> package)
    : PackageCropSetCropper(display, std::move(cropSet), editor, ratio, std::move(package), Croppers())
{}

void PackageCropSetCropper::setCroppers(const Croppers &croppers)
{
    // The new list is complete before it replaces the old one, so passing in the current list
    // works too.
    Croppers list;
    list.reserve(10);
    for (const std::shared_ptr<CropSetCropper> &cropper : croppers) {
        cropper->setIsPrimaryCropper(false);
        list.push_back(cropper);
    }
    m_croppers = std::move(list);
}

void PackageCropSetCropper::setCropSet(const std::shared_ptr<CropSet> &cropSet)
{
    if (!cropSet)
        return;
    CropSetCropper::setCropSet(cropSet);
    setPackageCropType(cropSet->getCropType());
    for (const std::shared_ptr<CropSetCropper> &cropper : m_croppers)
        cropper->setCropSet(cropSet);
}

// Stores the ratio as given but hands sub-croppers a value of at least 0.99. A ratio of 0.8 makes
// the mask vertical and passes on 1 / 0.8 = 1.25; 1.25 makes it horizontal and is passed
// unchanged. From 0.99 to 1.01 the crop type stays as it was.
void PackageCropSetCropper::setCropSetAspectRatio(double ratio)
{
    m_cropRatio = ratio;
    if (ratio < 0.99) {
        m_cropSet->setCropType(CropSet::CROP_VERTICAL);
        ratio = 1 / ratio;
    } else if (ratio > 1.01) {
        m_cropSet->setCropType(CropSet::CROP_HORIZONTAL);
    }
    for (const std::shared_ptr<CropSetCropper> &cropper : m_croppers) {
        // The qualified call runs the base version even if a sub-cropper overrides it.
        cropper->CropSetCropper::setCropSetAspectRatio(ratio);
        cropper->getCropSet()->setCropType(m_cropSet->getCropType());
    }
    // Comes last because a package of square items only overrides the type chosen above, on this
    // cropper's own mask.
    checkForSquarePackage();
}

void PackageCropSetCropper::setPackageCropType(int type)
{
    m_cropSet->setCropType(type);
    for (const std::shared_ptr<CropSetCropper> &cropper : m_croppers)
        cropper->getCropSet()->setCropType(type);
}

bool PackageCropSetCropper::checkForSquarePackage()
{
    if (!m_package)
        return false;
    const Package::Contents &contents = m_package->getContents();
    if (contents.empty())
        return false;
    for (const auto &entry : contents) {
        if (entry.first->getAspectRatio() != 1.0)
            return false;
    }
    m_cropSet->setCropType(CropSet::CROP_SQUARE);
    return true;
}

bool PackageCropSetCropper::checkForSquarePackage(Cropper *cropper, const std::shared_ptr<Package> &package)
{
    auto *packageCropper = dynamic_cast<PackageCropSetCropper *>(cropper);
    if (!packageCropper || !package || package->getContents().empty())
        return false;
    // Every item has to be exactly 1.0; one other ratio leaves the type alone. Here the square
    // type also reaches the sub-croppers' masks.
    for (const auto &entry : package->getContents()) {
        if (entry.first->getAspectRatio() != 1.0)
            return false;
    }
    packageCropper->setPackageCropType(CropSet::CROP_SQUARE);
    return true;
}

// Looks at the sub-croppers only, not at this cropper's own rectangle.
bool PackageCropSetCropper::hasCropperOutsideBounds() const
{
    for (const std::shared_ptr<CropSetCropper> &cropper : m_croppers) {
        if (cropper->isOutsideBounds())
            return true;
    }
    return false;
}

void PackageCropSetCropper::paint(QPainter &g)
{
    CropSetCropper::paint(g);
    for (const std::shared_ptr<CropSetCropper> &cropper : m_croppers)
        cropper->paint(g);
}

QPainterPath PackageCropSetCropper::paintCropSet(QPainter &g)
{
    // Sub-croppers paint first and their paths are dropped; the caller receives the path of this
    // cropper alone.
    for (const std::shared_ptr<CropSetCropper> &cropper : m_croppers)
        cropper->paintCropSet(g);
    return CropSetCropper::paintCropSet(g);
}

void PackageCropSetCropper::updatePosition(double dx, double dy)
{
    // Moves the package first, so the centres below are compared with its new position.
    Cropper::updatePosition(dx, dy);
    const QRectF &r = *m_rect;
    const double px = r.x() + r.width() / 2;
    const double py = r.y() + r.height() / 2;
    for (const std::shared_ptr<CropSetCropper> &cropper : m_croppers) {
        const QRectF &sub = *cropper->getPercentageRectangle();
        const double sx = sub.x() + sub.width() / 2;
        const double sy = sub.y() + sub.height() / 2;
        // A sub-cropper already ahead in the direction of travel waits until the package's centre
        // catches up. With dx 0.1 and the package's centre now at 0.5, one centred at 0.6 gets a
        // step of 0 and one at 0.4 gets 0.1. Each axis is decided separately.
        const double stepX = (dx < 0 && px > sx) || (dx > 0 && sx > px) ? 0 : dx;
        const double stepY = (dy < 0 && py > sy) || (dy > 0 && sy > py) ? 0 : dy;
        cropper->Cropper::updatePosition(stepX, stepY);
    }
}

} // namespace orvella
