/*
 * Turns mouse drags on a selected layer into moves and corner resizes, and fits a layer into the
 * canvas. setStartingPoint fixes the action, the limits and the aspect at the press, mouseDragged
 * then applies one step per event, and endAction refreshes the image areas and the shadow after a
 * resize. A step starts from the layer's current place and m_dragStart, which the previous step
 * left behind, not from the original press. Corner hit tests and resizes first turn the pointer
 * back by the layer's rotation, so they work on an upright rectangle; moving a rotated layer works
 * on its turned corners instead.
 */
#include "canvas/Layer.h"

#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageShadow.h"
#include "canvas/PageGeometry.h"
#include "canvas/TemplateDesigner.h"
#include "labproducts/DesignerPreferences.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace orvella {

namespace {

// The points turned by the degrees about the centre.
std::array<QPointF, 4>
layerTurnedAbout(const std::array<QPointF, 4> &points, const QPointF &centre, double degrees)
{
    // QTransform applies the last call first: a point is shifted so that the centre is the origin,
    // turned, then shifted back. Swapping the two translations would turn about another point.
    QTransform turn;
    turn.translate(centre.x(), centre.y());
    turn.rotate(degrees);
    turn.translate(-centre.x(), -centre.y());
    std::array<QPointF, 4> turned;
    std::transform(
        points.begin(), points.end(), turned.begin(), [&turn](const QPointF &p) { return turn.map(p); });
    return turned;
}

QRectF layerBoundsOf(const std::array<QPointF, 4> &points)
{
    // Starting from the first point rather than from zero keeps the origin out of the bounds when
    // the points all lie away from it.
    double minX = points[0].x(), maxX = minX, minY = points[0].y(), maxY = minY;
    for (const QPointF &p : points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    return QRectF(minX, minY, maxX - minX, maxY - minY);
}

// The rectangle of corners in getRotatedPoints order: the first corner and the spans to the
// second and the fourth.
QRectF layerRectangleOf(const std::array<QPointF, 4> &a)
{
    return QRectF(a[0].x(), a[0].y(), std::abs(a[1].x() - a[0].x()), std::abs(a[3].y() - a[0].y()));
}

int layerNearestFloat(float value)
{
    // Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2. A plain cast would cut
    // towards zero and make steps uneven around the canvas edge.
    return static_cast<int>(std::floor(value + 0.5f));
}

// A text layer may leave the canvas partly and keeps its aspect when resized.
bool layerIsText(const Layer &layer)
{
    return layer.getLayerType() == QLatin1String("type-text");
}

// The cursor of a corner resize.
void layerResizeCursor(DigitalCanvas &canvas, int action)
{
    switch (action) {
    case Layer::ACTION_TOP_LEFT:
    case Layer::ACTION_BOTTOM_RIGHT: {
        const TemplateDesigner *designer = canvas.getTemplateDesigner();
        // Drawing a new layer drags its bottom right corner, so that corner shows a cross while
        // the designer is adding a layer.
        const bool drawing = action == Layer::ACTION_BOTTOM_RIGHT && designer && designer->addingLayer();
        canvas.setCursor(drawing ? Qt::CrossCursor : Qt::SizeFDiagCursor);
        break;
    }
    case Layer::ACTION_TOP_RIGHT:
    case Layer::ACTION_BOTTOM_LEFT:
        canvas.setCursor(Qt::SizeBDiagCursor);
        break;
    default:
        break;
    }
}

} // namespace

// Maps a canvas point into the layer's unrotated frame by turning it the opposite way about the
// layer's centre. With a rotation of 90 about (100, 100), the point (100, 150) comes back as (150,
// 100), which can be compared with getLayerPosition directly.
QPoint Layer::getRotatedPoint(const QPoint &point) const
{
    if (m_rotation == 0.0f)
        return point;
    const QPointF centre = QRectF(getLayerPosition()).center();
    QTransform back;
    back.translate(centre.x(), centre.y());
    back.rotate(-m_rotation);
    back.translate(-centre.x(), -centre.y());
    const QPointF mapped = back.map(QPointF(point));
    return QPoint(PageGeometry::nearest(mapped.x()), PageGeometry::nearest(mapped.y()));
}

bool Layer::containsPt(const QPoint &point) const
{
    const QPoint p = getRotatedPoint(point);
    const QRect b = getLayerPosition();
    // The right and bottom edges are exclusive: a layer at x 0 with width 100 holds 99 but not
    // 100.
    if (p.x() >= b.x() && p.x() < b.x() + b.width() && p.y() >= b.y() && p.y() < b.y() + b.height())
        return true;
    const int right = b.x() + b.width();
    const int bottom = b.y() + b.height();
    // Corner handles stick out of the layer, so points less than 10 pixels from a corner on both
    // axes count too. For a corner at (100, 100), (109, 109) is a hit and (110, 100) is not.
    for (const QPoint &corner :
         {QPoint(b.x(), b.y()), QPoint(right, b.y()), QPoint(b.x(), bottom), QPoint(right, bottom)}) {
        if (std::abs(p.x() - corner.x()) < 10 && std::abs(p.y() - corner.y()) < 10)
            return true;
    }
    return false;
}

// Doesn't test whether the point is on the layer: whatever is out of reach of the four corners is
// a move.
int Layer::getDragAction(const QPoint &point) const
{
    const QPoint p = getRotatedPoint(point);
    const int w = m_canvas->getWidth();
    const int h = m_canvas->getHeight();
    // A handle on the canvas edge is half outside: it gets a wider reach.
    const int t = p.x() < 10 || p.x() > w - 10 || p.y() < 10 || p.y() > h - 10 ? 20 : 10;
    const QRect b = getLayerPosition();
    const auto near = [&p, t](int x, int y) {
        return std::abs(p.x() - x) < t && std::abs(p.y() - y) < t;
    };
    // The first match wins, so on a layer small enough for the reaches to overlap the top left
    // corner takes precedence.
    if (near(b.x(), b.y()))
        return ACTION_TOP_LEFT;
    if (near(b.x() + b.width(), b.y()))
        return ACTION_TOP_RIGHT;
    if (near(b.x(), b.y() + b.height()))
        return ACTION_BOTTOM_LEFT;
    if (near(b.x() + b.width(), b.y() + b.height()))
        return ACTION_BOTTOM_RIGHT;
    return ACTION_MOVE;
}

// Returns the first area in list order that holds the point, or null. The layer keeps ownership.
// The point is passed on as given, without getRotatedPoint.
ImageArea *Layer::getImageArea(const QPoint &point) const
{
    for (const std::unique_ptr<ImageArea> &area : m_imageAreas) {
        if (area->containsPt(QPointF(point)))
            return area.get();
    }
    return nullptr;
}

ImageArea *Layer::getImage(const QPoint &point, bool placeholdersOnly) const
{
    for (const std::unique_ptr<ImageArea> &area : m_imageAreas) {
        if (area->isImageLocation(point, placeholdersOnly))
            return area.get();
    }
    return nullptr;
}

// Has to run before mouseDragged, which does nothing while the action is ACTION_NONE. The action
// chosen here holds for the whole drag, even if the pointer later comes near another corner.
void Layer::setStartingPoint(const QPoint &point)
{
    m_action = getDragAction(point);
    m_mouseDragged = false;
    const DesignerPreferences &preferences = TemplateDesigner::getPreferences();
    m_restrictToCanvas = preferences.isLimitBounds();
    m_grid = preferences.getSnapToGridDefaultValue();
    const TemplateDesigner *designer = m_canvas->getTemplateDesigner();
    if (m_action == ACTION_MOVE) {
        // An empty list makes adjustForSnapToGrid return without moving anything.
        m_snapPoints
            = designer && designer->isSnapToGridEnabled() ? m_canvas->getSnapPoints(this) : SnapPoints();
    } else {
        const QRect pixels = getLayerPosition();
        // Taken once per drag, since recomputing it from whole pixels at each step would let the
        // proportions drift. A layer of 300 by 200 gives 1.5; zero height falls back to 1.
        m_layerAR = pixels.height() != 0 ? static_cast<double>(pixels.width()) / pixels.height() : 1.0;
    }
    m_dragStart = point;
    // A text layer may be dragged partly off the canvas.
    if (layerIsText(*this))
        m_restrictToCanvas = false;
}

void Layer::mouseDragged(const QPoint &point, Qt::KeyboardModifiers modifiers)
{
    TemplateDesigner *designer = m_canvas->getTemplateDesigner();
    if (!m_canvas->isLayerSelected(this) || (designer && designer->isLayersLocked())
        || m_action == ACTION_NONE)
        return;
    if (m_action == ACTION_MOVE) {
        // Read before the move, which changes m_location. Locations are fractions of the canvas,
        // so 1.0 is its right edge.
        const bool touchesRight = m_location.x() + m_location.width() == 1.0;
        moveLocation(point, m_restrictToCanvas);
        if (touchesRight)
            m_canvas->repaint();
    } else {
        // The resize works on the unrotated rectangle, so the pointer is brought into that frame
        // first, and snapped there.
        QPoint mapped = getRotatedPoint(point);
        adjustForSnapToGrid(mapped, getLayerPosition());
        // A text layer's corner always keeps the text's proportions.
        resizeLayer(m_action, mapped, layerIsText(*this) || modifiers.testFlag(Qt::ShiftModifier));
    }
    if (designer)
        designer->updatedSelectedLayerPosition();
    m_mouseDragged = true;
}

void Layer::moveLocation(QPoint point, bool limit, bool snap)
{
    // A rotated layer takes its own path, where snap has no effect.
    if (m_rotation != 0.0f) {
        moveRotatedLocation(point, limit);
        return;
    }
    m_canvas->setCursor(Qt::SizeAllCursor);
    const QRect bounds = getLayerPosition();
    const double canvasW = m_canvas->getWidth();
    const double canvasH = m_canvas->getHeight();
    // The size comes from the stored fractions, not from the whole-pixel bounds, so repeated moves
    // don't round it again: 0.333 of 400 stays 133.2.
    double w = m_location.width() * canvasW;
    double h = m_location.height() * canvasH;
    float dx = static_cast<float>(point.x() - m_dragStart.x());
    float dy = static_cast<float>(point.y() - m_dragStart.y());
    const TemplateDesigner *designer = m_canvas->getTemplateDesigner();
    if (designer && designer->isNudgeMode()) {
        // Nudge mode moves the layer a third of the way: 9 pixels of pointer travel give 3.
        dx /= 3.0f;
        dy /= 3.0f;
    }
    const float movedX = static_cast<float>(bounds.x()) + dx;
    const float movedY = static_cast<float>(bounds.y()) + dy;
    QPoint q(layerNearestFloat(movedX), layerNearestFloat(movedY));
    if (snap) {
        adjustForSnapToGrid(q, bounds);
        // The next step starts from the snapped place.
        point.rx() += layerNearestFloat(static_cast<float>(q.x()) - movedX);
        // Shifting the point by the snap correction keeps the gap between layer and drag start.
        // With the layer at 100 and the start at 50, a pointer at 53 asks for 103; snapped to 105,
        // the start becomes 55. A pointer at 54 then gives 104, as if no snap had happened.
        point.ry() += layerNearestFloat(static_cast<float>(q.y()) - movedY);
    }
    double x = q.x();
    double y = q.y();
    if (limit) {
        x = std::max(x, 0.0);
        y = std::max(y, 0.0);
        w = std::min(w, canvasW);
        h = std::min(h, canvasH);
        // The far edges are handled by moving, not shrinking: on a 400 pixel canvas a layer 100
        // wide asked to go to 350 stops at 300.
        if (x + bounds.width() > canvasW)
            x = canvasW - bounds.width();
        if (y + bounds.height() > canvasH)
            y = canvasH - bounds.height();
    }
    m_dragStart = point;
    setLayerLocation(QRectF(x, y, w, h));
    m_canvas->setCanvasModified(true);
    m_canvas->repaint();
}

void Layer::moveRotatedLocation(const QPoint &point, bool limit)
{
    m_canvas->setCursor(Qt::SizeAllCursor);
    double dx = point.x() - m_dragStart.x();
    double dy = point.y() - m_dragStart.y();
    const TemplateDesigner *designer = m_canvas->getTemplateDesigner();
    if (designer && designer->isNudgeMode()) {
        dx /= 3.0;
        dy /= 3.0;
    }
    std::array<QPointF, 4> corners = getRotatedPoints(QRectF(getLayerPosition()), m_rotation);
    // The limit applies to the upright box around the turned corners, since these can reach beyond
    // the unrotated rectangle. The shift is shortened so that the box stops at the edge: a box
    // from 150 to 250 on a 400 pixel canvas moves by 150 when asked for 200.
    if (limit) {
        const QRectF turned = layerBoundsOf(corners);
        const double canvasW = m_canvas->getWidth();
        const double canvasH = m_canvas->getHeight();
        if (turned.left() + dx < 0)
            dx = -turned.left();
        if (turned.top() + dy < 0)
            dy = -turned.top();
        if (turned.right() + dx > canvasW)
            dx = canvasW - turned.right();
        if (turned.bottom() + dy > canvasH)
            dy = canvasH - turned.bottom();
    }
    for (QPointF &corner : corners)
        corner += QPointF(dx, dy);
    // The location is stored unrotated, so the shifted corners are turned back. The centre comes
    // from the shifted corners; the centre from before the move would put the layer in the wrong
    // place.
    const std::array<QPointF, 4> back
        = layerTurnedAbout(corners, layerBoundsOf(corners).center(), -m_rotation);
    m_dragStart = point;
    setLayerLocation(layerRectangleOf(back));
    m_canvas->setCanvasModified(true);
    m_canvas->repaint();
}

// Shifts the point so that an edge of the rectangle placed there meets a nearby snap line. Left
// and right edges compete for one horizontal shift, top and bottom for one vertical shift, and the
// smallest distance wins.
void Layer::adjustForSnapToGrid(QPoint &point, const QRect &rectangle) const
{
    const TemplateDesigner *designer = m_canvas->getTemplateDesigner();
    if (!designer || !designer->isSnapToGridEnabled() || m_snapPoints.empty())
        return;
    const double tol = m_grid / 2;
    // Starting at the tolerance means no line found, as it can't pass the final test below tol -
    // 1.
    double bestX = tol;
    double bestY = tol;
    const auto closer = [tol](double &best, double v, double edge) {
        const double distance = std::abs(edge - v);
        // Keeps the signed shift, not the distance. With a tolerance of 5, a left edge at 97 and a
        // line at 100 give 3; a right edge at 147 and a line at 149 then win with 2, so the point
        // moves to 99. On a tie the earlier line stays.
        if (distance < tol && std::abs(best) > distance)
            best = v - edge;
    };
    for (const std::array<int, 4> &entry : m_snapPoints) {
        // Entries 0 and 2 of a snap point are x positions, 1 and 3 are y positions.
        for (const int v : {entry[0], entry[2]}) {
            closer(bestX, v, point.x());
            closer(bestX, v, point.x() + rectangle.width());
        }
        for (const int v : {entry[1], entry[3]}) {
            closer(bestY, v, point.y());
            closer(bestY, v, point.y() + rectangle.height());
        }
    }
    if (std::abs(bestX) < tol - 1)
        point.rx() += layerNearestFloat(static_cast<float>(bestX));
    if (std::abs(bestY) < tol - 1)
        point.ry() += layerNearestFloat(static_cast<float>(bestY));
}

void Layer::resizeLayer(int action, QPoint point, bool keepAspect)
{
    if (keepAspect) {
        resizeLayerKeepAR(action, point);
        return;
    }
    const int canvasW = m_canvas->getWidth();
    const int canvasH = m_canvas->getHeight();
    // The pointer is held to the canvas, so the dragged corner can't be pulled outside it.
    point = QPoint(std::clamp(point.x(), 0, canvasW), std::clamp(point.y(), 0, canvasH));
    const QRect pixels = getLayerPosition();
    const int x0 = pixels.x(), y0 = pixels.y();
    // These are exclusive edges, x plus width. QRect::right() and bottom() would be one pixel
    // less.
    const int x1 = x0 + pixels.width(), y1 = y0 + pixels.height();
    QRect r;
    switch (action) {
    case ACTION_TOP_LEFT:
        r = QRect(point.x(), point.y(), x1 - point.x(), y1 - point.y());
        break;
    case ACTION_TOP_RIGHT:
        r = QRect(x0, point.y(), point.x() - x0, y1 - point.y());
        break;
    case ACTION_BOTTOM_LEFT:
        r = QRect(point.x(), y0, x1 - point.x(), point.y() - y0);
        break;
    case ACTION_BOTTOM_RIGHT:
        r = QRect(x0, y0, point.x() - x0, point.y() - y0);
        break;
    default:
        return;
    }
    layerResizeCursor(*m_canvas, action);
    const TemplateDesigner *designer = m_canvas->getTemplateDesigner();
    // The minimum side grows with the zoom: 10 pixels at zoom 1, 15 at 1.5. A pointer dragged past
    // the opposite corner gives a negative size, which this minimum catches as well.
    const int minimum = static_cast<int>(std::ceil(10.0f * (designer ? designer->getZoom() : 1.0f)));
    // Past the minimum the opposite corner stays where it is.
    if (r.width() < minimum) {
        // setWidth holds the left edge, which suits the right-hand corners. For the left-hand ones
        // the rectangle is then moved: with the right edge at 200 and the pointer at 195, the
        // width goes from 5 to 10 and the left edge to 190.
        r.setWidth(minimum);
        if (action == ACTION_TOP_LEFT || action == ACTION_BOTTOM_LEFT)
            r.moveLeft(x1 - minimum);
    }
    if (r.height() < minimum) {
        r.setHeight(minimum);
        if (action == ACTION_TOP_LEFT || action == ACTION_TOP_RIGHT)
            r.moveTop(y1 - minimum);
    }
    m_dragStart = point;
    m_canvas->setCanvasModified(true);
    m_canvas->repaint();
    setLayerLocation(r);
}

// One pointer coordinate sets the size and the other is ignored: y for the top corners, x for the
// bottom ones. With aspect 1.5, a bottom right corner dragged 300 pixels from the left edge gives
// 300 by 200.
void Layer::resizeLayerKeepAR(int action, QPoint point)
{
    const int canvasW = m_canvas->getWidth();
    const int canvasH = m_canvas->getHeight();
    point = QPoint(std::clamp(point.x(), 0, canvasW), std::clamp(point.y(), 0, canvasH));
    const QRect pixels = getLayerPosition();
    const double x0 = pixels.x(), y0 = pixels.y();
    const double x1 = x0 + pixels.width(), y1 = y0 + pixels.height();
    const double aspect = m_layerAR;
    double x = x0, y = y0, w = 0, h = 0;
    switch (action) {
    case ACTION_TOP_LEFT:
        h = y1 - point.y();
        w = aspect * h;
        x = x1 - w;
        y = y1 - h;
        break;
    case ACTION_TOP_RIGHT:
        h = y1 - point.y();
        w = aspect * h;
        y = point.y();
        break;
    case ACTION_BOTTOM_LEFT:
        w = x1 - point.x();
        h = w / aspect;
        x = point.x();
        break;
    case ACTION_BOTTOM_RIGHT:
        w = point.x() - x0;
        h = w / aspect;
        break;
    default:
        return;
    }
    layerResizeCursor(*m_canvas, action);
    w = PageGeometry::nearest(w);
    h = PageGeometry::nearest(h);
    const TemplateDesigner *designer = m_canvas->getTemplateDesigner();
    const double zoom = designer ? designer->getZoom() : 1.0;
    // The shorter side gets the 10 pixel minimum and the longer one follows the aspect: at zoom 1,
    // aspect 2 gives 20 by 10 and aspect 0.5 gives 10 by 20.
    const double minW = aspect < 1 ? std::ceil(10 * zoom) : std::ceil(10 * zoom * aspect);
    const double minH = aspect < 1 ? std::ceil(10 * zoom / aspect) : std::ceil(10 * zoom);
    if (w < minW)
        w = minW;
    // The earlier x belongs to the width before it was raised, so it is worked out again to hold
    // the right edge still.
    if (w == minW && (action == ACTION_TOP_LEFT || action == ACTION_BOTTOM_LEFT))
        x = x1 - w;
    if (h < minH)
        h = minH;
    if (h == minH && (action == ACTION_TOP_LEFT || action == ACTION_TOP_RIGHT))
        y = y1 - h;
    m_dragStart = point;
    setLayerLocation(QRectF(x, y, w, h));
    m_canvas->setCanvasModified(true);
    m_canvas->repaint();
}

// Image areas are reset here, once the drag is over, rather than in the resize steps. The test
// relies on the order of the action values and must come before m_action is cleared.
void Layer::endAction()
{
    if (m_action > ACTION_MOVE) {
        for (const std::unique_ptr<ImageArea> &area : m_imageAreas)
            area->resetImageArea();
        if (m_shadow) {
            m_shadow->resetImageArea();
            m_shadow->setShadowModified(true);
        }
    }
    m_action = ACTION_NONE;
    m_mouseDragged = false;
}

void Layer::constrainLayer()
{
    if (m_rotation != 0.0f) {
        constrainRotatedLayer();
        return;
    }
    const int canvasW = m_canvas->getWidth();
    const int canvasH = m_canvas->getHeight();
    QRect r = getLayerPosition();
    // Shrinking comes before moving: once the layer is no larger than the canvas, aligning its far
    // edge can't push the near edge below zero. On a 400 pixel canvas, a layer 500 wide at -50
    // becomes 400 wide at 0.
    r.setWidth(std::min(r.width(), canvasW));
    r.setHeight(std::min(r.height(), canvasH));
    if (r.x() < 0)
        r.moveLeft(0);
    else if (r.x() + r.width() > canvasW)
        r.moveLeft(canvasW - r.width());
    if (r.y() < 0)
        r.moveTop(0);
    else if (r.y() + r.height() > canvasH)
        r.moveTop(canvasH - r.height());
    setLayerLocation(r);
    for (const std::unique_ptr<ImageArea> &area : m_imageAreas)
        area->resetImageArea();
}

void Layer::constrainRotatedLayer()
{
    std::array<QPointF, 4> corners = getRotatedPoints(QRectF(getLayerPosition()), m_rotation);
    corners[0].setX(std::max(corners[0].x(), 0.0));
    corners[0].setY(std::max(corners[0].y(), 0.0));
    corners[1].setX(std::min(corners[1].x(), static_cast<double>(m_canvas->getWidth())));
    corners[3].setY(std::min(corners[3].y(), static_cast<double>(m_canvas->getHeight())));
    const std::array<QPointF, 4> back
        = layerTurnedAbout(corners, layerBoundsOf(corners).center(), -m_rotation);
    setLayerLocation(layerRectangleOf(back));
}

void Layer::setLayerRotating(bool rotating)
{
    m_layerRotating = rotating;
    // The reset waits until the turning ends. A layer without image areas gives null here and is
    // left alone.
    if (ImageArea *first = getFirstImageArea(); !rotating && first)
        first->resetImageArea();
}

} // namespace orvella
