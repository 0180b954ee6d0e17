#pragma once

#include "lighttable/audio/AudioLine.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class QAudioSink;
class QIODevice;
class QObject;
class QThread;

namespace orvella {

class AudioLineBuffer;

// The system's sound output as an AudioLine: a QAudioSink in pull mode on a thread of its own with
// an event loop, reading a bounded buffer that write fills.
//
// Threads: as AudioLine. The sink, its feed and m_context live on m_thread and are touched there
// only, through blocking or queued calls; m_mutex guards the thread's start and end, the callers'
// view of the sink's state is m_state under m_stateMutex.
class AudioSinkLine : public AudioLine
{
public:
    AudioSinkLine();
    ~AudioSinkLine() override;

    IoStatus open(const AudioFormat &format) override;
    void start() override;
    void stop() override;
    void close() override;
    qint64 write(const char *data, qint64 size) override;
    void drain() override;
    void setMasterGain(float decibels) override;
    void interrupt() override;

private:
    enum class SinkState { Idle, Active, Suspended, Stopped };

    // On m_thread.
    IoStatus openSink(const AudioFormat &format);
    void startSink();
    void closeSink();
    void noteState();
    // From the owner's thread: the bytes the sound server buffers for the stream, and those it
    // has taken and not yet played.
    qint64 sinkBufferSize();
    qint64 unplayedInSink();
    // Runs the call on m_thread and waits for it; false when the line is not open.
    bool runOnLineThread(const std::function<void()> &call);

    std::mutex m_mutex;
    std::unique_ptr<QThread> m_thread; // guarded by m_mutex
    QObject *m_context = nullptr;      // owned; lives on m_thread
    std::unique_ptr<AudioLineBuffer> m_buffer;
    AudioFormat m_format;
    qint64 m_written = 0; // on the owner's thread

    // On m_thread only.
    QAudioSink *m_sink = nullptr; // owned by m_context
    QIODevice *m_feed = nullptr;  // owned by m_context
    bool m_sinkStarted = false;

    std::atomic<float> m_volume = 1.0F; // linear
    std::atomic<bool> m_stopped = true;

    std::mutex m_stateMutex;
    std::condition_variable m_stateChanged;
    SinkState m_state = SinkState::Stopped; // guarded by m_stateMutex
    bool m_interrupted = false;             // guarded by m_stateMutex
};

} // namespace orvella
