#pragma once

#include <QImage>

class QTransform;

namespace orvella {

// Draws a picture into another through an affine transform by mapping each target pixel's
// centre back into the source. Works on 8-bit channels in place for the layouts the decoders
// and the raster operations produce; other layouts go through Format_ARGB32. Stateless.
class AffineResampler
{
public:
    enum class Interpolation { Nearest, Bilinear, Bicubic };
    enum class Edges {
        // Target pixels whose centre maps outside the source keep what the target holds.
        KeepTarget,
        // Every target pixel is computed, positions outside taken from the nearest edge pixel.
        Extend,
    };

    // False when the transform cannot be inverted (no pixel is written) or the target's layout
    // differs from the source's.
    static bool resample(const QImage &source,
                         QImage &target,
                         const QTransform &forward,
                         Interpolation interpolation,
                         Edges edges);

    // Whether resample works on this layout's pixels directly.
    static bool handlesDirectly(QImage::Format format);
};

} // namespace orvella
