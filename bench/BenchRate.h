#pragma once

#include <QtGlobal>

namespace orvella::bench {

// The rate of that many bytes in that many milliseconds, in MiB a second; 0 without a time.
inline double megabytesPerSecond(qint64 bytes, qint64 ms)
{
    return ms > 0 ? double(bytes) / (1024.0 * 1024.0) / (double(ms) / 1000.0) : 0.0;
}

} // namespace orvella::bench
