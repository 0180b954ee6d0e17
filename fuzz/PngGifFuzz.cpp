#include "FuzzProcess.h"

#include "image/ImageResult.h"
#include "image/ImageUtils.h"
#include "image/TiffCodec.h"

#include <QImage>

#include <cstddef>
#include <cstdint>

using namespace orvella;

// A picture that is neither JPEG nor TIFF (a PNG or GIF original, mask or frame), decoded by its
// format through Qt's readers as ImageUtils decodes files: as it is, drawn into ARGB, and handed
// back through a JPEG of itself. JPEG and TIFF bytes have targets of their own.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (bytes.startsWith("\xFF\xD8") || TiffCodec::looksLikeTiff(bytes))
        return 0;
    for (const char *name : {"picture/input.png", "picture/input.gif"}) {
        const QString file = fuzz::FuzzProcess::writeInput(QString::fromLatin1(name), bytes);
        const ImageResult<QImage> decoded = ImageUtils::decodeFile(file);
        if (decoded && decoded->isNull())
            fuzz::FuzzProcess::fail(QStringLiteral("a decoded picture without pixels"));
        (void)ImageUtils::getImageNoJPEGEncodingTiffs(file);
        (void)ImageUtils::getImage(file);
    }
    fuzz::FuzzProcess::settle();
    return 0;
}
