/*
 * Shows an order's images as a grid of painted tiles. buildTiles turns a snapshot into plain tile
 * records, which can happen away from the widget; updateDetails then moves them into the list
 * model. The view asks the model for rows and the delegate for painting, and the delegate fetches
 * each record back from the model by index. Replacing or releasing tiles goes through one model
 * reset, so the view never works with rows that are gone.
 */
#include "orderentry/InvoiceImageDetails.h"

#include "framework/ImageOpening.h"
#include "framework/TableLayout.h"
#include "framework/ThreadSafeProgressBar.h"
#include "orderentry/InvoiceSnapshot.h"
#include "widgets/EmptyNote.h"
#include "widgets/LightSurface.h"

#include <QAbstractListModel>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>

#include <functional>
#include <utility>

namespace orvella {

// Sole owner of the records shown. The delegate and the double click borrow them through tile, by
// pointer.
class InvoiceImageDetails::TileModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent) const override
    {
        // A flat list: only the invisible root has rows, and a tile has no children.
        return parent.isValid() ? 0 : int(m_tiles.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || std::size_t(index.row()) >= m_tiles.size())
            return {};
        // The tile's lines serve as text and tooltip. Painting does not use them; the delegate
        // draws from the record itself.
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return m_tiles[std::size_t(index.row())].getLines().join(QLatin1Char('\n'));
        return {};
    }

    // Null for an invalid or outdated index. The pointer goes stale with the next setTiles, so it
    // should not be kept.
    const ImageDetailPane *tile(const QModelIndex &index) const
    {
        return index.isValid() && std::size_t(index.row()) < m_tiles.size()
                   ? &m_tiles[std::size_t(index.row())]
                   : nullptr;
    }
    const std::vector<ImageDetailPane> &tiles() const { return m_tiles; }
    void setTiles(std::vector<ImageDetailPane> tiles)
    {
        // The reset makes the view drop its indexes and read the row count again. Swapping the
        // records without it would leave the view laid out for the old number of tiles.
        beginResetModel();
        m_tiles = std::move(tiles);
        endResetModel();
    }

private:
    std::vector<ImageDetailPane> m_tiles;
};

namespace {

// Paints each tile from its record.
class InvoiceTileDelegate : public QStyledItemDelegate
{
public:
    // Takes a function rather than the model, because TileModel is private to InvoiceImageDetails
    // and cannot be named here.
    InvoiceTileDelegate(std::function<const ImageDetailPane *(const QModelIndex &)> tileAt, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_tileAt(std::move(tileAt))
    {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The base class is not called, so no standard text, selection or focus frame is drawn.
        // The tile is painted at its fixed size from the top left corner of the item, and an index
        // without a tile paints nothing.
        if (const ImageDetailPane *tile = m_tileAt(index))
            tile->paint(*painter,
                        QRect(option.rect.topLeft(),
                              QSize(ImageDetailPane::TILE_WIDTH, ImageDetailPane::TILE_HEIGHT)));
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {ImageDetailPane::TILE_WIDTH, ImageDetailPane::TILE_HEIGHT};
    }

private:
    std::function<const ImageDetailPane *(const QModelIndex &)> m_tileAt;
};

} // namespace

std::vector<ImageDetailPane> InvoiceImageDetails::buildTiles(const InvoiceSnapshot &snapshot,
                                                             ThreadSafeProgressBar *progress)
{
    if (progress) {
        progress->setProgressText(QStringLiteral("Building Preview Images"));
        progress->setProgressMaximum(int(snapshot.tileOrder.size()));
        progress->setProgressValue(0);
    }
    // Sized up front, so tile n always belongs to entry n of the snapshot's tile order. An empty
    // order gives an empty vector.
    std::vector<ImageDetailPane> tiles(snapshot.tileOrder.size());
    for (std::size_t index = 0; index < snapshot.tileOrder.size(); ++index) {
        tiles[index].setImageData(snapshot, snapshot.tileOrder[index]);
        // Counts finished tiles, so for 3 images the bar goes 1, 2, 3 and ends at its maximum.
        if (progress)
            progress->setProgressValue(int(index) + 1);
    }
    return tiles;
}

InvoiceImageDetails::InvoiceImageDetails(QWidget *parent, std::shared_ptr<ImageOpening> images)
    : QWidget(parent)
    , m_images(std::move(images))
    , m_model(new TileModel(this))
    , m_view(new QListView(this))
{
    auto *layout = new TableLayout({10, TableLayout::FILL, 10}, {10, TableLayout::FILL, 10}, this);
    m_view->setObjectName(QStringLiteral("invoiceImageTiles"));
    EmptyNote::attach(m_view, QStringLiteral("The images of the order show here once prints are ordered."));
    m_view->setViewMode(QListView::IconMode);
    m_view->setFlow(QListView::LeftToRight);
    m_view->setWrapping(true);
    m_view->setResizeMode(QListView::Adjust);
    m_view->setMovement(QListView::Static);
    // Lets the view measure one item for all of them, which holds because sizeHint is constant.
    m_view->setUniformItemSizes(true);
    // 5 px around each tile: 10 px between two.
    m_view->setSpacing(5);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    LightSurface::apply(m_view);
    m_view->setModel(m_model);
    // A view does not own its delegate, so the view is also passed as its parent. The captured
    // model is a child of this widget, like the view.
    m_view->setItemDelegate(new InvoiceTileDelegate(
        [model = m_model](const QModelIndex &index) { return model->tile(index); }, m_view));
    connect(m_view, &QListView::doubleClicked, this, [this](const QModelIndex &index) {
        const ImageDetailPane *tile = m_model->tile(index);
        // A copy: leaving the tab releases the tiles while the editor takes the image.
        const std::shared_ptr<ImageData> image = tile ? tile->getImage() : nullptr;
        // A tile may have no image, and the widget may have been made without an opener; the
        // double click then does nothing.
        if (image && m_images)
            m_images->openInEditor(image);
    });
    layout->addWidget(m_view, QStringLiteral("1,1"));
}

InvoiceImageDetails::~InvoiceImageDetails() = default;

void InvoiceImageDetails::updateDetails(std::vector<ImageDetailPane> tiles)
{
    m_model->setTiles(std::move(tiles));
}

void InvoiceImageDetails::releaseMemory()
{
    // Uses the same reset as an update, so the view is empty before anything asks for a released
    // tile.
    m_model->setTiles({});
}

const std::vector<ImageDetailPane> &InvoiceImageDetails::getTiles() const
{
    // A reference to the model's own vector: its contents change with the next updateDetails or
    // releaseMemory.
    return m_model->tiles();
}

} // namespace orvella
