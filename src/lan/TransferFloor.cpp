/*
 * Keeps a deadline that moves on only when enough bytes were reported before it passed; once it
 * has passed, moved() changes nothing more, so a late burst cannot undo a miss.
 */
#include "lan/TransferFloor.h"

namespace orvella {

TransferFloor::TransferFloor(qint64 bytes, std::chrono::milliseconds window, Clock clock)
    : m_bytes(bytes)
    , m_window(window)
    , m_clock(std::move(clock))
    , m_windowEnd(now() + window)
{}

std::chrono::steady_clock::time_point TransferFloor::now() const
{
    return m_clock ? m_clock() : std::chrono::steady_clock::now();
}

void TransferFloor::moved(qint64 bytes)
{
    if (isMissed())
        return;
    m_movedInWindow += bytes;
    // Surplus is not carried over: with a floor of 100 bytes, 250 reported at once start one new
    // window, again at 0.
    if (m_movedInWindow >= m_bytes) {
        m_movedInWindow = 0;
        m_windowEnd = now() + m_window;
    }
}

QDeadlineTimer TransferFloor::deadline() const
{
    return QDeadlineTimer(std::max(std::chrono::steady_clock::duration::zero(), m_windowEnd - now()));
}

bool TransferFloor::isMissed() const
{
    return now() >= m_windowEnd;
}

} // namespace orvella
