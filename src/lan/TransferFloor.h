#pragma once

#include <QDeadlineTimer>

#include <chrono>
#include <functional>

namespace orvella {

// The least a transfer must move: a number of bytes in every window of time, the first window
// counted from the start, each next one from the moment the bytes of the last were reached. So a
// long transfer passes as long as it keeps moving, and one that trickles is missed within one
// window however long it would go on. The clock is the steady clock unless a test gives another.
//
// One thread at a time.
class TransferFloor
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    TransferFloor(qint64 bytes, std::chrono::milliseconds window, Clock clock = {});

    void moved(qint64 bytes);
    // When the current window ends: the deadline for the bytes still missing in it.
    QDeadlineTimer deadline() const;
    // Whether the current window ended before its bytes were reached.
    bool isMissed() const;

private:
    std::chrono::steady_clock::time_point now() const;

    qint64 m_bytes;
    std::chrono::milliseconds m_window;
    Clock m_clock;
    std::chrono::steady_clock::time_point m_windowEnd;
    qint64 m_movedInWindow = 0;
};

} // namespace orvella
