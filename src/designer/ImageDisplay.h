#pragma once

#include "editor/Cropper.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace orvella {

class CropSet;
class CropSetCropper;
class ImageData;

namespace flush {
class Cropper;
}

// A zoomable view of one image's low-resolution proxy with the cropper of one of its crop masks
// on top: the image editor's crop-mask cropper for the album designer, or an image area's
// cropper (flush::Cropper) for the composite designer's image edit panel. The proxy is drawn scaled by the painter at once; a scale job on a worker then makes a
// better-scaled (and, for a sepia mask, toned) copy. Each job has a stop flag: a paint that needs a
// new picture stops the running job first, and a stopped job never hands its picture over.
//
// Threads: GUI thread only. The job works on copies taken at its start and hands its picture back
// on the GUI thread.
class ImageDisplay : public QWidget, public Cropper::Display
{
public:
    // Free border on every side of the picture.
    static constexpr int INSET = 4;

    // Lets a test hold scale jobs and watch them end: started runs on the job's thread before it
    // works (a test may block there); ended on the GUI thread with whether the job stored its
    // picture. Empty functions are skipped.
    struct ScaleJobHooks
    {
        std::function<void(quint64 job)> started;
        std::function<void(quint64 job, bool stored)> ended;
    };
    static void setScaleJobHooks(ScaleJobHooks hooks);

    explicit ImageDisplay(QWidget *parent = nullptr);
    ~ImageDisplay() override;

    // Shows the image with a new cropper for the crop mask, which reports to the editor (not
    // owned, may be null). Drops the picture.
    void setImage(const std::shared_ptr<ImageData> &image,
                  const std::shared_ptr<CropSet> &crop,
                  Cropper::Editor *editor);
    // Shows the image with a new image-area cropper for the crop mask: a new picture warns
    // about small crops again. Drops the picture.
    void setImage(const std::shared_ptr<ImageData> &image, const std::shared_ptr<CropSet> &crop);
    const std::shared_ptr<ImageData> &getImageData() const { return m_image; }
    const std::shared_ptr<CropSet> &getCropSet() const { return m_crop; }
    // The cropper of the form of setImage last used; null otherwise.
    CropSetCropper *getCropper() const { return m_cropper.get(); }
    flush::Cropper *getAreaCropper() const { return m_areaCropper.get(); }
    // Runs on a double click on the view; none leaves it to the image editor's cropper.
    void setDoubleClickAction(std::function<void()> action) { m_doubleClicked = std::move(action); }

    // Anything not above 0 fits the picture into the view; else the proxy times the factor.
    void zoom(float factor);
    float getZoom() const { return m_zoom; }
    // Sizes the view for the zoom and drops the picture; the next paint makes it again.
    void updateSize();
    // Drops the picture and repaints.
    void updateImage();

    // The black-and-white proxy when the mask is marked black and white, else the plain proxy.
    QImage getLowResImage() const;
    // The picture as drawn and where its top-left corner sits; none before the first paint.
    std::optional<QSize> getCurrentImageDim() const;
    QPoint getTranslate() const { return m_offset; }
    const QImage &getDisplayedImage() const { return m_picture; }
    bool isScaling() const { return m_scaleJob != nullptr; }

    // Cropper::Display
    QSizeF getCurrentImageDimension() const override;
    QSize getComponentSize() const override { return size(); }
    void repaint() override { update(); }
    void setCursorShape(Qt::CursorShape shape) override { setCursor(shape); }
    bool isClipped() const override { return false; }
    void setClip(bool) override {}
    bool hasCropperOutsideBounds() const override { return false; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    class MyScaleThread;

    // Takes the image and the mask without a cropper and drops the picture.
    void showImage(const std::shared_ptr<ImageData> &image, const std::shared_ptr<CropSet> &crop);
    void loadPicture();
    void stopScaleJob();
    // From the scale job, on the GUI thread.
    void storeScaledImage(const QImage &picture);
    QPoint cropperPoint(const QMouseEvent &event) const;

    std::shared_ptr<ImageData> m_image;
    std::shared_ptr<CropSet> m_crop;
    std::unique_ptr<CropSetCropper> m_cropper;
    std::unique_ptr<flush::Cropper> m_areaCropper;
    std::function<void()> m_doubleClicked;
    float m_zoom = -1.0f;
    QImage m_picture;
    QSize m_imageSize;
    QPoint m_offset;
    std::shared_ptr<MyScaleThread> m_scaleJob;
    quint64 m_jobCount = 0;
};

} // namespace orvella
