#pragma once

#include <QDialog>

namespace orvella {

class AlbumMain;

// "Open Album": lists the albums of the open project and opens the chosen one in the album builder.
// GUI thread.
class AlbumOpen : public QDialog
{
    Q_OBJECT

public:
    // Shows the dialog modally over the album builder's dialog owner; returns once it is closed.
    static void open(AlbumMain &builder);
};

} // namespace orvella
