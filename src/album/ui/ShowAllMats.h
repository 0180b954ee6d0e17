#pragma once

#include <QDialog>

namespace orvella {

class AlbumMain;
class AlbumMatPage;

// "Select Mat": the catalogue's mats of the album's size and the photographer's favourites, from
// which a side takes another mat. One browser per open album, re-pointed at the side that asks.
// GUI thread.
class ShowAllMats : public QDialog
{
    Q_OBJECT

public:
    // Shows the album's browser (not modal) for the side, making it on first use.
    static void showFor(AlbumMain &builder, AlbumMatPage &side);
};

} // namespace orvella
