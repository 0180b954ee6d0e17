/*
 * Lays out a list of images as a grid and keeps its selection, thumbnails and drop marker. A new
 * list waits in m_pendingImages until installLayout, normally run from the event loop, moves it to
 * m_images, counts the columns and has the model lay it out. List index, row and column convert
 * through m_columns, which is 0 when there is no usable layout, so it is tested before dividing.
 * Painting asks thumbnailFor for pixmaps; a miss goes to the loader, whose results takeThumbnails
 * caches before it repaints the cell that asked.
 */
#include "lighttable/LightTable.h"

#include "framework/GuiThreadCheck.h"
#include "image/ImageData.h"
#include "lighttable/LightTableCellDelegate.h"
#include "lighttable/LightTableDnD.h"
#include "lighttable/LightTableModel.h"
#include "lighttable/ThumbnailCache.h"
#include "lighttable/ThumbnailLoader.h"
#include "widgets/EmptyNote.h"

#include <QHeaderView>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace orvella {

LightTable::LightTable(LightTableDisplay *host, QWidget *parent, LightTableRoles roles)
    : QTableView(parent)
    , m_host(host)
    , m_roles(std::move(roles))
    , m_cache(std::make_unique<ThumbnailCache>())
    , m_loader(std::make_unique<ThumbnailLoader>())
{
    m_look.readSizes();
    m_model = new MyTableModel(*this);
    setModel(m_model);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setWordWrap(false);
    for (QHeaderView *header : {horizontalHeader(), verticalHeader()}) {
        header->hide();
        header->setSectionResizeMode(QHeaderView::Fixed);
        // Without this the style's own minimum section size could keep small cells from getting
        // the size asked for.
        header->setMinimumSectionSize(1);
    }
    // During construction the virtual getCellWidth resolves to this class's version, so a subclass
    // with another width has to call applyCellSize itself afterwards.
    applyCellSize();
    setItemDelegate(new LightTableCellRenderer(*this));
    setupColorAttributes();
    EmptyNote::attach(this, QStringLiteral("No images in this group yet."));
    connect(m_loader.get(), &ThumbnailLoader::resultsAvailable, this, &LightTable::takeThumbnails);
    LightTableDnD::install(*this);
}

// Defined here, where ThumbnailCache and ThumbnailLoader are complete types, as the unique_ptr
// members need for deletion.
LightTable::~LightTable() = default;

void LightTable::applyCellSize()
{
    horizontalHeader()->setDefaultSectionSize(getCellWidth());
    verticalHeader()->setDefaultSectionSize(m_look.getCellSize());
}

void LightTable::setupColorAttributes()
{
    m_look.readColours();
    QPalette colours = palette();
    // Setting a role without a group covers all groups, the disabled one included.
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Text})
        colours.setColor(role, m_look.getBackgroundColor());
    // The empty table's note reads in the names' colour; greyed, it keeps the theme's shade.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        colours.setColor(group, QPalette::WindowText, m_look.getTextColor());
    setPalette(colours);
    // The grid lines would be painted in the background colour: the cells simply touch.
    setShowGrid(false);
}

void LightTable::resetLightTableSettings()
{
    m_look.readSizes();
    applyCellSize();
    setupColorAttributes();
    // Composed cells are matched by name, mark, selection and highlight, not by colours or the
    // names switch, so old ones would still be drawn after a change if they were not dropped. The
    // cast needs the item delegate to be the one the constructor installed.
    static_cast<LightTableCellRenderer *>(itemDelegate())->clearScaled();
    postLayout();
    viewport()->update();
}

int LightTable::computeColumns() const
{
    // Only whole columns count: a viewport 500 wide with cells of 120 gives 4 and leaves 20
    // unused. One narrower than a cell gives 0.
    return getCellWidth() > 0 ? viewport()->width() / getCellWidth() : 0;
}

void LightTable::setMyTableModel(MyTableModel *model)
{
    MyTableModel *old = m_model;
    m_model = model;
    setModel(model);
    // The old model goes only after the view has switched to the new one, so the view does not
    // refer to a deleted model.
    delete old;
    m_askedCells.clear();
    m_model->relayout(m_images, m_columns);
}

bool LightTable::getShowHightlightBackground(const ImageData &) const
{
    return false;
}

