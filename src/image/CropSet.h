#pragma once

#include "base/IoResult.h"
#include "image/CropSetListeners.h"

#include <QList>
#include <QPointF>
#include <QPolygon>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class QImage;

namespace pugi {
class xml_node;
}

namespace orvella {

class ImageSize;
class Package;

// One crop of one image: a rectangle in fractions of the image's current (turned) size, a small
// free rotation about the rectangle's centre in units of 100 degrees, an orientation type, the
// kind of work it belongs to, an order number and the print size it was made for.
//
// Not locked: crop masks are changed on the GUI thread and by their image record while it holds
// its own lock. The listener list alone is locked (CropSetListeners). The rectangle is a shared
// object: getCropSetLocation hands out the object itself and cloneCropSet(true) shares it, so a
// change through any holder changes every sharer. The fitting operations write their result
// into that object.
class CropSet
{
public:
    static constexpr int PARENT_EDIT_ORDER = 1;
    static constexpr int PARENT_ALBUM = 2;
    static constexpr int PARENT_PROOF = 3;
    static constexpr int PARENT_WEB = 4;
    static constexpr int PARENT_COMPOSITE = 5;

    static constexpr int CROP_HORIZONTAL = 1;
    static constexpr int CROP_VERTICAL = 2;
    static constexpr int CROP_SQUARE = 3;

    // Told, in registration order, when a crop has been saved with its image.
    class CropSetSavedNotify
    {
    public:
        virtual ~CropSetSavedNotify() = default;
        virtual void cropSetSaved(const QString &imageId, CropSet &crop) = 0;
    };

    // Two rows of four corner values: the x values, then the y values.
    using CornerPoints = std::array<std::array<double, 4>, 2>;
    // Centre x, centre y (percent), 50, 50, width, height (percent).
    using DP2Crop = std::array<double, 6>;

    CropSet(qint64 id, std::shared_ptr<QRectF> rect, int cropType, int parent, double rotation,
            int orderNumber);
    CropSet(std::shared_ptr<QRectF> rect, int cropType, int parent, int orderNumber = -1);

    // The counter (from 0 at start) incremented, then its digits followed by the clock's
    // milliseconds. Thread-safe.
    static qint64 getNewId();

    int getParent() const { return m_parent; }
    void setParent(int parent) { m_parent = parent; }
    // A negative id is replaced by a new one on the first call, which then stays.
    qint64 getId() const;
    void setId(qint64 id) { m_id = id; }
    void resetId();
    void resetIdKeepTime();
    double getCropSetRotation() const { return m_rotation; }
    void setCropSetRotation(double rotation) { m_rotation = rotation; }
    int getOrderNumber() const { return m_orderNumber; }
    void setOrderNumber(int orderNumber) { m_orderNumber = orderNumber; }
    // The shared rectangle itself; may be null.
    const std::shared_ptr<QRectF> &getCropSetLocation() const { return m_rect; }
    void setCropSetLocation(std::shared_ptr<QRectF> rect) { m_rect = std::move(rect); }
    double getX() const { return m_rect->x(); }
    double getY() const { return m_rect->y(); }
    double getWidth() const { return m_rect->width(); }
    double getHeight() const { return m_rect->height(); }
    int getCropType() const { return m_cropType; }
    void setCropType(int cropType) { m_cropType = cropType; }
    // "null" when none is set.
    QString getImageSizeID() const;
    void setImageSizeID(const QString &id) { m_imageSizeId = id; }
    bool isBlackAndWhite() const { return m_blackAndWhite; }
    void setIsBlackAndWhite(bool blackAndWhite) { m_blackAndWhite = blackAndWhite; }
    bool isSepia() const { return m_sepia; }
    void setIsSepia(bool sepia) { m_sepia = sepia; }

    // Not owned; a listener removes itself before it goes away. Any thread.
    void addListener(CropSetSavedNotify *listener);
    void removeListener(CropSetSavedNotify *listener);
    void cropSetSaved(const QString &imageId);

    // The parent kind's label: "Crop Mask", "Album Mask", "Batch Mask", "Web Mask", "Comp Mask".
    QString toString() const;

    bool isRotated() const;
    bool canRotateLeft() const { return m_rotation > -0.35; }
    bool canRotateRight() const { return m_rotation < 0.35; }
    // Whole degrees, half to even, and "°"; never "-0°".
    QString getCropSetRotationText() const;

    // A new id (never negative) and the same values; the rectangle shared or copied. Listeners
    // are not copied.
    std::shared_ptr<CropSet> cloneCropSet(bool shareRectangle = true) const;

