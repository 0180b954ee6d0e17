#include "FuzzProcess.h"

#include "image/ImageMetadata.h"
#include "image/ImageResult.h"
#include "image/TiffCodec.h"

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>

using namespace orvella;

// A TIFF as import and the proxy generator read it: the header's size, the first directory's
// picture and the reduced-resolution one, and exiv2's reading of its EXIF entries and ICC profile.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString file = fuzz::FuzzProcess::writeInput(QStringLiteral("tiff/input.tif"), bytes);

    (void)TiffCodec::looksLikeTiff(bytes);
    (void)TiffCodec::readSize(file);
    (void)TiffCodec::decode(bytes);
    (void)TiffCodec::decodeThumbnail(bytes);

    (void)ImageMetadata::formatName(file);
    (void)ImageMetadata::readExif(file);
    (void)ImageMetadata::iccProfile(file);
    fuzz::FuzzProcess::settle();
    return 0;
}
