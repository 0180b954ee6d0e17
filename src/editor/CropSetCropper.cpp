/*
 * Turns a drag into a crop rectangle held as fractions of the display's image area, while the
 * ratio is kept in pixels. A pointer position goes through getResizePoint during a rotated resize,
 * then enforceConstraints bends it to the ratio, and getRect places the result inside the image.
 * Upright ratio crops, squares and turned crops each take their own route there. The anchor is the
 * fixed corner of a drag and must be set before getRect is called.
 */
#include "editor/CropSetCropper.h"

#include "image/CropSet.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvella {

namespace {

// Masks of this type keep their type and are not given a ratio by setCropSetAspectRatio.
constexpr int cropSetOtherType = 4;

// Vertex grabbed, anchor corner of the upright rectangle (0 top-left, 1 bottom-left,
// 2 bottom-right, 3 top-right), cursor handle and corner code of a turned crop's resize.
struct CropSetRotatedCorner
{
    int anchorCorner;
    int cursorHandle;
    int cornerCode;
};

// The row number is the vertex of the turned polygon. Vertex 0 stems from the bottom-left corner,
// so its anchor is the opposite one, 3 or top-right. The corner codes must agree with the switch
// in resizeRotatedRect.
constexpr CropSetRotatedCorner cropSetRotatedCorners[4] = {{3, 3, 6}, {0, 0, 7}, {1, 1, 5}, {2, 2, 4}};

} // namespace

CropSetCropper::CropSetCropper(Display *display,
                               std::shared_ptr<CropSet> cropSet,
                               Editor *editor,
                               double ratio)
    : Cropper(display, ratio, ratio, QColor(0, 255, 0), editor)
    , m_secondaryLine(QBrush(Qt::black), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::BevelJoin)
{
    // Dash lengths count in pen widths, so at width 1 this is five pixels drawn and five left out.
    m_secondaryLine.setDashPattern({5, 5});
    m_secondaryLine.setDashOffset(0);
    // The binding of this class, also while a package cropper is being built.
    CropSetCropper::setCropSet(cropSet);
}

void CropSetCropper::setCropSet(const std::shared_ptr<CropSet> &cropSet)
{
    // The mask is stored first because setCropSetAspectRatio reads and changes its type.
    m_cropSet = cropSet;
    if (m_editor)
        setCropSetAspectRatio(cropSet->getCropSetAspectRatio(m_editor->getHighResSize()));
    setPercentageRectangle(cropSet->getCropSetLocation());
}

void CropSetCropper::setCropSetAspectRatio(double ratio)
{
    if (m_cropSet->getCropType() == cropSetOtherType)
        return;
    m_cropRatio = ratio;
    // Width over height decides the type: 0.8 is vertical, 1.5 is horizontal, and 0.99 to 1.1,
    // both ends included, counts as square.
    if (ratio < 0.99)
        m_cropSet->setCropType(CropSet::CROP_VERTICAL);
    else if (ratio > 1.1)
        m_cropSet->setCropType(CropSet::CROP_HORIZONTAL);
    else
        m_cropSet->setCropType(CropSet::CROP_SQUARE);
}

void CropSetCropper::setEnabled(bool enabled)
{
    // While the display is clipped, the call only ends the clipping and m_enabled keeps its value.
    if (m_display && m_display->isClipped())
        m_display->setClip(false);
    else
        m_enabled = enabled;
    if (m_display)
        m_display->repaint();
}

bool CropSetCropper::isRotated() const
{
    return m_cropSet && m_cropSet->isRotated();
}

double CropSetCropper::getRotated() const
{
    return m_cropSet ? m_cropSet->getCropSetRotation() : 0.0;
}

void CropSetCropper::fireNewRect()
{
    m_cropSet->setCropSetLocation(m_rect);
}

void CropSetCropper::saveCropSet()
{
    // A disabled cropper does not save, and the buttons are left alone too.
    if (!m_editor || !m_enabled)
        return;
    m_editor->saveCropSet();
    updateCropSetButtons();
}

void CropSetCropper::updateCropSetButtons()
{
    if (m_editor)
        m_editor->updateCropSetButtons();
}

QPoint CropSetCropper::enforceConstraints(QPoint p) const
{
    const double dx = p.x() - m_anchor.x();
    const double dy = p.y() - m_anchor.y();
    QPoint q = p;
    // For a square the width leads and the height follows; otherwise the height leads. With the
    // anchor at (100,100), the pointer at (180,160) and a ratio of 1.5, the extent is 60 * 1.5 =
    // 90 and the point becomes (190,160). The sign of the drag picks the side of the anchor.
    if (m_cropSet->getCropType() == CropSet::CROP_SQUARE) {
        const double extent = std::fabs(dx) * m_cropRatio;
        q.setY(static_cast<int>(dy < 0 ? m_anchor.y() - extent : m_anchor.y() + extent));
    } else {
        const double extent = std::fabs(dy) * m_cropRatio;
        q.setX(static_cast<int>(dx < 0 ? m_anchor.x() - extent : m_anchor.x() + extent));
    }
    return q;
}

