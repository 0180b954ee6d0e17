/*
 * Finds an image's width and height, preferring the header and decoding the pixels only when the
 * header gives no size. Two readers, one for TIFF and one for other formats, report through the
 * same small result type. Its I/O flag decides whether the full decode is worth trying, since a
 * file that cannot be read would fail there as well.
 */
#include "image/ImageDimensions.h"

#include "base/Console.h"
#include "image/ImageUtils.h"
#include "image/TiffCodec.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>


namespace orvella {

namespace {

// What reading an image header found: the size, or why there is none. A file that cannot be
// opened is an I/O failure; any other failure leaves the full decode to try.
struct HeaderRead
{
    std::optional<QSize> size;
    bool ioFailure = false;
    QString error;
};

HeaderRead ioFailure(const QString &error)
{
    return {std::nullopt, true, error};
}

HeaderRead headerFailure(const QString &error)
{
    return {std::nullopt, false, error};
}

HeaderRead readTiffHeader(const QString &file)
{
    const ImageResult<QSize> size = TiffCodec::readSize(file);
    if (size)
        return {size.value(), false, QString()};
    if (size.failure().kind() == ImageFailure::Kind::InputOutput)
        return ioFailure(size.errorMessage());
    return headerFailure(size.errorMessage());
}

HeaderRead readImageHeader(const QString &file)
{
    QImageReader reader(file);
    const QSize size = reader.size();
    // An invalid size can mean a damaged header or a format whose size Qt cannot tell in advance,
    // so the reader's error decides between the two kinds of failure.
    if (size.isValid())
        return {size, false, QString()};
    const QImageReader::ImageReaderError error = reader.error();
    if (error == QImageReader::FileNotFoundError || error == QImageReader::DeviceError)
        return ioFailure(reader.errorString());
    return headerFailure(reader.errorString());
}

} // namespace

std::optional<QSize> ImageDimensions::getImageDimensions(const QString &file)
{
    // Only the part after the last dot counts: "scan.2.TIF" goes to the TIFF reader, "scan.tiff"
    // to Qt's.
    const bool isTiff = QFileInfo(file).suffix().compare(QLatin1String("TIF"), Qt::CaseInsensitive) == 0;
    const HeaderRead header = isTiff ? readTiffHeader(file) : readImageHeader(file);
    if (header.size)
        return header.size;
    if (header.ioFailure) {
        Console::log(QStringLiteral(" COULD NOT READ THE IMAGE FILE ") + file + QLatin1Char(' ') + header.error);
        return std::nullopt;
    }
    Console::log(QStringLiteral(" THERE WAS AN EXCEPTION WHEN GETTING THE IMAGE DIEMSIONS ") + header.error);
    const ImageResult<QImage> image = ImageUtils::decodeFile(file);
    if (!image)
        return std::nullopt;
    return image->size();
}

} // namespace orvella