    QRectF getCropSetRectangle(const QSize &d) const;
    static QRectF getCropSetPercentageRectangle(const QRectF &pixels, const QSize &d);
    QSize getCropSetDimension(const QSize &d) const;
    double getCropSetAspectRatio(const QSize &d) const;
    double getCropSetPercentageSize(const QSize &d) const;

    // Whether the image-size id names a package of the current project, and that package.
    bool isPackageCropSet() const;
    std::shared_ptr<Package> getPackage() const;

    // The rectangle refitted to the aspect ratio inside an image of size d, limited by the width
    // or by the height. The package forms compare with 1 in double precision.
    static QRectF getWidthRect(const QRectF &rect, double aspectRatio, const QSize &d);
    static QRectF getHeightRect(const QRectF &rect, double aspectRatio, const QSize &d);
    static QRectF getPackageWidthRect(const QRectF &rect, double aspectRatio, const QSize &d);
    static QRectF getPackageHeightRect(const QRectF &rect, double aspectRatio, const QSize &d);

    void setCropMaxAspect(const QRectF &rect, double aspectRatio, const QSize &d, bool widthLimited);
    void setCropMaxAspect(const QRectF &rect, double aspectRatio, const QSize &d);
    // Fits the crop to the ratio at the size (1.0 = as large as possible), centred or about its
    // own centre, and keeps a rotated crop inside the image.
    static void resetCropSet(double aspectRatio, double size, const QSizeF &dims, CropSet &crop, bool centre);
    static void resetPackageCropSet(double aspectRatio, double size, const QSizeF &dims, CropSet &crop,
                                    bool centre);
    void setCropSetMinSize(const QSize &imageSize, const QSize &minimumSize);
    void swapCropSetAR(double aspectRatio, const QSizeF &dims, const QSize &d);
    QRectF getRect(const ImageSize &size) const;

    static CornerPoints getRotatedRectanglePoints(const QRectF &rect, double rotation);
    static QSizeF getRotatedCropSetDimensions(const QRectF &rect, double rotation);
    static QSizeF getRotatedCropSetDimensions(const CornerPoints &points);
    static QPolygon getRotatedCropSetPolygon(const QRectF &pixels, double rotation);
    QPolygon getRotatedCropSetPolygon(const QSize &d) const;
    // The pixel position at which the turned crop lies inside the image; the previous rectangle
    // stands in when the current one's turned box is larger than the image.
    static QPointF getRotatedCropSetPolygonPosition(const QRectF &current, const QRectF &previous,
                                                    double rotation, const QSizeF &dims);
    static QPointF getRotatedCropSetPolygonPosition(const QRectF &current, const QRectF &previous,
                                                    double rotation, const QSize &d);
    // As above for a crop being turned: when the turned box does not fit, the crop's own
    // rotation steps back by 0.01 towards 0 and the position stays.
    QPointF getRotatingCropSetPolygonPosition(const QRectF &pixels, double rotation, const QSize &d);
    // Refuses a rotation beyond ±0.36 and changes nothing then.
    void rotateCropSet(double delta, const QSize &d);
    // The box around the image turned by minus the rotation, each side rounded down.
    static QSize getRotatedDimensionMaxSize(const QSize &d, double rotation);
    // The crop upright in fractions of that box.
    static QRectF getRotatedCrop(const QSize &d, const QRectF &rect, double rotation);
    DP2Crop getDP2Crop(const QSize &d, double aspectRatio) const;
    // The crop's upright pixels fitted to the ratio.
    QImage getCropSetARImage(const QImage &image, double aspectRatio) const;

    // The crop-set element, appended to the parent.
    pugi::xml_node createCropSetNode(pugi::xml_node parent) const;
    // None, with " CANNOT READ ..." on standard output, when a number does not parse.
    static std::shared_ptr<CropSet> createCropSetFromNode(const pugi::xml_node &element);
    static IoResult<std::shared_ptr<CropSet>> openCropSetNode(const pugi::xml_node &element);
    pugi::xml_node createTemplateCropSetNode(pugi::xml_node parent) const;
    static IoResult<std::shared_ptr<CropSet>> openTemplateCropSetNode(const pugi::xml_node &element);
    QString toSaveToken() const;
    // A missing token reads as "-1".
    static IoResult<std::shared_ptr<CropSet>> createCropSetFromTokenString(const QString &line);
    // The next token, or "-1" when none is left.
    static QString getNextToken(QStringList &tokens);

private:
    int m_parent;
    mutable qint64 m_id;
    double m_rotation = 0;
    CropSetListeners<CropSetSavedNotify> m_listeners;
    int m_orderNumber = -1;
    std::shared_ptr<QRectF> m_rect;
    int m_cropType = CROP_HORIZONTAL;
    QString m_imageSizeId;
    bool m_blackAndWhite = false;
    bool m_sepia = false;
};

} // namespace orvella
