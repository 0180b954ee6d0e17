/*
 * Makes sound lines from one process-wide factory, or the system's sink line while none is set.
 */
#include "lighttable/audio/AudioLine.h"

#include "lighttable/audio/AudioSinkLine.h"

#include <mutex>

namespace orvella {

namespace {

struct LineFactory
{
    std::mutex mutex;
    AudioLine::Factory factory; // guarded by mutex; empty: the system's output
};

LineFactory &lineFactory()
{
    static LineFactory instance;
    return instance;
}

} // namespace

std::unique_ptr<AudioLine> AudioLine::create()
{
    Factory factory;
    {
        const std::lock_guard lock(lineFactory().mutex);
        // Copied out so that the factory runs without the lock; one that itself calls setFactory
        // would otherwise deadlock.
        factory = lineFactory().factory;
    }
    if (factory)
        return factory();
    return std::make_unique<AudioSinkLine>();
}

void AudioLine::setFactory(Factory factory)
{
    const std::lock_guard lock(lineFactory().mutex);
    lineFactory().factory = std::move(factory);
}

} // namespace orvella
