/*
 * Fits, turns and cuts crop rectangles kept as fractions of an image's size. resetCropSet and
 * resetPackageCropSet lead to fitCrop, which sizes the crop, then refits an upright one through
 * widthRect or heightRect, or moves a turned one until the box around its corners lies inside the
 * image. storeRect writes such results into the shared rectangle, while getDP2Crop and
 * getCropSetARImage fit a copy and leave the stored one alone. The size getters dereference the
 * rectangle, so it must be set before anything that measures the crop is called.
 */
#include "image/CropSet.h"

#include "base/AppState.h"
#include "base/NumberText.h"
#include "image/ImageSize.h"
#include "project/ImageProject.h"

#include <QDateTime>
#include <QImage>
#include <QRandomGenerator>
#include <QTransform>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace orvella {

namespace {

// One counter for the whole process; being atomic, it lets any thread draw an id without a lock.
std::atomic<qint64> cropSetIdCounter{0};

struct Extent
{
    double x, y, w, h;
};

// A value above 1, compared either as the single-precision float the crop croppers draw with
// or as the double itself.
bool aboveOne(double value, bool singlePrecision)
{
    // The two modes differ only for tiny excesses: 1.00000001 becomes exactly 1 as a float and
    // passes, but is above 1 as a double.
    return singlePrecision ? static_cast<float>(value) > 1.0f : value > 1.0;
}

void clampInside(Extent &r)
{
    // The far edge is corrected before the near one, so a rectangle larger than the image ends up
    // at 0 rather than at a negative position.
    if (r.y + r.h > 1)
        r.y = 1 - r.h;
    if (r.y < 0)
        r.y = 0;
    if (r.x + r.w > 1)
        r.x = 1 - r.w;
    if (r.x < 0)
        r.x = 0;
}

// Keeps the height and derives the width from the ratio, falling back to the full width when that
// is too wide. Ratios below 1 are inverted first, so the result is landscape or square in pixels.
QRectF widthRect(const QRectF &rect, double ar, const QSize &d, bool singlePrecision)
{
    if (ar < 1)
        ar = 1 / ar;
    const double W = d.width();
    const double H = d.height();
    const double cx = rect.x() + rect.width() / 2;
    const double cy = rect.y() + rect.height() / 2;
    // The width as a fraction of the image that gives the ratio at the present height. For a 3000
    // by 2000 image, height 0.5 and ratio 1.5 it is 2000 * 0.5 * 1.5 / 3000 = 0.5.
    const double k = H * rect.height() * ar / W;
    Extent r{};
    if (k < 1) {
        r = {cx - k / 2, rect.y(), k, rect.height()};
    } else {
        // Full width, with the height following from the ratio: 3000 / (2 * 2000) = 0.75 for ratio
        // 2 on a 3000 by 2000 image.
        r.h = W / (ar * H);
        r = {0, cy - r.h / 2, 1, r.h};
    }
    if (aboveOne(r.w, singlePrecision)) {
        r.h = W / (ar * H);
        r = {0, cy - r.h / 2, 1, r.h};
    }
    // A rectangle that came in taller than the image keeps that height in the first branch above,
    // so it is cut to the full height here and its width recomputed.
    if (aboveOne(r.h, singlePrecision)) {
        r.w = ar * H / W;
        r = {cx - r.w / 2, 0, r.w, 1};
    }
    clampInside(r);
    return QRectF(r.x, r.y, r.w, r.h);
}

// The counterpart of widthRect: keeps the width, derives the height, and inverts ratios above 1 so
// that the result is portrait or square in pixels.
QRectF heightRect(const QRectF &rect, double ar, const QSize &d, bool singlePrecision)
{
    if (ar > 1)
        ar = 1 / ar;
    const double W = d.width();
    const double H = d.height();
    const double cx = rect.x() + rect.width() / 2;
    const double cy = rect.y() + rect.height() / 2;
    // The height fraction that gives the ratio at the present width. For a 2000 by 2500 image,
    // width 0.5 and ratio 0.8 it is 2000 * 0.5 / (0.8 * 2500) = 0.5.
    const double k = W * rect.width() / (ar * H);
    Extent r{};
    if (k < 1) {
        r = {rect.x(), cy - k / 2, rect.width(), k};
    } else {
        r.w = ar * H / W;
        r = {cx - r.w / 2, 0, r.w, 1};
    }
    if (aboveOne(r.h, singlePrecision)) {
        r.w = ar * H / W;
        r = {cx - r.w / 2, 0, r.w, 1};
    }
    if (aboveOne(r.w, singlePrecision)) {
        r.h = W / (ar * H);
        r = {0, cy - r.h / 2, 1, r.h};
    }
    clampInside(r);
    return QRectF(r.x, r.y, r.w, r.h);
}

double radians(double rotation)
{
    // Rotations count in hundreds of degrees, so 0.45 means 45 degrees, about 0.785 radians.
    return rotation * 100 / 180 * M_PI;
}

QRectF centredOn(const QPointF &centre, double w, double h)
{
    return QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h);
}

