#pragma once

#include <QStringList>

class QRandomGenerator;

namespace orvella {

class Mp3Player;

// How a slide show starts its music from the settings: the music files in their stored order or
// shuffled, looping, at the default volume, on a player thread at the highest priority. Any thread.
class SlideShowMusic
{
public:
    SlideShowMusic() = delete;

    // The files in play order: as given, or shuffled by drawing each next file uniformly from
    // those not yet taken.
    static QStringList playOrder(QStringList files, bool shuffled, QRandomGenerator &random);
    // Starts the music on the player; false, starting nothing, without a player or music files.
    static bool startMp3Player(Mp3Player *player);
};

} // namespace orvella
