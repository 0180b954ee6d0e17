/*
 * Gives the table no row before its first list, and none beneath a cell.
 */
#include "albumdesigner/AlbumLightTableModel.h"

namespace orvella {

AlbumLightTable::AlbumTableModel::AlbumTableModel(AlbumLightTable &table)
    : MyTableModel(table)
{}

int AlbumLightTable::AlbumTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_listGiven ? 0 : 1;
}

} // namespace orvella
