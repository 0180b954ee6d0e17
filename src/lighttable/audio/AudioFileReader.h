#pragma once

#include "base/IoResult.h"
#include "lighttable/audio/AudioFormat.h"

#include <memory>

namespace orvella {

class AudioStream;

// Opens music files as streams in the program's PCM form: WAV files by our own reader, anything
// else through the MP3 decoder. Any thread.
class AudioFileReader
{
public:
    AudioFileReader() = delete;

    // The decoded stream of the file; the failure is "<path> (<reason>)".
    static IoResult<std::unique_ptr<AudioStream>> open(const QString &path);
    // The decoded format of the file, when it can be played: what the preferences check before
    // taking a music file.
    static IoResult<AudioFormat> probe(const QString &path);

    // Whether MP3 files can be decoded.
    static bool isMp3DecoderPresent();
    // Lets tests take the MP3 decoder away (true) and give it back (false).
    static void setMp3DecoderMissing(bool missing);
};

} // namespace orvella
