/*
 * Turns presses and drags over a shown picture into a new crop rectangle, stored as fractions of
 * that picture. A press records the point, the pixel rectangle and the action; each drag is then
 * worked out afresh from that recorded state, so rounding does not build up over a long drag.
 * Moves and resizes both end in store, which writes the crop mask, and the release clears the
 * action. The fractions become pixels again through getPosition, on which the corners and the hit
 * tests rest.
 */
#include "canvas/ImageAreaCropper.h"

#include "image/CropSet.h"

#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orvella {

namespace {

// One pass over the polygon that splits its points into the two with the larger coordinate and
// the rest: every later point replaces the pair's member of the smaller coordinate (the second
// member on a tie) when its own is strictly larger. Answers, for each point, whether it ended in
// the larger pair.
std::array<bool, 4> areaCropperLargerPair(const QPolygon &polygon, int (QPoint::*axis)() const)
{
    // With fewer than four points no index is marked, so the fixed starting pair is never read
    // from a short polygon.
    std::array<bool, 4> larger{};
    if (polygon.size() < 4)
        return larger;
    int pair[2] = {0, 1};
    for (int i = 2; i < 4; ++i) {
        const int smaller = (polygon[pair[0]].*axis)() < (polygon[pair[1]].*axis)() ? 0 : 1;
        if ((polygon[i].*axis)() > (polygon[pair[smaller]].*axis)())
            pair[smaller] = i;
    }
    larger[pair[0]] = true;
    larger[pair[1]] = true;
    return larger;
}

} // namespace

ImageAreaCropper::ImageAreaCropper(std::shared_ptr<CropSet> crop, const QSize &pictureSize)
    : m_crop(std::move(crop))
{
    if (m_crop && m_crop->getCropSetLocation() && !pictureSize.isEmpty()) {
        // A ratio that is zero, negative, infinite or NaN is dropped and 1.0 stays, because
        // resizeLayer and constrainCrop divide by it.
        const double ratio = m_crop->getCropSetAspectRatio(pictureSize);
        if (std::isfinite(ratio) && ratio > 0)
            m_aspectRatio = ratio;
    }
}

QRect ImageAreaCropper::getPosition(const QSize &shown) const
{
    if (!m_crop || !m_crop->getCropSetLocation())
        return {};
    // Position and size are rounded separately: x 0.254 and width 0.254 on 100 pixels give 25 and
    // 25, a right edge at 50, though 0.508 alone would round to 51.
    const QRectF &f = *m_crop->getCropSetLocation();
    return QRect(qRound(f.x() * shown.width()),
                 qRound(f.y() * shown.height()),
                 qRound(f.width() * shown.width()),
                 qRound(f.height() * shown.height()));
}

std::array<QPoint, 4> ImageAreaCropper::getCorners(const QSize &shown) const
{
    std::array<QPoint, 4> corners{};
    if (!m_crop)
        return corners;
    const QPolygon polygon = CropSet::getRotatedCropSetPolygon(QRectF(getPosition(shown)), m_crop->getCropSetRotation());
    const std::array<bool, 4> lower = areaCropperLargerPair(polygon, &QPoint::y);
    const std::array<bool, 4> right = areaCropperLargerPair(polygon, &QPoint::x);
    for (int i = 0; i < polygon.size() && i < 4; ++i) {
        // Right counts 2 and lower counts 1. An upright crop with points (0,0), (10,0), (10,10),
        // (0,10) gets the indices 0, 2, 3 and 1.
        const int corner = (right[i] ? 2 : 0) + (lower[i] ? 1 : 0);
        corners[corner] = polygon[i];
    }
    return corners;
}

bool ImageAreaCropper::containsPt(const QPoint &point, const QSize &shown) const
{
    if (!m_crop)
        return false;
    return CropSet::getRotatedCropSetPolygon(QRectF(getPosition(shown)), m_crop->getCropSetRotation())
        .containsPoint(point, Qt::OddEvenFill);
}

ImageAreaCropper::DragAction ImageAreaCropper::getDragAction(const QPoint &point, const QSize &shown) const
{
    const std::array<QPoint, 4> corners = getCorners(shown);
    // Upper-left, upper-right, lower-left, lower-right: the corners' indices in getCorners.
    const std::pair<int, DragAction> handles[] = {
        {0, UPPER_LEFT}, {2, UPPER_RIGHT}, {1, LOWER_LEFT}, {3, LOWER_RIGHT}};
    // Corners are tried before the inside, and the first match wins where a small crop makes their
    // reaches overlap. A press 9 pixels off on both axes grabs the corner, one 10 pixels off does
    // not.
    for (const auto &[index, action] : handles) {
        const QPoint d = point - corners[index];
        if (std::abs(d.x()) < HANDLE_REACH && std::abs(d.y()) < HANDLE_REACH)
            return action;
    }
    return containsPt(point, shown) ? MOVE : NONE;
}

