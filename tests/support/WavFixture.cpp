/*
 * Builds WAV files in memory and makes and measures 16-bit test tones. The output of sineTone16
 * can go to wavFileBytes as the samples, with a layout of the same rate and channels and 16 bits.
 * Samples are little-endian throughout, whatever the machine.
 */
#include "support/WavFixture.h"

#include <QtEndian>

#include <cmath>
#include <numbers>

namespace orvella::test {

namespace {

void appendLe16(QByteArray &bytes, quint16 value)
{
    char data[2];
    qToLittleEndian(value, data);
    bytes.append(data, 2);
}

void appendLe32(QByteArray &bytes, quint32 value)
{
    char data[4];
    qToLittleEndian(value, data);
    bytes.append(data, 4);
}

} // namespace

QByteArray wavFileBytes(const WavLayout &layout, const QByteArray &samples)
{
    QByteArray format;
    appendLe16(format, layout.extensible ? quint16(0xFFFE) : layout.formatTag);
    appendLe16(format, quint16(layout.channels));
    appendLe32(format, quint32(layout.sampleRate));
    // Bytes per second, then bytes per frame: 44100 Hz, 2 channels and 16 bits give 176400 and 4.
    appendLe32(format, quint32(layout.sampleRate * layout.channels * layout.bits / 8));
    appendLe16(format, quint16(layout.channels * layout.bits / 8));
    appendLe16(format, quint16(layout.bits));
    if (layout.extensible) {
        // The 22 bytes that follow are 2 + 4 + 2 + 14, which makes the format chunk 40 bytes long
        // instead of 16.
        appendLe16(format, 22);
        appendLe16(format, quint16(layout.bits));
        appendLe32(format, 0);
        appendLe16(format, layout.formatTag);
        // The length is passed because the bytes contain zeros, at which a plain C string would
        // end.
        format.append("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }

    QByteArray body("WAVE");
    body.append("fmt ");
    appendLe32(body, quint32(format.size()));
    body.append(format);
    body.append(layout.chunksBeforeData);
    body.append("data");
    appendLe32(body, quint32(samples.size()));
    body.append(samples);
    // RIFF chunks start at even offsets. The padding byte counts in the RIFF size but not in the
    // data size: 3 sample bytes are stored as 4, with a data size of 3.
    if (samples.size() % 2 != 0)
        body.append('\0');

    QByteArray file("RIFF");
    appendLe32(file, quint32(body.size()));
    file.append(body);
    return file;
}

QByteArray sineTone16(int sampleRate, int channels, int frames, double frequency, int amplitude)
{
    QByteArray samples;
    samples.reserve(frames * channels * 2);
    for (int frame = 0; frame < frames; ++frame) {
        const double phase = 2.0 * std::numbers::pi * frequency * frame / sampleRate;
        // At 44100 Hz a 441 Hz tone repeats every 100 frames, so frame 25 holds the full
        // amplitude. The amplitude must stay within 32767 to fit.
        const auto value = qint16(std::lround(amplitude * std::sin(phase)));
        for (int channel = 0; channel < channels; ++channel)
            appendLe16(samples, quint16(value));
    }
    return samples;
}

double rootMeanSquare16(const QByteArray &samples)
{
    // An odd last byte is left out, and fewer than two bytes give 0 instead of a division by zero.
    const qsizetype count = samples.size() / 2;
    if (count == 0)
        return 0.0;
    double sum = 0.0;
    for (qsizetype i = 0; i < count; ++i) {
        const double value = qFromLittleEndian<qint16>(samples.constData() + 2 * i);
        sum += value * value;
    }
    return std::sqrt(sum / double(count));
}

} // namespace orvella::test
