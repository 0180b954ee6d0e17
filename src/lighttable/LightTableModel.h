#pragma once

#include "lighttable/LightTable.h"

#include <QAbstractTableModel>

namespace orvella {

// Lays the grid's flat list out row by row in the table's column count: the cell (row, column)
// holds list[row * columns + column]; the trailing cells of the last row are empty, neither
// enabled nor selectable. Its one column class is ImageData and every column is named "COL!".
// The table installs a new layout from the event loop only. GUI thread.
class LightTable::MyTableModel : public QAbstractTableModel
{
public:
    explicit MyTableModel(LightTable &table);

    // Replaces the list and the column count in one reset.
    void relayout(const ImageList &images, int columns);
    const ImageList &images() const { return m_images; }
    int columns() const { return m_columns; }

    // None for an empty cell or one outside the layout.
    ImagePtr imageAt(int row, int column) const;
    int indexOf(int row, int column) const { return row * m_columns + column; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // The name as the tool tip while the table shows tool tips; nothing else: the renderer paints.
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    LightTable &m_table;
    ImageList m_images;
    int m_columns = 0;
};

} // namespace orvella
