#pragma once

#include <QDialog>

namespace orvella {

class AlbumMain;
class BuildAlbum;

// "Choose Default Mats": for the album's size, the mat each number of openings starts with on a
// new side. GUI thread.
class AlbumDefaultMats : public QDialog
{
    Q_OBJECT

public:
    // Shows the dialog modally over the album builder's dialog owner; returns once it is closed.
    static void open(AlbumMain &builder, BuildAlbum &album);
};

} // namespace orvella
