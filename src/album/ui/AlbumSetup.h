#pragma once

#include <QDialog>

namespace orvella {

class AlbumMain;
class BuildAlbum;
class MatInformation;

// "New Album": the three-step wizard that names a new album and chooses its maker, design, size,
// cover and options; in its editing form the open album's options. GUI thread.
class AlbumSetup : public QDialog
{
    Q_OBJECT

public:
    // New mode: closes the open album, then shows the wizard over the catalogue the reader listed.
    static void openNew(AlbumMain &builder, MatInformation &reader);
    // Edit mode over the open album.
    static void openEdit(AlbumMain &builder, BuildAlbum &album);
};

} // namespace orvella
