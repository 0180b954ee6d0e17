/*
 * Fills a player with the music files from the settings and starts it. The files and the priority
 * must be set before play, because the player thread reads the priority once at its start and ends
 * at once on an empty list.
 */
#include "lighttable/audio/SlideShowMusic.h"

#include "base/ThreadScheduling.h"
#include "base/settings/SystemPreferences.h"
#include "base/settings/ViewerPreferences.h"
#include "lighttable/audio/Mp3Player.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace orvella {

QStringList SlideShowMusic::playOrder(QStringList files, bool shuffled, QRandomGenerator &random)
{
    if (!shuffled)
        return files;
    QStringList order;
    order.reserve(files.size());
    // Taking the drawn file out of the list makes each entry appear exactly once, and ends the
    // loop.
    while (!files.isEmpty())
        order.append(files.takeAt(qsizetype(random.bounded(quint32(files.size())))));
    return order;
}

bool SlideShowMusic::startMp3Player(Mp3Player *player)
{
    if (!player)
        return false;
    const QStringList files = SystemPreferences::getMusicFiles();
    if (files.isEmpty())
        return false;
    // Seeding from the clock varies the shuffled order between starts.
    const auto seed = static_cast<quint32>(QDateTime::currentMSecsSinceEpoch());
    QRandomGenerator random(seed);
    for (const QString &file : playOrder(files, ViewerPreferences::getIsMusicOrderRandom(), random))
        player->addMp3File(file);
    player->setLoop(true);
    player->setVolume(ViewerPreferences::getVolumeDefault());
    player->setPriority(ThreadScheduling::FASTEST);
    player->play();
    return true;
}

} // namespace orvella
