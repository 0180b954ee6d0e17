#pragma once

#include "albumdesigner/AlbumLightTable.h"
#include "lighttable/LightTableModel.h"

namespace orvella {

// The strip's model: every image in row 0, one column each. One row as soon as a list was given,
// an empty one too; none before.
class AlbumLightTable::AlbumTableModel : public LightTable::MyTableModel
{
public:
    explicit AlbumTableModel(AlbumLightTable &table);

    // The list was given: the model has its one row from then on.
    void setListGiven() { m_listGiven = true; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;

private:
    bool m_listGiven = false;
};

} // namespace orvella
