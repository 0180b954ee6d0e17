#include "templates/ui/DigitalTemplateThumbView.h"

#include "widgets/SelectionLook.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QSize>

namespace orvella {

QFont DigitalTemplateThumbView::nameFont(const QRect &cell, const QString &name, bool shrinkWideName)
{
    QFont font(QStringLiteral("Ariel"));
    font.setPointSize(10);
    if (shrinkWideName && QFontMetrics(font).horizontalAdvance(name) > cell.width())
        font.setPointSize(9);
    return font;
}

QString DigitalTemplateThumbView::shownName(const QRect &cell, const QString &name, bool shrinkWideName)
{
    return QFontMetrics(nameFont(cell, name, shrinkWideName))
        .elidedText(name, Qt::ElideRight, cell.width() - 2 * NAME_MARGIN);
}

QRect DigitalTemplateThumbView::pictureRect(const QRect &cell,
                                            const QSize &picture,
                                            const QString &name,
                                            bool shrinkWideName)
{
    // The name keeps a band of its own along the bottom, so no picture runs under it.
    const int band
        = name.isNull() ? 0 : QFontMetrics(nameFont(cell, name, shrinkWideName)).height() + NAME_MARGIN;
    const QRect area = cell.adjusted(0, 0, 0, -band);
    const QSize shown = picture.width() > area.width() || picture.height() > area.height()
                            ? picture.scaled(area.size(), Qt::KeepAspectRatio)
                            : picture;
    return QRect(area.left() + (area.width() - shown.width()) / 2,
                 area.top() + (area.height() - shown.height()) / 2,
                 shown.width(),
                 shown.height());
}

void DigitalTemplateThumbView::paint(QPainter &g, const QRect &cell, const QPixmap &picture, const QString &name,
                                     bool highlighted, bool shrinkWideName)
{
    g.save();
    // A cell draws only inside itself, as a cell of its own does.
    g.setClipRect(cell);
    g.fillRect(cell, highlighted ? SelectionLook::background() : QColor(Qt::black));
    if (!picture.isNull()) {
        const QSize size = picture.deviceIndependentSize().toSize();
        const QRect place = pictureRect(cell, size, name, shrinkWideName);
        g.setRenderHint(QPainter::SmoothPixmapTransform, place.size() != size);
        g.drawPixmap(place, picture);
    }
    if (!name.isNull()) {
        const QFont font = nameFont(cell, name, shrinkWideName);
        const QFontMetrics metrics(font);
        g.setFont(font);
        g.setPen(highlighted ? SelectionLook::text() : QColor(Qt::white));
        // A name wider than the cell ends in "..." (the cell's tool tip gives it whole) and stands
        // wholly inside the cell, descenders too.
        const QString shown = shownName(cell, name, shrinkWideName);
        g.drawText(cell.left() + cell.width() / 2 - metrics.horizontalAdvance(shown) / 2,
                   cell.top() + cell.height() - metrics.descent() - 1, shown);
    }
    g.restore();
}

} // namespace orvella
