#pragma once

#include <QPoint>
#include <QRectF>
#include <QSize>

#include <array>
#include <memory>

namespace orvella {

class CropSet;

// The crop rectangle of an image area as the image edit panel shows it over the area's picture:
// the crop mask's rectangle, possibly turned, moved by a drag inside it and resized from its four
// corners at the ratio it had when the cropper was made, always kept inside the picture. Every
// change is written into the crop mask as fractions of the picture. It knows no widget: the view
// hands it presses and drags in picture pixels (relative to the picture's top-left corner)
// together with the size the picture is shown at, and draws what it answers.
//
// GUI thread only. Changes are written into the crop mask's shared rectangle itself, so every
// holder of the mask sees them.
class ImageAreaCropper
{
public:
    enum DragAction { NONE = -1, MOVE = 0, UPPER_LEFT = 1, UPPER_RIGHT = 2, LOWER_LEFT = 3, LOWER_RIGHT = 4 };

    // A press this close to a corner, on both axes (strictly), grabs that corner.
    static constexpr int HANDLE_REACH = 10;
    // A resize that would make a side shorter than this keeps the previous rectangle.
    static constexpr int MIN_SIDE = 5;
    // A crop that covers less of the picture than this share warns.
    static constexpr double SMALL_CROP = 0.25;

    // The ratio is the crop's width to height on a picture of the size (1.0 when either is
    // empty). The crop mask is shared with its image record; it must have a rectangle.
    ImageAreaCropper(std::shared_ptr<CropSet> crop, const QSize &pictureSize);

    const std::shared_ptr<CropSet> &getCropSet() const { return m_crop; }
    double getAspectRatio() const { return m_aspectRatio; }

    // The upright crop rectangle on a picture shown at that size, each edge rounded to a pixel.
    QRect getPosition(const QSize &shown) const;
    // The corners of the turned crop: upper-left, lower-left, upper-right, lower-right. A corner
    // that no point of the turned polygon is found for stays at (0, 0).
    std::array<QPoint, 4> getCorners(const QSize &shown) const;
    bool containsPt(const QPoint &point, const QSize &shown) const;
    // Which action a press at the point starts.
    DragAction getDragAction(const QPoint &point, const QSize &shown) const;

    // A press: remembers the point and the rectangle and picks the action.
    void setStartingPoint(const QPoint &point, const QSize &shown);
    DragAction getCurrentAction() const { return m_action; }
    // A drag: moves or resizes as the press decided and writes the crop mask; nothing without an
    // action.
    void mouseDragged(const QPoint &point, const QSize &shown);
    // The release: ends the action. True when the crop is now small enough to warn about and
    // small crops are still warned about.
    bool endAction();

    bool getWarnSmallCrops() const { return m_warnSmallCrops; }
    void setWarnSmallCrops(bool warn) { m_warnSmallCrops = warn; }
    // Whether the crop mask covers less than SMALL_CROP of its picture.
    bool isSmallCrop() const;

private:
    void moveLocation(const QPoint &point, const QSize &shown);
    void resizeLayer(const QPoint &point, const QSize &shown);
    // The turned crop moved, and shrunk at its ratio when it is larger, into the picture.
    QRectF constrainCrop(QRectF pixels, const QSize &shown) const;
    void store(const QRectF &pixels, const QSize &shown);

    std::shared_ptr<CropSet> m_crop;
    double m_aspectRatio = 1.0;
    QPoint m_pressPoint;
    QRectF m_pressRect; // picture pixels at the press
    DragAction m_action = NONE;
    bool m_warnSmallCrops = true;
};

} // namespace orvella
