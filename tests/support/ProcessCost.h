#pragma once

#include <QtGlobal>

namespace orvella::test {

// What this process spends from the moment it is made: the growth of its peak resident memory and
// the bytes it hands to write calls (files, pipes and sockets alike). Both are the kernel's own
// counts of this process, so a loaded machine changes neither. The peak is reset where the count
// starts; where the kernel refuses that, the growth is counted from the higher of the resident
// memory then and the peak reached before, which can only make it smaller.
class ProcessCost
{
public:
    ProcessCost();

    // Whether the peak is the program's own memory. Under AddressSanitizer it also holds the
    // sanitizer's shadow of every block and the freed blocks it keeps back to catch late uses, so
    // a bound on the program's memory is checked in the other builds only.
#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool kPeakIsOwnMemory = false;
#else
    static constexpr bool kPeakIsOwnMemory = true;
#endif

    qint64 peakMemoryGrowth() const;
    qint64 bytesWritten() const;

private:
    qint64 m_memoryBase = 0;
    qint64 m_writtenBase = 0;
};

} // namespace orvella::test
