#pragma once

#include "editor/Cropper.h"

#include <QPainterPath>
#include <QPen>

namespace orvella {

// The cropper bound to one crop mask: it keeps the rectangle at the print's ratio in the image's
// own pixels, sorts the mask into horizontal, vertical or square, follows the mask's rotation in
// hit tests, resizing and painting, and writes every change straight into the mask. A secondary
// cropper (a package's sub-crop) is drawn dashed and without handles. GUI thread only.
class CropSetCropper : public Cropper
{
public:
    // The mask is shared with its image record.
    CropSetCropper(Display *display, std::shared_ptr<CropSet> cropSet, Editor *editor, double ratio);

    virtual void setCropSet(const std::shared_ptr<CropSet> &cropSet);
    const std::shared_ptr<CropSet> &getCropSet() const { return m_cropSet; }
    virtual void setCropSetAspectRatio(double ratio);
    double getCropRatio() const { return m_cropRatio; }

    void setEnabled(bool enabled) override;
    bool isRotated() const override;
    double getRotated() const override;
    void paint(QPainter &g) override;
    void saveCropSet() override;
    // Paints and answers the outline drawn, which the pane's clip mode clips to.
    virtual QPainterPath paintCropSet(QPainter &g);

protected:
    QPoint enforceConstraints(QPoint p) const override;
    QPoint getResizePoint(QPoint p) override;
    std::shared_ptr<QRectF> getRect(QPoint p) override;
    bool checkRotatedResize(QPoint p, const QRect &r) override;
    void resizeRotatedRect(QPoint p) override;
    void fireNewRect() override;
    void updateCropSetButtons() override;

    double m_cropRatio = -1.0;
    std::shared_ptr<CropSet> m_cropSet;

private:
    QRectF fitUnrotated(QPoint q) const;

    QPen m_secondaryLine;
};

} // namespace orvella