QPoint CropSetCropper::getResizePoint(QPoint p)
{
    const QRect r = roundOut(getCurrentRect());
    // An edge drag ignores the pointer's movement along that edge: the other coordinate is set
    // from the anchor and the current size.
    if (m_resizeMode == RESIZE_VERTICAL)
        return QPoint(m_anchor.x() + r.width(), p.y());
    if (m_resizeMode == RESIZE_HORIZONTAL)
        return QPoint(p.x(), m_anchor.y() + r.height());
    return p;
}

QRectF CropSetCropper::fitUnrotated(QPoint q) const
{
    const QSizeF d = getMaxDimension();
    const double W = d.width();
    const double H = d.height();
    const double k = m_cropRatio;
    // Fractions of width and height are not comparable, so the helpers go through pixels to apply
    // the ratio. In a 600 by 400 image with ratio 1.5, anchor (300,200) and point (660,440), w and
    // h start at 0.6; the bottom edge cuts h to 0.5 and w follows to 0.5, giving 300 by 200
    // pixels.
    double x = std::min(m_anchor.x(), q.x()) / W;
    double y = std::min(m_anchor.y(), q.y()) / H;
    double w = std::abs(q.x() - m_anchor.x()) / W;
    double h = std::abs(q.y() - m_anchor.y()) / H;
    // An overflowing crop shrinks towards its anchor and keeps its ratio in image pixels.
    const auto heightFromWidth = [&] {
        h = w * W / k / H;
        // A drag upwards must end at the anchor, so the top moves as the height shrinks; a drag
        // downwards keeps its top at the anchor.
        y = q.y() < m_anchor.y() ? (m_anchor.y() - h * H) / H : m_anchor.y() / H;
    };
    const auto widthFromHeight = [&] {
        w = h * H * k / W;
        x = q.x() < m_anchor.x() ? (m_anchor.x() - w * W) / W : m_anchor.x() / W;
    };
    const auto rightEdge = [&] {
        if (x + w > 1) {
            w = 1 - x;
            heightFromWidth();
        }
    };
    const auto bottomEdge = [&] {
        if (y + h > 1) {
            h = 1 - y;
            widthFromHeight();
        }
    };
    // The overhang is negative, so adding it shortens the side; x is reset after the other side
    // has been worked out.
    if (x < 0) {
        w += x;
        heightFromWidth();
        x = 0;
    }
    if (y < 0) {
        h += y;
        widthFromHeight();
        y = 0;
    }
    // The side that is larger relative to the image is cut first, and the second check then works
    // on the already reduced size.
    if (w / h > W / H) {
        rightEdge();
        bottomEdge();
        if (w >= 1) {
            x = 0;
            w = 1;
            h = W / (k * H);
        }
    } else {
        bottomEdge();
        rightEdge();
        if (h >= 1) {
            y = 0;
            h = 1;
            w = k * H / W;
        }
    }
    return QRectF(x, y, w, h);
}

std::shared_ptr<QRectF> CropSetCropper::getRect(QPoint p)
{
    const QPoint q = enforceConstraints(p);
    const QSizeF d = getMaxDimension();
    const double W = d.width();
    const double H = d.height();
    const int minX = std::min(m_anchor.x(), q.x());
    const int minY = std::min(m_anchor.y(), q.y());
    const int width = std::abs(q.x() - m_anchor.x());
    const int height = std::abs(q.y() - m_anchor.y());
    const bool square = m_cropSet->getCropType() == CropSet::CROP_SQUARE;
    if (isRotated()) {
        const double rotation = getRotated();
        const QRectF wanted(minX, minY, width, height);
        // Without an earlier rectangle there is nothing to fall back on, so the wanted one stands
        // in for it.
        const QRectF current = m_rect ? getCurrentRect() : wanted;
        // The placement falls back on the current rectangle when the wanted one's turned box
        // does not fit the image; the size comes with it.
        const QSizeF box = CropSet::getRotatedCropSetDimensions(wanted, rotation);
        const QRectF chosen = box.width() > W || box.height() > H ? current : wanted;
        const QPointF position = CropSet::getRotatedCropSetPolygonPosition(wanted, current, rotation, d);
        double rw = chosen.width();
        double rh = chosen.height();
        // Rounding or a ratio slightly off 1 can leave the sides unequal; the longer one wins, so
        // 100 by 105 becomes 105 by 105.
        if (square && rw / rh != 1.0)
            rw = rh = std::max(rw, rh);
        return std::make_shared<QRectF>(position.x() / W, position.y() / H, rw / W, rh / H);
    }
    if (!square)
        return std::make_shared<QRectF>(fitUnrotated(q));
    double x = minX / W;
    double y = minY / H;
    double h = height / H;
    double w = width / W;
    // An overflowing square slides back inside and keeps its size.
    if (w >= 1) {
        h = W / H;
        w = 1;
    }
    // Tests the height as just corrected. A 700 pixel square in a 600 by 400 image first gets w =
    // 1 and h = 1.5, then h = 1 and w = 400 / 600, which is again a square in pixels.
    if (h >= 1) {
        w = H / W;
        h = 1;
    }
    // For example, x = 0.8 with w = 0.3 slides to x = 0.7. The lower limits come last and catch
    // positions left of or above the image.
    if (y + h > 1)
        y = 1 - h;
    if (x + w > 1)
        x = 1 - w;
    y = std::max(y, 0.0);
    x = std::max(x, 0.0);
    return std::make_shared<QRectF>(x, y, w, h);
}

