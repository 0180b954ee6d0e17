/*
 * Turns mouse presses, drags and releases into changes of one rectangle held as image fractions,
 * and paints it with its handles. A press decides what the gesture is: checkResize picks a handle
 * and fixes m_anchor, the point that stays put, or m_moveStart marks a move. Drags then rebuild
 * m_rect through getResizePoint and getRect, or shift it through updatePosition. The release
 * finishes the resize, has the editor fit and store the result, and clears m_resizeMode and
 * m_moveStart, which the next press relies on. Changes replace the shared rectangle with a new
 * object instead of writing into the old one.
 */
#include "editor/Cropper.h"

#include "image/CropSet.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace orvella {

namespace {

// Measured in display pixels from the handle's centre, so a press slightly outside the rectangle
// can still grab a handle.
constexpr double cropperHandleReach = 20.0;
// Right and bottom edges may pass the image by rounding noise.
constexpr double cropperEdgeTolerance = 0.03;

} // namespace

Cropper::Cropper(
    Display *display, double ratioWidth, double ratioHeight, const QColor &outline, Editor *editor)
    : m_ratioWidth(ratioWidth)
    , m_ratioHeight(ratioHeight)
    , m_display(display)
    , m_outline(outline)
    , m_editor(editor)
{}

// Ratios of -1 leave the shape free, because enforceConstraints ignores a ratio that is not above
// zero.
Cropper::Cropper(Display *display, Editor *editor)
    : Cropper(display, -1.0, -1.0, QColor(0, 255, 0), editor)
{}

Cropper::Cropper(Display *display)
    : Cropper(display, nullptr)
{}

// Opposite corners lie two places apart in this order. checkResize uses that to find the anchor,
// and setResizeCursor's table follows the same order, so the three must change together.
std::array<QPoint, 4> Cropper::getPoints(const QRectF &r)
{
    const int left = static_cast<int>(r.x());
    const int top = static_cast<int>(r.y());
    const int right = static_cast<int>(r.x() + r.width());
    const int bottom = static_cast<int>(r.y() + r.height());
    return {QPoint(left, top), QPoint(left, bottom), QPoint(right, bottom), QPoint(right, top)};
}

std::array<QPoint, 2> Cropper::getHorizPoints(const QRectF &r)
{
    const int middle = static_cast<int>(r.y() + r.height() / 2);
    return {QPoint(static_cast<int>(r.x()), middle), QPoint(static_cast<int>(r.x() + r.width()), middle)};
}

std::array<QPoint, 2> Cropper::getVertPoints(const QRectF &r)
{
    const int middle = static_cast<int>(r.x() + r.width() / 2);
    return {QPoint(middle, static_cast<int>(r.y())), QPoint(middle, static_cast<int>(r.y() + r.height()))};
}

// Works about the centre with y pointing down, so a positive angle turns clockwise on screen: at
// 90 degrees an offset of (1, 0) becomes (0, 1).
std::array<QPointF, 4> Cropper::rotateRect(const QRectF &r, double degrees)
{
    const double theta = degrees / 180.0 * M_PI;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const QPointF centre = r.center();
    const std::array<QPointF, 4> corners = {r.topLeft(),
                                            QPointF(r.x() + r.width(), r.y()),
                                            QPointF(r.x() + r.width(), r.y() + r.height()),
                                            QPointF(r.x(), r.y() + r.height())};
    std::array<QPointF, 4> turned;
    for (size_t i = 0; i < corners.size(); ++i) {
        const QPointF d = corners[i] - centre;
        turned[i] = centre + QPointF(d.x() * c - d.y() * s, d.x() * s + d.y() * c);
    }
    return turned;
}