void LightTable::setImages(const ImageList &images)
{
    // Lists given in quick succession replace each other here, and only the last is laid out.
    m_pendingImages = images;
    m_imagesPending = true;
    postLayout();
}

void LightTable::postLayout()
{
    // One queued call serves all requests made before it runs. As this table is the call's context
    // object, Qt drops the call if the table is destroyed first.
    if (m_layoutPosted)
        return;
    m_layoutPosted = true;
    QMetaObject::invokeMethod(this, &LightTable::installLayout, Qt::QueuedConnection);
}

void LightTable::installLayout()
{
    // Cleared first, so that a request made during the layout posts another one.
    m_layoutPosted = false;
    // Read before the model changes, because afterwards the same cell may hold another image. The
    // shared pointer keeps the image alive while its new index is looked up; if it has left the
    // list, the index is -1 and no cell stays current.
    const ImagePtr current = getSelectedImage();
    if (m_imagesPending) {
        m_images = std::move(m_pendingImages);
        m_pendingImages.clear();
        m_imagesPending = false;
    }
    m_columns = computeColumns();
    // These indexes belong to the old layout. The repaint at the end asks again for whatever is
    // still missing.
    m_askedCells.clear();
    m_model->relayout(m_images, m_columns);
    if (current) {
        const int index = listIndexOf(current.get());
        setCurrentCell(index);
        if (index >= 0 && m_columns > 0)
            scrollTo(m_model->index(index / m_columns, index % m_columns));
    }
    viewport()->update();
}

void LightTable::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // A width change that leaves the column count alone needs no new layout. At first m_columns is
    // 0, so the first width with room for a cell triggers one.
    if (computeColumns() != m_columns)
        postLayout();
}

void LightTable::setGroup(ImageGroup *group)
{
    if (group != m_group)
        setSelection({});
    m_group = group;
}

// Compares addresses, not contents, and gives the first match or -1.
int LightTable::listIndexOf(const ImageData *image) const
{
    const auto found = std::find_if(m_images.begin(), m_images.end(), [image](const ImagePtr &candidate) {
        return candidate.get() == image;
    });
    return found == m_images.end() ? -1 : int(found - m_images.begin());
}

void LightTable::setSelection(const ImageList &images)
{
    // The list and the set change together. The set holds bare pointers, which stay valid because
    // the list's shared pointers own the images.
    m_selection = images;
    m_selected.clear();
    m_selected.reserve(qsizetype(images.size()));
    for (const ImagePtr &image : images)
        m_selected.insert(image.get());
    // Otherwise getSelectedImages would fall back to the current cell and still report an image.
    if (images.empty())
        setCurrentCell(-1);
    viewport()->update();
}

void LightTable::setCurrentCell(int listIndex)
{
    if (listIndex < 0 || m_columns <= 0 || listIndex >= int(m_images.size())) {
        selectionModel()->clear();
        return;
    }
    // Cells fill row by row: index 7 in 3 columns is row 2, column 1.
    selectionModel()->setCurrentIndex(m_model->index(listIndex / m_columns, listIndex % m_columns),
                                      QItemSelectionModel::ClearAndSelect);
}

LightTable::ImagePtr LightTable::imageAt(int row, int column) const
{
    return m_model->imageAt(row, column);
}

bool LightTable::isCellSelected(int row, int column) const
{
    if (row >= m_model->rowCount() || column >= m_model->columnCount())
        return false;
    const ImagePtr image = m_model->imageAt(row, column);
    return image && m_selected.contains(image.get());
}

LightTable::ImagePtr LightTable::getSelectedImage() const
{
    const QModelIndex current = selectionModel()->currentIndex();
    return current.isValid() ? m_model->imageAt(current.row(), current.column()) : nullptr;
}

LightTable::ImageList LightTable::getSelectedImages() const
{
    if (!m_selection.empty())
        return m_selection;
    if (ImagePtr image = getSelectedImage())
        return {image};
    return {};
}

void LightTable::installPendingImages()
{
    // The panel's commands act on the list it has just given, even before the event loop has
    // laid it out; input handling never runs while Qt paints.
    if (m_imagesPending)
        installLayout();
}

