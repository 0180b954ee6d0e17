#pragma once

#include "image/ImageData.h"
#include "image/ImageProxies.h"
#include "lighttable/LightTable.h"
#include "lighttable/ThumbnailCache.h"

#include <QAbstractItemModel>
#include <QPoint>
#include <QString>

#include <vector>

namespace orvella::test {

// The list indexes of the cells the table's viewport shows, whole or in part: only those load
// their thumbnails.
inline std::vector<int> visibleIndexes(const LightTable &table)
{
    std::vector<int> indexes;
    const int columns = table.getColumnCount();
    const int first = table.rowAt(0);
    int last = table.rowAt(table.viewport()->height() - 1);
    if (last < 0)
        last = table.model()->rowCount() - 1;
    for (int row = first; row <= last; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (row * columns + column < int(table.getImages().size()))
                indexes.push_back(row * columns + column);
        }
    }
    return indexes;
}

// True once every cell the viewport shows has its thumbnail in the table's cache.
inline bool allVisibleCached(const LightTable &table)
{
    for (const int index : visibleIndexes(table)) {
        if (!table.thumbnailCache().find(ImageProxies(*table.getImages()[std::size_t(index)]).version()))
            return false;
    }
    return true;
}

// The centre of the cell of the image of that name, in the table's viewport; a null point when the
// table shows no such image.
inline QPoint cellCentre(const LightTable &table, const QString &name)
{
    const int columns = table.getColumnCount();
    for (std::size_t index = 0; index < table.getImages().size(); ++index) {
        if (table.getImages()[index]->getName() == name) {
            const int at = int(index);
            return table.visualRect(table.model()->index(at / columns, at % columns)).center();
        }
    }
    return QPoint();
}

} // namespace orvella::test
