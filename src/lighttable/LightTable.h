#pragma once

#include <QTableView>

#include <memory>
#include <optional>
#include <vector>

namespace orvella {

class ImageData;
class ImageGroup;
class LightTableDisplay;

// The thumbnail grid of one image group: equal square cells laid out row by row, the photographer's
// own selection (in selection order) beside Qt's cell selection, the context menu, and the drag
// source and drop target of images. Cells are painted by one delegate from a bounded pixmap cache;
// thumbnails are decoded on workers, never while painting. The base of the light tables of other
// modules. GUI thread.
class LightTable : public QTableView
{
    Q_OBJECT

public:
    using ImagePtr = std::shared_ptr<ImageData>;
    using ImageList = std::vector<ImagePtr>;

    explicit LightTable(LightTableDisplay *host, QWidget *parent = nullptr);
    ~LightTable() override;

    LightTableDisplay *getHost() const { return m_host; }

    // The list shown; the new model is installed from the event loop, never while Qt paints.
    void setImages(const ImageList &images);
    // A group other than the current one empties the selection.
    void setGroup(ImageGroup *group);
    ImageGroup *getGroup() const { return m_group; }

    // The image in Qt's current cell, or none.
    ImagePtr getSelectedImage() const;
    // The selection in selection order; when empty, the current cell's image alone, or nothing.
    ImageList getSelectedImages() const;
    // When the list holds the image: it alone is selected and its row scrolled into view.
    void goToImage(const ImagePtr &image);
    void selectAllFromPanel();
    // Re-reads the cell size, the name and tool-tip switches and the colours, then lays out again.
    void resetLightTableSettings();
    // Repaints the visible cells, showing thumbnails written since.
    void refresh();

    // Row height and column width: thumb-size + 31.
    int getCellSize() const { return m_cellSize; }
    // Where dropped images would go (column, row), painted as a marker; none clears it.
    void setInsertionPoint(std::optional<QPoint> cell);
    std::optional<QPoint> getInsertionPoint() const { return m_insertionPoint; }

    // ---- What image drag and drop (LightTableDnD) reads and sets ----------------------------------
    // The list the model lays out.
    const ImageList &getImages() const { return m_images; }
    // Columns of the current layout; 0 before the first layout.
    int getColumnCount() const { return m_columns; }
    // The list index of the cell under a viewport point (the cell may be empty: index >= size);
    // none outside the laid-out rows and columns.
    std::optional<int> cellIndexAt(const QPoint &viewportPoint) const;
    // A drag of the selection is in progress: a release then keeps the selection as it is.
    bool isDragging() const { return m_dragging; }
    void setDragging(bool dragging) { m_dragging = dragging; }
    // Where the last drag of this table started (viewport point); kept after the drag.
    std::optional<QPoint> getDragOrigin() const { return m_dragOrigin; }
    void setDragOrigin(const QPoint &origin) { m_dragOrigin = origin; }

private:
    LightTableDisplay *m_host;
    ImageGroup *m_group = nullptr;
    ImageList m_images;
    int m_cellSize = -1;
    int m_columns = 0;
    std::optional<QPoint> m_insertionPoint;
    std::optional<QPoint> m_dragOrigin;
    bool m_dragging = false;
};

} // namespace orvella
