#pragma once

#include "base/IoResult.h"
#include "lighttable/audio/AudioFormat.h"

#include <functional>
#include <memory>

namespace orvella {

// A streaming sound output: opened for one format, started and stopped, fed by blocking writes,
// with a master gain in decibels. Lines come from the installed factory, which tests replace so
// that no test needs a sound device.
//
// Threads: the owner opens, writes, drains and closes on one thread; start, stop, setMasterGain and
// interrupt may come from any other thread meanwhile. create and setFactory may be called from any
// thread.
class AudioLine
{
public:
    using Factory = std::function<std::unique_ptr<AudioLine>()>;

    virtual ~AudioLine() = default;

    // Fails with "no output line" when the system has no output for the format.
    virtual IoStatus open(const AudioFormat &format) = 0;
    virtual void start() = 0;
    // Holds playing; what was written stays buffered for the next start.
    virtual void stop() = 0;
    virtual void close() = 0;
    // Takes all of the bytes, waiting while the line's buffer is full; returns fewer only when the
    // line was interrupted or closed.
    virtual qint64 write(const char *data, qint64 size) = 0;
    // Waits until what was written has been played, the line is interrupted, or playing seems stuck.
    virtual void drain() = 0;
    virtual void setMasterGain(float decibels) = 0;
    // Ends a blocked write or drain at once, and makes every later one return at once.
    virtual void interrupt() = 0;

    // A new line from the installed factory; the system's sound output unless tests chose another.
    static std::unique_ptr<AudioLine> create();
    // An empty factory restores the system's sound output.
    static void setFactory(Factory factory);
};

} // namespace orvella
