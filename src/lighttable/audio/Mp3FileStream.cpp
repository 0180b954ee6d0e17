/*
 * Decodes an MP3 file through libmpg123 into interleaved little-endian 16-bit samples. Opening
 * limits the decoder's output formats, opens the file and learns its format; reading then fills
 * the caller's buffer until it is full, the file ends or decoding fails. While opening, a smart
 * pointer owns the handle, and the stream takes it over only after the last check, so a failure on
 * the way closes it. The format learned at opening holds for the whole stream, and a different one
 * later in the file is an error.
 */
#include "lighttable/audio/Mp3FileStream.h"

#include <QFile>
#include <QSysInfo>
#include <QtEndian>

#include <mpg123.h>

#include <mutex>

namespace orvella {

namespace {

// Before 1.27 the library had to be set up once per process; later versions ignore the call.
bool decoderLibraryReady()
{
    static std::once_flag once;
    static bool ready = false;
    // The result is kept, so calls after the first return the same answer, and threads that arrive
    // together wait for the one set-up.
    std::call_once(once, [] { ready = mpg123_init() == MPG123_OK; });
    return ready;
}

QString decoderError(mpg123_handle *handle)
{
    return QString::fromLocal8Bit(mpg123_strerror(handle));
}

struct HandleCloser
{
    void operator()(mpg123_handle *handle) const
    {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};

// Output in 16-bit samples only, at every rate the library decodes, in the file's channels.
bool acceptSigned16Only(mpg123_handle *handle)
{
    // The library accepts many formats by default; clearing the set first leaves only those added
    // below.
    if (mpg123_format_none(handle) != MPG123_OK)
        return false;
    const long *rates = nullptr;
    std::size_t count = 0;
    mpg123_rates(&rates, &count);
    for (std::size_t i = 0; i < count; ++i) {
        // Accepting both mono and stereo keeps the library from mixing channels up or down.
        if (mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK)
            return false;
    }
    return true;
}

} // namespace

bool Mp3FileStream::isDecoderAvailable()
{
    const char **decoders = decoderLibraryReady() ? mpg123_decoders() : nullptr;
    return decoders && decoders[0];
}

IoResult<std::unique_ptr<Mp3FileStream>> Mp3FileStream::open(const QString &path)
{
    if (!isDecoderAvailable())
        return IoStatus::failure(QStringLiteral("no MP3 decoder"));
    int error = MPG123_OK;
    std::unique_ptr<mpg123_handle, HandleCloser> handle(mpg123_new(nullptr, &error));
    // Without a handle there is no handle error to ask for, so the reason comes from the code that
    // mpg123_new stored.
    if (!handle)
        return IoStatus::failure(QString::fromLocal8Bit(mpg123_plain_strerror(error)));
    // Messages go to the caller, not to standard error.
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
    // This must precede the first decoding, which picks the output format from the accepted set.
    if (!acceptSigned16Only(handle.get()))
        return IoStatus::failure(decoderError(handle.get()));
    if (mpg123_open(handle.get(), QFile::encodeName(path).constData()) != MPG123_OK)
        return IoStatus::failure(decoderError(handle.get()));
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK)
        return IoStatus::failure(decoderError(handle.get()));
    if (encoding != MPG123_ENC_SIGNED_16 || rate <= 0 || channels < 1)
        return IoStatus::failure(QStringLiteral("unsupported MP3 format"));
    const AudioFormat format{int(rate), channels};
    return std::unique_ptr<Mp3FileStream>(new Mp3FileStream(handle.release(), format));
}

Mp3FileStream::Mp3FileStream(mpg123_handle_struct *handle, AudioFormat format)
    : m_handle(handle)
    , m_format(format)
{}

Mp3FileStream::~Mp3FileStream()
{
    HandleCloser()(m_handle);
}

AudioFormat Mp3FileStream::format() const
{
    return m_format;
}

qint64 Mp3FileStream::read(char *data, qint64 maxSize)
{
    // Rounds down to whole frames: with 4-byte frames, room for 4098 bytes gives 4096. Room for
    // less than one frame gives 0, which a caller takes for the end.
    const qint64 wanted = maxSize / m_format.frameSize() * m_format.frameSize();
    qint64 total = 0;
    while (!m_ended && total < wanted) {
        std::size_t done = 0;
        const int result = mpg123_read(m_handle,
                                       reinterpret_cast<unsigned char *>(data + total),
                                       static_cast<std::size_t>(wanted - total),
                                       &done);
        // Bytes can arrive together with an end or new-format result, so they are counted before
        // the result is looked at.
        total += qint64(done);
        if (result == MPG123_DONE) {
            m_ended = true;
        } else if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(m_handle, &rate, &channels, &encoding);
            // The library may report a format that equals the old one; the loop then simply reads
            // on.
            if (AudioFormat{int(rate), channels} != m_format) {
                m_error = QStringLiteral("the sound format changes within the file");
                return -1;
            }
        } else if (result != MPG123_OK) {
            m_error = decoderError(m_handle);
            return -1;
        }
    }
    // The decoder writes samples in the machine's byte order, so only big-endian machines need the
    // swap.
    if constexpr (QSysInfo::ByteOrder == QSysInfo::BigEndian) {
        for (qint64 i = 0; i + 1 < total; i += 2)
            qToLittleEndian<qint16>(qFromBigEndian<qint16>(data + i), data + i);
    }
    return total;
}

QString Mp3FileStream::errorString() const
{
    return m_error;
}

} // namespace orvella
