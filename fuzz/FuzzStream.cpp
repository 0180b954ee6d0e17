/*
 * Hands out a byte array in short reads, using the caller's count as its position.
 */
#include "FuzzStream.h"

#include <cstring>

namespace orvella::fuzz {

LanWire::Reader streamOf(const QByteArray &bytes, qint64 piece, qsizetype &taken)
{
    taken = 0;
    return LanWire::Reader([&bytes, piece, &taken](char *data, qint64 maxSize) {
        // With 10 bytes, piece 4 and taken 8, count is 2, then 0.
        const qint64 count = qMin(qMin(maxSize, piece), qint64(bytes.size() - taken));
        std::memcpy(data, bytes.constData() + taken, size_t(count));
        taken += count;
        return count;
    });
}

} // namespace orvella::fuzz