bool CropSetCropper::checkRotatedResize(QPoint p, const QRect &r)
{
    const QPolygon polygon = Cropper::getRotatedRect(QRectF(r), getRotated());
    for (int v = 0; v < 4 && v < polygon.size(); ++v) {
        // The first vertex within reach wins; false leaves the mode, anchor and rectangle
        // unchanged.
        if (!withinReach(p, polygon.at(v)))
            continue;
        const CropSetRotatedCorner &corner = cropSetRotatedCorners[v];
        m_resizeMode = RESIZE_CORNER;
        m_anchor = getPoints(QRectF(r))[corner.anchorCorner];
        setResizeCursor(corner.cursorHandle);
        m_rotatedCorner = corner.cornerCode;
        // getRect measures from m_anchor, so the anchor has to be replaced before this call.
        m_rect = getRect(p);
        return true;
    }
    return false;
}

void CropSetCropper::resizeRotatedRect(QPoint p)
{
    const QRect r = roundOut(getCurrentRect());
    const QPolygon polygon = getRotatedRect();
    const std::array<QPoint, 4> corners = getPoints(QRectF(r));
    int vertex = -1;
    QPoint corner;
    switch (m_rotatedCorner) {
    case 7:
        vertex = 1;
        corner = corners[2];
        break;
    case 6:
        vertex = 0;
        corner = corners[1];
        break;
    case 5:
        vertex = 2;
        corner = corners[3];
        break;
    case 4:
        vertex = 3;
        corner = corners[0];
        break;
    default:
        break;
    }
    // The pointer's offset from the turned vertex is applied to the matching upright corner:
    // vertex (210,80), corner (200,100) and pointer (215,90) give (205,110). An unknown corner
    // code uses the pointer as it is.
    const QPoint q = vertex < 0 ? p : p - polygon.at(vertex) + corner;
    m_rect = getRect(getResizePoint(q));
}

QPainterPath CropSetCropper::paintCropSet(QPainter &g)
{
    // The qualified call runs this class's painting even if a derived class overrides paint.
    // Without a rectangle the returned path is empty.
    CropSetCropper::paint(g);
    QPainterPath shape;
    if (!m_rect)
        return shape;
    if (isRotated()) {
        shape.addPolygon(QPolygonF(getRotatedRect()));
        shape.closeSubpath();
    } else {
        shape.addRect(getCurrentRect());
    }
    return shape;
}

void CropSetCropper::paint(QPainter &g)
{
    g.setRenderHint(QPainter::Antialiasing, true);
    QPen pen = g.pen();
    pen.setStyle(Qt::SolidLine);
    pen.setWidth(1);
    g.setPen(pen);
    if (!m_rect)
        return;
    if (m_enabled) {
        pen = m_primary ? pen : m_secondaryLine;
        if (m_primary)
            pen.setWidth(2);
        // Red warns of a turned crop reaching outside the bounds; it appears only while the
        // cropper is enabled and the outline colour is valid.
        const bool red = isOutsideBounds() && m_outline.isValid() && isRotated();
        pen.setColor(red ? QColor(Qt::red) : m_outline);
    } else {
        pen.setColor(m_outline);
    }
    g.setPen(pen);
    const bool handles = m_enabled && m_primary;
    if (isRotated()) {
        const QPolygon polygon = getRotatedRect();
        g.drawPolygon(polygon);
        if (handles) {
            for (const QPoint &vertex : polygon)
                fillRect(g, vertex);
        }
        return;
    }
    const QRectF r = getCurrentRect();
    const int left = static_cast<int>(r.x());
    const int top = static_cast<int>(r.y());
    const QRect drawn(
        left, top, static_cast<int>(std::floor(r.width())) + 1, static_cast<int>(std::floor(r.height())) + 1);
    g.drawRect(drawn);
    if (handles) {
        // The handles use the whole-pixel rectangle that was drawn, so they sit on its corners.
        for (const QPoint &corner : getPoints(QRectF(drawn)))
            fillRect(g, corner);
    }
}

} // namespace orvella
