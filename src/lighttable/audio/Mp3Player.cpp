/*
 * Plays the listed files on a thread of its own: run walks the index over the list, playFile opens
 * a decoder for each path, and rawplay moves blocks from the decoder to an output line. Public
 * calls change atomic flags, act on the current line through m_line and wake the player thread.
 * Clearing m_playing only makes the loop idle, while clearing m_allowed ends playing for good, as
 * nothing sets it again. The player's mutexes are taken one at a time, never nested, which rules
 * out a deadlock by lock order among them.
 */
#include "lighttable/audio/Mp3Player.h"

#include "base/Console.h"
#include "base/ThreadScheduling.h"
#include "lighttable/audio/AudioFileReader.h"
#include "lighttable/audio/AudioLine.h"
#include "lighttable/audio/AudioStream.h"

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <chrono>

namespace orvella {

namespace {

// In bytes; at 44.1 kHz in 16-bit stereo a block is 1024 frames, about 23 ms of sound.
constexpr int kBlockSize = 4096;
constexpr auto kPauseCheck = std::chrono::milliseconds(100);
constexpr int kQuietestDecibels = -50;

// The master gain of a volume: whole steps of 2 per decibel from -50 dB at 0 to 0 dB at 100.
float gainOf(int volume, bool muted)
{
    if (muted)
        return float(kQuietestDecibels);
    // The division is in integers, so 74 and 75 both give 37 - 50 = -13 dB. Muted sounds the same
    // as volume 0.
    return float(std::clamp(volume, 0, 100) / 2 + kQuietestDecibels);
}

} // namespace

Mp3Player::Mp3Player() = default;

Mp3Player::~Mp3Player()
{
    // The thread's body uses the members, so it must have ended before they are destroyed.
    terminatePlayer();
    wait(-1);
}

QString Mp3Player::GetCurrentSongName() const
{
    const std::lock_guard lock(m_listMutex);
    const int index = m_index.load();
    return index >= 0 && index < m_files.size() ? m_files.at(index) : QString();
}

void Mp3Player::addMp3File(const QString &file)
{
    const std::lock_guard lock(m_listMutex);
    m_files.append(file);
}

void Mp3Player::deleteMp3File(const QString &file)
{
    const std::lock_guard lock(m_listMutex);
    // A path listed more than once loses only its first entry.
    m_files.removeOne(file);
}

int Mp3Player::getVolume() const
{
    return m_volume.load();
}

bool Mp3Player::isPlayerMuted() const
{
    return m_muted.load();
}

bool Mp3Player::isPlaying() const
{
    return m_playing.load();
}

bool Mp3Player::mute()
{
    m_muted = !m_muted.load();
    // Setting the unchanged volume again carries the new muted flag to the line.
    setVolume(m_volume.load());
    return m_muted.load();
}

void Mp3Player::pause()
{
    {
        // Held over the calls on the line as well: rawplay clears m_line under this mutex before
        // it closes the line, so the line can't go away in between.
        const std::lock_guard lock(m_lineMutex);
        if (!m_line)
            return;
        if (m_paused.load()) {
            m_playing = true;
            m_line->start();
            m_paused = false;
        } else {
            m_playing = false;
            m_line->stop();
            m_paused = true;
        }
    }
    // The player thread may be asleep in waitForChange; this lets it resume without waiting out
    // the pause check.
    wakeUp();
}

void Mp3Player::play()
{
    std::unique_lock lock(m_threadMutex);
    if (m_thread && m_thread->isRunning()) {
        // Released first, so that isAlive and wait are not held up while the line starts or stops.
        lock.unlock();
        pause();
        return;
    }
    // A finished thread stays in m_thread, which is what refuses a second start.
    if (m_thread)
        return;
    // Set before the thread starts, since rawplay feeds the line only while this is true.
    m_playing = true;
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->setObjectName(QStringLiteral("Mp3Player"));
    m_started = true;
    m_thread->start();
}

void Mp3Player::setLoop(bool loop)
{
    m_loop = loop;
}

void Mp3Player::setVolume(int volume)
{
    m_volume = volume;
    const std::lock_guard lock(m_lineMutex);
    if (m_playing.load() && m_line)
        m_line->setMasterGain(gainOf(volume, m_muted.load()));
}

void Mp3Player::stopPlay()
{
    // A paused line holds the player's write; running again, it lets the loop see the stop.
    if (m_paused.load())
        pause();
    terminatePlayer();
}

void Mp3Player::terminatePlayer()
{
    // The flags fall before the line is interrupted, so that when the write comes back short,
    // rawplay sees a stop and not a failed line.
    m_playing = false;
    m_loop = false;
    m_allowed = false;
    {
        const std::lock_guard lock(m_listMutex);
        // Past the end of the list, so run finds no further file and GetCurrentSongName returns
        // null.
        m_index = int(m_files.size());
    }
    {
        // Whatever the line is doing, the player must not wait on it any more.
        const std::lock_guard lock(m_lineMutex);
        if (m_line)
            m_line->interrupt();
    }
    wakeUp();
}

void Mp3Player::setPriority(int priority)
{
    m_priority = priority;
}

bool Mp3Player::isAlive() const
{
    const std::lock_guard lock(m_threadMutex);
    return m_thread && m_thread->isRunning();
}

bool Mp3Player::wait(int timeoutMs)
{
    QThread *thread = nullptr;
    {
        const std::lock_guard lock(m_threadMutex);
        // The pointer stays valid without the lock, because play sets m_thread only once; holding
        // the lock while waiting would block isAlive and play.
        thread = m_thread.get();
    }
    // True when there is no thread to wait for, false on the player thread, which can't wait for
    // its own end.
    if (!thread || thread == QThread::currentThread())
        return !thread;
    return thread->wait(timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs));
}

