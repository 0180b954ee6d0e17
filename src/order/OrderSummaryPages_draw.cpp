/*
 * Draws one laid-out page by replaying its texts, thumbnails and separators onto the caller's
 * painter. Positions were fixed by the constructor; only centring and the fit of pictures are
 * worked out here, as they depend on font metrics and the decoded image.
 */
#include "order/OrderSummaryPages.h"

#include "image/ImageUtils.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace orvella {

namespace {

QFont summaryFont(int size, bool bold)
{
    // The painter's unit is the drawing unit, whatever the device.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(size);
    font.setBold(bold);
    return font;
}

} // namespace

void OrderSummaryPages::drawPage(QPainter &painter, int index,
                                 const std::function<void(const QString &)> &drawingImage) const
{
    const Page &shown = page(index);
    // The sequence must match enum Font, whose values index this array.
    const QFont fonts[] = {summaryFont(TITLE_SIZE, false), summaryFont(m_geometry.headerSize, false),
                           summaryFont(m_geometry.bodySize, false), summaryFont(m_geometry.bodySize, true)};
    // Paired with restore() below, so the caller's painter state returns. Scaling precedes
    // translating, which makes the margins drawing units: 75 * 0.48 = 36 points on the left.
    painter.save();
    painter.scale(SCALE, SCALE);
    painter.translate(LEFT_MARGIN, TOP_MARGIN);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    if (drawingImage) {
        for (const QString &name : shown.imageNames)
            drawingImage(name);
    }
    for (const Text &text : shown.texts) {
        const QFont &font = fonts[int(text.font)];
        painter.setFont(font);
        const double x = text.centred ? (USABLE_WIDTH - QFontMetricsF(font).horizontalAdvance(text.text)) / 2 : text.x;
        painter.drawText(QPointF(x, text.y), text.text);
    }
    for (const Thumbnail &thumbnail : shown.thumbnails) {
        // A file that cannot be decoded leaves its box empty and the rest of the page is still
        // drawn.
        const ImageResult<QImage> decoded = ImageUtils::decodeFile(thumbnail.file);
        if (!decoded || decoded.value().isNull())
            continue;
        const QImage &picture = decoded.value();
        const QRectF &box = thumbnail.box;
        // The smaller ratio keeps the proportions: 200 x 300 in a box of 150 becomes 100 x 150,
        // moved 25 to the right and aligned with the top.
        const double scale = std::min(box.width() / picture.width(), box.height() / picture.height());
        const QSizeF size(picture.width() * scale, picture.height() * scale);
        painter.drawImage(QRectF(QPointF(box.left() + (box.width() - size.width()) / 2, box.top()), size), picture);
    }
    for (const double y : shown.separators)
        painter.drawLine(QPointF(0, y), QPointF(USABLE_WIDTH, y));
    painter.restore();
}

} // namespace orvella
