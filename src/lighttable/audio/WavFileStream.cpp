/*
 * Reads uncompressed WAV sound of 8, 16 or 24 bits and hands it out as little-endian 16-bit
 * samples. Opening checks the file header, then walks the chunks until the sound data, which must
 * come after the format chunk, and leaves the device at the first sample. Reading goes on from
 * there and counts down the data chunk's size, so chunks behind the sound are not taken for
 * samples. The device is only ever moved forward.
 */
#include "lighttable/audio/WavFileStream.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <string_view>

namespace orvella {

namespace {

constexpr quint16 kWavePcm = 1;
constexpr quint16 kWaveExtensible = 0xFFFE;
constexpr qint64 kRiffHeaderSize = 12;
constexpr qint64 kChunkHeaderSize = 8;
constexpr qint64 kPcmFormatSize = 16;
constexpr qint64 kExtensibleFormatSize = 40;
// A format chunk is a few dozen bytes; anything far larger is not a sound file's.
constexpr qint64 kLargestFormatChunk = 1024;
// These two limits keep later arithmetic within an int: a frame has at most 32 * 24 / 8 = 96
// bytes, and the rate converts without loss.
constexpr int kMostChannels = 32;
constexpr quint32 kHighestSampleRate = 1'000'000;
// The tail of the sub-format GUID that marks an extensible file's sub-format as a plain wave
// format tag (its first two bytes).
constexpr std::string_view kWaveSubFormatTail("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);

quint16 le16(const char *data)
{
    return qFromLittleEndian<quint16>(data);
}

quint32 le32(const char *data)
{
    return qFromLittleEndian<quint32>(data);
}

// Passes over count bytes; false when the file ends first.
bool skipBytes(QIODevice &device, qint64 count)
{
    // The device may pass over fewer bytes than asked or report -1; both count as the file's end.
    return device.skip(count) == count;
}

struct WaveFormat
{
    quint16 tag = 0;
    int channels = 0;
    quint32 sampleRate = 0;
    int blockAlign = 0;
    int bits = 0;
};

IoResult<WaveFormat> readWaveFormat(QIODevice &device, qint64 size)
{
    // The size comes from the file, so it is bounded before it decides how much is read into
    // memory.
    if (size < kPcmFormatSize || size > kLargestFormatChunk)
        return IoStatus::failure(QStringLiteral("ill-formed format chunk"));
    const QByteArray chunk = device.read(size);
    if (chunk.size() != size)
        return IoStatus::failure(QStringLiteral("the file ends in its header"));
    const char *data = chunk.constData();
    WaveFormat format;
    format.tag = le16(data);
    format.channels = le16(data + 2);
    format.sampleRate = le32(data + 4);
    format.blockAlign = le16(data + 12);
    format.bits = le16(data + 14);
    // The sub-format GUID fills bytes 24 to 39: the tag in the first two, the fixed tail in the
    // other 14. The size test keeps this within the chunk. Without a match the tag stays 0xFFFE,
    // which checkWaveFormat refuses.
    if (format.tag == kWaveExtensible && size >= kExtensibleFormatSize
        && std::string_view(data + 26, kWaveSubFormatTail.size()) == kWaveSubFormatTail)
        format.tag = le16(data + 24);
    return format;
}

IoStatus checkWaveFormat(const WaveFormat &format)
{
    if (format.tag != kWavePcm)
        return IoStatus::failure(QStringLiteral("unsupported encoding %1").arg(format.tag));
    if (format.bits != 8 && format.bits != 16 && format.bits != 24)
        return IoStatus::failure(QStringLiteral("unsupported sample size of %1 bits").arg(format.bits));
    if (format.channels < 1 || format.channels > kMostChannels)
        return IoStatus::failure(QStringLiteral("unsupported channel count %1").arg(format.channels));
    if (format.sampleRate < 1 || format.sampleRate > kHighestSampleRate)
        return IoStatus::failure(QStringLiteral("unsupported sample rate %1").arg(format.sampleRate));
    // Samples must be packed without padding, as read works out its offsets that way: 24-bit
    // stereo needs 2 * 24 / 8 = 6 bytes, so 8 is refused.
    if (format.blockAlign != format.channels * format.bits / 8)
        return IoStatus::failure(QStringLiteral("ill-formed format chunk"));
    return IoStatus::success();
}

} // namespace

bool WavFileStream::looksLikeWav(const QByteArray &start)
{
    // Bytes 4 to 7 hold the RIFF size, which is not checked.
    return start.size() >= kRiffHeaderSize && start.startsWith("RIFF") && start.mid(8, 4) == "WAVE";
}

IoResult<std::unique_ptr<WavFileStream>> WavFileStream::open(std::unique_ptr<QIODevice> device)
{
    if (!looksLikeWav(device->read(kRiffHeaderSize)))
        return IoStatus::failure(QStringLiteral("not a WAV file"));
    // Empty until a format chunk has been read and accepted.
    std::optional<WaveFormat> format;
    while (true) {
        const QByteArray header = device->read(kChunkHeaderSize);
        if (header.size() != kChunkHeaderSize)
            return IoStatus::failure(QStringLiteral("no sound data"));
        const QByteArray id = header.left(4);
        // Kept in 64 bits, so that adding the pad byte can't overflow even at the largest 32-bit
        // size. A chunk of 5 bytes that isn't needed is passed over as 6.
        const qint64 size = le32(header.constData() + 4);
        if (id == "fmt ") {
            IoResult<WaveFormat> parsed = readWaveFormat(*device, size);
            if (!parsed)
                return parsed.status();
            const IoStatus checked = checkWaveFormat(parsed.value());
            if (!checked)
                return checked;
            format = parsed.value();
            // Chunks start on even offsets.
            if (size % 2 != 0 && !skipBytes(*device, 1))
                return IoStatus::failure(QStringLiteral("no sound data"));
        } else if (id == "data") {
            if (!format)
                return IoStatus::failure(QStringLiteral("sound data before its format"));
            const AudioFormat decoded{int(format->sampleRate), format->channels};
            // The size is taken as the header states it; whether the file really holds that much
            // shows only in read.
            return std::unique_ptr<WavFileStream>(
                new WavFileStream(std::move(device), decoded, format->bits, size));
        } else if (!skipBytes(*device, size + size % 2)) {
            return IoStatus::failure(QStringLiteral("no sound data"));
        }
    }
}

WavFileStream::WavFileStream(std::unique_ptr<QIODevice> device, AudioFormat format, int bits, qint64 dataSize)
    : m_device(std::move(device))
    , m_format(format)
    , m_bytesPerSample(bits / 8)
    , m_remaining(dataSize)
{}

AudioFormat WavFileStream::format() const
{
    return m_format;
}

qint64 WavFileStream::read(char *data, qint64 maxSize)
{
    // Frames differ in size between file and output: 24-bit stereo takes 6 bytes in the file and 4
    // in the result.
    const qint64 fileFrameSize = qint64(m_format.channels) * m_bytesPerSample;
    // For such a file, room for 4096 bytes means 1024 frames, read as 6144 raw bytes, or fewer
    // near the end of the data.
    const qint64 frames = std::min(maxSize / m_format.frameSize(), m_remaining / fileFrameSize);
    // Reached at the end of the data, when less than a whole frame is left, or when the caller's
    // room is below one frame.
    if (frames <= 0)
        return 0;
    m_raw.resize(frames * fileFrameSize);
    const qint64 got = m_device->read(m_raw.data(), m_raw.size());
    if (got < 0) {
        m_error = m_device->errorString();
        return -1;
    }
    // A file cut short ends with its last whole frame.
    const qint64 samples = got / fileFrameSize * m_format.channels;
    // Fewer bytes than asked mean the file is shorter than its header says; zero makes the next
    // call report the end.
    m_remaining = got < m_raw.size() ? 0 : m_remaining - got;
    const auto *in = reinterpret_cast<const uchar *>(m_raw.constData());
    for (qint64 i = 0; i < samples; ++i) {
        qint16 sample = 0;
        switch (m_bytesPerSample) {
        case 1:
            // 8-bit samples are unsigned with silence at 128: 128 becomes 0, 0 becomes -32768 and
            // 255 becomes 32512.
            sample = qint16((int(in[i]) - 128) * 256);
            break;
        case 2:
            // The low byte comes first, so 34 12 in hex becomes 0x1234.
            sample = qint16(in[2 * i] | (in[2 * i + 1] << 8));
            break;
        default:
            // Of three bytes the lowest is dropped without rounding: 56 34 12 in hex also becomes
            // 0x1234.
            sample = qint16(in[3 * i + 1] | (in[3 * i + 2] << 8));
            break;
        }
        qToLittleEndian<qint16>(sample, data + 2 * i);
    }
    return samples * AudioFormat::BytesPerSample;
}

QString WavFileStream::errorString() const
{
    return m_error;
}

} // namespace orvella