// The fitted rectangle goes into the shared object, so every holder of it sees the new crop.
void storeRect(CropSet &crop, const QRectF &rect)
{
    // Writing through the pointer keeps the sharing intact; a new object is made only when the
    // crop has none yet.
    if (crop.getCropSetLocation())
        *crop.getCropSetLocation() = rect;
    else
        crop.setCropSetLocation(std::make_shared<QRectF>(rect));
}

// Sizes the crop from ratio and size, then takes one of two ways. A turned crop is shrunk and
// moved in pixels until its surrounding box fits; an upright one is refitted by the width or
// height form, with package choosing the double-precision comparison.
void fitCrop(double ar, double size, const QSizeF &dims, CropSet &crop, bool centre, bool package)
{
    double a = ar;
    // The crop type overrides the orientation of the ratio passed in: 1.5 becomes 1 / 1.5 for a
    // vertical crop and 1 for a square one.
    switch (crop.getCropType()) {
    case CropSet::CROP_HORIZONTAL:
        a = std::max(ar, 1 / ar);
        break;
    case CropSet::CROP_VERTICAL:
        a = std::min(ar, 1 / ar);
        break;
    case CropSet::CROP_SQUARE:
        a = 1.0;
        break;
    default:
        break;
    }
    const double W = dims.width();
    const double H = dims.height();
    double w = 0;
    double h = 0;
    // The size applies to the side that meets the image border first. On a 3000 by 2000 image a
    // horizontal crop of ratio 2 at size 1 gets width 1 and height 3000 / 2 / 2000 = 0.75.
    if (W / H < ar) {
        w = size;
        h = (W / a) * size / H;
    } else {
        h = size;
        w = a * H * size / W;
    }
    // Without a stored rectangle there is no centre to keep, so the image's centre is used then
    // too.
    const QPointF middle
        = centre || !crop.getCropSetLocation() ? QPointF(0.5, 0.5) : crop.getCropSetLocation()->center();
    QRectF r = centredOn(middle, w, h);

    if (crop.isRotated()) {
        // Turning is done in pixels because fractions of unequal sides would distort the angles.
        QRectF pixels(r.x() * W, r.y() * H, w * W, h * H);
        const QSizeF box = CropSet::getRotatedCropSetDimensions(pixels, crop.getCropSetRotation());
        if (box.width() > W || box.height() > H) {
            // Scales by the tighter side. A box of 3200 by 2400 in a 3000 by 2000 image is limited
            // by its height, so the factor is 2000 / 2400, about 0.83, and the box becomes about
            // 2667 by 2000.
            const double s = W / H > box.width() / box.height() ? H / box.height() : W / box.width();
            r = centredOn(r.center(), s * w, s * h);
            pixels = QRectF(r.x() * W, r.y() * H, r.width() * W, r.height() * H);
        }
        // The crop was already shrunk to fit, so the same rectangle serves as current and
        // previous, and only its position can change.
        const QPointF position
            = CropSet::getRotatedCropSetPolygonPosition(pixels, pixels, crop.getCropSetRotation(), dims);
        storeRect(crop, QRectF(position.x() / W, position.y() / H, r.width(), r.height()));
        return;
    }
    const QSize whole(NumberText::clampedToInt(std::floor(W)), NumberText::clampedToInt(std::floor(H)));
    if (crop.getCropType() == CropSet::CROP_VERTICAL)
        storeRect(crop,
                  package ? CropSet::getPackageHeightRect(r, a, whole) : CropSet::getHeightRect(r, a, whole));
    else
        storeRect(crop,
                  package ? CropSet::getPackageWidthRect(r, a, whole) : CropSet::getWidthRect(r, a, whole));
}

} // namespace

