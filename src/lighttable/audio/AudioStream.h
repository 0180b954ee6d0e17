#pragma once

#include "lighttable/audio/AudioFormat.h"

#include <QString>

namespace orvella {

// A sound file decoded to the program's PCM form (AudioFormat), read from start to end. One
// thread at a time.
class AudioStream
{
public:
    virtual ~AudioStream() = default;

    virtual AudioFormat format() const = 0;
    // Up to maxSize bytes of whole frames into data; 0 at the end of the stream, -1 when the file
    // can no longer be read (errorString says why).
    virtual qint64 read(char *data, qint64 maxSize) = 0;
    virtual QString errorString() const = 0;
};

} // namespace orvella
