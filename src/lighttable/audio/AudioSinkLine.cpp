/*
 * Plays sound through a QAudioSink that lives on a thread of its own, whose event loop the sink
 * needs. Other threads hand it calls through m_context; write fills the line's buffer, and the
 * sink pulls from that through the feed. Sink states come back through noteState for drain to
 * watch. m_mutex covers opening, closing, starting and stopping, while m_stateMutex covers the
 * state and the interrupted flag: start holds the first while the line's thread takes the second,
 * so one mutex for both would deadlock.
 */
#include "lighttable/audio/AudioSinkLine.h"

#include "base/Console.h"
#include "lighttable/audio/AudioLineBuffer.h"

#include <QAudio>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QMetaObject>
#include <QThread>

#include <algorithm>

namespace orvella {

namespace {

const QString kNoOutputLine = QStringLiteral("no output line");
// The line's own buffer holds this share of a second; the sink keeps a buffer of its own besides.
constexpr int kLineBufferDivisor = 4;
constexpr qint64 kMinimumLineBuffer = 8192;
// How long a drain waits, beyond the buffered sound, for the sink to report that it has played
// everything; time while the line is stopped does not count.
constexpr int kDrainSlackMs = 3000;
constexpr int kDrainSliceMs = 50;

// The sink's pull source: whatever the line's buffer holds, in whole frames.
class AudioSinkFeed : public QIODevice
{
public:
    AudioSinkFeed(AudioLineBuffer &buffer, QObject *parent)
        : QIODevice(parent)
        , m_buffer(buffer)
    {}

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_buffer.size() + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override { return m_buffer.read(data, maxSize); }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    AudioLineBuffer &m_buffer;
};

// An underrun is not counted: running dry is ordinary for a line that is fed in pieces.
bool isFault(QAudio::Error error)
{
    return error == QAudio::OpenError || error == QAudio::IOError || error == QAudio::FatalError;
}

QString faultText(QAudio::Error error)
{
    switch (error) {
    case QAudio::OpenError:
        return QStringLiteral("the output could not be opened");
    case QAudio::IOError:
        return QStringLiteral("writing to the output failed");
    case QAudio::FatalError:
        return QStringLiteral("the output is no longer available");
    default:
        return QString();
    }
}

} // namespace

AudioSinkLine::AudioSinkLine() = default;

AudioSinkLine::~AudioSinkLine()
{
    close();
}

IoStatus AudioSinkLine::open(const AudioFormat &format)
{
    const std::lock_guard lock(m_mutex);
    // A line that is already open is refused; close it before opening it again.
    if (m_thread || !format.isValid())
        return IoStatus::failure(kNoOutputLine);
    m_format = format;
    m_written = 0;
    const qint64 bytesPerSecond = qint64(format.sampleRate) * format.frameSize();
    // A quarter of a second: 44100 Hz stereo makes 176400 bytes a second and so a buffer of 44100.
    // At 8000 Hz mono the share would be 4000, and the minimum of 8192 applies.
    m_buffer = std::make_unique<AudioLineBuffer>(
        std::max(bytesPerSecond / kLineBufferDivisor, kMinimumLineBuffer), format.frameSize());
    {
        const std::lock_guard stateLock(m_stateMutex);
        m_interrupted = false;
        m_state = SinkState::Stopped;
    }
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("AudioLine"));
    m_context = new QObject;
    m_context->moveToThread(m_thread.get());
    m_thread->start();
    IoStatus status = IoStatus::failure(kNoOutputLine);
    // Blocks until openSink is done, which is what allows it to write to the local status. Even
    // after a failure the thread runs on until close.
    QMetaObject::invokeMethod(
        m_context, [this, &status, format] { status = openSink(format); }, Qt::BlockingQueuedConnection);
    return status;
}

