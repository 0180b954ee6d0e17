#include "base/TimeProfiler.h"

#include <QDateTime>

#include <iostream>

namespace orvella {

TimeProfiler::TimeProfiler()
    : m_startTime(QDateTime::currentMSecsSinceEpoch())
    , m_lastTime(m_startTime)
{}

void TimeProfiler::printOutput(const QString &label)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    std::cout << m_lap << " lapsed: " << (now - m_lastTime) << " total: " << (now - m_startTime) << ' '
              << label.toStdString() << std::endl;
    m_lastTime = now;
    ++m_lap;
}

} // namespace orvella
