#pragma once

#include <QByteArray>

namespace orvella::test {

struct WavLayout
{
    int sampleRate = 44100;
    int channels = 2;
    int bits = 16;
    quint16 formatTag = 1; // 1: integer PCM
    // Written as an extensible format whose sub-format is formatTag.
    bool extensible = false;
    // Whole chunks (id, size, bytes) put between the format and the samples.
    QByteArray chunksBeforeData;
};

// The bytes of a WAV file holding the samples as given: interleaved, in the file's own coding
// (unsigned bytes for 8 bits, little-endian signed for 16 and 24).
QByteArray wavFileBytes(const WavLayout &layout, const QByteArray &samples);

// A sine tone as interleaved 16-bit little-endian samples, the same in every channel.
QByteArray sineTone16(int sampleRate, int channels, int frames, double frequency, int amplitude);

// The root mean square of 16-bit little-endian samples.
double rootMeanSquare16(const QByteArray &samples);

} // namespace orvella::test
