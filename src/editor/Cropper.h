#pragma once

#include <QColor>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <array>
#include <memory>
#include <optional>

class QMouseEvent;
class QPainter;

namespace orvella {

class CropSet;

// The interactive crop rectangle drawn over the displayed image: a drag inside moves it, a drag on
// one of its eight handles resizes it, and it stays inside the image and, with a ratio, at a fixed
// width-to-height ratio. It is no widget: the display pane hands it its mouse events and a painter.
// The rectangle is kept in fractions of the displayed image and turned into display pixels only to
// draw and to hit-test. GUI thread only; holds no locks.
class Cropper
{
public:
    // What the cropper needs of the surface it is drawn on.
    class Display
    {
    public:
        virtual ~Display() = default;
        // The image as displayed, in screen pixels; 0 by 0 for a surface that shows no image.
        virtual QSizeF getCurrentImageDimension() const = 0;
        // The surface's own size, into which presses are clamped.
        virtual QSize getComponentSize() const = 0;
        virtual void repaint() = 0;
        virtual void setCursorShape(Qt::CursorShape shape) = 0;
        // Clip mode shows the crop area only.
        virtual bool isClipped() const = 0;
        virtual void setClip(bool clip) = 0;
        // Whether a package's sub-crop leaves the image.
        virtual bool hasCropperOutsideBounds() const = 0;
    };

    // What the cropper tells its owning editor.
    class Editor
    {
    public:
        virtual ~Editor() = default;
        virtual std::shared_ptr<CropSet> getCurrentCropSet() const = 0;
        // The full-resolution size of the image being edited.
        virtual QSize getHighResSize() const = 0;
        virtual void saveCropSet() = 0;
        virtual void updateCropSetButtons() = 0;
        virtual void checkSizeResolutions() = 0;
        // Fits the current crop-mask cropper back into the image when it leaves it.
        virtual void ensureCropperBounds() = 0;
        // A package's crop moved or changed: the order panel takes the new ratio.
        virtual void updatePackageAspectRatio() = 0;
        // Refreshes the crop previews of the order strip after a drag.
        virtual void updateCrops() = 0;
        // A double click on the image: back to where the editor was entered from.
        virtual void cropperDoubleClicked() = 0;
    };

    static constexpr int RESIZE_NONE = -1;
    static constexpr int RESIZE_CORNER = 1;
    static constexpr int RESIZE_HORIZONTAL = 2;
    static constexpr int RESIZE_VERTICAL = 3;

    // Neither is owned; both outlive the cropper. The editor may be null.
    Cropper(Display *display, double ratioWidth, double ratioHeight, const QColor &outline, Editor *editor);
    Cropper(Display *display, Editor *editor);
    explicit Cropper(Display *display);
    virtual ~Cropper() = default;

    // Corners top-left, bottom-left, bottom-right, top-right; edge middles left, right; top, bottom.
    static std::array<QPoint, 4> getPoints(const QRectF &r);
    static std::array<QPoint, 2> getHorizPoints(const QRectF &r);
    static std::array<QPoint, 2> getVertPoints(const QRectF &r);
    // The rectangle's corners top-left, top-right, bottom-right, bottom-left turned about its centre
    // by the angle in degrees, in the rectangle's own units.
    static std::array<QPointF, 4> rotateRect(const QRectF &r, double degrees);
    // A turned crop location (fractions) moved back inside the image once and trimmed where its
    // upright edge then passes the far side; the rotation is in units of 100 degrees.
    static QRectF fitCropperToBounds(const QRectF &location, double rotation);

    virtual QSizeF getMaxDimension() const;
    // Empty while there is no rectangle yet.
    virtual QRectF getCurrentRect() const;
    virtual QRectF getMousePressRect() const;
    QRectF to2DRect(const QRectF &pixels) const;
    const std::shared_ptr<QRectF> &getPercentageRectangle() const { return m_rect; }
    virtual void setPercentageRectangle(const std::shared_ptr<QRectF> &rect);
    void setRect(const std::shared_ptr<QRectF> &rect) { m_rect = rect; }
    void setRatios(double ratioWidth, double ratioHeight);
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    void setIsPrimaryCropper(bool primary) { m_primary = primary; }
    bool isPrimaryCropper() const { return m_primary; }
    void setOutlineColor(const QColor &colour) { m_outline = colour; }
    bool isResizing() const;
    int getResizeMode() const { return m_resizeMode; }
    const QPoint &getAnchor() const { return m_anchor; }
    virtual bool isRotated() const { return false; }
    virtual double getRotated() const { return 0.0; }
    static QPolygon getRotatedRect(const QRectF &pixels, double rotation);
    virtual QPolygon getRotatedRect() const;
    virtual bool isOutsideBounds() const;
    virtual void paint(QPainter &g);
    virtual void saveCropSet();
    // Moves the rectangle by display pixels, kept inside the image.
    virtual void updatePosition(double dx, double dy);

    // The pane's events, in the coordinates the cropper paints in.
    void mousePressed(const QMouseEvent &event);
    void mouseDragged(const QMouseEvent &event);
    void mouseReleased(const QMouseEvent &event);
    void mouseClicked(const QMouseEvent &event);
    void mousePressed(QPoint p);
    void mouseDragged(QPoint p);
    void mouseReleased(QPoint p);

protected:
    virtual bool checkResize(const QRect &r, QPoint p);
    virtual bool checkRotatedResize(QPoint p, const QRect &r);
    virtual QPoint getResizePoint(QPoint p);
    virtual std::shared_ptr<QRectF> getRect(QPoint q);
    QPoint forceSizeConstraint(QPoint p) const;
    virtual QPoint enforceConstraints(QPoint q) const;
    QPoint ensurePoint(QPoint p) const;
    virtual void resizeRotatedRect(QPoint p);
    void fillRect(QPainter &g, QPoint p) const;
    void setResizeCursor(int handle);
    virtual void fireNewRect() {}
    virtual void updateCropSetButtons() {}
    virtual bool isPackageCropper() const { return false; }
    // Whether a press at p grabs the handle at h.
    static bool withinReach(QPoint p, QPoint h);
    // The display rectangle with left and top rounded down and right and bottom rounded up.
    static QRect roundOut(const QRectF &r);

    QPoint m_anchor;
    double m_ratioWidth = -1.0;
    double m_ratioHeight = -1.0;
    Display *m_display; // not owned
    std::shared_ptr<QRectF> m_rect;
    QColor m_outline;
    Editor *m_editor; // not owned
    std::optional<QPoint> m_moveStart;
    int m_resizeMode = RESIZE_NONE;
    int m_rotatedCorner = -1;
    bool m_enabled = false;
    bool m_primary = true;

private:
    bool shapeContains(QPoint p) const;
    void fitIntoImage();
};

} // namespace orvella
