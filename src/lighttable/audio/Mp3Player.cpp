#include "lighttable/audio/Mp3Player.h"

#include <QThread>

namespace orvella {

Mp3Player::Mp3Player() = default;

Mp3Player::~Mp3Player()
{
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
    m_files.removeOne(file);
}

int Mp3Player::getVolume() const { return m_volume.load(); }
bool Mp3Player::isPlayerMuted() const { return m_muted.load(); }
bool Mp3Player::isPlaying() const { return m_playing.load(); }

bool Mp3Player::mute()
{
    m_muted = !m_muted.load();
    return m_muted.load();
}

void Mp3Player::pause() {}
void Mp3Player::play() {}
void Mp3Player::setLoop(bool loop) { m_loop = loop; }
void Mp3Player::setVolume(int volume) { m_volume = volume; }
void Mp3Player::stopPlay() { terminatePlayer(); }

void Mp3Player::terminatePlayer()
{
    m_playing = false;
    m_loop = false;
    m_allowed = false;
}

void Mp3Player::setPriority(int priority) { m_priority = priority; }
bool Mp3Player::isAlive() const { return false; }
bool Mp3Player::wait(int) { return true; }

} // namespace orvella
