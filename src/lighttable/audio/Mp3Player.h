#pragma once

#include "base/IoResult.h"
#include "lighttable/audio/AudioFormat.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class QThread;

namespace orvella {

class AudioLine;
class AudioStream;

// Plays a list of music files (MP3 or WAV) one after another on an audio output line, while a
// slide show runs; with the loop flag set the list starts again until the player is stopped. A
// player is started at most once.
//
// Threads: the player's body runs on a thread of its own. Every public call may be made from any
// other thread without a lock of the caller's: the flags, the volume and the index are atomics that
// the player thread reads at every block and at every pause check, and the current line is guarded
// by m_lineMutex. The file list is guarded by m_listMutex. The pause check is a timed wait on
// m_wake, which every state change notifies, so a stop is seen at once.
class Mp3Player
{
public:
    Mp3Player();
    // Ends playing for good and waits for the player thread.
    ~Mp3Player();
    Mp3Player(const Mp3Player &) = delete;
    Mp3Player &operator=(const Mp3Player &) = delete;

    // The path at the current index; null when the index is past the end of the list.
    QString GetCurrentSongName() const;
    void addMp3File(const QString &file);
    void deleteMp3File(const QString &file);

    int getVolume() const;
    bool isPlayerMuted() const;
    bool isPlaying() const;

    // Toggles muted and re-applies the volume; the new muted state.
    bool mute();
    // Toggles between paused and playing; nothing without a line.
    void pause();
    // Starts the player thread the first time; while it runs, toggles pause; once it has ended,
    // nothing.
    void play();
    void setLoop(bool loop);
    // Stores the volume unchanged (meant as 0 to 100) and applies it to the line while playing.
    void setVolume(int volume);
    // Ends playing for good, resuming a paused line first so that the player loop can finish.
    void stopPlay();
    // Ends playing for good without resuming a paused line.
    void terminatePlayer();

    // The priority (1 to 10, as ThreadScheduling says) the player thread runs at; set before play.
    void setPriority(int priority);
    // Whether the thread has been started and has not ended.
    bool isAlive() const;
    // Whether play has started the thread, whether or not it has ended since.
    bool wasStarted() const { return m_started.load(); }
    // Waits up to timeoutMs for the player thread to end; true when it has ended or never started.
    bool wait(int timeoutMs);

private:
    // An output line opened for the format; null, with the reason in status, when none can be had.
    std::unique_ptr<AudioLine> getLine(const AudioFormat &format, IoStatus &status);
    // Plays one decoded stream to its end, or until the player is stopped.
    IoStatus rawplay(const AudioFormat &format, AudioStream &stream);
    IoStatus playFile(const QString &path);
    void run();
    // Waits up to 100 ms, or less when a call changes the player's state.
    void waitForChange();
    void wakeUp();

    mutable std::mutex m_listMutex;
    QStringList m_files; // guarded by m_listMutex

    std::atomic<int> m_index = 0;
    std::atomic<int> m_volume = 100;
    std::atomic<int> m_priority = 10;
    std::atomic<bool> m_playing = false;
    std::atomic<bool> m_loop = false;
    std::atomic<bool> m_allowed = true;
    std::atomic<bool> m_muted = false;
    std::atomic<bool> m_paused = false;

    mutable std::mutex m_lineMutex;
    AudioLine *m_line = nullptr; // not owned: rawplay's line while it plays; guarded by m_lineMutex

    mutable std::mutex m_threadMutex;
    std::unique_ptr<QThread> m_thread; // guarded by m_threadMutex
    std::atomic<bool> m_started = false;

    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    std::atomic<quint64> m_changes = 0; // counts the calls that wake the pause check
};

} // namespace orvella
