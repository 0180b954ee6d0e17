#pragma once

#include <QDialog>

namespace orvella {

class AlbumMain;

// "Manage Albums": lists the albums of the open project and deletes the chosen one with its prints.
// GUI thread.
class ManageAlbums : public QDialog
{
    Q_OBJECT

public:
    // Shows the dialog modally over the album builder's dialog owner; returns once it is closed.
    static void open(AlbumMain &builder);
};

} // namespace orvella
