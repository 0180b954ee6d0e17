/*
 * A ring of bytes described by the oldest byte's position and the count held; the write position
 * follows from both. Reads make room and wake the writer, and an interrupt wakes all waiters and
 * stays in force.
 */
#include "lighttable/audio/AudioLineBuffer.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace orvella {

// Rounds up to whole units: a capacity of 10 with a unit of 4 gives 12 bytes.
AudioLineBuffer::AudioLineBuffer(qint64 capacity, int unit)
    : m_unit(std::max(unit, 1))
    , m_bytes(static_cast<std::size_t>((std::max<qint64>(capacity, 1) + m_unit - 1) / m_unit * m_unit))
{}

qint64 AudioLineBuffer::write(const char *data, qint64 size)
{
    const qint64 capacity = static_cast<qint64>(m_bytes.size());
    qint64 written = 0;
    std::unique_lock lock(m_mutex);
    while (written < size) {
        m_changed.wait(lock, [&] { return m_interrupted || m_size < capacity; });
        if (m_interrupted)
            break;
        const qint64 tail = (m_head + m_size) % capacity;
        // Copies at most up to the ring's end. With capacity 12, head 8 and 2 bytes held, the tail
        // is 10, so 2 bytes fit before the next round goes on at 0.
        const qint64 count = std::min({size - written, capacity - m_size, capacity - tail});
        std::memcpy(m_bytes.data() + tail, data + written, static_cast<std::size_t>(count));
        m_size += count;
        written += count;
    }
    return written;
}

qint64 AudioLineBuffer::read(char *data, qint64 maxSize)
{
    const qint64 capacity = static_cast<qint64>(m_bytes.size());
    qint64 taken = 0;
    {
        const std::lock_guard lock(m_mutex);
        // With 7 bytes held and a unit of 4, one unit is given and 3 bytes stay until their frame
        // is complete.
        const qint64 wanted = std::min(maxSize, m_size) / m_unit * m_unit;
        while (taken < wanted) {
            const qint64 count = std::min(wanted - taken, capacity - m_head);
            std::memcpy(data + taken, m_bytes.data() + m_head, static_cast<std::size_t>(count));
            m_head = (m_head + count) % capacity;
            m_size -= count;
            taken += count;
        }
    }
    if (taken > 0)
        m_changed.notify_all();
    return taken;
}

qint64 AudioLineBuffer::size() const
{
    const std::lock_guard lock(m_mutex);
    return m_size;
}

bool AudioLineBuffer::waitUntilEmpty(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(
        lock, std::chrono::milliseconds(timeoutMs), [this] { return m_interrupted || m_size == 0; });
    // Asked again because an interrupt or the timeout also ends the wait.
    return m_size == 0;
}

void AudioLineBuffer::interrupt()
{
    {
        const std::lock_guard lock(m_mutex);
        m_interrupted = true;
    }
    m_changed.notify_all();
}

bool AudioLineBuffer::isInterrupted() const
{
    const std::lock_guard lock(m_mutex);
    return m_interrupted;
}

} // namespace orvella