CropSet::CropSet(qint64 id, std::shared_ptr<QRectF> rect, int cropType, int parent, double rotation,
                 int orderNumber)
    : m_parent(parent),
      m_id(id),
      m_rotation(rotation),
      m_orderNumber(orderNumber),
      m_rect(std::move(rect)),
      m_cropType(cropType)
{
}

// Starts unrotated and with a freshly drawn id.
CropSet::CropSet(std::shared_ptr<QRectF> rect, int cropType, int parent, int orderNumber)
    : CropSet(getNewId(), std::move(rect), cropType, parent, 0, orderNumber)
{
}

// Joins the digits rather than adding the numbers: counter 12 at clock 1700000000000 gives
// 121700000000000. The counter keeps ids drawn within one millisecond apart. toLongLong returns 0
// if the joined digits exceed 64 bits.
qint64 CropSet::getNewId()
{
    const qint64 count = ++cropSetIdCounter;
    const QString digits = QString::number(count) + QString::number(QDateTime::currentMSecsSinceEpoch());
    return digits.toLongLong();
}

// Although const, this writes the mutable id when it is negative, so the first call counts as a
// change to the object where locking is concerned.
qint64 CropSet::getId() const
{
    if (m_id < 0)
        m_id = getNewId();
    return m_id;
}

void CropSet::resetId()
{
    // Takes off a random whole number from 0 to 999998. An id that falls below zero this way is
    // replaced at the next getId.
    m_id -= static_cast<qint64>(QRandomGenerator::global()->generateDouble() * 999999.0);
}

void CropSet::resetIdKeepTime()
{
    // The id becomes the bare clock value without the counter's digits, so two crops reset within
    // the same millisecond get equal ids.
    m_id = QDateTime::currentMSecsSinceEpoch();
}

QString CropSet::getImageSizeID() const
{
    // Only a null string turns into this word; an empty but non-null id is returned as it is.
    // getPackage tests the member itself and so does not look up the word.
    return m_imageSizeId.isNull() ? QStringLiteral("null") : m_imageSizeId;
}

void CropSet::addListener(CropSetSavedNotify *listener)
{
    m_listeners.add(listener);
}

void CropSet::removeListener(CropSetSavedNotify *listener)
{
    m_listeners.remove(listener);
}

void CropSet::cropSetSaved(const QString &imageId)
{
    m_listeners.tellEach([&](CropSetSavedNotify &listener) { listener.cropSetSaved(imageId, *this); });
}

// Edit-order crops and unknown parent values share the default label.
QString CropSet::toString() const
{
    switch (m_parent) {
    case PARENT_ALBUM: return QStringLiteral("Album Mask");
    case PARENT_PROOF: return QStringLiteral("Batch Mask");
    case PARENT_WEB: return QStringLiteral("Web Mask");
    case PARENT_COMPOSITE: return QStringLiteral("Comp Mask");
    default: return QStringLiteral("Crop Mask");
    }
}

bool CropSet::isRotated() const
{
    // The limit is 0.05 degrees, so the tiny remainder left by adding and subtracting steps of
    // 0.01 still counts as upright.
    return std::fabs(m_rotation) >= 0.0005;
}

QString CropSet::getCropSetRotationText() const
{
    // The default rounding mode sends halves to the even neighbour; -0 prints as 0.
    const double degrees = std::nearbyint(m_rotation * 100);
    // A rotation of 0.125 is 12.5 degrees and shows as 12.
    return QString::number(static_cast<qint64>(degrees)) + QChar(0x00B0);
}

std::shared_ptr<CropSet> CropSet::cloneCropSet(bool shareRectangle) const
{
    qint64 id = getNewId();
    while (id < 0)
        id = getNewId();
    // A crop without a rectangle yields a copy without one, whichever way was asked for.
    std::shared_ptr<QRectF> rect = shareRectangle || !m_rect ? m_rect : std::make_shared<QRectF>(*m_rect);
    auto copy = std::make_shared<CropSet>(id, std::move(rect), m_cropType, m_parent, m_rotation, m_orderNumber);
    // These fields have no constructor parameter and are carried over by hand; a field added to
    // the class must be added here too, or clones lose it.
    copy->m_blackAndWhite = m_blackAndWhite;
    copy->m_sepia = m_sepia;
    copy->m_imageSizeId = m_imageSizeId;
    return copy;
}