IoStatus AudioSinkLine::openSink(const AudioFormat &format)
{
    // Without a sound server Qt reports no default output at all.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return IoStatus::failure(kNoOutputLine);
    QAudioFormat sinkFormat;
    sinkFormat.setSampleRate(format.sampleRate);
    sinkFormat.setChannelCount(format.channels);
    sinkFormat.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(sinkFormat))
        return IoStatus::failure(kNoOutputLine);
    m_sink = new QAudioSink(device, sinkFormat, m_context);
    m_feed = new AudioSinkFeed(*m_buffer, m_context);
    // Unbuffered, so QIODevice keeps no bytes of its own and the line's buffer size stays the true
    // count.
    m_feed->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QObject::connect(m_sink, &QAudioSink::stateChanged, m_context, [this] { noteState(); });
    m_sink->setVolume(m_volume.load());
    return IoStatus::success();
}

// Runs the call on the line's thread and waits for it, so the callers may capture locals by
// reference. Calling it from the line's thread itself would deadlock. False when the line is not
// open.
bool AudioSinkLine::runOnLineThread(const std::function<void()> &call)
{
    if (!m_context)
        return false;
    QMetaObject::invokeMethod(m_context, call, Qt::BlockingQueuedConnection);
    return true;
}

void AudioSinkLine::start()
{
    const std::lock_guard lock(m_mutex);
    m_stopped = false;
    runOnLineThread([this] { startSink(); });
}

void AudioSinkLine::startSink()
{
    if (!m_sink)
        return;
    // Only the first start connects the feed; later ones resume the suspended sink with its
    // buffered sound intact.
    if (!m_sinkStarted) {
        m_sinkStarted = true;
        m_sink->start(m_feed);
    } else {
        m_sink->resume();
    }
    // Noted at once, so a drain right after start does not take the line for a stopped one.
    noteState();
}

void AudioSinkLine::stop()
{
    const std::lock_guard lock(m_mutex);
    m_stopped = true;
    runOnLineThread([this] {
        if (m_sink && m_sinkStarted)
            m_sink->suspend();
    });
}

void AudioSinkLine::noteState()
{
    if (!m_sink)
        return;
    const QAudio::Error error = m_sink->error();
    SinkState state = SinkState::Stopped;
    switch (m_sink->state()) {
    case QAudio::ActiveState:
        state = SinkState::Active;
        break;
    case QAudio::SuspendedState:
        state = SinkState::Suspended;
        break;
    case QAudio::IdleState:
        state = SinkState::Idle;
        break;
    case QAudio::StoppedState:
        break;
    }
    if (isFault(error)) {
        Console::errorLog(QStringLiteral("Sound output: ") + faultText(error));
        // Nothing reads the buffer any more: the writer must not wait for ever.
        m_buffer->interrupt();
    }
    {
        const std::lock_guard lock(m_stateMutex);
        m_state = state;
    }
    m_stateChanged.notify_all();
}

qint64 AudioSinkLine::write(const char *data, qint64 size)
{
    // Works without m_mutex: a write blocked on a full buffer would otherwise keep start, stop and
    // interrupt waiting.
    if (!m_buffer || !m_context)
        return 0;
    const qint64 written = m_buffer->write(data, size);
    m_written += written;
    // A sink that ran dry waits for this before it pulls again.
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            // Looked at again on the line's thread, since the sink may have been closed before
            // this queued call runs.
            if (m_feed)
                Q_EMIT m_feed->readyRead();
        },
        Qt::QueuedConnection);
    return written;
}

