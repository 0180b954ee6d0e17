#include "lighttable/LightTableCellDelegate.h"

#include "image/ImageData.h"
#include "lighttable/LightTableModel.h"
#include "project/ImageProject.h"
#include "project/group/RankedImageGroup.h"
#include "shell/ImageMain.h"

#include <QFontMetrics>
#include <QPainter>

namespace orvella {

namespace {

constexpr int kCellShadowOffset = 4;
constexpr int kCellFrameWidth = 1;
constexpr int kCellShadowMargin = 13;
constexpr int kCellThumbLift = 3;
constexpr int kCellSelectionBorder = 2;
constexpr QRgb kCellHighlightBackground = qRgb(192, 192, 192);

} // namespace

LightTable::LightTableCellRenderer::LightTableCellRenderer(LightTable &table)
    : QStyledItemDelegate(&table)
    , m_table(table)
{}

QSize LightTable::LightTableCellRenderer::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(m_table.getCellSize(), m_table.getCellSize());
}

const QPixmap &LightTable::LightTableCellRenderer::shadowFor(const QSize &thumbSize) const
{
    const quint64 key = (quint64(quint32(thumbSize.width())) << 32) | quint32(thumbSize.height());
    auto found = m_shadows.find(key);
    if (found == m_shadows.end()) {
        const QSize scaled(thumbSize.width() + kCellShadowOffset + kCellShadowMargin,
                           thumbSize.height() + kCellShadowOffset + kCellShadowMargin);
        found = m_shadows.insert(key,
                                 QPixmap::fromImage(m_table.getShadowImage().scaled(
                                     scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    }
    return *found;
}

const QPixmap *LightTable::LightTableCellRenderer::rankMarkFor(const ImageData &image) const
{
    ImageProject *project = ImageMain::getProject();
    if (!project)
        return nullptr;
    for (const std::shared_ptr<RankedImageGroup> &ranking : project->getRankedImageGroups()) {
        if (!ranking->contains(&image))
            continue;
        const QString name = ranking->getSmallIconName();
        if (name.isNull())
            return nullptr;
        auto found = m_rankMarks.find(name);
        if (found == m_rankMarks.end())
            found = m_rankMarks.insert(name, QPixmap::fromImage(ranking->getSmallIcon()));
        return found->isNull() ? nullptr : &*found;
    }
    return nullptr;
}

void LightTable::LightTableCellRenderer::paint(QPainter *painter,
                                               const QStyleOptionViewItem &option,
                                               const QModelIndex &index) const
{
    const QRect cell = option.rect;
    painter->save();
    const ImagePtr image = m_table.imageAt(index.row(), index.column());
    const bool highlighted = image && m_table.getShowHightlightBackground(*image);
    painter->fillRect(cell, highlighted ? QColor::fromRgb(kCellHighlightBackground) : m_table.getBackgroundColor());
    if (!image) {
        painter->restore();
        return;
    }
    if (m_table.isCellSelected(index.row(), index.column())) {
        QPen border(m_table.getSelectionColor(), kCellSelectionBorder);
        border.setJoinStyle(Qt::MiterJoin);
        painter->setPen(border);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(cell).adjusted(1, 1, -1, -1));
    }

    const QPixmap *thumb = m_table.thumbnailFor(image, m_table.m_model->indexOf(index.row(), index.column()));
    if (thumb && !thumb->isNull()) {
        const int tw = thumb->width();
        const int th = thumb->height();
        const int x = cell.x() + (cell.width() - tw) / 2;
        const int y = cell.y() + (cell.height() - th) / 2;
        if (m_table.getShowShadow()) {
            if (!m_table.getShadowImage().isNull())
                painter->drawPixmap(x - kCellFrameWidth - kCellShadowOffset,
                                    y - kCellThumbLift - kCellFrameWidth - kCellShadowOffset,
                                    shadowFor(thumb->size()));
            painter->fillRect(QRect(x - 1, y - kCellThumbLift - 1, tw + 2, th + 2), Qt::white);
        }
        painter->drawPixmap(x, y - kCellThumbLift, *thumb);
    }

    if (m_table.getShowNames()) {
        painter->setFont(m_table.font());
        const QColor text = m_table.getTextColor().isValid() ? m_table.getTextColor() : QColor(Qt::black);
        painter->setPen(highlighted ? QColor(Qt::black) : text);
        const QFontMetrics metrics(m_table.font());
        const QString &name = image->getName();
        // The descenders stay above the selection border, which would otherwise cross the name.
        painter->drawText(cell.x() + cell.width() / 2 - metrics.horizontalAdvance(name) / 2,
                          cell.y() + cell.height() - metrics.descent() - kCellSelectionBorder,
                          name);
    }
    if (const QPixmap *mark = rankMarkFor(*image))
        painter->drawPixmap(cell.x() + 3, cell.y() + 3, *mark);
    painter->restore();
}

} // namespace orvella
