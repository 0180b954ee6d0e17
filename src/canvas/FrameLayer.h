#pragma once

#include "canvas/Layer.h"

namespace orvella {

class ImageFrame;

// A fixed picture that belongs to the design, taken over from an imported file: its areas are
// frame images, the first the main one. It never turns, and its colour and opacity are stored
// but not painted.
//
// Threads: the canvas's thread only.
class FrameLayer : public Layer
{
public:
    // A frame layer of the canvas (not owned) without areas; the caller appends frame images.
    FrameLayer(DigitalCanvas *canvas,
               int sequence,
               const QRectF &location,
               ImageProject *project,
               const QColor &color,
               bool clientOnly = false);
    // From a layer element of type "type-frame"; fails on a missing or malformed required child.
    static IoResult<std::unique_ptr<Layer>> fromXml(DigitalCanvas *canvas,
                                                    ImageProject *project,
                                                    const pugi::xml_node &element,
                                                    bool load,
                                                    bool clientOnly);

    QString getLayerName() const override { return QStringLiteral("Frame Layer"); }
    void appendXML(pugi::xml_node parent, bool identity, bool imageData) override;
    bool canRotate(float) const override { return false; }
    void setImageAreaShape(const QString &) override {}
    void paintLayer(QPainter &g) override;

    // The first area as a frame image, or null.
    ImageFrame *getFirstImageFrame() const;
    // Deletes each frame image's base file (a folder with all it holds) inside the canvas folder.
    void deleteFrameImages();

private:
    FrameLayer(DigitalCanvas *canvas, ImageProject *project, bool clientOnly);
    IoStatus readFrameElement(const pugi::xml_node &element, bool load);
};

} // namespace orvella
