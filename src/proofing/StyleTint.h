#pragma once

#include <QColor>

namespace orvella {

// The colour rules the line and text styles share.
class StyleTint
{
public:
    // An RGB integer as an opaque colour: the alpha byte is forced to 255.
    static QColor opaque(int rgb);
    // Whether the tint is far enough from the view: a red, green and blue distance of 500 or more.
    static bool standsOut(const QColor &tint, const QColor &view);
    // The tint that replaces one too close to its view: black for white, white for anything else.
    static QColor contrasting(const QColor &tint);
};

} // namespace orvella
