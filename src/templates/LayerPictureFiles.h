#pragma once

#include "base/IoResult.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>

namespace orvella {

class DigitalCanvas;
class Layer;

// The files and the canvas layer of one imported picture, shared by the Photoshop and the
// TIFF/JPEG import: the base name N in the project's shared images folder, the transparency mask
// "HR_" + N + "_mask" (255 - alpha), the low-resolution "LR_" + N scaled to the "low-res-size"
// setting, and the picture layer over N.
//
// Threads: the files on any thread; addFrameLayer runs on the canvas's thread
// (UiUtils::invokeAndWait) and may be called from any.
class LayerPictureFiles
{
public:
    LayerPictureFiles() = delete;

    // A base file N in the folder whose "HR_" and "LR_" files do not exist yet.
    static QString newBaseFile(const QString &folder);
    static QString highResFile(const QString &baseFile);
    static QString lowResFile(const QString &baseFile);
    static QString maskFile(const QString &baseFile);

    // The grey JPEG of 255 - alpha, at quality 1.0.
    static IoStatus writeMask(const QImage &picture, const QString &baseFile);
    // The picture, transparency included, scaled so that its longer side is the setting.
    static IoStatus writeLowRes(const QImage &picture, const QString &baseFile);

    // A picture layer at the fractions over the base file, with its mask file when it exists,
    // added to the canvas; opacity 0.0 to 1.0. The shadow step, when given, runs on the layer
    // before it is added.
    static IoStatus addFrameLayer(DigitalCanvas &canvas,
                                  const QString &baseFile,
                                  const QRectF &location,
                                  const QSize &highResSize,
                                  float opacity,
                                  const std::function<void(Layer &)> &shadow = {});
};

} // namespace orvella