void ImageAreaCropper::setStartingPoint(const QPoint &point, const QSize &shown)
{
    m_pressPoint = point;
    // Kept as a QRectF, whose right() and bottom() are x + width and y + height; resizeLayer takes
    // its fixed corner from them.
    m_pressRect = QRectF(getPosition(shown));
    // An empty picture size starts no action, so the drags that follow change nothing.
    m_action = shown.isEmpty() ? NONE : getDragAction(point, shown);
}

void ImageAreaCropper::mouseDragged(const QPoint &point, const QSize &shown)
{
    if (m_action == MOVE)
        moveLocation(point, shown);
    else if (m_action != NONE)
        resizeLayer(point, shown);
}

void ImageAreaCropper::moveLocation(const QPoint &point, const QSize &shown)
{
    const QRectF moved = m_pressRect.translated(point - m_pressPoint);
    // Only the top-left position is taken from the answer; a move never changes the size.
    const QPointF inside = CropSet::getRotatedCropSetPolygonPosition(moved, moved, m_crop->getCropSetRotation(), shown);
    store(QRectF(inside, moved.size()), shown);
}

void ImageAreaCropper::resizeLayer(const QPoint &point, const QSize &shown)
{
    const bool leftSide = m_action == UPPER_LEFT || m_action == LOWER_LEFT;
    const bool upperSide = m_action == UPPER_LEFT || m_action == UPPER_RIGHT;
    const double dx = point.x() - m_pressPoint.x();
    // The horizontal distance alone sets the size, and the height follows from the ratio. Dragging
    // a left corner 20 pixels to the left makes a width of 200 into 220.
    double w = std::round(m_pressRect.width() + (leftSide ? -dx : dx));
    // The fixed corner is the one diagonally opposite the dragged one.
    const double fixedX = leftSide ? m_pressRect.right() : m_pressRect.left();
    const double fixedY = upperSide ? m_pressRect.bottom() : m_pressRect.top();
    // An upright crop grows only as far as the picture's edge on the dragged side.
    if (m_crop->getCropSetRotation() == 0.0) {
        const double roomX = leftSide ? fixedX : shown.width() - fixedX;
        const double roomY = upperSide ? fixedY : shown.height() - fixedY;
        // The room in height is turned into a width: 300 pixels at ratio 1.5 allow 450. Rounding
        // down keeps the height computed below within that room.
        w = std::min({w, roomX, std::floor(roomY * m_aspectRatio)});
    }
    const double h = std::round(w / m_aspectRatio);
    // Also catches a corner dragged past the fixed one, where the width turns negative. Nothing is
    // stored, so the mask keeps the last accepted rectangle.
    if (w < MIN_SIDE || h < MIN_SIDE)
        return;
    const QRectF resized(leftSide ? fixedX - w : fixedX, upperSide ? fixedY - h : fixedY, w, h);
    store(constrainCrop(resized, shown), shown);
}

QRectF ImageAreaCropper::constrainCrop(QRectF pixels, const QSize &shown) const
{
    const double rotation = m_crop->getCropSetRotation();
    const QSizeF box = CropSet::getRotatedCropSetDimensions(pixels, rotation);
    // The box around the turned crop has to fit, not the crop itself. A box of 500 x 400 on a 400
    // x 400 picture gives the scale 0.8, so a width of 300 becomes 240 and, at ratio 1.5, the
    // height 160, about the same centre.
    if (box.width() > shown.width() || box.height() > shown.height()) {
        const double scale = std::min(shown.width() / box.width(), shown.height() / box.height());
        const QPointF centre = pixels.center();
        const double w = std::floor(pixels.width() * scale);
        const double h = std::floor(w / m_aspectRatio);
        pixels = QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h);
    }
    const QPointF inside = CropSet::getRotatedCropSetPolygonPosition(pixels, pixels, rotation, shown);
    return QRectF(inside, pixels.size());
}

void ImageAreaCropper::store(const QRectF &pixels, const QSize &shown)
{
    const QRectF fractions = CropSet::getCropSetPercentageRectangle(pixels, shown);
    // Assigns through the existing pointer instead of replacing it; a new rectangle is made only
    // when the mask has none.
    if (m_crop->getCropSetLocation())
        *m_crop->getCropSetLocation() = fractions;
    else
        m_crop->setCropSetLocation(std::make_shared<QRectF>(fractions));
}

bool ImageAreaCropper::endAction()
{
    // Read before the reset, so a second release without a press answers false. A press inside the
    // crop counts even when no drag followed.
    const bool acted = m_action != NONE;
    m_action = NONE;
    return acted && m_warnSmallCrops && isSmallCrop();
}

bool ImageAreaCropper::isSmallCrop() const
{
    if (!m_crop || !m_crop->getCropSetLocation())
        return false;
    // Width and height are compared as shares: 0.4 x 0.6 is 0.24 and small, while 0.5 x 0.5 is
    // exactly the limit and is not.
    return m_crop->getWidth() * m_crop->getHeight() < SMALL_CROP;
}

} // namespace orvella
