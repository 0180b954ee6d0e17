/*
 * Measures laps as differences between readings of the system clock, so setting that clock during
 * a run shifts the figures; the label plays no part in the timing.
 */
#include "base/TimeProfiler.h"

#include "base/Console.h"

#include <QDateTime>

namespace orvella {

TimeProfiler::TimeProfiler()
    : m_startTime(QDateTime::currentMSecsSinceEpoch())
    , m_lastTime(m_startTime)
{}

void TimeProfiler::printOutput(const QString &label)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    Console::log(QStringLiteral("%1 lapsed: %2 total: %3 %4")
                     .arg(m_lap)
                     .arg(now - m_lastTime)
                     .arg(now - m_startTime)
                     .arg(label));
    m_lastTime = now;
    ++m_lap;
}

} // namespace orvella