QRectF CropSet::getCropSetRectangle(const QSize &d) const
{
    return QRectF(getX() * d.width(), getY() * d.height(), getWidth() * d.width(), getHeight() * d.height());
}

QRectF CropSet::getCropSetPercentageRectangle(const QRectF &pixels, const QSize &d)
{
    return QRectF(pixels.x() / d.width(), pixels.y() / d.height(), pixels.width() / d.width(),
                  pixels.height() / d.height());
}

QSize CropSet::getCropSetDimension(const QSize &d) const
{
    return QSize(NumberText::clampedToInt(getWidth() * d.width()),
                 NumberText::clampedToInt(getHeight() * d.height()));
}

// The ratio is taken in pixels, not fractions: a crop of 0.5 by 0.5 on a 3000 by 2000 image has
// the ratio 1500 / 1000 = 1.5.
double CropSet::getCropSetAspectRatio(const QSize &d) const
{
    return (getWidth() * d.width()) / (getHeight() * d.height());
}

// Returns the side that limits the crop, the height when it is no wider in shape than the image
// and the width otherwise. This is the size value fitCrop expects, so ratio and size read from a
// crop can be passed back to refit it.
double CropSet::getCropSetPercentageSize(const QSize &d) const
{
    const double imageRatio = static_cast<double>(d.width()) / d.height();
    return getCropSetAspectRatio(d) <= imageRatio ? getHeight() : getWidth();
}

bool CropSet::isPackageCropSet() const
{
    return getPackage() != nullptr;
}

std::shared_ptr<Package> CropSet::getPackage() const
{
    const ImageProject *project = AppState::getProject();
    if (m_imageSizeId.isNull() || !project)
        return nullptr;
    return project->getPackage(m_imageSizeId);
}

QRectF CropSet::getWidthRect(const QRectF &rect, double aspectRatio, const QSize &d)
{
    return widthRect(rect, aspectRatio, d, true);
}

QRectF CropSet::getHeightRect(const QRectF &rect, double aspectRatio, const QSize &d)
{
    return heightRect(rect, aspectRatio, d, true);
}

QRectF CropSet::getPackageWidthRect(const QRectF &rect, double aspectRatio, const QSize &d)
{
    return widthRect(rect, aspectRatio, d, false);
}

QRectF CropSet::getPackageHeightRect(const QRectF &rect, double aspectRatio, const QSize &d)
{
    return heightRect(rect, aspectRatio, d, false);
}

void CropSet::setCropMaxAspect(const QRectF &rect, double aspectRatio, const QSize &d, bool widthLimited)
{
    storeRect(*this, widthLimited ? getWidthRect(rect, aspectRatio, d) : getHeightRect(rect, aspectRatio, d));
}

void CropSet::setCropMaxAspect(const QRectF &rect, double aspectRatio, const QSize &d)
{
    // A ratio of exactly 1 takes the width form.
    setCropMaxAspect(rect, aspectRatio, d, aspectRatio >= 1);
}

void CropSet::resetCropSet(double aspectRatio, double size, const QSizeF &dims, CropSet &crop, bool centre)
{
    fitCrop(aspectRatio, size, dims, crop, centre, false);
}

void CropSet::resetPackageCropSet(double aspectRatio, double size, const QSizeF &dims, CropSet &crop,
                                  bool centre)
{
    fitCrop(aspectRatio, size, dims, crop, centre, true);
}

