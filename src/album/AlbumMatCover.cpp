/*
 * Draws an album cover as a flat coloured mat with one line of title text. The base mat's paint
 * lays down the background set in the constructor and then calls paintMat, which adds only the
 * title and draws no openings.
 */
#include "album/AlbumMatCover.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace orvella {

AlbumMatCover::AlbumMatCover(const QString &matLayoutId, const AlbumMatLayout &definitions, QSize matSize,
                             QSize albumSize, const QColor &coverColour, const QColor &textColour, int fontSize)
    : AlbumMat(matLayoutId, definitions, matSize, QSize(0, 0), albumSize)
    , m_textColour(textColour)
    , m_fontSize(fontSize)
    , m_title(QStringLiteral("Cover"))
{
    setBackground(coverColour);
}

std::unique_ptr<AlbumMatCover> AlbumMatCover::createClone(QSize matSize, int fontSize) const
{
    return std::make_unique<AlbumMatCover>(getMatLayoutID(), getMatLayout(), matSize, getAlbumDimension(),
                                           getBackground(), m_textColour, fontSize);
}

void AlbumMatCover::paintMat(QPainter &painter)
{
    // Pixel sizes, so the title has the same size on a page image as on screen.
    QFont font(QStringLiteral("Monotype Corsiva"));
    font.setBold(true);
    // QFont accepts only pixel sizes above zero, so a size of 0 or less becomes 1.
    font.setPixelSize(qMax(1, m_fontSize));
    painter.setFont(font);
    painter.setPen(m_textColour);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    if (m_title.isNull())
        return;
    const QSize mat = getMatDimension();
    const int textWidth = QFontMetrics(font, painter.device()).horizontalAdvance(m_title);
    // The point is the left end of the baseline: a title 80 wide on a mat of 200 by 100 starts at
    // (60, 50).
    painter.drawText(QPoint(mat.width() / 2 - textWidth / 2, mat.height() / 2), m_title);
}

} // namespace orvella
