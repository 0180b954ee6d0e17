#pragma once

#include "base/IoResult.h"
#include "lighttable/audio/AudioStream.h"

#include <memory>

struct mpg123_handle_struct;

namespace orvella {

// An MP3 file decoded by libmpg123 to the program's 16-bit form at the file's own rate and channel
// count. Gapless decoding drops the encoder's delay and padding, so a file gives back as many frames
// as went into the encoder. One thread at a time.
class Mp3FileStream : public AudioStream
{
public:
    // Whether the decoder library can decode: it loads and offers a decoder.
    static bool isDecoderAvailable();
    // Opens the file and decodes up to its first frame to learn the format; the failure names
    // the decoder's reason.
    static IoResult<std::unique_ptr<Mp3FileStream>> open(const QString &path);

    ~Mp3FileStream() override;
    Mp3FileStream(const Mp3FileStream &) = delete;
    Mp3FileStream &operator=(const Mp3FileStream &) = delete;

    AudioFormat format() const override;
    qint64 read(char *data, qint64 maxSize) override;
    QString errorString() const override;

private:
    Mp3FileStream(mpg123_handle_struct *handle, AudioFormat format);

    mpg123_handle_struct *m_handle; // owned
    AudioFormat m_format;
    bool m_ended = false;
    QString m_error;
};

} // namespace orvella
