/*
 * Measures the process by reading kernel counters from /proc/self and subtracting the values the
 * constructor stored. The peak is one counter for the whole process, so making another object
 * resets it for those already counting.
 */
#include "support/ProcessCost.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <algorithm>

namespace orvella::test {

namespace {

// The number after "<field>:" in a /proc/self file, times the unit; 0 when it cannot be read.
qint64 processCostField(const char *file, const QByteArray &field, qint64 unit)
{
    QFile proc(QString::fromLatin1(file));
    if (!proc.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : proc.readAll().split('\n')) {
        // The colon keeps a field from matching a longer name that starts with it. From "VmRSS:
        // 1234 kB" the cut and simplified text is "1234 kB", its first word 1234, and with unit
        // 1024 the result is 1263616.
        if (line.startsWith(QByteArray(field + ':')))
            return line.mid(field.size() + 1).simplified().split(' ').value(0).toLongLong() * unit;
    }
    return 0;
}

qint64 residentBytes()
{
    return processCostField("/proc/self/status", "VmRSS", 1024);
}

qint64 peakResidentBytes()
{
    return processCostField("/proc/self/status", "VmHWM", 1024);
}

qint64 writtenBytes()
{
    return processCostField("/proc/self/io", "wchar", 1);
}

} // namespace

ProcessCost::ProcessCost()
{
    // "5" resets the peak to the present resident size.
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    const bool wasReset = reset.open(QIODevice::WriteOnly) && reset.write("5") == 1 && reset.flush();
    m_memoryBase = wasReset ? residentBytes() : std::max(residentBytes(), peakResidentBytes());
    m_writtenBase = writtenBytes();
}

qint64 ProcessCost::peakMemoryGrowth() const
{
    return std::max<qint64>(peakResidentBytes() - m_memoryBase, 0);
}

qint64 ProcessCost::bytesWritten() const
{
    return writtenBytes() - m_writtenBase;
}

} // namespace orvella::test
