/*
 * Lays the album's entries out by index and turns points back into entries and sides, so that
 * painting, tooltips, drops and drags share one geometry. The album stays the source of the pages;
 * the view caches their labels and the preferred size, which the album's notifications refresh. A
 * drag out runs from dragGestureRecognized through handleDragRecgonized to dragDropEnd, which has
 * to follow a started drag to release its side. Sides taking part in a drag are held weakly, so
 * one that is gone by then is skipped.
 */
#include "albumdesigner/AlbumStripView.h"

#include "album/AlbumMat.h"
#include "album/AlbumMatPage.h"
#include "albumdesigner/AlbumImageTransfer.h"
#include "albumdesigner/AlbumMatPageMouseListener.h"
#include "albumdesigner/AlbumMatPagePopUp.h"
#include "base/settings/SystemPlatform.h"
#include "framework/LightTableWork.h"
#include "image/ImageData.h"
#include "lighttable/ImageDragAutoScrollPane.h"
#include "lighttable/LightTable.h"
#include "lighttable/LightTablePanel.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace orvella {

AlbumStripView::AlbumStripView(BuildAlbum &album, Roles roles, QWidget *parent)
    : QWidget(parent)
    , m_album(album)
    , m_roles(std::move(roles))
    , m_preferredSize(album.display().getPreferredSize())
    , m_popUp(std::make_unique<AlbumMatPagePopUp>(*this))
    , m_mouse(std::make_unique<AlbumMatPageMouseListener>(*this))
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    new ImageDataDropTarget(this, *this, this);
    m_album.display().setDisplay(this);
    // The handlers that follow later changes also make the first labels and set the first fixed
    // size.
    pagesChanged();
    preferredSizeChanged(m_preferredSize);
}

// The album outlives the view, so it must not keep a pointer to a display that is gone.
AlbumStripView::~AlbumStripView()
{
    m_album.display().setDisplay(nullptr);
}

// A scroll area's content is a child of its viewport, so the pane is the grandparent. Null when
// the strip sits in anything else or has no parent.
ImageDragAutoScrollPane *AlbumStripView::scrollPane() const
{
    QWidget *viewport = parentWidget();
    return viewport ? qobject_cast<ImageDragAutoScrollPane *>(viewport->parentWidget()) : nullptr;
}

int AlbumStripView::labelHeight() const
{
    return m_album.display().showsLabels() ? LABEL_HEIGHT : 0;
}

// Example with two to a row, thumbnails 100 x 80, long side 100, gap 10, inset 5, preferred width
// 300 and labels of 11: a row is 210 wide and starts at 5 + (290 - 210) / 2 = 45. Entry 3 is in
// row 1, column 1, at x = 45 + 110 = 155 and y = 10 + 121 = 131, and is 100 x 91.
QRect AlbumStripView::cellRect(int index) const
{
    if (index < 0 || index >= m_labels.size())
        return QRect();
    const QSize thumbnail = m_album.display().getThumbnailSize();
    const int gap = BuildAlbum::STRIP_GAP;
    const int inset = m_album.display().getSideInset();
    const int rowWidth = BuildAlbum::THUMBNAILS_PER_ROW * thumbnail.width() + gap;
    const int left = inset + std::max(0, (m_preferredSize.width() - 2 * inset - rowWidth) / 2);
    // The pitch uses the long side, not the thumbnail's height, so rows stay equally far apart for
    // any album shape.
    const int rowPitch = labelHeight() + BuildAlbum::THUMBNAIL_LONG_SIDE + gap;
    const int row = index / BuildAlbum::THUMBNAILS_PER_ROW;
    const int column = index % BuildAlbum::THUMBNAILS_PER_ROW;
    return QRect(left + column * (thumbnail.width() + gap),
                 gap + row * rowPitch,
                 thumbnail.width(),
                 labelHeight() + thumbnail.height());
}

// Cuts the information line off the top of the cell: a cell at y 131 that is 91 high leaves a page
// at y 142 that is 80 high.
QRect AlbumStripView::pageRect(int index) const
{
    const QRect cell = cellRect(index);
    return cell.isNull() ? cell : cell.adjusted(0, labelHeight(), 0, 0);
}

QString AlbumStripView::labelText(int index) const
{
    return index < 0 || index >= m_labels.size() ? QString() : m_labels.at(index);
}

int AlbumStripView::entryAt(const QPoint &point) const
{
    for (int i = 0; i < m_labels.size(); ++i)
        if (cellRect(i).contains(point))
            return i;
    return -1;
}

