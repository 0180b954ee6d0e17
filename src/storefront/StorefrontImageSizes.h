#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace orvella {

// The three rasters of one image published to a storefront, each with its JPEG bytes as the
// upload sends them. A failed rendering carries no rasters: zoomFailure is set when the zoom size
// could not be rendered (its original may be missing), failure when a later step failed.
struct StorefrontImageSizes
{
    QImage zoom;
    QImage lowRes;
    QImage thumb;
    QByteArray zoomJpeg;
    QByteArray lowResJpeg;
    QByteArray thumbJpeg;
    QString zoomFailure;
    QString failure;

    bool rendered() const { return zoomFailure.isNull() && failure.isNull(); }
};

} // namespace orvella
