/*
 * Fills a premultiplied copy of the glyph through SourceIn, which scales the colour by each
 * pixel's alpha: opaque red over alpha 128 gives half-transparent red.
 */
#include "widgets/GlyphTint.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace orvella {

QPixmap GlyphTint::tinted(const QImage &glyph, const QColor &colour)
{
    if (glyph.isNull())
        return QPixmap();
    QImage shape = glyph.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&shape);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(shape.rect(), colour);
    painter.end();
    return QPixmap::fromImage(shape);
}

} // namespace orvella
