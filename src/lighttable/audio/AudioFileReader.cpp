/*
 * Chooses the decoder by a file's content, not its name: the first bytes decide for WAV, and
 * whatever else comes goes to the MP3 stream if a decoder is present. Failures from either are
 * wrapped again with the path, and probe simply opens a stream to ask for its format.
 */
#include "lighttable/audio/AudioFileReader.h"

#include "lighttable/audio/Mp3FileStream.h"
#include "lighttable/audio/WavFileStream.h"

#include <QFile>

#include <atomic>

namespace orvella {

namespace {

// Atomic because files may be opened on one thread while another changes it.
std::atomic<bool> mp3DecoderTakenAway = false;

constexpr qint64 kFileSignatureSize = 12;

} // namespace

IoResult<std::unique_ptr<AudioStream>> AudioFileReader::open(const QString &path)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return IoStatus::failure(path, file->errorString());
    // Peeking leaves the position at the start, so the WAV stream still reads its header from the
    // first byte.
    if (WavFileStream::looksLikeWav(file->peek(kFileSignatureSize))) {
        IoResult<std::unique_ptr<WavFileStream>> wav = WavFileStream::open(std::move(file));
        if (!wav)
            return IoStatus::failure(path, wav.errorMessage());
        return std::unique_ptr<AudioStream>(std::move(wav).value());
    }
    // Closes the file here, since the MP3 stream opens it anew by path.
    file.reset();
    if (!isMp3DecoderPresent())
        return IoStatus::failure(path, QStringLiteral("unsupported audio file: no MP3 decoder"));
    IoResult<std::unique_ptr<Mp3FileStream>> mp3 = Mp3FileStream::open(path);
    if (!mp3)
        return IoStatus::failure(path, mp3.errorMessage());
    return std::unique_ptr<AudioStream>(std::move(mp3).value());
}

IoResult<AudioFormat> AudioFileReader::probe(const QString &path)
{
    const IoResult<std::unique_ptr<AudioStream>> stream = open(path);
    if (!stream)
        return stream.status();
    return stream.value()->format();
}

bool AudioFileReader::isMp3DecoderPresent()
{
    return !mp3DecoderTakenAway.load() && Mp3FileStream::isDecoderAvailable();
}

void AudioFileReader::setMp3DecoderMissing(bool missing)
{
    mp3DecoderTakenAway = missing;
}

} // namespace orvella