// Resizes the crop about its centre to the smallest pixel size of its present ratio that covers
// the minimum, then refits it to the image. The minimum's sides are first ordered by crop type,
// with the longer one as width for horizontal crops only.
void CropSet::setCropSetMinSize(const QSize &imageSize, const QSize &minimumSize)
{
    const int longer = std::max(minimumSize.width(), minimumSize.height());
    const int shorter = std::min(minimumSize.width(), minimumSize.height());
    const double minW = m_cropType == CROP_HORIZONTAL ? longer : shorter;
    const double minH = m_cropType == CROP_HORIZONTAL ? shorter : longer;
    const double ratio = getCropSetAspectRatio(imageSize);
    double pw = 0;
    double ph = 0;
    // For a minimum of 600 by 400, a crop of ratio 1 takes the width and becomes 600 by 600, while
    // one of ratio 2 takes the height and becomes 800 by 400.
    if (!(ratio > minW / minH)) {
        pw = minW;
        ph = pw / ratio;
    } else {
        ph = minH;
        pw = ph * ratio;
    }
    // Copied out before storeRect overwrites the rectangle it comes from.
    const QPointF middle = m_rect->center();
    storeRect(*this, centredOn(middle, pw / imageSize.width(), ph / imageSize.height()));
    // Ratio and size are read back from the rectangle just stored. The refit keeps its centre
    // where possible and brings a crop that reaches past the border back inside.
    resetCropSet(getCropSetAspectRatio(imageSize), getCropSetPercentageSize(imageSize), QSizeF(imageSize),
                 *this, false);
}

// Changes one pixel side about the same centre: ratios above 1 keep the height, others the width.
// A 400 by 400 crop becomes 600 by 400 at ratio 1.5 and 400 by 800 at 0.5. dims turns fractions
// into pixels and d turns them back, so the two need to agree for the centre to stay; the result
// is not clamped to the image.
void CropSet::swapCropSetAR(double aspectRatio, const QSizeF &dims, const QSize &d)
{
    double pw = getWidth() * dims.width();
    double ph = getHeight() * dims.height();
    if (aspectRatio > 1)
        pw = ph * aspectRatio;
    else
        ph = pw / aspectRatio;
    const QPointF middle(m_rect->center().x() * dims.width(), m_rect->center().y() * dims.height());
    const QRectF pixels = centredOn(middle, pw, ph);
    storeRect(*this, getCropSetPercentageRectangle(pixels, d));
}

// Keeps one side and derives the other from the size's ratio: a size of 6 by 4 with crop height
// 0.4 gives width 0.6. The stored rectangle is left as it is.
QRectF CropSet::getRect(const ImageSize &size) const
{
    double w = getWidth();
    double h = getHeight();
    if (size.getHeight() < size.getWidth())
        w = h * size.getWidth() / size.getHeight();
    else
        h = w * size.getHeight() / size.getWidth();
    QRectF r = centredOn(m_rect->center(), w, h);
    if (r.x() < 0)
        r.moveLeft(0);
    else if (r.right() > 1)
        r.moveRight(1);
    if (r.y() < 0)
        r.moveTop(0);
    else if (r.bottom() > 1)
        r.moveBottom(1);
    // Too wide a rectangle shrinks with its proportions kept: 1.2 by 0.9 becomes 1 by 0.75.
    if (r.width() > 1) {
        const double cy = r.center().y();
        const double scaledH = r.height() / r.width();
        r = QRectF(0, cy - scaledH / 2, 1, scaledH);
    }
    // Tested after the width because that step can leave the height above 1: 1.2 by 1.8 first
    // becomes 1 by 1.5, then about 0.67 by 1.
    if (r.height() > 1) {
        const double cx = r.center().x();
        const double scaledW = r.width() / r.height();
        r = QRectF(cx - scaledW / 2, 0, scaledW, 1);
    }
    return r;
}

// Turns the corners about the origin and ignores the rectangle's position, so callers add the
// centre themselves. With y pointing down the order is bottom left, bottom right, top right, top
// left.
CropSet::CornerPoints CropSet::getRotatedRectanglePoints(const QRectF &rect, double rotation)
{
    const double theta = radians(rotation);
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const double w = rect.width();
    const double h = rect.height();
    const double xs[4] = {-w / 2, w / 2, w / 2, -w / 2};
    const double ys[4] = {h / 2, h / 2, -h / 2, -h / 2};
    CornerPoints points{};
    for (int i = 0; i < 4; ++i) {
        points[0][i] = xs[i] * c - ys[i] * s;
        points[1][i] = xs[i] * s + ys[i] * c;
    }
    return points;
}

QSizeF CropSet::getRotatedCropSetDimensions(const QRectF &rect, double rotation)
{
    return getRotatedCropSetDimensions(getRotatedRectanglePoints(rect, rotation));
}

