#pragma once

#include <QColor>

namespace orvella {

// The one look of a selection in the program's own tiles, rows and cells: the theme's highlight
// colour with its highlighted text, read from the application's palette, so a tile that paints its
// own background still marks a selection as every list does. GUI thread.
class SelectionLook
{
public:
    static QColor background();
    static QColor text();
};

} // namespace orvella
