/*
 * Turns a left-button move on the grid's viewport into a drag of the selected images, and a
 * dropped image list into a move inside the viewed group. One handler serves both sides: while
 * startDrag waits in QDrag::exec, a drag that stays on the same grid comes back through
 * dragOverNotify and setImageList. The two sides share the drag origin, which has to be recorded
 * before exec so that a drop back on its own cell changes nothing. The insertion marker follows
 * the pointer and is cleared when the drag leaves or a drop has been handled.
 */
#include "lighttable/LightTableDnD.h"

#include "albumbuilder/AlbumMain.h"
#include "albumdesigner/AlbumStripView.h"
#include "base/AppState.h"
#include "framework/AlbumWork.h"
#include "lighttable/ImageArrayTransfer.h"
#include "lighttable/ImageDataDropTarget.h"
#include "lighttable/LightTable.h"
#include "lighttable/LightTableDisplay.h"
#include "project/ImageProject.h"
#include "project/group/AlbumGroup.h"
#include "project/group/ImageGroup.h"

#include <QApplication>
#include <QDrag>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace orvella {

namespace {

// The grid's drag source (an event filter on its viewport) and its image-list drop listener.
class LightTableDnDHandler : public QObject, public ImageDataDropTarget::DnDListener
{
public:
    explicit LightTableDnDHandler(LightTable &table)
        : QObject(&table)
        , m_table(table)
    {
        // Mouse events of a scroll area arrive at its viewport, and Qt runs the filter installed
        // last first, so this one sees presses and moves before the table's own handlers.
        table.viewport()->installEventFilter(this);
        new ImageDataDropTarget(table.viewport(), *this);
    }

