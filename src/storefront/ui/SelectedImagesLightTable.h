#pragma once

#include "lighttable/ImageDataDropTarget.h"
#include "lighttable/LightTable.h"

namespace orvella {

class SelectedImages;

// The event images' light table of the event image editor: a drag source of its selection and,
// through its WebAlbumDropTarget (on its viewport and on the event list around it), the drop
// target of images from both lists. While a drag is over it an insertion mark follows the
// pointer over the current group's images; a drop inserts or moves the images there, keeping
// their order; images dragged out of it and released elsewhere leave the group. GUI thread.
class SelectedImagesLightTable : public LightTable, public ImageDataDropTarget::DnDListener
{
    Q_OBJECT

public:
    // The list is the table's owner and outlives it.
    SelectedImagesLightTable(SelectedImages &list, LightTableRoles roles, QWidget *parent = nullptr);

    void popup(const QPoint &globalPos) override;
    bool reordersDroppedImages() const override { return false; }
    void dragEnded() override;

    // Points in the viewport's coordinates.
    void dragOverNotify(const QPoint &point) override;
    void dragExitNotify() override;
    void setImageList(const ImageList &images, const QPoint &point) override;
    bool isValidTarget() const override { return true; }

    // Whether a drag has been over the event list since it entered last.
    bool isDragOver() const { return m_dragOver; }

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // The list index of the insertion mark, or none.
    std::optional<int> insertionIndex() const;
    void scrollBy(int direction);

    SelectedImages &m_list;
    bool m_dragOver = false;
};

} // namespace orvella
