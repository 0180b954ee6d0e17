#pragma once

#include "base/IoResult.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <memory>
#include <stdexcept>

class QImage;
class QPainter;
class QSizeF;

namespace pugi {
class xml_node;
}

namespace orvella {

class CropSet;
class ImageArea;
class ImageData;

// The outline of an image area (rectangle, ellipse or general path) and the lab files generated
// from it at 250 pixels per inch of the page: the frame picture, the frame mask and the image mask.
// Generation runs on the thread of the save that asked for it and polls the save manager's stop
// request; the shape itself is not locked.
class ImageAreaShape
{
public:
    static constexpr char RECTANGLE[] = "rectangle";
    static constexpr char ELLIPSE[] = "ellipse";
    static constexpr char GENERAL_PATH[] = "general-path";
    static constexpr int MASK_DPI = 250;

    // Raised when a stop request arrives during generation; files already written stay.
    class SaveInterruptedException : public std::runtime_error
    {
    public:
        explicit SaveInterruptedException(ImageAreaShape *shape)
            : std::runtime_error("Save interrupted")
            , m_shape(shape)
        {}
        ImageAreaShape *getShape() const { return m_shape; }

    private:
        ImageAreaShape *m_shape; // not owned
    };

    // A rectangle of the area (not owned).
    explicit ImageAreaShape(ImageArea *area, const QString &type = QString::fromLatin1(RECTANGLE));
    // The ImageAreaShape element, which may be null (a rectangle).
    static std::unique_ptr<ImageAreaShape> fromXml(const pugi::xml_node &element, ImageArea *area);

    void appendXML(pugi::xml_node parent) const;

    const QString &getShapeType() const { return m_type; }
    // "ellipse" and "rectangle" make a new outline with the frame (1, 1, 1, 1); anything else
    // sets "general-path" and keeps the outline.
    QPainterPath setShapeType(const QString &type);
    // A general path given from outside (text outlines).
    void setShape(const QPainterPath &path);
    // The outline in the coordinates last given to resizeShape. A general path with no path of
    // its own (an area that is not a text image) is its frame's rectangle.
    QPainterPath getShape() const;
    std::unique_ptr<ImageAreaShape> cloneShape(ImageArea *area) const;
    QPainterPath resizeShape(const QRectF &rectangle);

    bool getNeedsMask() const;
    // Writes the three files when a mask is needed and no stop is asked for. Throws
    // SaveInterruptedException; a write failure ends it with its message.
    IoStatus generateMaskImages();
    // Mask files the generation writes for this shape: 3 when a mask is needed, else 0.
    int getNumMaskFiles() const { return getNeedsMask() ? 3 : 0; }

    // The image canvas of a layer box at 250 ppi and the place of the mask canvas on it.
    static QRectF getRotatedImageSize(
        const QRectF &layer, double half, const CropSet *crop, const ImageData *image, double rotation);
    static IoStatus saveImage(const QImage &picture, const QString &file);
    static void setRenderingHints(QPainter &g);
    static QImage invertColor(const QImage &picture);

private:
    // The layer's measures at 250 pixels per inch of the page.
    struct MaskMeasures
    {
        double w = 0;          // layer width
        double h = 0;          // layer height
        double s = 0;          // border stroke
        double half = 0;       // half the stroke
        double r = 0;          // rotation in degrees
        double unitStroke = 0; // the stroke of a border of size 1
        QRectF box;            // the layer's box on the page
        float opacity = 1.0f;
        QColor layerColor;
        QColor border;
        bool withImage = false;
    };

    // Rotated outlines and general paths without a user mask.
    IoStatus generateOutlineMasks(const MaskMeasures &m);
    // Areas with a user mask, and unrotated ellipses: whole-pixel outlines, files of the layer box
    // when unrotated, and the user mask cut into both masks.
    IoStatus generateUserMaskMasks(const MaskMeasures &m);
    // The frame mask's grey inside the outline, before the transparent colour's rule.
    static QColor frameMaskGrey(const MaskMeasures &m);
    // Saves the mask canvas, placed on the image canvas when the area has an image.
    IoStatus saveMaskPicture(const QImage &mask,
                             QImage &imageCanvas,
                             const QPointF &place,
                             const QColor &background,
                             const QString &file);
    void checkStop();

    ImageArea *m_area; // not owned
    QString m_type;
    QRectF m_frame{1, 1, 1, 1};
    QPainterPath m_path; // general paths only
};

} // namespace orvella
