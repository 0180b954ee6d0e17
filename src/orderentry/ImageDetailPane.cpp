/*
 * Turns one entry of an invoice snapshot into ready-made text lines and a thumbnail size, then
 * draws them as a tile. Filling does the lookups and paint works from the stored members alone, so
 * a repaint needs neither the snapshot nor the lab. A later fill replaces the image, lines and
 * thumbnail together.
 */
#include "orderentry/ImageDetailPane.h"

#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "image/ImageUtils.h"
#include "lab/Service.h"
#include "order/ImageOrder.h"
#include "order/Order.h"
#include "orderentry/InvoiceSnapshot.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRect>

#include <algorithm>

namespace orvella {

namespace {

// The descriptions of the known services of a "--"-joined text, in its order.
QStringList serviceDescriptions(const QString &services, const OrvelLab *lab, bool skipInitiallySelected)
{
    QStringList descriptions;
    // An id without a known service comes back with a null service and is dropped, so the result
    // can be shorter than the text's list of ids.
    for (const auto &[id, service] : Order::parseLabImageServices(services, lab)) {
        if (service && !(skipInitiallySelected && service->isInitiallySelected()))
            descriptions.append(service->getDescription());
    }
    return descriptions;
}

} // namespace

QString ImageDetailPane::getCropType(int cropType)
{
    switch (cropType) {
    case 1:
        return QStringLiteral("H-");
    case 2:
        return QStringLiteral("V-");
    case 3:
        return QStringLiteral("S-");
    default:
        return QStringLiteral("");
    }
}

void ImageDetailPane::setImageData(const InvoiceSnapshot &snapshot, std::size_t index)
{
    const InvoiceSnapshot::Entry &entry = snapshot.entries.at(index);
    const OrvelLab *lab = snapshot.lab.get();
    m_image = entry.image;
    m_lines = QStringList{entry.name};
    // The entry's cropTypes and lineServices run parallel to these order lines: index n of each
    // describes line n, so all three need the same length.
    const std::vector<ImageOrder::Qty> &lines = entry.lines->getOrders();
    for (std::size_t line = 0; line < lines.size(); ++line) {
        const ImageOrder::Qty &qty = lines[line];
        QString text = QLatin1Char('(') + QString::number(qty.getQty()) + QStringLiteral(") ")
                       + getCropType(entry.cropTypes.at(line))
                       + (qty.getImageSize() ? qty.getImageSize()->getDescription() : QString());
        // Services the lab preselects are left out here, while the image-wide services below are
        // listed in full.
        for (const QString &service : serviceDescriptions(entry.lineServices.at(qsizetype(line)), lab, true))
            text += QStringLiteral(", ") + service;
        m_lines.append(text);
    }
    m_lines.append(serviceDescriptions(entry.imageServices, lab, false));

    // The record's cached thumbnail is shared, not copied; it is drawn at the fitted size.
    m_thumbnail = m_image->getThumbImage(false);
    // Reset before the early return, so a refilled tile without a thumbnail does not keep the
    // previous image's size.
    m_thumbnailSize = QSize();
    if (m_thumbnail.isNull())
        return;
    // Capping the box at the thumbnail's own size keeps small pictures from being enlarged: 80 x
    // 60 gets a box of 80 x 60, 300 x 200 one of 175 x 96.
    const QSize box(std::min(m_thumbnail.width(), TILE_WIDTH),
                    std::min(m_thumbnail.height(), THUMB_MAX_HEIGHT));
    m_thumbnailSize = ImageUtils::fitImageDimension(m_thumbnail.size(), box);
}

void ImageDetailPane::paint(QPainter &painter, const QRect &tile) const
{
    // The clip, pen and render hint set below would otherwise carry over to whatever the caller
    // draws next.
    painter.save();
    // Black fills the whole tile first; what the picture and the white list leave uncovered stays
    // as background and as a 1 px frame around the list.
    painter.fillRect(tile, Qt::black);
    if (!m_thumbnail.isNull()) {
        const QRect picture(tile.left(), tile.top(), TILE_WIDTH, PICTURE_HEIGHT);
        QRect placed(QPoint(0, 0), m_thumbnailSize);
        placed.moveCenter(picture.center());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(placed, m_thumbnail);
    }
    // The list under the picture: 1 px inside the tile's edges.
    const QRect list(tile.left() + 1,
                     tile.top() + 1 + PICTURE_HEIGHT,
                     tile.width() - 2,
                     tile.height() - PICTURE_HEIGHT - 2);
    painter.fillRect(list, Qt::white);
    painter.setClipRect(list);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(painter.font());
    int baseline = list.top() + metrics.ascent() + 1;
    for (const QString &line : m_lines) {
        // Stops once a line's top lies below the list; a line that is partly inside is still drawn
        // and cut off by the clip.
        if (baseline - metrics.ascent() > list.bottom())
            break;
        painter.drawText(
            list.left() + 3, baseline, metrics.elidedText(line, Qt::ElideRight, list.width() - 6));
        baseline += metrics.lineSpacing();
    }
    painter.restore();
}

} // namespace orvella
