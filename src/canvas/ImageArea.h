#pragma once

#include "base/IoResult.h"
#include "canvas/ImageAreaPicture.h"
#include "image/CropSet.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QPainterPath>
#include <QPair>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

class QPainter;

namespace pugi {
class xml_node;
}

namespace orvella {

class ImageAreaShape;
class ImageData;
class ImageProject;
class Layer;
class ScaleJobBatch;

// The part of a layer that shows a photograph of the project through a crop mask, with its
// outline, border, user mask and the names of its lab mask files. It keeps a copy of the
// photograph scaled for the canvas's current size, made by a scale job of its own so that painting
// never scales.
//
// Threads: the area belongs to its canvas's thread. Its scale job (ImageAreaPicture) runs on a
// thread of its own and installs its picture under the area's lock, and only when it was not
// stopped; killScaleThread stops it (under the same lock), joinScaleThread waits for it, and flush
// and the destructor do both, so no job outlives its area and a stopped job never installs its
// picture. A job that a thread waits for runs in that thread's scheduling class at least; the jobs
// a render starts run in its batch (ScaleJobBatch) on the render's threads. The area follows the
// saves of its crop mask, which may be told on any thread: it only asks for a repaint.
class ImageArea : public CropSet::CropSetSavedNotify
{
public:
    // A new area of the layer (not owned), in fractions of the layer; the kinds (shadows, frames,
    // text images) and the reader start from one without image, crop mask or project.
    ImageArea(const QRectF &areaRectangle,
              const QString &shapeType,
              Layer *layer,
              std::shared_ptr<ImageData> image = nullptr,
              std::shared_ptr<CropSet> crop = nullptr,
              ImageProject *project = nullptr);
    ~ImageArea() override;
    ImageArea(const ImageArea &) = delete;
    ImageArea &operator=(const ImageArea &) = delete;

    virtual void appendXML(pugi::xml_node element, bool identity, bool imageData) const;

    Layer *getLayer() const { return m_layer; }
    // The layer's current pixel rectangle.
    virtual QRectF getArea() const;

    // ---- Image -------------------------------------------------------------------------------
    const std::shared_ptr<ImageData> &getImageData() const { return m_image; }
    void setImageData(const std::shared_ptr<ImageData> &image);
    void removeImage();
    const std::shared_ptr<CropSet> &getCropSet() const { return m_crop; }
    void setCropSet(const std::shared_ptr<CropSet> &crop);
    // A new crop mask of the area's shape over the whole photograph, with the designer's print
    // size, added to the image record and saved with it.
    std::shared_ptr<CropSet> createCropSet();
    // For a composite made from a template: the area takes a copy of its crop mask, in its image
    // record in place of the original, and books the copy's black-and-white or sepia service.
    void resetAsNewImageArea();
    // Repaints the canvas when the saved crop mask is the area's.
    void cropSetSaved(const QString &imageId, CropSet &crop) override;
    // Puts the area's crop mask back into its image record when the record lacks it.
    void updateImageDataCropSet();
    bool getHoldsImage() const { return m_holdsImage; }
    void setHoldsImage(bool holds);
    // The lab services booked on the area's image, (id, description), as the document keeps them.
    const QList<QPair<QString, QString>> &getImageServices() const { return m_imageServices; }
    void setImageServices(const QList<QPair<QString, QString>> &services) { m_imageServices = services; }
    // The lab order services booked on the area's crop, (id, description), as the document keeps them.
    const QList<QPair<QString, QString>> &getCropServices() const { return m_cropServices; }
    void setCropServices(const QList<QPair<QString, QString>> &services) { m_cropServices = services; }
    // The image record's high-resolution size, 100 x 100 without one.
    virtual QSize getHighResSize() const;
    // Where the whole photograph lies in canvas pixels, turned with the layer when asked.
    virtual QRectF getImageLocation(bool withRotation = true) const;

    // ---- Scaling -----------------------------------------------------------------------------
    virtual void loadImage();
    void reloadImage();
    virtual void resetImageArea();
    void killScaleThread();
    virtual void joinScaleThread();
    // The picture painted on screen and the drop highlight.
    const ImageAreaPicture &picture() const { return m_picture; }
    void setBi(const QImage &picture);

