#pragma once

#include "base/IoResult.h"
#include "lighttable/audio/AudioStream.h"

#include <QByteArray>

#include <memory>

class QIODevice;

namespace orvella {

// A RIFF WAVE file of integer PCM samples of 8, 16 or 24 bits, read as the program's 16-bit form:
// 8-bit samples are widened, 24-bit samples keep their upper 16 bits. Other encodings are refused
// as unsupported. One thread at a time.
class WavFileStream : public AudioStream
{
public:
    // True when the bytes start as a RIFF WAVE file does.
    static bool looksLikeWav(const QByteArray &start);
    // Reads the header from the device's current position up to the first sample; the failure
    // says what is wrong with the file.
    static IoResult<std::unique_ptr<WavFileStream>> open(std::unique_ptr<QIODevice> device);

    AudioFormat format() const override;
    qint64 read(char *data, qint64 maxSize) override;
    QString errorString() const override;

private:
    WavFileStream(std::unique_ptr<QIODevice> device, AudioFormat format, int bits, qint64 dataSize);

    std::unique_ptr<QIODevice> m_device;
    AudioFormat m_format;
    int m_bytesPerSample;
    qint64 m_remaining; // bytes of samples not yet read
    QByteArray m_raw;   // the file's bytes of one read
    QString m_error;
};

} // namespace orvella