// The limits start at 0 and 1, so only corners beyond the image change them. If the turned corners
// span 0.1 to 1.2 across, minX stays 0 and maxX is 1.2, which moves x left by 0.2. Overhangs on
// both sides partly cancel out in this one shift.
QRectF Cropper::fitCropperToBounds(const QRectF &location, double rotation)
{
    double minX = 0;
    double minY = 0;
    double maxX = 1;
    double maxY = 1;
    for (const QPointF &corner : rotateRect(location, rotation * 100)) {
        minX = std::min(minX, corner.x());
        minY = std::min(minY, corner.y());
        maxX = std::max(maxX, corner.x());
        maxY = std::max(maxY, corner.y());
    }
    const double x = location.x() + 1 - minX - maxX;
    const double y = location.y() + 1 - minY - maxY;
    double w = location.width();
    double h = location.height();
    // Trims the size rather than moving again: x = 0.5 with w = 0.6 reaches 1.1, so w becomes 0.5.
    if (x + w > 1)
        w -= x + w - 1;
    if (y + h > 1)
        h -= y + h - 1;
    return QRectF(x, y, w, h);
}

QSizeF Cropper::getMaxDimension() const
{
    return m_display ? m_display->getCurrentImageDimension() : QSizeF(0, 0);
}

// Scales by the image size as displayed at this moment, so the same fractions follow a zoom: x =
// 0.25 gives 200 on an image 800 pixels wide.
QRectF Cropper::getCurrentRect() const
{
    if (!m_rect)
        return QRectF();
    const QSizeF d = getMaxDimension();
    const QRectF &r = *m_rect;
    return QRectF(r.x() * d.width(), r.y() * d.height(), r.width() * d.width(), r.height() * d.height());
}

QRectF Cropper::getMousePressRect() const
{
    return getCurrentRect();
}

// Inverse of the scaling in getCurrentRect. The displayed image must have a width and height above
// zero, since both are divisors.
QRectF Cropper::to2DRect(const QRectF &pixels) const
{
    const QSizeF d = getMaxDimension();
    return QRectF(pixels.x() / d.width(),
                  pixels.y() / d.height(),
                  pixels.width() / d.width(),
                  pixels.height() / d.height());
}

// Shares the caller's object and, unlike setRect, also enables the cropper, resets the anchor to
// the top-left corner, repaints and runs the fireNewRect hook. A null rectangle is accepted and
// puts the anchor at 0, 0.
void Cropper::setPercentageRectangle(const std::shared_ptr<QRectF> &rect)
{
    m_rect = rect;
    m_enabled = true;
    const QRectF pixels = getCurrentRect();
    m_anchor = QPoint(static_cast<int>(std::floor(pixels.x())), static_cast<int>(std::floor(pixels.y())));
    if (m_display)
        m_display->repaint();
    fireNewRect();
}

void Cropper::setRatios(double ratioWidth, double ratioHeight)
{
    m_ratioWidth = ratioWidth;
    m_ratioHeight = ratioHeight;
}

void Cropper::setEnabled(bool enabled)
{
    m_enabled = enabled;
}

bool Cropper::isResizing() const
{
    return m_resizeMode == RESIZE_CORNER || m_resizeMode == RESIZE_HORIZONTAL
           || m_resizeMode == RESIZE_VERTICAL;
}

QPolygon Cropper::getRotatedRect(const QRectF &pixels, double rotation)
{
    return CropSet::getRotatedCropSetPolygon(pixels, rotation);
}

QPolygon Cropper::getRotatedRect() const
{
    return getRotatedRect(getCurrentRect(), getRotated());
}

// The limit itself is excluded: a press 12 across and 16 down from the handle is exactly 20 away
// and misses.
bool Cropper::withinReach(QPoint p, QPoint h)
{
    return std::hypot(static_cast<double>(p.x() - h.x()), static_cast<double>(p.y() - h.y()))
           < cropperHandleReach;
}

QRect Cropper::roundOut(const QRectF &r)
{
    const int left = static_cast<int>(std::floor(r.x()));
    const int top = static_cast<int>(std::floor(r.y()));
    const int right = static_cast<int>(std::ceil(r.x() + r.width()));
    const int bottom = static_cast<int>(std::ceil(r.y() + r.height()));
    return QRect(left, top, right - left, bottom - top);
}

