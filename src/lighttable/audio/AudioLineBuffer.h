#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace orvella {

// The bounded byte queue between a writer that must wait while it is full and a reader that never
// waits: the player's thread writes, the sound output's thread reads. Any thread; one mutex guards
// the bytes and the interrupted flag.
class AudioLineBuffer
{
public:
    // Reads give whole units (sound frames) only; the capacity is rounded up to whole units.
    AudioLineBuffer(qint64 capacity, int unit);

    // Takes all of size bytes, waiting while the buffer is full; fewer only once interrupted.
    qint64 write(const char *data, qint64 size);
    // Up to maxSize bytes of whole units, without waiting; 0 when none is buffered.
    qint64 read(char *data, qint64 maxSize);
    qint64 size() const;
    // Waits up to timeoutMs until the buffer is empty or interrupted; true when empty.
    bool waitUntilEmpty(int timeoutMs);
    void interrupt();
    bool isInterrupted() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    const qint64 m_unit;
    std::vector<char> m_bytes; // the ring
    qint64 m_head = 0;         // where the oldest byte is
    qint64 m_size = 0;
    bool m_interrupted = false;
};

} // namespace orvella
