#pragma once

#include "image/ImageMetadata.h"
#include "image/ImageResult.h"

#include <QByteArray>
#include <QImage>
#include <QMap>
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
    // The thumbnail turned by preparedTurns clockwise quarter turns and its JPEG, made ahead of
    // the record (prepareThumbnail); empty until then, and without a preview.
    int preparedTurns = 0;
    QImage turnedThumbnail;
    QByteArray turnedThumbnailJpeg;
    // The image id made ahead for the record, and the file the turned thumbnail was written to
    // under it; both empty when the record makes its id and writes its thumbnail itself.
    QString imageId;
    QString writtenThumbnail;

    static ImportedFileFacts read(const QString &file);
    // The clockwise quarter turns of the camera's "Orientation" entry, as the record reads it.
    int cameraQuarterTurns() const;
    // The quarter turns the import gives a file of these facts: the camera's, when the setting
    // asks; any thread.
    int importQuarterTurns() const;
    // Turns the thumbnail as the import will (importQuarterTurns) and encodes it, so
    // that the record only writes it; nothing without a thumbnail, after a failed read or when
    // it does not encode (the record then turns, encodes and reports).
    void prepareThumbnail();
    // Clockwise quarter turns for an "Orientation" value's part after its first blank.
    static int orientationQuarterTurns(const QString &orientation);
    // Names and values of EXIF entries keep printable ASCII, blank, tab, CR and LF only: the
    // record's file must stay XML.
    static QString filterExifText(const QString &text);
    // The entries with their names and values so kept; an entry whose name keeps nothing goes.
    static QMap<QString, QString> filterExif(const QMap<QString, QString> &exif);
    // The picture at the import thumbnail's size (its longer side 125 pixels), opaque.
    static QImage importThumbnail(const QImage &preview);
};

} // namespace orvella
