#include "FuzzProcess.h"

#include "image/ImageDimensions.h"

#include <cstddef>
#include <cstdint>

using namespace orvella;

// An original's size as import and the order build read it from the header, under each name an
// original has: libtiff reads a ".tif", Qt's readers the others; a header that cannot be read
// sends the file to the full decode.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    for (const char *name : {"dimensions/input.jpg", "dimensions/input.tif", "dimensions/input.png"}) {
        const QString file = fuzz::FuzzProcess::writeInput(QString::fromLatin1(name), bytes);
        const std::optional<QSize> found = ImageDimensions::getImageDimensions(file);
        if (found && !found->isValid())
            fuzz::FuzzProcess::fail(QStringLiteral("a negative image size"));
    }
    fuzz::FuzzProcess::settle();
    return 0;
}