void Mp3Player::wakeUp()
{
    {
        const std::lock_guard lock(m_wakeMutex);
        // Counted under the mutex, so a change can't slip in between a waiter's test of the count
        // and its sleep.
        ++m_changes;
    }
    m_wake.notify_all();
}

void Mp3Player::waitForChange()
{
    std::unique_lock lock(m_wakeMutex);
    // A change made after the caller tested its flags but before this snapshot goes unnoticed
    // here; the 100 ms limit bounds that delay.
    const quint64 seen = m_changes.load();
    m_wake.wait_for(lock, kPauseCheck, [&] { return m_changes.load() != seen; });
}

void Mp3Player::run()
{
    ThreadScheduling::applyToCurrentThread(m_priority.load());
    {
        const std::lock_guard lock(m_listMutex);
        if (m_files.isEmpty())
            return;
    }
    bool firstPass = true;
    while (m_allowed.load() && (firstPass || m_loop.load())) {
        firstPass = false;
        m_index = 0;
        int tried = 0;
        int failed = 0;
        while (m_allowed.load()) {
            QString path;
            {
                const std::lock_guard lock(m_listMutex);
                // Index and size are read afresh for each file, so files added during playing are
                // reached in the same pass.
                const int index = m_index.load();
                if (index < 0 || index >= m_files.size())
                    break;
                path = m_files.at(index);
            }
            ++tried;
            const IoStatus played = playFile(path);
            if (!played) {
                ++failed;
                Console::errorLog(QStringLiteral("Unable to play music: ") + played.errorMessage());
            }
            ++m_index;
        }
        // With looping on, a list in which no file plays would otherwise be retried endlessly.
        // Three failures out of three end the player, two out of three do not.
        if (tried > 0 && failed == tried)
            m_allowed = false;
    }
}

IoStatus Mp3Player::playFile(const QString &path)
{
    IoResult<std::unique_ptr<AudioStream>> stream = AudioFileReader::open(path);
    if (!stream)
        return stream.status();
    const IoStatus played = rawplay(stream.value()->format(), *stream.value());
    return played ? played : IoStatus::failure(path, played.errorMessage());
}

std::unique_ptr<AudioLine> Mp3Player::getLine(const AudioFormat &format, IoStatus &status)
{
    std::unique_ptr<AudioLine> line = AudioLine::create();
    status = line ? line->open(format) : IoStatus::failure(QStringLiteral("no output line"));
    if (!status)
        return nullptr;
    return line;
}

IoStatus Mp3Player::rawplay(const AudioFormat &format, AudioStream &stream)
{
    std::vector<char> block(kBlockSize);
    IoStatus status = IoStatus::success();
    std::unique_ptr<AudioLine> line = getLine(format, status);
    if (!line)
        return status;
    {
        // Setting m_line and testing m_allowed under one lock leaves no gap: a stop either finds
        // the line and interrupts it, or has already cleared the flag tested here.
        const std::lock_guard lock(m_lineMutex);
        m_line = line.get();
        // A stop that came while the line opened.
        if (!m_allowed.load())
            line->interrupt();
    }
    // Each file gets a new line, which has to be given the stored volume before it starts.
    setVolume(m_volume.load());
    line->start();
    bool ended = false;
    // The outer loop outlasts a pause, the inner one feeds the line while playing.
    while (m_allowed.load() && !ended && status) {
        while (m_playing.load() && m_allowed.load()) {
            const qint64 read = stream.read(block.data(), kBlockSize);
            if (read <= 0) {
                ended = true;
                if (read < 0)
                    status = IoStatus::failure(stream.errorString());
                break;
            }
            // A short write is a failure only while playing is still allowed; after a stop it is
            // the expected result of the interrupt.
            if (line->write(block.data(), read) < read && m_allowed.load()) {
                status = IoStatus::failure(QStringLiteral("the output line stopped taking sound"));
                break;
            }
        }
        // Only a stream that ended by itself is drained, so its last buffered sound is heard; a
        // stop skips this.
        if (ended && status && m_allowed.load())
            line->drain();
        else if (!ended && status && m_allowed.load())
            waitForChange();
    }
    {
        // Cleared before the line is closed, so that no other thread calls into it from here on.
        const std::lock_guard lock(m_lineMutex);
        m_line = nullptr;
    }
    line->stop();
    line->close();
    return status;
}

} // namespace orvella
