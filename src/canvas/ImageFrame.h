#pragma once

#include "canvas/ImageArea.h"

#include <optional>

namespace orvella {

// A frame layer's picture, kept as files beside the template: a base file N (which need not
// exist) names "HR_" + N (the print picture), "LR_" + N (the screen picture) and, for a picture
// with transparency, its mask (the image mask file). The frame only reads and names them; it
// always shows its whole picture, stretched over the layer.
//
// Threads: as ImageArea.
class ImageFrame : public ImageArea
{
public:
    // A frame of the layer (not owned) over its base file; the picture is loaded.
    ImageFrame(const QRectF &imageRectangle,
               const QString &shapeType,
               Layer *layer,
               std::shared_ptr<ImageData> image,
               std::shared_ptr<CropSet> crop,
               ImageProject *project,
               const QString &imageFile,
               std::optional<QSize> highResSize);
    // From a FrameImageArea element; fails on a missing or malformed ImageX, ImageY, ImageWidth
    // or ImageHeight.
    static IoResult<std::unique_ptr<ImageFrame>>
    fromXml(ImageProject *project, const pugi::xml_node &element, Layer *layer, bool load);

    void appendXML(pugi::xml_node element, bool identity, bool imageData) const override;

    const QString &getImageFile() const { return m_imageFile; }
    void setImageFile(const QString &file) { m_imageFile = file; }
    QString getHighResFile() const;
    QString getLowResFile() const;
    // The screen picture; null when it cannot be read (logged).
    QImage getLowResImage() const;
    // 100 x 100 while unknown.
    QSize getHighResSize() const override;
    // The layer's pixel rectangle.
    QRectF getImageLocation(bool withRotation = true) const override;
    float getImageRotation() const { return m_imageRotation; }
    void setImageRotation(float degrees) { m_imageRotation = degrees; }

    bool containsPt(const QPointF &point) override;
    // The frame's files keep their names and carry no lab masks of their own.
    IoStatus generateImageMasks() override { return IoStatus::success(); }
    void resetFileNames() override {}
    void loadImage() override;
    void resetImageArea() override;
    void paintImage(QPainter &g) override;
    void paintArea(QPainter &g) override;

private:
    ImageFrame(Layer *layer, ImageProject *project);

    float m_imageRotation = 0.0f;
    std::optional<QSize> m_highResSize;
    QString m_imageFile;
};

} // namespace orvella
