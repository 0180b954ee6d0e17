#pragma once

#include <QPoint>
#include <QString>

#include <memory>

class QPainter;

namespace orvella {

class CropSet;
class ImageAreaCropper;
class ImageData;
class ImageDisplay;

namespace flush {

// The crop rectangle of an image area over the picture of the image edit panel (the image
// editor's croppers are other classes): draws the crop in green with its four corner handles,
// turns the display's presses, drags and releases into moves and resizes of the crop mask with the
// matching cursors, and warns once a release leaves a crop of less than a quarter of the picture,
// until the photographer ticks "Ignore for the rest of this session" for this picture. The
// geometry is ImageAreaCropper's.
//
// GUI thread only. The warning is shown later; it changes the cropper only while it lives.
class Cropper
{
public:
    static const QString &smallCropTitle();
    static QString smallCropMessage();
    static const QString &ignoreCaption();

    // The display (not owned) owns the cropper and outlives it.
    Cropper(const std::shared_ptr<ImageData> &image, const std::shared_ptr<CropSet> &crop, ImageDisplay *display);
    ~Cropper();
    Cropper(const Cropper &) = delete;
    Cropper &operator=(const Cropper &) = delete;

    // The painter's origin is the picture's top-left corner.
    void paintCropper(QPainter &g) const;

    // Points relative to the picture's top-left corner.
    void mousePressed(const QPoint &point);
    void mouseDragged(const QPoint &point);
    void mouseReleased();

    const ImageAreaCropper &geometry() const { return *m_geometry; }

private:
    std::shared_ptr<ImageAreaCropper> m_geometry; // shared with a warning still to be shown
    ImageDisplay *m_display;                      // not owned
};

} // namespace flush
} // namespace orvella
