/*
 * Recognises image formats by comparing a file's leading bytes with fixed signatures, so the
 * extension plays no part.
 */
#include "image/ImageSignature.h"

#include "image/TiffCodec.h"

#include <QByteArray>
#include <QFile>

namespace orvella {

namespace {

// Enough for the longest signature, PNG's.
constexpr qint64 kImageSignatureBytes = 8;

bool imageSignatureIsPng(const QByteArray &bytes)
{
    return bytes.startsWith(QByteArray("\x89PNG\r\n\x1A\n", 8));
}

bool imageSignatureIsPhotoshop(const QByteArray &bytes)
{
    return bytes.startsWith("8BPS");
}

} // namespace

bool ImageSignature::looksLikeJpeg(const QByteArray &bytes)
{
    return bytes.startsWith("\xFF\xD8");
}

bool ImageSignature::isImageFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A file shorter than eight bytes, even an empty one, yields a shorter array, and startsWith
    // is then false for a signature that does not fit.
    const QByteArray start = file.read(kImageSignatureBytes);
    return looksLikeJpeg(start) || TiffCodec::looksLikeTiff(start) || imageSignatureIsPng(start)
           || imageSignatureIsPhotoshop(start);
}

} // namespace orvella
