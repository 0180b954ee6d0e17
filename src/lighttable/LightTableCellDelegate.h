#pragma once

#include "lighttable/LightTable.h"

#include <QCache>
#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace orvella {

// Paints every cell of the grid, no widget per cell: the background, the selection border, the
// thumbnail from the table's pixmap cache (a miss asks the loader and paints the cell without
// it), its shadow and white frame, the name under it and the ranking mark of the first ranking
// group that holds the image. A cell whose thumbnail has come is composed once into a pixmap of
// its own, which later paints copy while the cell's look stays the same: a scrolled grid paints
// its names, shadows and frames only for the cells that are new or changed. Keeps the shadow
// scaled per thumbnail size and the ranking marks as pixmaps. GUI thread.
class LightTable::LightTableCellRenderer : public QStyledItemDelegate
{
public:
    explicit LightTableCellRenderer(LightTable &table);

    void
    paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Forgets the scaled shadows and the composed cells, after the table's settings changed.
    void clearScaled();

private:
    // What a cell shows besides the table's settings and its thumbnail, whose version keys it.
    struct Look
    {
        QString name;
        QString markName; // null without a mark
        bool selected = false;
        bool highlighted = false;

        bool operator==(const Look &other) const = default;
    };
    struct Composed
    {
        Look look;
        QPixmap pixmap;
    };

    void paintCell(QPainter &painter, const QRect &cell, const QPixmap *thumb, const Look &look) const;
    // The cell composed at the device's pixel ratio, from the cache or anew; null when the cache
    // cannot hold it.
    const QPixmap *composedCell(
        const QRect &cell, qreal pixelRatio, quint64 version, const QPixmap &thumb, const Look &look) const;
    const QPixmap &shadowFor(const QSize &thumbSize) const;
    // The icon name of the mark of the first ranking group that holds the image; null for none.
    QString rankMarkNameFor(const ImageData &image) const;
    const QPixmap *rankMark(const QString &name) const;

    LightTable &m_table;
    mutable QHash<quint64, QPixmap> m_shadows;    // by thumbnail width << 32 | height
    mutable QHash<QString, QPixmap> m_rankMarks;  // by icon name
    mutable QCache<quint64, Composed> m_composed; // by thumbnail version, bounded by bytes
};

} // namespace orvella
