#pragma once

#include "image/ImageMetadata.h"
#include "image/ImageResult.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace orvella {

// What the quick pass of an import reads of an original file, its pixels aside: the EXIF
// entries, the preview the camera embedded and the pixel size from the header. Any thread may
// read them; the failures are kept for the record that takes the facts to report.
struct ImportedFileFacts
{
    ImageResult<ImageMetadata::ExifEntries> exif = ImageMetadata::ExifEntries();
    ImageResult<QImage> embeddedThumb = QImage();
    // The embedded preview made the import thumbnail; null without a preview.
    QImage thumbnail;
    std::optional<QSize> size;
    // The text of the std::bad_alloc that ended the reading, else empty.
    QString outOfMemory;

    static ImportedFileFacts read(const QString &file);
    // The picture at the import thumbnail's size (its longer side 125 pixels), opaque.
    static QImage importThumbnail(const QImage &preview);
};

} // namespace orvella
