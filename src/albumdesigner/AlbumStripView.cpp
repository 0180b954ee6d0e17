#include "albumdesigner/AlbumStripView.h"

#include "album/AlbumMat.h"
#include "album/AlbumMatPage.h"

#include <QAbstractScrollArea>
#include <QDragMoveEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

namespace orvella {

AlbumStripView::AlbumStripView(BuildAlbum &album, QWidget *parent)
    : QWidget(parent)
    , m_album(album)
    , m_preferredSize(album.getPreferredSize())
{
    setAcceptDrops(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_album.setDisplay(this);
    pagesChanged();
    preferredSizeChanged(m_preferredSize);
}

AlbumStripView::~AlbumStripView()
{
    m_album.setDisplay(nullptr);
}

int AlbumStripView::labelHeight() const
{
    return m_album.showsLabels() ? LABEL_HEIGHT : 0;
}

QRect AlbumStripView::cellRect(int index) const
{
    if (index < 0 || index >= m_labels.size())
        return QRect();
    const QSize thumbnail = m_album.getThumbnailSize();
    const int gap = BuildAlbum::STRIP_GAP;
    const int inset = m_album.getSideInset();
    const int rowWidth = BuildAlbum::THUMBNAILS_PER_ROW * thumbnail.width() + gap;
    const int left = inset + std::max(0, (m_preferredSize.width() - 2 * inset - rowWidth) / 2);
    const int rowPitch = labelHeight() + BuildAlbum::THUMBNAIL_LONG_SIDE + gap;
    const int row = index / BuildAlbum::THUMBNAILS_PER_ROW;
    const int column = index % BuildAlbum::THUMBNAILS_PER_ROW;
    return QRect(left + column * (thumbnail.width() + gap),
                 gap + row * rowPitch,
                 thumbnail.width(),
                 labelHeight() + thumbnail.height());
}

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
    const BuildAlbum::Pages pages = m_album.getPages();
    const bool labels = m_album.showsLabels();
    m_labels.clear();
    for (const std::shared_ptr<AlbumMat> &page : pages)
        m_labels.append(labels ? m_album.getLabelText(*page) : QString());
    update();
}

void AlbumStripView::labelChanged(const AlbumMat *page)
{
    const int index = indexOf(page);
    if (index < 0 || index >= m_labels.size() || !m_album.showsLabels())
        return;
    m_labels[index] = m_album.getLabelText(*m_album.getAlbumPage(index));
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
    setFixedSize(size);
    updateGeometry();
    update();
}

void AlbumStripView::cursorChanged(int cursorType)
{
    setCursor(QCursor(static_cast<Qt::CursorShape>(cursorType)));
}

void AlbumStripView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QFont labelFont(QStringLiteral("MatFont"), 10);
    labelFont.setBold(true);
    painter.setFont(labelFont);
    const BuildAlbum::Pages pages = m_album.getPages();
    for (int i = 0; i < pages.size() && i < m_labels.size(); ++i) {
        const QRect cell = cellRect(i);
        if (!m_labels.at(i).isNull()) {
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(cell.topLeft() + QPoint(0, 9), m_labels.at(i));
        }
        const QRect page = pageRect(i);
        painter.save();
        painter.translate(page.topLeft());
        painter.setClipRect(QRect(QPoint(0, 0), page.size()));
        pages.at(i)->paint(painter);
        painter.restore();
    }
}

bool AlbumStripView::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto *help = static_cast<QHelpEvent *>(event);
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

void AlbumStripView::dragEnterEvent(QDragEnterEvent *event)
{
    // Taken so that the moves arrive; the strip itself takes no drop.
    event->acceptProposedAction();
}

void AlbumStripView::dragMoveEvent(QDragMoveEvent *event)
{
    autoscroll(event->position().toPoint());
    event->ignore();
}

void AlbumStripView::autoscroll(const QPoint &point)
{
    QWidget *viewport = parentWidget();
    auto *area = viewport ? qobject_cast<QAbstractScrollArea *>(viewport->parentWidget()) : nullptr;
    if (!area)
        return;
    const QRect visible(mapFrom(viewport, QPoint(0, 0)), viewport->size());
    const int margin = m_album.getAutoScrollMargin();
    int dx = 0;
    int dy = 0;
    if (point.y() < visible.top() + margin && visible.top() > 0)
        dy = -(margin - (point.y() - visible.top())) / 2;
    else if (point.y() > visible.bottom() - margin && visible.bottom() < height() - 1)
        dy = (margin - (visible.bottom() - point.y())) / 2;
    if (point.x() < visible.left() + margin && visible.left() > 0)
        dx = -margin;
    else if (point.x() > visible.right() - margin && visible.right() < width() - 1)
        dx = margin;
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + dy);
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->value() + dx);
}

} // namespace orvella
