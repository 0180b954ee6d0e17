#pragma once

#include "lighttable/LightTableLook.h"
#include "lighttable/LightTableRoles.h"

#include <QHash>
#include <QSet>
#include <QTableView>

#include <memory>
#include <optional>
#include <vector>

namespace orvella {

class ImageData;
class ImageGroup;
class LightTableDisplay;
class ThumbnailCache;
class ThumbnailLoader;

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

    explicit LightTable(LightTableDisplay *host, QWidget *parent = nullptr, LightTableRoles roles = {});
    ~LightTable() override;

    LightTableDisplay *getHost() const { return m_host; }
    const LightTableRoles &roles() const { return m_roles; }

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

    // True exactly when the cell lies in the layout, holds an image and that image is selected.
    bool isCellSelected(int row, int column) const;
    // The image of a cell; none for an empty cell or one outside the layout.
    ImagePtr imageAt(int row, int column) const;

    // The cell size, name switches, colours and shadow the cells are drawn with.
    const LightTableLook &look() const { return m_look; }

    // The cached pixmap of the record's thumbnail of that proxy version; on a miss none, and the
    // thumbnail is asked of the loader for the cell at that list index, which repaints the cell
    // once it came.
    const QPixmap *thumbnailFor(const ImagePtr &image, quint64 version, int listIndex);
    // The thumbnail pixmaps and their loader (the benchmark reads their figures).
    const ThumbnailCache &thumbnailCache() const { return *m_cache; }
    const ThumbnailLoader &thumbnailLoader() const { return *m_loader; }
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
    // The image of the cell under a viewport point; none over an empty cell or outside them.
    ImagePtr imageAt(const QPoint &viewportPoint) const;
    // A drag of the selection is in progress: a release then keeps the selection as it is.
    bool isDragging() const { return m_dragging; }
    void setDragging(bool dragging) { m_dragging = dragging; }
    // Where the last drag of this table started (viewport point); kept after the drag.
    std::optional<QPoint> getDragOrigin() const { return m_dragOrigin; }
    void setDragOrigin(const QPoint &origin) { m_dragOrigin = origin; }

    // Shows the context menu at the global point, unless the Trash or Ordered Images is viewed.
    virtual void popup(const QPoint &globalPos);

    // ---- Hooks of image drag and drop (LightTableDnD calls them) -----------------------------------
    // Whether a drop of images re-orders the viewed group here; a grid that takes no drops, or
    // takes them through a drop target of its own, answers false.
    virtual bool reordersDroppedImages() const { return true; }
    // A drag that this grid started has ended, wherever it was released.
    virtual void dragEnded() {}

    // Whether the cell of this image is painted on the light grey highlight background; never here.
    virtual bool getShowHightlightBackground(const ImageData &image) const;

protected:
    class MyTableModel;

    // ---- What the light tables of other modules build on ------------------------------------------
    // The column count the viewport's width gives.
    virtual int computeColumns() const;
    // The width of a column; the row height stays the look's cell size.
    virtual int getCellWidth() const { return m_look.getCellSize(); }
    // Applies the cell width and height to the headers (after a subclass changed the width).
    void applyCellSize();
    // Replaces the table's model (owned by the table from then on) and lays the list out in it.
    void setMyTableModel(MyTableModel *model);
    MyTableModel *getMyTableModel() const { return m_model; }
    // Lays out the list just given at once; never while Qt paints.
    void installPendingImages();
    // The selection rules of a press and of a left-button release (a release with Shift, Control
    // or Alt held, or ending a drag, changes nothing).
    void selectOnPress(const QMouseEvent &event);
    void selectOnRelease(const QMouseEvent &event);
    // Rotates the selection by 90 degrees; with none, "Please select image(s) to rotate.".
    void rotateSelected(bool clockwise);

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The photographer's selection rules (LightTableMouse.cpp); Qt's own cell selection only
    // follows the clicked cell.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // Gaining the focus makes no cell current: with nothing selected nothing may count as chosen.
    void focusInEvent(QFocusEvent *event) override;

private:
    class LightTableCellRenderer;

    void setupColorAttributes();
    // Installs the pending list, or the same list in a new column count, from the event loop;
    // the cell of the list index kept stays the current one.
    void postLayout();
    void installLayout();
    void setSelection(const ImageList &images);
    void setCurrentCell(int listIndex);
    int listIndexOf(const ImageData *image) const;
    void takeThumbnails();
    void openContainingFolder(const ImagePtr &image);

    LightTableDisplay *m_host;
    LightTableRoles m_roles;
    ImageGroup *m_group = nullptr;
    ImageList m_images;
    ImageList m_pendingImages;
    bool m_imagesPending = false;
    bool m_layoutPosted = false;
    MyTableModel *m_model = nullptr; // owned by the table
    int m_columns = 0;
    LightTableLook m_look;
    // The selection in selection order, and its members for quick tests.
    ImageList m_selection;
    QSet<const ImageData *> m_selected;
    std::unique_ptr<ThumbnailCache> m_cache;
    std::unique_ptr<ThumbnailLoader> m_loader;
    // The list index each asked version was asked for, to repaint its cell.
    QHash<quint64, int> m_askedCells;
    bool m_pressed = false;
    std::optional<QPoint> m_insertionPoint;
    std::optional<QPoint> m_dragOrigin;
    bool m_dragging = false;
};

} // namespace orvella