// A turned rectangle is tested against its polygon, because its upright bounds would also accept
// presses in the empty corners around it.
bool Cropper::shapeContains(QPoint p) const
{
    if (isRotated())
        return getRotatedRect().containsPoint(p, Qt::OddEvenFill);
    return getMousePressRect().contains(QPointF(p));
}

// Corners are tried before edge middles, so they win where handles overlap on a small rectangle. A
// hit resizes at once, before any drag: the grabbed corner or edge jumps to the press point.
bool Cropper::checkResize(const QRect &r, QPoint p)
{
    if (isRotated())
        return checkRotatedResize(p, r);
    const QRectF bounds(r);
    const std::array<QPoint, 4> corners = getPoints(bounds);
    for (int i = 0; i < 4; ++i) {
        if (withinReach(p, corners[i])) {
            // The diagonally opposite corner stays fixed; grabbing the top-left one (0) anchors
            // the bottom-right one (2).
            m_anchor = corners[(i + 2) % 4];
            m_rect = getRect(p);
            m_resizeMode = RESIZE_CORNER;
            setResizeCursor(i);
            return true;
        }
    }
    const std::array<QPoint, 2> horizontal = getHorizPoints(bounds);
    for (int i = 0; i < 2; ++i) {
        if (withinReach(p, horizontal[i])) {
            // Moves from the middle of the opposite edge up to its top end, so that getResizePoint
            // can add the full height. For a rectangle at (100, 100) sized 200 by 100, grabbing
            // the right handle gives (100, 150) less (0, 50), an anchor of (100, 100).
            m_anchor = horizontal[(i + 1) % 2] - QPoint(0, r.height() / 2);
            // The mode has to be set before getResizePoint runs below, which would otherwise treat
            // the press as a corner drag.
            m_resizeMode = RESIZE_HORIZONTAL;
            setResizeCursor(i);
            m_rect = getRect(getResizePoint(p));
            return true;
        }
    }
    const std::array<QPoint, 2> vertical = getVertPoints(bounds);
    for (int i = 0; i < 2; ++i) {
        if (withinReach(p, vertical[i])) {
            // Same idea turned sideways: the anchor is the left end of the opposite edge, and the
            // width is added back later.
            m_anchor = vertical[(i + 1) % 2] - QPoint(r.width() / 2, 0);
            m_resizeMode = RESIZE_VERTICAL;
            setResizeCursor(i);
            m_rect = getRect(getResizePoint(p));
            return true;
        }
    }
    return false;
}

// Grabs nothing here, so a press on a turned rectangle goes on to the move test unless a subclass
// overrides this.
bool Cropper::checkRotatedResize(QPoint, const QRect &)
{
    return false;
}

// Lets an edge drag change one axis only, by replacing the pointer's other coordinate with the
// anchor plus the current extent.
QPoint Cropper::getResizePoint(QPoint p)
{
    const QRectF r = getCurrentRect();
    if (m_resizeMode == RESIZE_HORIZONTAL)
        return QPoint(p.x(), m_anchor.y() + static_cast<int>(r.height()));
    if (m_resizeMode == RESIZE_VERTICAL)
        return QPoint(m_anchor.x() + static_cast<int>(r.width()), p.y());
    // Also reached with no mode set, on the first drag of a new rectangle. Once that drag has
    // created m_rect, mouseDragged continues only while isResizing is true, so without this line
    // drawing would stop after one event.
    m_resizeMode = RESIZE_CORNER;
    return p;
}

// The pointer may lie on any side of the anchor; the minimum and the absolute difference keep
// width and height from going negative. Clamping comes first, and the ratio step then only pulls
// the point towards the anchor, so the result stays in the image as long as the anchor does. The
// displayed image must not be empty, as its size is the divisor.
std::shared_ptr<QRectF> Cropper::getRect(QPoint q)
{
    const QSizeF d = getMaxDimension();
    q = enforceConstraints(forceSizeConstraint(q));
    return std::make_shared<QRectF>(std::min(m_anchor.x(), q.x()) / d.width(),
                                    std::min(m_anchor.y(), q.y()) / d.height(),
                                    std::abs(q.x() - m_anchor.x()) / d.width(),
                                    std::abs(q.y() - m_anchor.y()) / d.height());
}

