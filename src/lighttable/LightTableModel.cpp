/*
 * Maps rows and columns onto the flat image list for the view, computing each cell from the column
 * count alone.
 */
#include "lighttable/LightTableModel.h"

#include "image/ImageData.h"

namespace orvella {

LightTable::MyTableModel::MyTableModel(LightTable &table)
    : QAbstractTableModel(&table)
    , m_table(table)
{}

void LightTable::MyTableModel::relayout(const ImageList &images, int columns)
{
    beginResetModel();
    m_images = images;
    // Zero columns is a valid layout without cells; a negative count is treated the same.
    m_columns = std::max(0, columns);
    endResetModel();
}

LightTable::ImagePtr LightTable::MyTableModel::imageAt(int row, int column) const
{
    // The column check matters: with 3 columns, (0, 3) would otherwise give index 3, the image of
    // (1, 0). With 7 images, (2, 1) gives 7 and is empty.
    if (row < 0 || column < 0 || column >= m_columns)
        return nullptr;
    const qsizetype index = qsizetype(row) * m_columns + column;
    return index < qsizetype(m_images.size()) ? m_images[std::size_t(index)] : nullptr;
}

int LightTable::MyTableModel::rowCount(const QModelIndex &parent) const
{
    // The zero test guards the division below, which rounds up: 7 images in 3 columns give (7 + 2)
    // / 3 = 3 rows. Cells have no children, hence 0 under a valid parent.
    if (parent.isValid() || m_columns == 0)
        return 0;
    return int((qsizetype(m_images.size()) + m_columns - 1) / m_columns);
}

int LightTable::MyTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant LightTable::MyTableModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::ToolTipRole || !m_table.look().getNameToolTip())
        return QVariant();
    const ImagePtr image = imageAt(index.row(), index.column());
    return image ? QVariant(image->getName()) : QVariant();
}

QVariant LightTable::MyTableModel::headerData(int, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal)
        return QStringLiteral("COL!");
    return QVariant();
}

Qt::ItemFlags LightTable::MyTableModel::flags(const QModelIndex &index) const
{
    return imageAt(index.row(), index.column()) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace orvella
