/*
 * Shows the current group's images of an online event and turns drags over the grid into changes
 * of that group. While a drag moves, dragOverNotify keeps an insertion mark as a column and a row;
 * the drop reads it back as a list index, clears it and moves the images one by one through the
 * group. A drag that began here ends in dragEnded, which relies on the drag-over flag left by the
 * other handlers to tell a drop on the event list from one elsewhere.
 */
#include "storefront/ui/SelectedImagesLightTable.h"

#include "base/UiUtils.h"
#include "storefront/ui/SelectedImages.h"
#include "storefront/ui/WebAlbumDropTarget.h"
#include "storefront/ui/WebAlbumGroup.h"

#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace orvella {

SelectedImagesLightTable::SelectedImagesLightTable(SelectedImages &list,
                                                   LightTableRoles roles,
                                                   QWidget *parent)
    : LightTable(nullptr, parent, std::move(roles))
    , m_list(list)
{
    new WebAlbumDropTarget(viewport(), viewport(), *this);
}

void SelectedImagesLightTable::popup(const QPoint &globalPos)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("eventImagesPopup"));
    // popup returns at once, so the menu lives on the heap and deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(QStringLiteral("Remove image(s)")), &QAction::triggered, this, [this] {
        if (getSelectedImages().empty())
            UiUtils::showMessageLater(this,
                                      QStringLiteral("Please select image(s) to remove."),
                                      QStringLiteral("Select image(s)"),
                                      UserDialogs::WARNING_MESSAGE);
        else
            m_list.removeSelectedImages();
    });
    connect(menu->addAction(QStringLiteral("Compare Image(s)")), &QAction::triggered, this, [this] {
        m_list.showCompareImages();
    });
    menu->popup(globalPos);
}

void SelectedImagesLightTable::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_list.showCompareImages();
}

std::optional<int> SelectedImagesLightTable::insertionIndex() const
{
    const std::optional<QPoint> mark = getInsertionPoint();
    if (!mark || getColumnCount() <= 0)
        return std::nullopt;
    // With 4 columns, a mark at column 0 of row 1 is index 4, the gap after the first four images.
    return mark->y() * getColumnCount() + mark->x();
}

void SelectedImagesLightTable::scrollBy(int direction)
{
    QScrollBar *bar = verticalScrollBar();
    // In pixel mode the bar counts pixels, so a cell of 120 scrolls by 60; otherwise one unit is
    // one row.
    const int step = verticalScrollMode() == QAbstractItemView::ScrollPerPixel ? look().getCellSize() / 2 : 1;
    bar->setValue(bar->value() + direction * step);
}

void SelectedImagesLightTable::dragOverNotify(const QPoint &point)
{
    m_dragOver = true;
    const std::optional<int> cell = cellIndexAt(point);
    const int columns = getColumnCount();
    // Only over one of the group's images; elsewhere the last mark stays.
    if (!cell || columns <= 0 || *cell >= int(getImages().size()))
        return;
    const int size = look().getCellSize();
    // The right half of a cell means the gap behind it: with cells of 100 and 4 columns, x = 370
    // in cell 3 gives index 4, so the mark wraps to column 0 of row 1.
    const int index = point.x() % size > size / 2 ? *cell + 1 : *cell;
    const QPoint mark(index % columns, index / columns);
    if (mark != getInsertionPoint()) {
        setInsertionPoint(mark);
        viewport()->update();
        return;
    }
    // Reached only while the mark stays put: in a viewport 400 high, y below 100 scrolls up and y
    // above 300 scrolls down.
    const int height = viewport()->height();
    if (point.y() < height / 4)
        scrollBy(-1);
    else if (point.y() > height - height / 4)
        scrollBy(1);
}

void SelectedImagesLightTable::dragExitNotify()
{
    m_dragOver = false;
    setInsertionPoint(std::nullopt);
    viewport()->update();
}

void SelectedImagesLightTable::setImageList(const ImageList &dropped, const QPoint &)
{
    const std::optional<int> at = insertionIndex();
    setInsertionPoint(std::nullopt);
    viewport()->update();
    // For a drag that began here the flag must stay set until dragEnded, which would otherwise
    // take the dropped images out of the group.
    if (!isDragging())
        m_dragOver = false;
    if (isDragging() && getDragOrigin() && at && cellIndexAt(*getDragOrigin()) == at)
        return;
    WebAlbumGroup *group = m_list.getCurrentGroup();
    if (!group) {
        UiUtils::showMessageLater(this,
                                  QStringLiteral("Please add a group using the \"+\" button"),
                                  QStringLiteral("Add Group"),
                                  UserDialogs::WARNING_MESSAGE);
        return;
    }
    m_list.setChanged(true);
    const WebAlbumGroup::ImageList &images = group->getImages();
    // Without a mark the images go to the end.
    const int index = std::min(at.value_or(int(images.size())), int(images.size()));
    ImagePtr before = index > 0 ? images[std::size_t(index - 1)] : nullptr;
    // The first image right of the mark that stays where it is: the dropped images go before it
    // one after the other, in their order.
    ImagePtr after;
    for (std::size_t i = std::size_t(index); i < images.size() && !after; ++i) {
        if (std::find(dropped.cbegin(), dropped.cend(), images[i]) == dropped.cend())
            after = images[i];
    }
    for (const ImagePtr &image : dropped) {
        // The left neighbour already stands right: with A, B, C, D and B, C dropped at index 2, B
        // is skipped and C goes before D.
        if (image == before)
            continue;
        group->moveImage(image, before, after);
        before = image;
    }
}

void SelectedImagesLightTable::dragEnded()
{
    if (!m_dragOver)
        m_list.removeSelectedImages();
    m_dragOver = false;
}

} // namespace orvella