// Empty over an information line, between cells and on an entry that is not an AlbumMatPage. For a
// page at (155, 142) the strip point (165, 150) becomes (10, 8) on the side.
AlbumStripView::SideHit AlbumStripView::sideAt(const QPoint &point) const
{
    const int index = entryAt(point);
    const QRect page = pageRect(index);
    if (index < 0 || !page.contains(point))
        return {};
    auto side = std::dynamic_pointer_cast<AlbumMatPage>(m_album.getAlbumPage(index));
    if (!side)
        return {};
    return {std::move(side), QPointF(point - page.topLeft())};
}

int AlbumStripView::indexOf(const AlbumMat *page) const
{
    return m_album.getPagePosition(page);
}

QSize AlbumStripView::sizeHint() const
{
    return m_preferredSize;
}

void AlbumStripView::pagesChanged()
{
    const BuildAlbum::Pages pages = m_album.getMatList();
    const bool labels = m_album.display().showsLabels();
    m_labels.clear();
    // Each page gets an entry, a null one while labels are off, because the size of m_labels is
    // also the number of cells that cellRect and entryAt accept.
    for (const std::shared_ptr<AlbumMat> &page : pages)
        m_labels.append(labels ? m_album.display().getLabelText(*page) : QString());
    update();
}

void AlbumStripView::labelChanged(const AlbumMat *page)
{
    const int index = indexOf(page);
    if (index < 0 || index >= m_labels.size() || !m_album.display().showsLabels())
        return;
    // Only this cell is repainted; the layout does not depend on the text.
    m_labels[index] = m_album.display().getLabelText(*m_album.getAlbumPage(index));
    update(cellRect(index));
}

void AlbumStripView::pageChanged(const AlbumMat *page)
{
    const int index = indexOf(page);
    if (index >= 0)
        update(cellRect(index));
}

void AlbumStripView::preferredSizeChanged(const QSize &size)
{
    m_preferredSize = size;
    // The fixed size keeps a surrounding layout or scroll pane from stretching or squeezing the
    // cells.
    setFixedSize(size);
    updateGeometry();
    update();
}

void AlbumStripView::cursorChanged(int cursorType)
{
    // The number is a Qt::CursorShape value.
    setCursor(QCursor(static_cast<Qt::CursorShape>(cursorType)));
}

void AlbumStripView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QFont labelFont(QStringLiteral("MatFont"), 10);
    labelFont.setBold(true);
    painter.setFont(labelFont);
    const BuildAlbum::Pages pages = m_album.getMatList();
    // Bounded by both lists: the pages are read afresh while the labels date from the last
    // pagesChanged, so the two can differ in length.
    for (int i = 0; i < pages.size() && i < m_labels.size(); ++i) {
        const QRect cell = cellRect(i);
        if (!m_labels.at(i).isNull()) {
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(cell.topLeft() + QPoint(0, 9), m_labels.at(i));
        }
        const QRect page = pageRect(i);
        // The page paints from its own origin and is clipped to its cell. Save and restore keep
        // its painter changes from reaching the next label or page.
        painter.save();
        painter.translate(page.topLeft());
        painter.setClipRect(QRect(QPoint(0, 0), page.size()));
        pages.at(i)->paint(painter);
        painter.restore();
    }
}

bool AlbumStripView::event(QEvent *event)
{
    // The pane can be found only once the strip has been put into it, so its margin is set on the
    // change of parent. The event still goes on to QWidget.
    if (event->type() == QEvent::ParentChange) {
        if (ImageDragAutoScrollPane *pane = scrollPane())
            pane->setAutoscrollMargin(m_album.getAutoScrollMargin());
    }
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto *help = static_cast<QHelpEvent *>(event);
    // The whole cell counts here, unlike in sideAt: over the information line the side is asked
    // with a negative y.
    const int index = entryAt(help->pos());
    const auto *side
        = index < 0 ? nullptr : dynamic_cast<const AlbumMatPage *>(m_album.getAlbumPage(index).get());
    const QString text
        = side ? side->getToolTipText(QPointF(help->pos() - pageRect(index).topLeft())) : QString();
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, this);
    return true;
}

void AlbumStripView::autoscroll(const QPoint &point)
{
    if (ImageDragAutoScrollPane *pane = scrollPane())
        pane->autoscroll(point);
}

// ---- Drop target ----------------------------------------------------------------------------------