void AudioSinkLine::drain()
{
    if (!m_buffer || !m_context)
        return;
    // The server starts playing a stream only once it holds a part of its buffer: a sound
    // shorter than that gets silence after it.
    const qint64 sinkBuffer = sinkBufferSize() / m_format.frameSize() * m_format.frameSize();
    // With a sink buffer of 16384 bytes and 4000 written, 12384 bytes of silence follow.
    if (m_written < sinkBuffer) {
        const std::vector<char> silence(std::size_t(sinkBuffer - m_written), 0);
        write(silence.data(), qint64(silence.size()));
    }
    const qint64 bytesPerSecond = qint64(m_format.sampleRate) * m_format.frameSize();
    // 44100 bytes left at 176400 a second take 250 ms, which with the slack gives 3250 ms, or 65
    // slices.
    qint64 budgetMs = m_buffer->size() * 1000 / std::max<qint64>(bytesPerSecond, 1) + kDrainSlackMs;
    while (budgetMs > 0) {
        SinkState state = SinkState::Stopped;
        {
            const std::lock_guard lock(m_stateMutex);
            if (m_interrupted)
                return;
            state = m_state;
        }
        if (m_buffer->isInterrupted() || state == SinkState::Stopped)
            return;
        // Idle means the sink found the line's buffer empty; the sound server still plays what
        // it holds.
        if (state == SinkState::Idle && m_buffer->size() == 0 && unplayedInSink() <= 0)
            return;
        {
            // Only an interrupt cuts the slice short; a change of state is seen when the slice is
            // over.
            std::unique_lock lock(m_stateMutex);
            m_stateChanged.wait_for(
                lock, std::chrono::milliseconds(kDrainSliceMs), [this] { return m_interrupted; });
        }
        // While the line is held the budget stands still, so the drain goes on waiting for a start
        // or an interrupt.
        if (!m_stopped)
            budgetMs -= kDrainSliceMs;
    }
    Console::errorLog(QStringLiteral("Sound output: the last sound did not finish playing"));
}

qint64 AudioSinkLine::sinkBufferSize()
{
    qint64 size = 0;
    runOnLineThread([this, &size] {
        if (m_sink)
            size = m_sink->bufferSize();
    });
    return size;
}

qint64 AudioSinkLine::unplayedInSink()
{
    qint64 unplayed = 0;
    runOnLineThread([this, &unplayed] {
        // In the other states nothing counts as unplayed.
        if (m_sink && (m_sink->state() == QAudio::IdleState || m_sink->state() == QAudio::ActiveState))
            unplayed = m_sink->bufferSize() - m_sink->bytesFree();
    });
    return unplayed;
}

void AudioSinkLine::closeSink()
{
    if (m_sink)
        m_sink->stop();
    // The sink goes before the feed, because it pulls from it.
    delete m_sink;
    m_sink = nullptr;
    delete m_feed;
    m_feed = nullptr;
    m_sinkStarted = false;
}

void AudioSinkLine::close()
{
    const std::lock_guard lock(m_mutex);
    if (!m_thread)
        return;
    // The order matters: a blocked writer is released first, the sink is closed while its thread
    // still runs calls, and the context is deleted only once that thread has ended. The buffer
    // itself stays, and later writes and drains return at once because the context is null.
    m_buffer->interrupt();
    runOnLineThread([this] { closeSink(); });
    m_thread->quit();
    m_thread->wait();
    delete m_context;
    m_context = nullptr;
    m_thread.reset();
}

void AudioSinkLine::setMasterGain(float decibels)
{
    // Kept even without an open line, since openSink applies it to a new sink. 0 dB gives a volume
    // of 1.0 and -20 dB gives 0.1.
    m_volume = QAudio::convertVolume(decibels, QAudio::DecibelVolumeScale, QAudio::LinearVolumeScale);
    const std::lock_guard lock(m_mutex);
    if (m_context) {
        QMetaObject::invokeMethod(
            m_context,
            [this] {
                if (m_sink)
                    m_sink->setVolume(m_volume.load());
            },
            Qt::QueuedConnection);
    }
}

void AudioSinkLine::interrupt()
{
    {
        const std::lock_guard lock(m_stateMutex);
        // Set before m_mutex is asked for, so a drain ends even while another call holds that
        // mutex. The flag holds until the next open.
        m_interrupted = true;
    }
    m_stateChanged.notify_all();
    const std::lock_guard lock(m_mutex);
    if (m_buffer)
        m_buffer->interrupt();
}

} // namespace orvella
