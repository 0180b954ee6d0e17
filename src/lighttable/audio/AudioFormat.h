#pragma once

namespace orvella {

// The decoded form of every sound the program plays: signed 16-bit little-endian PCM at the
// source's sample rate and channel count.
struct AudioFormat
{
    static constexpr int BytesPerSample = 2;

    int sampleRate = 0;
    int channels = 0;

    int frameSize() const { return channels * BytesPerSample; }
    int frameRate() const { return sampleRate; }
    bool isValid() const { return sampleRate > 0 && channels > 0; }

    friend bool operator==(const AudioFormat &, const AudioFormat &) = default;
};

} // namespace orvella