void AlbumStripView::dragOverNotify(const QPoint &point)
{
    autoscroll(point);
    const SideHit hit = sideAt(point);
    // Moving to another side, or off the sides altogether, ends the old side's feedback before the
    // new side gets any. Staying on the same side leaves it running.
    if (hit.side != m_dragOverSide.lock())
        endDragFeedback();
    if (!hit)
        return;
    m_dragOverSide = hit.side;
    hit.side->dragOverNotify(hit.point);
}

void AlbumStripView::dragExitNotify()
{
    endDragFeedback();
}

void AlbumStripView::endDragFeedback()
{
    if (const std::shared_ptr<AlbumMatPage> side = m_dragOverSide.lock())
        side->dragExitNotify();
    m_dragOverSide.reset();
}

void AlbumStripView::setImageList(const ImageDataDropTarget::ImageList &images, const QPoint &point)
{
    if (const SideHit hit = sideAt(point))
        hit.side->setImageList(AlbumPlacing::ImageList(images.begin(), images.end()), hit.point);
    // Runs for a drop that hit no side too, so no feedback outlasts the drag.
    endDragFeedback();
}

void AlbumStripView::setAlbumImageDropped(const ImageDataDropTarget::ImagePtr &image,
                                          const QPoint &point,
                                          const QString &sourceMatId,
                                          const QString &sourceLocationId)
{
    if (const SideHit hit = sideAt(point))
        hit.side->setAlbumImageDropped(image, hit.point, sourceMatId, sourceLocationId);
    endDragFeedback();
}

// ---- Dragging an image out ------------------------------------------------------------------------

void AlbumStripView::setPageImageDragged(bool dragged, const QString &matId, const QString &imageId)
{
    m_pageImageDragged = dragged;
    m_draggedMatId = matId;
    m_draggedImageId = imageId;
    // Called when the record is cleared as well as when it is set.
    if (m_roles.lightTable)
        m_roles.lightTable->endLightTableDrag();
}

std::unique_ptr<AlbumImageTransfer> AlbumStripView::handleDragRecgonized(const QPoint &point)
{
    const SideHit hit = sideAt(point);
    if (!hit || hit.side->isBeingDragged())
        return nullptr;
    const QString location = hit.side->overShape(hit.point);
    const auto placed = hit.side->getImageTable().find(location);
    // All checks come before the first change, so a refused drag leaves the side, the menu and the
    // record as they were.
    if (location.isNull() || placed == hit.side->getImageTable().end() || !placed->second)
        return nullptr;
    // From here isBeingDragged refuses a second drag from this side until dragDropEnd.
    hit.side->setBeingDragged(true);
    // Holding the button on a Mac may already have opened the menu that the drag now replaces.
    if (SystemPlatform::isMac())
        m_popUp->hide();
    m_draggedSide = hit.side;
    setPageImageDragged(true, hit.side->getMatID(), placed->second->getID());
    return std::make_unique<AlbumImageTransfer>(*hit.side, *placed->second, location);
}

void AlbumStripView::dragGestureRecognized(const QPoint &point)
{
    std::unique_ptr<AlbumImageTransfer> transfer = handleDragRecgonized(point);
    if (!transfer)
        return;
    auto *drag = new QDrag(this);
    // The drag takes ownership of the transfer, hence the release.
    drag->setMimeData(transfer.release());
    // Returns only when the drag is over, dropped or cancelled, so dragDropEnd below covers both
    // outcomes.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    dragDropEnd();
}

void AlbumStripView::dragDropEnd()
{
    if (const std::shared_ptr<AlbumMatPage> side = m_draggedSide.lock())
        side->dragDropEnd();
    m_draggedSide.reset();
    // The record is cleared even if the side no longer exists.
    setPageImageDragged(false, QString(), QString());
}

// ---- Mouse ---------------------------------------------------------------------------------------

void AlbumStripView::mousePressEvent(QMouseEvent *event)
{
    // The QWidget handler is not called, here or in the handlers below, as it would ignore the
    // event and pass it on to the parent.
    m_mouse->mousePressed(*event);
}

void AlbumStripView::mouseReleaseEvent(QMouseEvent *event)
{
    m_mouse->mouseReleased(*event);
}

void AlbumStripView::mouseMoveEvent(QMouseEvent *event)
{
    m_mouse->mouseMoved(*event);
}

void AlbumStripView::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_mouse->mouseDoubleClicked(*event);
}

void AlbumStripView::contextMenuEvent(QContextMenuEvent *event)
{
    m_mouse->contextMenu(*event);
}

} // namespace orvella