QSizeF CropSet::getRotatedCropSetDimensions(const CornerPoints &points)
{
    CornerPoints sorted = points;
    std::sort(sorted[0].begin(), sorted[0].end());
    std::sort(sorted[1].begin(), sorted[1].end());
    // Adding the magnitudes of the smallest and largest value gives the extent only because the
    // points lie around the origin, one on each side of 0. A 100 by 100 square turned by 0.45
    // measures about 141.4 each way.
    return QSizeF(std::fabs(sorted[0][0]) + std::fabs(sorted[0][3]),
                  std::fabs(sorted[1][0]) + std::fabs(sorted[1][3]));
}

QPolygon CropSet::getRotatedCropSetPolygon(const QRectF &pixels, double rotation)
{
    const CornerPoints points = getRotatedRectanglePoints(pixels, rotation);
    const QPointF middle = pixels.center();
    QPolygon polygon;
    for (int i = 0; i < 4; ++i)
        polygon << QPoint(NumberText::clampedToInt(points[0][i] + middle.x()),
                          NumberText::clampedToInt(points[1][i] + middle.y()));
    return polygon;
}

QPolygon CropSet::getRotatedCropSetPolygon(const QSize &d) const
{
    return getRotatedCropSetPolygon(getCropSetRectangle(d), m_rotation);
}

namespace {

// Moves the rectangle so that its turned box of the given size lies inside the image.
QPointF clampTurnedBox(const QRectF &r, const QSizeF &box, const QSizeF &dims)
{
    const double W = dims.width();
    const double H = dims.height();
    const double bw = box.width();
    const double bh = box.height();
    const double cx = r.center().x();
    const double cy = r.center().y();
    double x = r.x();
    double y = r.y();
    // Puts the box's lower edge on the border and converts back to the top of the unturned
    // rectangle, which sits half the height difference inside. With H 1000, box height 500 and
    // crop height 400, y is 1000 - 500 + 50 = 550.
    if (cy + bh / 2 > H)
        y = H - bh + (bh - r.height()) / 2;
    // Tested last against the original centre, so the top edge wins when the box crosses both
    // borders; the left edge does likewise below.
    if (cy - bh / 2 < 0)
        y = bh / 2 - r.height() / 2;
    if (cx + bw / 2 > W)
        x = W - bw + (bw - r.width()) / 2;
    if (cx - bw / 2 < 0)
        x = bw / 2 - r.width() / 2;
    return QPointF(x, y);
}

} // namespace

QPointF CropSet::getRotatedCropSetPolygonPosition(const QRectF &current, const QRectF &previous,
                                                  double rotation, const QSizeF &dims)
{
    QRectF chosen = current;
    QSizeF box = getRotatedCropSetDimensions(current, rotation);
    if (box.width() > dims.width() || box.height() > dims.height()) {
        chosen = previous;
        // The box has to belong to the chosen rectangle, since clampTurnedBox derives the offsets
        // from both.
        box = getRotatedCropSetDimensions(previous, rotation);
    }
    return clampTurnedBox(chosen, box, dims);
}

QPointF CropSet::getRotatedCropSetPolygonPosition(const QRectF &current, const QRectF &previous,
                                                  double rotation, const QSize &d)
{
    return getRotatedCropSetPolygonPosition(current, previous, rotation, QSizeF(d));
}

QPointF CropSet::getRotatingCropSetPolygonPosition(const QRectF &pixels, double rotation, const QSize &d)
{
    const QSizeF box = getRotatedCropSetDimensions(pixels, rotation);
    if (box.width() > d.width() || box.height() > d.height()) {
        // rotateCropSet has already stored the new angle, so the step acts on that: 0.12 becomes
        // 0.11. It is one step per call, whatever the delta was.
        if (m_rotation > 0)
            m_rotation -= 0.01;
        else if (m_rotation < 0)
            m_rotation += 0.01;
        return pixels.topLeft();
    }
    return clampTurnedBox(pixels, box, QSizeF(d));
}

void CropSet::rotateCropSet(double delta, const QSize &d)
{
    const double turned = m_rotation + delta;
    if (std::fabs(turned) > 0.36)
        return;
    // The angle must be stored before the position is sought, because
    // getRotatingCropSetPolygonPosition may step the member back.
    m_rotation = turned;
    const QRectF pixels = getCropSetRectangle(d);
    const QPointF position = getRotatingCropSetPolygonPosition(pixels, m_rotation, d);
    storeRect(*this, QRectF(position.x() / d.width(), position.y() / d.height(), getWidth(), getHeight()));
}

