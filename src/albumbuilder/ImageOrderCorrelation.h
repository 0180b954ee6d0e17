#pragma once

#include <QDialog>

namespace orvella {

class AlbumMain;

// "Size Correlations": the lab's album-size to order-size correlations, which the photographer
// removes one by one. GUI thread.
class ImageOrderCorrelation : public QDialog
{
    Q_OBJECT

public:
    // Shows the dialog modally for the builder's open album (or none); returns once it is closed.
    static void open(AlbumMain &builder);
};

} // namespace orvella
