#include "FuzzProcess.h"

#include "lighttable/audio/WavFileStream.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

using namespace orvella;

// A music file as the WAV reader meets it: the header read, then every sample decoded in the
// player's blocks, each of whole frames.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::FuzzProcess::home();
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    buffer->open(QIODevice::ReadOnly);
    IoResult<std::unique_ptr<WavFileStream>> stream = WavFileStream::open(std::move(buffer));
    if (!stream)
        return 0;
    const AudioFormat format = stream.value()->format();
    if (!format.isValid())
        fuzz::FuzzProcess::fail(QStringLiteral("a WAV stream without a format"));
    char block[4096];
    qint64 total = 0;
    while (true) {
        const qint64 read = stream.value()->read(block, sizeof block);
        if (read <= 0)
            break;
        if (read % format.frameSize() != 0)
            fuzz::FuzzProcess::fail(QStringLiteral("a block of part of a frame"));
        total += read;
        // Never more samples than the input held bytes.
        if (total > qint64(size) * 2)
            fuzz::FuzzProcess::fail(QStringLiteral("more sound than the file holds"));
    }
    return 0;
}