QSize CropSet::getRotatedDimensionMaxSize(const QSize &d, double rotation)
{
    // For a 3000 by 2000 image at 0.3, which is 30 degrees, the box is 3598 by 3232.
    const QSizeF box = getRotatedCropSetDimensions(QRectF(0, 0, d.width(), d.height()), -rotation);
    return QSize(NumberText::clampedToInt(std::floor(box.width())),
                 NumberText::clampedToInt(std::floor(box.height())));
}

// Turns the offset between crop centre and image centre by minus the rotation and lays it off from
// the middle of the larger frame. The crop keeps its pixel size but becomes a smaller fraction:
// 1500 pixels are 0.5 of a width of 3000 and about 0.417 of a frame of 3598.
QRectF CropSet::getRotatedCrop(const QSize &d, const QRectF &rect, double rotation)
{
    const QSize frame = getRotatedDimensionMaxSize(d, rotation);
    const double W = d.width();
    const double H = d.height();
    const double pw = rect.width() * W;
    const double ph = rect.height() * H;
    const double dx = rect.center().x() * W - W / 2;
    const double dy = rect.center().y() * H - H / 2;
    const double theta = -radians(rotation);
    const double nx = dx * std::cos(theta) - dy * std::sin(theta);
    const double ny = dx * std::sin(theta) + dy * std::cos(theta);
    const double fw = frame.width();
    const double fh = frame.height();
    const QPointF middle(fw / 2 + nx, fh / 2 + ny);
    return QRectF((middle.x() - pw / 2) / fw, (middle.y() - ph / 2) / fh, pw / fw, ph / fh);
}

CropSet::DP2Crop CropSet::getDP2Crop(const QSize &d, double aspectRatio) const
{
    QRectF r = m_cropType == CROP_HORIZONTAL ? getWidthRect(*m_rect, aspectRatio, d)
                                             : getHeightRect(*m_rect, aspectRatio, d);
    QSize frame = d;
    // Rectangle and frame must change together, since the fractions of a turned crop refer to the
    // enlarged frame.
    if (isRotated()) {
        r = getRotatedCrop(d, r, m_rotation);
        frame = getRotatedDimensionMaxSize(d, m_rotation);
    }
    const double fw = frame.width();
    const double fh = frame.height();
    // The first two values are the centre in percent: x 0.25 with width 0.5 gives 50.
    return {(r.x() * fw + r.width() * fw / 2) / fw * 100, (r.y() * fh + r.height() * fh / 2) / fh * 100, 50, 50,
            r.width() * 100, r.height() * 100};
}

QImage CropSet::getCropSetARImage(const QImage &image, double aspectRatio) const
{
    const QSize d = image.size();
    const QRectF fitted = m_cropType == CROP_HORIZONTAL ? getWidthRect(*m_rect, aspectRatio, d)
                                                        : getHeightRect(*m_rect, aspectRatio, d);
    const QRectF pixels(fitted.x() * d.width(), fitted.y() * d.height(), fitted.width() * d.width(),
                        fitted.height() * d.height());
    if (!isRotated())
        return image.copy(pixels.toRect());

    // Cut the box around the turned crop, turn it upright, and keep the crop-sized middle.
    const QSizeF box = getRotatedCropSetDimensions(pixels, m_rotation);
    // The aligned rectangle rounds outwards when cutting, so the turned crop's corners are not
    // trimmed.
    const QRectF around = centredOn(pixels.center(), box.width(), box.height());
    const QImage cut = image.copy(around.toAlignedRect());
    QTransform turn;
    turn.rotate(-m_rotation * 100);
    const QImage upright = cut.transformed(turn, Qt::SmoothTransformation);
    // Turning enlarges the picture to hold the whole cut box, so the middle is taken from the
    // turned picture's own size and not from the box.
    const QRectF middle = centredOn(QPointF(upright.width() / 2.0, upright.height() / 2.0), pixels.width(),
                                    pixels.height());
    return upright.copy(middle.toRect());
}

} // namespace orvella