QPoint Cropper::forceSizeConstraint(QPoint p) const
{
    const QSizeF d = getMaxDimension();
    return QPoint(std::clamp(p.x(), 0, static_cast<int>(d.width())),
                  std::clamp(p.y(), 0, static_cast<int>(d.height())));
}

// Shortens the side that is too long for the ratio and never lengthens the other. With 4 to 3 and
// a drag of 200 by 200, 200 / 3 exceeds 200 / 4, so the height is cut to 150. The sign of dx or dy
// keeps the point on its side of the anchor.
QPoint Cropper::enforceConstraints(QPoint q) const
{
    if (m_ratioWidth <= 0 || m_ratioHeight <= 0)
        return q;
    const double dx = q.x() - m_anchor.x();
    const double dy = q.y() - m_anchor.y();
    QPoint result = q;
    if (std::fabs(dy / m_ratioHeight) > std::fabs(dx / m_ratioWidth)) {
        const double extent = std::fabs(dx) * m_ratioHeight / m_ratioWidth;
        result.setY(static_cast<int>(dy < 0 ? m_anchor.y() - extent : m_anchor.y() + extent));
    } else {
        const double extent = std::fabs(dy) * m_ratioWidth / m_ratioHeight;
        result.setX(static_cast<int>(dx < 0 ? m_anchor.x() - extent : m_anchor.x() + extent));
    }
    return result;
}

// Clamps to the surface, not the image as forceSizeConstraint does, so the resulting anchor can
// lie beside an image smaller than its pane.
QPoint Cropper::ensurePoint(QPoint p) const
{
    const QSize size = m_display ? m_display->getComponentSize() : QSize(0, 0);
    return QPoint(std::clamp(p.x(), 0, size.width()), std::clamp(p.y(), 0, size.height()));
}

// Needs a rectangle, as m_rect is dereferenced unchecked. The size never changes here.
void Cropper::updatePosition(double dx, double dy)
{
    const QSizeF d = getMaxDimension();
    const double W = d.width();
    const double H = d.height();
    const QRectF r = *m_rect;
    const double left = r.x() * W;
    const double right = r.x() * W + r.width() * W;
    const double top = r.y() * H;
    const double bottom = r.y() * H + r.height() * H;
    // Drops motion that pushes further out from an edge already reached, while motion back inwards
    // stays possible.
    if ((dx > 0 && !(right < W)) || (dx < 0 && r.x() <= 0))
        dx = 0;
    if ((dy > 0 && !(bottom < H)) || (dy < 0 && r.y() <= 0))
        dy = 0;
    // Shortens the last step to end on the border: with the right edge at 790 of 800, a dx of 30
    // becomes 10.
    if ((r.x() + r.width()) * W + dx > W)
        dx = W - (r.x() + r.width()) * W;
    else if (left + dx < 0)
        dx = -r.x() * W;
    if ((r.y() + r.height()) * H + dy > H)
        dy = H - (r.y() + r.height()) * H;
    else if (top + dy < 0)
        dy = -r.y() * H;
    m_rect = std::make_shared<QRectF>(r.x() + dx / W, r.y() + dy / H, r.width(), r.height());
    if (m_display)
        m_display->repaint();
}

void Cropper::resizeRotatedRect(QPoint p)
{
    m_rect = getRect(getResizePoint(p));
}

// Compares in display pixels, using the upright bounds of the polygon when turned.
bool Cropper::isOutsideBounds() const
{
    QRectF shape;
    if (isRotated()) {
        const QPolygon polygon = getRotatedRect();
        int minX = polygon.first().x();
        int maxX = minX;
        int minY = polygon.first().y();
        int maxY = minY;
        for (const QPoint &point : polygon) {
            minX = std::min(minX, point.x());
            maxX = std::max(maxX, point.x());
            minY = std::min(minY, point.y());
            maxY = std::max(maxY, point.y());
        }
        shape = QRectF(minX, minY, maxX - minX, maxY - minY);
    } else {
        shape = getCurrentRect();
    }
    const QSizeF d = getMaxDimension();
    // On an 800 pixel image a right edge at 800.02 still counts as inside and 800.05 does not.
    // Left and top get no such allowance.
    return shape.y() + shape.height() - cropperEdgeTolerance > d.height()
           || shape.x() + shape.width() - cropperEdgeTolerance > d.width() || shape.x() < 0 || shape.y() < 0;
}

