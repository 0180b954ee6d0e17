#pragma once

#include "lighttable/LightTable.h"

namespace orvella {

class AvailableImages;

// The project images' light table of the event image editor: a drag source of its selection and
// no drop target; its popup menu adds the selection to the event or compares it, as a double
// click does. GUI thread.
class AvailableImagesLightTable : public LightTable
{
    Q_OBJECT

public:
    // The list is the table's host and outlives it.
    AvailableImagesLightTable(AvailableImages &list, LightTableRoles roles, QWidget *parent = nullptr);

    void popup(const QPoint &globalPos) override;
    bool reordersDroppedImages() const override { return false; }

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    AvailableImages &m_list;
};

} // namespace orvella
