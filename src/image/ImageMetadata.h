#pragma once

#include "image/ImageResult.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace orvella {

// The metadata of image files, read through exiv2: the format, the EXIF entries, the embedded
// EXIF thumbnail and the ICC profile. exiv2's exceptions and log output stay inside. Any thread
// may call it; each call opens the file anew.
class ImageMetadata
{
public:
    using ExifEntries = QList<std::pair<QString, QString>>;

    // "JPEG", "TIFF", "PSD", or the empty text for anything else exiv2 does not read.
    static ImageResult<QString> formatName(const QString &path);

    // The EXIF entries of a JPEG's EXIF segment or a TIFF's directories, in file order, as
    // (tag name without its group, value text). "Orientation" is given as "top-left",
    // "right-top" and so on from the tag's number; maker notes are left out. Other formats give
    // no entries.
    static ImageResult<ExifEntries> readExif(const QString &path);

    // The bytes of the EXIF thumbnail of a JPEG (usually a small JPEG); empty when there is none
    // or the file is no JPEG.
    static ImageResult<QByteArray> exifThumbnail(const QString &path);

    // The ICC profile of a JPEG (its ICC segments, else the first Photoshop segment's resource
    // 1039), a TIFF or a Photoshop file (resource 1039); empty when there is none.
    static ImageResult<QByteArray> iccProfile(const QString &path);
};

} // namespace orvella
