#pragma once

#include "canvas/ImageArea.h"

namespace orvella {

// A layer's drop shadow: a blurred silhouette of the layer's outline in a colour, offset from the
// layer and drawn under it. Rendered at screen size (kept, and cached as its "LR_" file) and at
// 250 pixels per inch of the page for the lab ("HR_" colour file and "HR_..._mask" grey mask).
// Offsets and radius are fractions of the layer's pixel size, so they follow the layer.
//
// Threads: as ImageArea. Screen rendering also runs on the shadow's scale job, which installs its
// picture under the area's lock unless stopped; saveShadow runs on the save's thread.
class ImageShadow : public ImageArea
{
public:
    static constexpr double UNSET = -222.0;

    // A new shadow of the layer (not owned), taking the outline type of its first image area.
    explicit ImageShadow(Layer *layer);
    // From an ImageShadow element; fails on a missing or malformed colour, opacity, offset or radius.
    static IoResult<std::unique_ptr<ImageShadow>>
    fromXml(const pugi::xml_node &element, Layer *layer, bool rendering);

    void appendXML(pugi::xml_node element, bool identity, bool imageData) const override;

    // Whole pixels of the reference rectangle (getArea); an unset value becomes 5, 5 and 18 pixels.
    int getShadowOffsetX();
    int getShadowOffsetY();
    int getShadowRadius();
    void setShadowOffsetX(int pixels);
    void setShadowOffsetY(int pixels);
    void setShadowRadius(int pixels);
    float getShadowOpacity() const { return m_opacity; }
    void setShadowOpacity(float opacity);
    const QColor &getShadowColor() const { return m_color; }
    void setShadowColor(const QColor &color);
    int getShadowAngle() const { return 260; }
    double getShadowBlurRadiusPercentage() const { return m_radius; }
    double getOffsetXFraction() const { return m_offsetX; }
    double getOffsetYFraction() const { return m_offsetY; }
    bool isShadowModified() const { return m_modified; }
    void setShadowModified(bool modified) { m_modified = modified; }

    void setShapeType(const QString &type) override;
    bool containsPt(const QPointF &) override { return false; }

    // Where the screen shadow lies on the canvas: the layer's box moved by the offsets and grown
    // by twice the radius on every side.
    QRectF getShadowLocation();
    // The screen shadow, blurred; null when memory runs out.
    QImage generateShadow();
    void updateDropShadow();

    // Lab measures at 250 pixels per inch of the page.
    int getHighResBlurRadius() const;
    QSize getHighResSize() const override;

    // The base file (created on first use) and its three derived files.
    QString getShadowFile();
    QString getHighResShadowFile();
    QString getHighResShadowMaskFile();
    QString getLowResShadowFile();
    // Writes the two lab files and the "LR_" file, then moves them to a fresh base name.
    IoStatus saveShadow();
    void renameShadowFiles();

    virtual std::unique_ptr<ImageShadow> cloneShadow(Layer *layer);
    void rotate90();

    void loadImage() override;
    void resetImageArea() override;
    void resetFileNames() override;
    void paintArea(QPainter &) override {}
    void paintImage(QPainter &g) override;

protected:
    // Reads the element's values into this shadow and loads it unless rendering.
    IoStatus readShadowElement(const pugi::xml_node &element, bool rendering);
    // The outline to fill, placed so that the layer's box lies 2r from the picture's top left.
    virtual QPainterPath getSilhouette(int r);
    // The outline at the lab size: the layer's box is box, its top left at the origin.
    virtual QPainterPath getHighResShape(const QSizeF &box);
    // Whole pixels of the drawn shadow's place.
    virtual int toWholePixels(double value) const;
    // Gives the copy this shadow's shape type, pixel radius, opacity, colour and pixel offsets.
    void copyInto(ImageShadow &copy);

private:
    // Fills the outline onto a picture of the size, moved by the offset, cuts it by the user mask
    // (when given) over the rectangle, and blurs it by the radius.
    static QImage renderSilhouette(const QSize &size,
                                   const QPainterPath &outline,
                                   const QPointF &offset,
                                   const QColor &color,
                                   float opacity,
                                   int blurRadius,
                                   const QString &userMask,
                                   float userMaskRotation,
                                   const QRectF &maskOver);
    // The user mask the silhouette follows: only under a transparent layer colour, where the masked
    // photograph alone shows; the low-resolution copy for the screen. Null for none.
    QString getCuttingUserMask(bool fullResolution) const;
    QString freshBaseName() const;

    double m_offsetX = UNSET;
    double m_offsetY = UNSET;
    double m_radius = UNSET;
    float m_opacity = 0.7f;
    QColor m_color = Qt::black;
    bool m_modified = true;
};

} // namespace orvella
