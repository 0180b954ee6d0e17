#pragma once

#include "canvas/TextLayer.h"

namespace orvella {

class ImageData;
class ImageGroup;

// A text layer that labels an image layer with the name of the image placed in it, optionally
// preceded by the name of the image's group. The image layer owns the link (Layer::addCaption);
// the canvas owns the layer. Saved, it is an ordinary text layer.
//
// Threads: the canvas's thread only.
class CaptionLayer : public TextLayer
{
public:
    static constexpr int CAPTION_NAME = 0;
    static constexpr int CAPTION_NAME_GROUP = 1;

    // An empty caption of the type (another type shows nothing).
    CaptionLayer(DigitalCanvas *canvas,
                 int sequence,
                 const QRectF &location,
                 ImageProject *project,
                 const QColor &color,
                 int captionType = CAPTION_NAME);

    QString getLayerName() const override { return QStringLiteral("Caption Layer"); }
    int getCaptionType() const { return m_captionType; }

    // Sets the text from the image (null: nothing) and its group (null: none), then refits.
    void updateCaption(const ImageData *image, const ImageGroup *group);
    // Refits the layer to a caption that is not blank; a blank one keeps its size.
    void updateCaption();

private:
    int m_captionType;
};

} // namespace orvella
