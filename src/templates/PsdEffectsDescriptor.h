#pragma once

#include <QColor>

#include <optional>

namespace orvella {

class PsdOutput;

// The object-based layer effects block ("lfx2") of one written layer: its drop shadow, the colour
// fill behind its picture and the stroke of its border, as a Photoshop action descriptor.
// length() is the exact byte count write() produces after the block's 12-byte header.
class PsdEffectsDescriptor
{
public:
    struct Effects
    {
        std::optional<QColor> fill;
        bool hasCropSet = false; // a picture, text or frame shows through the fill
        int opacity = 255;       // the layer's, 0 to 255
        QColor strokeColor;
        int strokeSize = 0; // document pixels
        std::optional<QColor> shadowColor;
        int shadowLength = 0;  // blur, document pixels
        int shadowOpacity = 0; // percent
        int shadowX = 0;       // document pixels
        int shadowY = 0;
    };

    static int effectCount(const Effects &effects);
    static qint64 length(const Effects &effects);
    // Nothing when the layer has no effect.
    static void write(PsdOutput &out, const Effects &effects);

    // The direction the light comes from for a shadow offset (y down), -180 to 180 degrees;
    // 0 for no offset.
    static double lightAngle(int shadowX, int shadowY);
};

} // namespace orvella