    // ---- Shape, border and masks -------------------------------------------------------------
    ImageAreaShape &getShapeObject() const { return *m_shape; }
    QPainterPath getShape() const;
    virtual void setShapeType(const QString &type);
    QPainterPath resizeShape();
    virtual bool containsPt(const QPointF &point);
    // Whether a press at the canvas point lands on this area: the layer's own hit test decides,
    // and with placeholdersOnly an area that holds no image placeholder never does.
    bool isImageLocation(const QPoint &point, bool placeholdersOnly = true);
    // The drop-target highlight of an image drag over the area; placing an image clears it.
    void setHighlighted(bool highlighted) { m_picture.setHighlighted(highlighted); }
    float getBorderSize() const { return m_borderSize; }
    void setBorderSize(float size) { m_borderSize = size; }
    const QColor &getBorderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color) { m_borderColor = color; }
    const QString &getImageMaskFile() const { return m_imageMaskFile; }
    void setImageMaskFile(const QString &file) { m_imageMaskFile = file; }
    const QString &getImageFrameFile() const { return m_imageFrameFile; }
    // The shape's frame picture (its border fill); its mask is the same name with "_mask".
    void setImageFrameFile(const QString &file) { m_imageFrameFile = file; }
    // Made when missing, in the canvas's folder.
    const QString &createImageMaskFile();
    const QString &createImageFrameFile();
    QString getImageFrameMaskFile();
    const QString &getUserMaskFile() const { return m_userMaskFile; }
    float getUserMaskRotation() const { return m_userMaskRotation; }
    void setUserMaskRotation(float degrees) { m_userMaskRotation = degrees; }
    // The user's grey mask (white shown); the layer's shadow takes it too, without a reload.
    void setUserMask(const QString &file, bool reload = true);
    void removeUserMask();
    // The low-resolution copy the screen uses, made when missing; null when it cannot be made.
    QString getUserMaskFileLR() const;
    // The picture with alpha, cut by the user mask (white shown, black hidden) turned by its
    // rotation and stretched over the rectangle with 4 pixels to spare on every side. Unchanged
    // when the mask cannot be read. Any thread: it reads only what it is given.
    static QImage
    applyMask(const QImage &picture, const QRectF &rectangle, const QString &maskFile, float maskRotation);
    virtual void resetFileNames();
    // Writes the lab mask files when the shape needs them, else forgets their names. Throws
    // ImageAreaShape::SaveInterruptedException.
    virtual IoStatus generateImageMasks();

    // ---- Painting ----------------------------------------------------------------------------
    virtual void paintArea(QPainter &g);
    virtual void paintImage(QPainter &g);
    void drawXLocation(QPainter &g);

    virtual void flush();

protected:
    // Fills the fields from the document's element.
    friend class ImageAreaReader;
    // Has the picture's scale job join its batch while a render starts the jobs.
    friend class CanvasRenderer;

    Layer *m_layer;                    // not owned
    ImageProject *m_project = nullptr; // not owned
    std::shared_ptr<ImageData> m_image;
    QString m_imageId;
    std::shared_ptr<CropSet> m_crop;
    QRectF m_areaRectangle{0, 0, 1, 1};
    std::unique_ptr<ImageAreaShape> m_shape;
    float m_borderSize = 1.0f;
    QColor m_borderColor = Qt::black;
    QString m_imageMaskFile;
    QString m_imageFrameFile;
    QString m_userMaskFile;
    float m_userMaskRotation = 0.0f;
    // Lab services booked for the area, (id, description), kept for the document.
    QList<QPair<QString, QString>> m_imageServices;
    QList<QPair<QString, QString>> m_cropServices;
    bool m_holdsImage = true;
    bool m_reloadPending = false;
    bool m_rendering = false;
    std::optional<QRectF> m_imageLocation;
    QRectF m_previousLocation{0, 0, 1, 1};
    // Guards the shown picture, the reload flag and the job's stop against the scale job, and the
    // crop mask against its saves told on other threads.
    mutable QMutex m_lock;
    // The shown picture, the job that makes it and the drop highlight; the kinds that make
    // pictures of their own use it too.
    ImageAreaPicture m_picture{*this, m_lock};
};

} // namespace orvella
