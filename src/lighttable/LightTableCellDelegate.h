#pragma once

#include "lighttable/LightTable.h"

#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace orvella {

// Paints every cell of the grid, no widget per cell: the background, the selection border, the
// thumbnail from the table's pixmap cache (a miss asks the loader and paints the cell without
// it), its shadow and white frame, the name under it and the ranking mark of the first ranking
// group that holds the image. Keeps the shadow scaled per thumbnail size and the ranking marks
// as pixmaps. GUI thread.
class LightTable::LightTableCellRenderer : public QStyledItemDelegate
{
public:
    explicit LightTableCellRenderer(LightTable &table);

    void
    paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Forgets the scaled shadows, after the table's settings changed.
    void clearScaled() { m_shadows.clear(); }

private:
    const QPixmap &shadowFor(const QSize &thumbSize) const;
    const QPixmap *rankMarkFor(const ImageData &image) const;

    LightTable &m_table;
    mutable QHash<quint64, QPixmap> m_shadows;   // by thumbnail width << 32 | height
    mutable QHash<QString, QPixmap> m_rankMarks; // by icon name
};

} // namespace orvella
