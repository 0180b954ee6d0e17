#pragma once

class QColor;
class QImage;
class QPixmap;

namespace orvella {

// A control's glyph in one colour: the picture's shape (its alpha) filled with the colour, so the
// same glyph reads on a black slide-show bar and on a light button alike. GUI thread.
class GlyphTint
{
public:
    GlyphTint() = delete;

    // A null picture for a null glyph.
    static QPixmap tinted(const QImage &glyph, const QColor &colour);
};

} // namespace orvella
