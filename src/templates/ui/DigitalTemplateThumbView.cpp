#include "templates/ui/DigitalTemplateThumbView.h"

#include "widgets/SelectionLook.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QRect>

namespace orvella {

void DigitalTemplateThumbView::paint(QPainter &g, const QRect &cell, const QPixmap &picture, const QString &name,
                                     bool highlighted, bool shrinkWideName)
{
    g.save();
    // A cell draws only inside itself, as a cell of its own does: a long name is cut at its edges.
    g.setClipRect(cell);
    g.fillRect(cell, highlighted ? SelectionLook::background() : QColor(Qt::black));
    if (!picture.isNull()) {
        const QSize size = picture.deviceIndependentSize().toSize();
        g.drawPixmap(cell.left() + (cell.width() - size.width()) / 2,
                     cell.top() + (cell.height() - size.height()) / 2 - 3, picture);
    }
    if (!name.isNull()) {
        QFont font(QStringLiteral("Ariel"));
        font.setPointSize(10);
        if (shrinkWideName && QFontMetrics(font).horizontalAdvance(name) > cell.width())
            font.setPointSize(9);
        const QFontMetrics metrics(font);
        g.setFont(font);
        g.setPen(highlighted ? SelectionLook::text() : QColor(Qt::white));
        g.drawText(cell.left() + cell.width() / 2 - metrics.horizontalAdvance(name) / 2,
                   cell.top() + cell.height() - metrics.descent() + 1, name);
    }
    g.restore();
}

} // namespace orvella