// Draws a 5 by 5 square centred on p in the current pen colour, so the pen must be set first.
void Cropper::fillRect(QPainter &g, QPoint p) const
{
    g.fillRect(QRect(p.x() - 2, p.y() - 2, 5, 5), g.pen().color());
}

void Cropper::paint(QPainter &g)
{
    if (!m_rect)
        return;
    // mousePressed passes the same rounded rectangle to checkResize, which keeps the drawn handles
    // where presses look for them.
    const QRect r = roundOut(getCurrentRect());
    // A disabled cropper keeps its outline but shows no handles, and it uses the painter's
    // existing pen width.
    if (!m_enabled) {
        QPen pen = g.pen();
        pen.setColor(m_outline);
        g.setPen(pen);
        g.drawRect(r);
        return;
    }
    QPen pen(m_outline, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    g.setPen(pen);
    g.drawRect(r);
    const QRectF bounds(r);
    for (const QPoint &corner : getPoints(bounds))
        fillRect(g, corner);
    const int middleY = r.y() + r.height() / 2;
    const int middleX = r.x() + r.width() / 2;
    fillRect(g, QPoint(r.x(), middleY));
    fillRect(g, QPoint(r.x() + r.width(), middleY));
    fillRect(g, QPoint(middleX, r.y()));
    fillRect(g, QPoint(middleX, r.y() + r.height()));
}

// The handle index means a different thing in each mode, so m_resizeMode must be set before the
// call. An index outside the mode's range leaves the cursor as it was.
void Cropper::setResizeCursor(int handle)
{
    if (!m_display)
        return;
    static constexpr Qt::CursorShape corners[4]
        = {Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor, Qt::SizeBDiagCursor};
    if (handle < 0)
        return;
    if (m_resizeMode == RESIZE_CORNER && handle < 4)
        m_display->setCursorShape(corners[handle]);
    else if (m_resizeMode == RESIZE_HORIZONTAL && handle < 2)
        m_display->setCursorShape(Qt::SizeHorCursor);
    else if (m_resizeMode == RESIZE_VERTICAL && handle < 2)
        m_display->setCursorShape(Qt::SizeVerCursor);
}

// Does nothing while disabled, so a release that switches the cropper off stores nothing. The crop
// set receives the shared m_rect itself.
void Cropper::saveCropSet()
{
    if (!m_editor || !m_enabled)
        return;
    if (const std::shared_ptr<CropSet> crop = m_editor->getCurrentCropSet())
        crop->setCropSetLocation(m_rect);
    m_editor->saveCropSet();
    updateCropSetButtons();
}

void Cropper::mousePressed(const QMouseEvent &event)
{
    mousePressed(event.position().toPoint());
}

void Cropper::mouseDragged(const QMouseEvent &event)
{
    mouseDragged(event.position().toPoint());
}

void Cropper::mouseReleased(const QMouseEvent &event)
{
    mouseReleased(event.position().toPoint());
}

void Cropper::mouseClicked(const QMouseEvent &event)
{
    if (event.type() == QEvent::MouseButtonDblClick && m_editor)
        m_editor->cropperDoubleClicked();
}

void Cropper::mousePressed(QPoint p)
{
    // With no rectangle yet, the press only fixes the first corner; the first drag creates the
    // rectangle.
    if (!m_rect) {
        m_anchor = ensurePoint(p);
        return;
    }
    // The press that wakes a disabled cropper is not used up: it goes on to grab a handle or start
    // a move.
    if (!m_enabled && shapeContains(p)) {
        setEnabled(true);
        if (m_display)
            m_display->repaint();
    }
    // Handles come before the inside test, otherwise a press just within the border would move the
    // rectangle instead of resizing it.
    if (checkResize(roundOut(getCurrentRect()), p))
        return;
    m_resizeMode = RESIZE_NONE;
    if (shapeContains(p)) {
        m_moveStart = p;
        if (m_display)
            m_display->setCursorShape(Qt::SizeAllCursor);
    } else {
        // Neither a mode nor a move start is set, so later drags leave an existing rectangle alone
        // and the release disables the cropper.
        m_anchor = ensurePoint(p);
    }
}

void Cropper::mouseDragged(QPoint p)
{
    if (m_moveStart) {
        const QSizeF d = getMaxDimension();
        const double W = d.width();
        const double H = d.height();
        const double dx = p.x() - m_moveStart->x();
        const double dy = p.y() - m_moveStart->y();
        // The new position is computed from this copy, not from what updatePosition leaves in
        // m_rect, so the step is not applied twice.
        const QRectF before = *m_rect;
        updatePosition(dx, dy);
        // Each event counts from the previous one, even when the step was cut at a border. The
        // rectangle therefore moves back as soon as the pointer turns round.
        m_moveStart = p;
        if (!isRotated()) {
            double x = before.x() + dx / W;
            double y = before.y() + dy / H;
            // Moves the rectangle back without resizing it: with a height of 0.4, a y of 0.7
            // becomes 0.6.
            if (y < 0)
                y = 0;
            else if (y + before.height() > 1)
                y = 1 - before.height();
            if (x < 0)
                x = 0;
            else if (x + before.width() > 1)
                x = 1 - before.width();
            m_rect = std::make_shared<QRectF>(x, y, before.width(), before.height());
        } else {
            // The position is worked out in display pixels and divided back into fractions; width
            // and height are taken over unchanged.
            const QRectF moved(
                before.x() * W + dx, before.y() * H + dy, before.width() * W, before.height() * H);
            const QPointF position = CropSet::getRotatedCropSetPolygonPosition(moved, moved, getRotated(), d);
            m_rect = std::make_shared<QRectF>(
                position.x() / W, position.y() / H, before.width(), before.height());
        }
        fireNewRect();
    } else if (!m_rect || isResizing()) {
        if (isRotated())
            resizeRotatedRect(p);
        else
            m_rect = getRect(getResizePoint(p));
    }
    if (m_display)
        m_display->repaint();
}

void Cropper::fitIntoImage()
{
    if (!m_editor)
        return;
    // The package ratio is passed on before the bounds are checked. Without an editor neither step
    // happens.
    if (isPackageCropper())
        m_editor->updatePackageAspectRatio();
    m_editor->ensureCropperBounds();
}

void Cropper::mouseReleased(QPoint p)
{
    // Read at the start because m_resizeMode is reset further down, while the fitting step still
    // needs to know.
    const bool resizing = isResizing();
    if (!m_moveStart) {
        if (resizing) {
            const QPoint q = getResizePoint(p);
            // resizeRotatedRect applies getResizePoint to q a second time, which yields the same
            // point because m_rect has not changed in between.
            if (isRotated())
                resizeRotatedRect(q);
            else
                m_rect = getRect(q);
            fireNewRect();
            m_rotatedCorner = -1;
            if (m_editor)
                m_editor->checkSizeResolutions();
        } else {
            // A release after neither a move nor a resize, such as a click outside, switches the
            // cropper off.
            setEnabled(false);
        }
        if (m_display)
            m_display->repaint();
    }
    if (m_rect && ((m_display && m_display->hasCropperOutsideBounds()) || isRotated()))
        fitIntoImage();
    if (resizing)
        fitIntoImage();
    if (m_display)
        m_display->setCursorShape(Qt::ArrowCursor);
    m_resizeMode = RESIZE_NONE;
    // Saving follows the fitting so that the fitted rectangle is stored, and the previews are
    // refreshed after that.
    saveCropSet();
    if (m_editor)
        m_editor->updateCrops();
    // Left set, it would make the next drag a move even after a press on a handle, since
    // mouseDragged checks it first.
    m_moveStart.reset();
}

} // namespace orvella
