#pragma once

#include <QDialog>

namespace orvella {

class BuildAlbum;

// "Print Album": the print size and what to print (the album layout or its structure), two
// options, and Print or Print Preview, each of which makes its own structure export from the
// choices of that moment. Modal. GUI thread.
class AlbumPrint : public QDialog
{
public:
    // Shows the dialog over the owner and returns when it is closed.
    static void open(BuildAlbum &album, QWidget *owner);
};

} // namespace orvella