    void dragOverNotify(const QPoint &point) override;
    void dragExitNotify() override;
    void setImageList(const ImageDataDropTarget::ImageList &images, const QPoint &point) override;
    bool isValidTarget() const override { return m_table.reordersDroppedImages() && !showsAlbum(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The host's group wins; the table's own serves when there is no host or the host views none.
    ImageGroup *viewedGroup() const
    {
        ImageGroup *group = m_table.getHost() ? m_table.getHost()->getCurrentGroup() : nullptr;
        return group ? group : m_table.getGroup();
    }
    bool showsAlbum() const { return dynamic_cast<const AlbumGroup *>(viewedGroup()) != nullptr; }
    // The list index a drop at the point inserts at: the cell's, one on over an image's right
    // half. None outside the laid-out cells.
    std::optional<int> insertionIndexAt(const QPoint &point) const;
    // Pixels of the grid's content above the viewport, and one scroll step in pixels.
    int scrollUnit() const;
    int contentTop() const { return m_table.verticalScrollBar()->value() * scrollUnit(); }
    // Scrolls the content rectangle (pixels from the grid's top-left) into view.
    void scrollIntoView(const QRect &content);
    // False when there is nothing to drag.
    bool startDrag(const QPoint &origin);

    LightTable &m_table;
    std::optional<QPoint> m_pressPoint;
};

// With 131-pixel cells x = 200 leaves 69, past the half of 65, so cell 1 gives 2; x = 190 leaves
// 59 and gives 1. The result can equal or exceed the image count, so it must be bounded before it
// indexes the list.
std::optional<int> LightTableDnDHandler::insertionIndexAt(const QPoint &point) const
{
    const std::optional<int> cell = m_table.cellIndexAt(point);
    const int width = m_table.look().getCellSize();
    if (!cell || width <= 0)
        return std::nullopt;
    // The columns fit the viewport's width, so the grid never scrolls sideways.
    return point.x() % width > width / 2 ? *cell + 1 : *cell;
}

// Scrolling by item makes the bar count rows, so a value of 2 with 131-pixel cells stands for 262
// pixels; scrolling by pixel needs no factor.
int LightTableDnDHandler::scrollUnit() const
{
    return m_table.verticalScrollMode() == QAbstractItemView::ScrollPerPixel ? 1
                                                                             : m_table.look().getCellSize();
}

void LightTableDnDHandler::scrollIntoView(const QRect &content)
{
    QScrollBar *bar = m_table.verticalScrollBar();
    const int unit = scrollUnit();
    const int top = contentTop();
    const int height = m_table.viewport()->height();
    // Upwards the division rounds down, downwards it rounds up, so the wanted edge comes into view
    // even in whole rows. With unit 131, height 400 and top 0, a row at 393 to 523 gives (524 -
    // 400 + 130) / 131 = 1. QScrollBar clamps values outside its range.
    if (content.top() < top)
        bar->setValue(content.top() / unit);
    else if (content.bottom() >= top + height)
        bar->setValue((content.bottom() + 1 - height + unit - 1) / unit);
}

void LightTableDnDHandler::dragOverNotify(const QPoint &point)
{
    if (showsAlbum())
        return;
    const std::optional<int> cell = m_table.cellIndexAt(point);
    const int columns = m_table.getColumnCount();
    if (!cell || columns <= 0 || *cell >= static_cast<int>(m_table.getImages().size()))
        return;
    // Gives the later drop a group to move images in when the host names none either.
    if (!m_table.getGroup()) {
        if (ImageProject *project = AppState::getProject())
            m_table.setGroup(&project->getAllGroup());
    }
    const int index = *insertionIndexAt(point);
    // Column first, then row: in 5 columns the right half of cell 4 gives index 5, thus (0, 1),
    // the start of the next row.
    const QPoint marker(index % columns, index / columns);
    const int size = m_table.look().getCellSize();
    QRect cellRect(marker.x() * size, marker.y() * size, size, size);
    // A changed marker ends the call here, so the half-cell scrolling below waits for a further
    // event over the same marker.
    if (marker != m_table.getInsertionPoint()) {
        scrollIntoView(cellRect);
        m_table.setInsertionPoint(marker);
        m_table.viewport()->update();
        return;
    }
    // Hovering near the top or bottom quarter of the marked cell scrolls by half a cell.
    const int y = point.y() + contentTop();
    if (y < cellRect.y() + cellRect.height() / 4)
        cellRect.translate(0, -size / 2);
    else if (y > cellRect.y() + 3 * cellRect.height() / 4)
        cellRect.translate(0, size / 2);
    else
        return;
    scrollIntoView(cellRect);
    m_table.viewport()->update();
}

void LightTableDnDHandler::dragExitNotify()
{
    m_table.setInsertionPoint(std::nullopt);
    m_table.viewport()->update();
}

void LightTableDnDHandler::setImageList(const ImageDataDropTarget::ImageList &dropped, const QPoint &point)
{
    ImageGroup *group = viewedGroup();
    if (!group || showsAlbum())
        return;
    const LightTable::ImageList &images = m_table.getImages();
    const std::optional<int> cell = m_table.cellIndexAt(point);
    std::optional<int> index = insertionIndexAt(point);
    bool unchanged = !cell || !index;
    if (!unchanged && m_table.getDragOrigin()) {
        const LightTable::ImageList selection = m_table.getSelectedImages();
        const bool onOrigin = m_table.cellIndexAt(*m_table.getDragOrigin()) == cell;
        const bool onSelected
            = *cell < static_cast<int>(images.size())
              && std::find(selection.begin(), selection.end(), images.at(*cell)) != selection.end();
        unchanged = onOrigin || onSelected;
    }
    if (!unchanged) {
        // Over an empty trailing cell the index is cut to the list's end: with 7 images, 9 becomes
        // 7, so before is the last image and after is null. At index 0 before is null instead.
        const int at = std::min(*index, static_cast<int>(images.size()));
        const LightTable::ImagePtr before = at > 0 ? images.at(at - 1) : nullptr;
        const LightTable::ImagePtr after = at < static_cast<int>(images.size()) ? images.at(at) : nullptr;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        group->moveImages(dropped, before, after);
        QApplication::restoreOverrideCursor();
    }
    m_table.setInsertionPoint(std::nullopt);
    m_table.viewport()->update();
}

// Passes events on to the table, except the move that ran a drag. The press has to get through,
// because the table's press handler selects the image under the pointer and the drag then takes
// that selection.
bool LightTableDnDHandler::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::LeftButton)
            m_pressPoint = press->position().toPoint();
        break;
    }
    case QEvent::MouseButtonRelease:
        m_pressPoint.reset();
        break;
    case QEvent::MouseMove: {
        const auto *move = static_cast<QMouseEvent *>(event);
        if (m_pressPoint && (move->buttons() & Qt::LeftButton)
            && (move->position().toPoint() - *m_pressPoint).manhattanLength()
                   >= QApplication::startDragDistance()) {
            const QPoint origin = *m_pressPoint;
            // Forgotten before the drag runs, so that later moves cannot start a second one from
            // the same press.
            m_pressPoint.reset();
            if (startDrag(origin))
                return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool LightTableDnDHandler::startDrag(const QPoint &origin)
{
    std::unique_ptr<ImageArrayTransfer> transfer = LightTableDnD::handleDragRecgonized(m_table, origin);
    if (!transfer)
        return false;
    auto *drag = new QDrag(m_table.viewport());
    drag->setMimeData(transfer.release());
    // A drop on this table happens inside exec, while the origin and the dragging state still
    // stand; both may end only after it returns. Qt disposes of the QDrag, which owns the
    // transfer.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    m_table.setDragging(false);
    m_table.dragEnded();
    return true;
}

} // namespace

void LightTableDnD::install(LightTable &table)
{
    new LightTableDnDHandler(table);
}

std::unique_ptr<ImageArrayTransfer> LightTableDnD::handleDragRecgonized(LightTable &table,
                                                                        const QPoint &origin)
{
    const LightTable::ImageList images = table.getSelectedImages();
    if (images.empty())
        return nullptr;
    // An image of an album page is no longer what is dragged; that also ends this table's own
    // drag, which is set again right after.
    if (const std::shared_ptr<AlbumWork> &albums = table.roles().albums)
        albums->endAlbumStripDrag();
    table.setDragOrigin(origin);
    table.setDragging(true);
    return std::make_unique<ImageArrayTransfer>(images);
}

} // namespace orvella
