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

    qint64 peakMemoryGrowth() const;
    qint64 bytesWritten() const;

private:
    qint64 m_memoryBase = 0;
    qint64 m_writtenBase = 0;
};

} // namespace orvella::test
