#include "FuzzProcess.h"

#include "image/ImageMetadata.h"
#include "image/ImageResult.h"
#include "image/JpegCodec.h"

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>

using namespace orvella;

// A JPEG as import and the proxy generator read it: the header's size, the DCT-scaled and the
// full decode, and exiv2's reading of its EXIF entries, EXIF thumbnail and ICC profile.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString file = fuzz::FuzzProcess::writeInput(QStringLiteral("jpeg/input.jpg"), bytes);

    const ImageResult<QSize> header = JpegCodec::readSize(bytes);
    if (header)
        (void)JpegCodec::decode(bytes, JpegCodec::scaleEighthsFor(header.value(), 160));
    (void)JpegCodec::decode(bytes);

    (void)ImageMetadata::formatName(file);
    (void)ImageMetadata::readExif(file);
    (void)ImageMetadata::iccProfile(file);
    const ImageResult<QByteArray> thumbnail = ImageMetadata::exifThumbnail(file);
    if (thumbnail && !thumbnail.value().isEmpty())
        (void)JpegCodec::decode(thumbnail.value());
    fuzz::FuzzProcess::settle();
    return 0;
}
