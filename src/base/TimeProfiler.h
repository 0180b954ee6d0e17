#pragma once

#include <QString>

namespace orvella {

// A stopwatch for finding slow steps: each printOutput writes one line with the lap number, the
// milliseconds since the previous lap (or the start) and since the start, to standard output.
//
// Not thread-safe: one thread at a time uses a profiler.
class TimeProfiler
{
public:
    // Starts the clock, at lap 1.
    TimeProfiler();

    // Writes "<lap> lapsed: <ms> total: <ms> <label>" and starts the next lap.
    void printOutput(const QString &label = QString());

private:
    int m_lap = 1;
    qint64 m_startTime = 0; // milliseconds of the system clock
    qint64 m_lastTime = 0;
};

} // namespace orvella
