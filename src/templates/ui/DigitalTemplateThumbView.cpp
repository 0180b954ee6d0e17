#include "templates/ui/DigitalTemplateThumbView.h"

#include "widgets/SelectionLook.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QRect>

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

void DigitalTemplateThumbView::paint(QPainter &g, const QRect &cell, const QPixmap &picture, const QString &name,
                                     bool highlighted, bool shrinkWideName)
{
    g.save();
    // A cell draws only inside itself, as a cell of its own does.
    g.setClipRect(cell);
    g.fillRect(cell, highlighted ? SelectionLook::background() : QColor(Qt::black));
    if (!picture.isNull()) {
        const QSize size = picture.deviceIndependentSize().toSize();
        g.drawPixmap(cell.left() + (cell.width() - size.width()) / 2,
                     cell.top() + (cell.height() - size.height()) / 2 - 3, picture);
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
