/*
 * Stands in for the sound output by appending what each line is told to do to one process-wide
 * list of records. A line remembers only its index in that list, taken in open(), and reaches its
 * record through it under the shared mutex. Changes to the records or the capacity are followed by
 * a notification on one condition variable, which wakes both the player threads blocked in write()
 * or drain() and the test waiting for a condition.
 */
#include "support/NullAudioLine.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace orvella::test {

namespace {

struct NullOutput
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<NullLineRecord> records;
    qint64 capacity = 0;
};

// Built on first use and shared by all lines and the static test controls.
NullOutput &nullOutput()
{
    static NullOutput output;
    return output;
}

// Refuses to open and takes no bytes; the remaining calls do nothing.
class FailingAudioLine : public AudioLine
{
public:
    IoStatus open(const AudioFormat &) override
    {
        return IoStatus::failure(QStringLiteral("no output line"));
    }
    void start() override {}
    void stop() override {}
    void close() override {}
    qint64 write(const char *, qint64) override { return 0; }
    void drain() override {}
    void setMasterGain(float) override {}
    void interrupt() override {}
};

} // namespace

void NullAudioLine::install()
{
    AudioLine::setFactory([] { return std::make_unique<NullAudioLine>(); });
}

void NullAudioLine::installFailing()
{
    AudioLine::setFactory([] { return std::make_unique<FailingAudioLine>(); });
}

// While the list is empty, a line opened earlier finds its index out of range: its blocked write
// returns 0 and its blocked drain returns.
void NullAudioLine::reset()
{
    NullOutput &output = nullOutput();
    {
        const std::lock_guard lock(output.mutex);
        output.records.clear();
        output.capacity = 0;
    }
    output.changed.notify_all();
}

void NullAudioLine::setCapacity(qint64 bytes)
{
    NullOutput &output = nullOutput();
    {
        const std::lock_guard lock(output.mutex);
        output.capacity = bytes;
    }
    output.changed.notify_all();
}

void NullAudioLine::drainAll()
{
    NullOutput &output = nullOutput();
    {
        const std::lock_guard lock(output.mutex);
        for (NullLineRecord &record : output.records)
            record.pending = 0;
    }
    output.changed.notify_all();
}

bool NullAudioLine::drainUntil(const std::function<bool(const std::vector<NullLineRecord> &)> &condition,
                               int timeoutMs)
{
    NullOutput &output = nullOutput();
    std::unique_lock lock(output.mutex);
    // The predicate does the draining, once at the start and again at each wake-up, so bytes
    // written meanwhile are taken too. The condition runs with the mutex held and must not call
    // records() or another method here, which would deadlock.
    return output.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        bool drained = false;
        for (NullLineRecord &record : output.records) {
            drained = drained || record.pending > 0;
            record.pending = 0;
        }
        // The writers wait on the same condition.
        if (drained)
            output.changed.notify_all();
        return condition(output.records);
    });
}

std::vector<NullLineRecord> NullAudioLine::records()
{
    NullOutput &output = nullOutput();
    const std::lock_guard lock(output.mutex);
    return output.records;
}

bool NullAudioLine::waitUntil(const std::function<bool(const std::vector<NullLineRecord> &)> &condition,
                              int timeoutMs)
{
    NullOutput &output = nullOutput();
    std::unique_lock lock(output.mutex);
    return output.changed.wait_for(
        lock, std::chrono::milliseconds(timeoutMs), [&] { return condition(output.records); });
}

NullAudioLine::~NullAudioLine() = default;

IoStatus NullAudioLine::open(const AudioFormat &format)
{
    NullOutput &output = nullOutput();
    {
        const std::lock_guard lock(output.mutex);
        // The index the new record is about to get: 0 for the first line after a reset.
        m_record = int(output.records.size());
        output.records.push_back({format, {}, {}, {}, 0});
    }
    output.changed.notify_all();
    return IoStatus::success();
}

void NullAudioLine::note(const QString &call)
{
    NullOutput &output = nullOutput();
    {
        const std::lock_guard lock(output.mutex);
        if (m_record >= 0 && m_record < int(output.records.size()))
            output.records[std::size_t(m_record)].calls.append(call);
        // Both flags are set even when the record is gone, and nothing clears them, so a line once
        // interrupted or closed takes no more bytes, even after start().
        if (call == QLatin1String("interrupt"))
            m_interrupted = true;
        if (call == QLatin1String("close"))
            m_closed = true;
    }
    output.changed.notify_all();
}

void NullAudioLine::start()
{
    note(QStringLiteral("start"));
}

void NullAudioLine::stop()
{
    note(QStringLiteral("stop"));
}

void NullAudioLine::close()
{
    note(QStringLiteral("close"));
}

void NullAudioLine::interrupt()
{
    note(QStringLiteral("interrupt"));
}

qint64 NullAudioLine::write(const char *data, qint64 size)
{
    NullOutput &output = nullOutput();
    std::unique_lock lock(output.mutex);
    // Looked up afresh at each use, because while the wait releases the mutex another line may
    // open and move the vector's elements, or a reset may empty it.
    const auto record = [&]() -> NullLineRecord * {
        return m_record >= 0 && m_record < int(output.records.size()) ? &output.records[std::size_t(m_record)]
                                                                      : nullptr;
    };
    // Only the bytes already pending decide: with a capacity of 100 and 90 pending, a write of 50
    // goes through and leaves 140, and the next one waits.
    output.changed.wait(lock, [&] {
        return m_interrupted || m_closed || !record() || output.capacity <= 0
               || record()->pending < output.capacity;
    });
    if (m_interrupted || m_closed || !record())
        return 0;
    record()->bytes.append(data, size);
    // Without a capacity nothing becomes pending, so drain() has nothing to wait for.
    if (output.capacity > 0)
        record()->pending += size;
    lock.unlock();
    output.changed.notify_all();
    return size;
}

void NullAudioLine::drain()
{
    NullOutput &output = nullOutput();
    std::unique_lock lock(output.mutex);
    // Has no time-out: with bytes pending, it takes a drain by the test, an interrupt, a close or
    // a reset to end it.
    output.changed.wait(lock, [&] {
        return m_interrupted || m_closed || m_record < 0 || m_record >= int(output.records.size())
               || output.records[std::size_t(m_record)].pending == 0;
    });
}

void NullAudioLine::setMasterGain(float decibels)
{
    NullOutput &output = nullOutput();
    {
        const std::lock_guard lock(output.mutex);
        if (m_record >= 0 && m_record < int(output.records.size()))
            output.records[std::size_t(m_record)].gains.append(decibels);
    }
    output.changed.notify_all();
}

} // namespace orvella::test
