/*
 * Reads a picture out of a zip archive and scales pictures, without keeping state between calls.
 * Reading passes the first failure on, whether from the archive, the entry or the decoding.
 */
#include "utils/ImageUtils.h"

#include "utils/ZipReader.h"

#include <QBuffer>
#include <QImageReader>

#include <cmath>
#include <limits>

namespace orvella {

IoResult<QImage> ImageUtils::getImageIconFromZipFile(const QString &zipPath, const QString &entryName)
{
    const IoResult<std::unique_ptr<ZipReader>> archive = ZipReader::open(zipPath);
    if (!archive)
        return archive.status();
    const IoResult<QByteArray> bytes = archive.value()->readEntry(entryName);
    if (!bytes)
        return bytes.status();

    QBuffer buffer;
    buffer.setData(bytes.value());
    // The reader opens the buffer itself and tells the format from the bytes. The buffer is
    // declared first so that it outlives the reader.
    QImageReader reader(&buffer);
    QImage image = reader.read();
    if (image.isNull()) {
        return IoStatus::failure(QStringLiteral("The entry %1 of %2 is not a readable picture: %3")
                                     .arg(entryName, zipPath, reader.errorString()));
    }
    return image;
}

QImage ImageUtils::scaleImage(const QImage &image, double factor)
{
    const double width = std::round(image.width() * factor);
    const double height = std::round(image.height() * factor);
    constexpr double largest = std::numeric_limits<int>::max();
    // Checked as doubles, since converting an out-of-range double to int is undefined; the negated
    // form also rejects NaN. A 100 by 3 picture at 0.1 gives 10 by 0, hence null.
    if (image.isNull() || !(width >= 1 && height >= 1 && width <= largest && height <= largest))
        return QImage();
    return image.scaled(int(width), int(height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace orvella