void LightTable::goToImage(const ImagePtr &image)
{
    installPendingImages();
    const int index = image ? listIndexOf(image.get()) : -1;
    // An image that is not in the list leaves selection and scroll position as they were.
    if (index < 0)
        return;
    setSelection({image});
    setCurrentCell(index);
    if (m_columns > 0)
        scrollTo(m_model->index(index / m_columns, index % m_columns), QAbstractItemView::EnsureVisible);
}

void LightTable::selectAllFromPanel()
{
    // Without this a list given just before would be missed and the old one selected.
    installPendingImages();
    setSelection(m_images);
}

void LightTable::refresh()
{
    viewport()->update();
}

void LightTable::setInsertionPoint(std::optional<QPoint> cell)
{
    // A drag reports many points within one cell; only a change of cell costs a repaint.
    if (cell == m_insertionPoint)
        return;
    m_insertionPoint = cell;
    viewport()->update();
}

std::optional<int> LightTable::cellIndexAt(const QPoint &viewportPoint) const
{
    const int row = rowAt(viewportPoint.y());
    const int column = columnAt(viewportPoint.x());
    if (row < 0 || column < 0 || m_columns <= 0)
        return std::nullopt;
    return row * m_columns + column;
}

const QPixmap *LightTable::thumbnailFor(const ImagePtr &image, quint64 version, int listIndex)
{
    if (const QPixmap *cached = m_cache->find(version))
        return cached;
    // One index is kept per version, so a later request for the same version replaces the cell to
    // repaint.
    m_askedCells.insert(version, listIndex);
    m_loader->request(image, version, listIndex);
    return nullptr;
}

void LightTable::takeThumbnails()
{
    GuiThreadCheck::assertGuiThread("LightTable::takeThumbnails");
    for (ThumbnailLoader::Result &result : m_loader->takeResults()) {
        // The conversion happens here because QPixmap belongs to the GUI thread, while the loader
        // delivers QImage. A null image is stored as an empty pixmap, which paintCell leaves
        // undrawn.
        m_cache->insert(result.version, result.image.isNull() ? QPixmap() : QPixmap::fromImage(result.image));
        const auto asked = m_askedCells.constFind(result.version);
        // No cell is noted when the layout changed after the request; the pixmap is cached all the
        // same.
        if (asked == m_askedCells.constEnd())
            continue;
        const int index = *asked;
        m_askedCells.erase(asked);
        if (m_columns > 0)
            viewport()->update(visualRect(m_model->index(index / m_columns, index % m_columns)));
    }
}

void LightTable::paintEvent(QPaintEvent *event)
{
    // The cells are painted first: this makes their requests, which are then trimmed to the shown
    // range, and puts the marker on top of them.
    QTableView::paintEvent(event);
    if (m_columns > 0) {
        // Requests of cells scrolled away are dropped; what shows now is asked for first. A grid
        // inside an outer scroll area shows only part of its viewport.
        const QRect shown = viewport()->visibleRegion().boundingRect();
        const int firstRow = std::max(0, rowAt(shown.top()));
        const int lastRow = rowAt(shown.bottom());
        // rowAt gives -1 when the shown area reaches below the last row, and then the model's last
        // row is the end. The missing right column is treated alike. Rows 2 to 5 of a grid 4
        // columns wide, shown in full, keep indexes 8 to 23.
        const int last = lastRow < 0 ? m_model->rowCount() - 1 : lastRow;
        const int firstColumn = std::max(0, columnAt(shown.left()));
        const int lastColumn = columnAt(shown.right());
        m_loader->keepOnly(firstRow * m_columns + firstColumn,
                           last * m_columns + (lastColumn < 0 ? m_columns - 1 : lastColumn));
    }
    if (!m_insertionPoint || m_columns <= 0)
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(m_look.getSelectionColor(), 2));
    const int cellSize = m_look.getCellSize();
    // Both positions are computed rather than asked of the cell, so a marker after the last column
    // or row has a place too. With rows of 120 scrolled by 100, row 3 starts at 360 - 100 = 260.
    const int x = columnViewportPosition(0) + m_insertionPoint->x() * columnWidth(0);
    const int y = m_insertionPoint->y() * cellSize - verticalOffset();
    painter.drawLine(x, y, x, y + cellSize);
}

} // namespace orvella
