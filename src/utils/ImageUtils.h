#pragma once

#include "utils/IoResult.h"

#include <QImage>
#include <QString>

namespace orvella {

// Operations on pictures shared by the model and its views. Needs no window: every call may run
// on any thread.
class ImageUtils
{
public:
    // The picture stored in that entry of the zip archive. Fails when the archive cannot be
    // opened, the entry is absent or its bytes are not a picture.
    static IoResult<QImage> getImageIconFromZipFile(const QString &zipPath, const QString &entryName);

    // A new picture with both sides multiplied by the factor and rounded to the nearest pixel,
    // smoothly scaled. Null for a null picture and when a side rounds to no pixel.
    static QImage scaleImage(const QImage &image, double factor);
};

} // namespace orvella
