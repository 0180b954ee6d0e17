#pragma once

#include "album/BuildAlbum.h"
#include "lighttable/ImageDataDropTarget.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>

namespace orvella {

class AlbumImageTransfer;
class AlbumMatPage;
class AlbumMatPageMouseListener;
class AlbumMatPagePopUp;
class EditorOrdering;
class ImageDragAutoScrollPane;
class ImageOpening;
class LightTableWork;
class WindowScreens;

// The scrollable strip of page thumbnails of an open album: the cover and the sides two to a
// row in centred cells, each with the side's information line above it while the setting
// info-above-album-pages is on. Each side paints itself into its cell.
//
// The strip is the drop target of its sides: a drag over a side's picture goes to that side with
// the point in the side's own pixels, a drop of images or of an image dragged out of an opening
// goes to the side under the point; over the information lines and between the cells a drag only
// scrolls the ImageDragAutoScrollPane that holds the strip. A panorama half passes what it takes
// on to its first half.
// Mouse input on a side goes to the side's mouse listener; an image is dragged out of an opening
// as an AlbumImageTransfer.
//
// A view over the BuildAlbum (not owned, outlives the view) whose Display it is; its sides open
// their images through the main window's roles, none for a strip without a window. GUI thread.
class AlbumStripView : public QWidget,
                       public BuildAlbum::Display,
                       public ImageDataDropTarget::DnDListener,
                       public ImageDataDropTarget::AlbumImageDropped
{
public:
    // Pixels of the information line above each cell.
    static constexpr int LABEL_HEIGHT = 11;

    // A page side under a point of the strip, with the point in the side's own pixels.
    struct SideHit
    {
        std::shared_ptr<AlbumMatPage> side;
        QPointF point;
        explicit operator bool() const { return side != nullptr; }
    };

    // What the strip asks of the main window: a double click opens the image in the editor
    // with its mask, the menu raises the composite designer, a drag ends the light table's.
    struct Roles
    {
        std::shared_ptr<ImageOpening> images;
        std::shared_ptr<EditorOrdering> ordering;
        std::shared_ptr<WindowScreens> screens;
        std::shared_ptr<LightTableWork> lightTable;
    };

    explicit AlbumStripView(BuildAlbum &album, Roles roles = {}, QWidget *parent = nullptr);
    ~AlbumStripView() override;

    const Roles &mainWindowRoles() const { return m_roles; }

    BuildAlbum &getBuildAlbum() const { return m_album; }
    // The cell of the entry: its information line and its page below it. Empty for no entry.
    QRect cellRect(int index) const;
    QRect pageRect(int index) const;
    // The information line shown above the entry; null without one.
    QString labelText(int index) const;
    // The entry under the point; -1 for none.
    int entryAt(const QPoint &point) const;
    // The page side whose picture holds the point.
    SideHit sideAt(const QPoint &point) const;

    // Moves the holding pane's view when the point (in the strip) lies within the autoscroll
    // margin of the visible part's edges; nothing outside an ImageDragAutoScrollPane.
    void autoscroll(const QPoint &point);

    // ---- Drop target ------------------------------------------------------------------------
    // Always true: a drag anywhere over the strip scrolls it.
    bool isValidTarget() const override { return true; }
    // Scrolls, and gives the side under the point its drag feedback (the side left its exit).
    void dragOverNotify(const QPoint &point) override;
    void dragExitNotify() override;
    // Images from a light table: to the side under the point.
    void setImageList(const ImageDataDropTarget::ImageList &images, const QPoint &point) override;
    // An image dragged out of an opening (the first text its side's mat id, the second its
    // location id): to the side under the point.
    void setAlbumImageDropped(const ImageDataDropTarget::ImagePtr &image,
                              const QPoint &point,
                              const QString &sourceMatId,
                              const QString &sourceLocationId) override;

    // ---- Dragging an image out ------------------------------------------------------------------
    // The record of an image of a page being dragged: set while a side's image is dragged out,
    // cleared when that drag ends and when a light table starts a drag. Setting it also tells the
    // main window's light table that its own drag is over.
    void setPageImageDragged(bool dragged, const QString &matId, const QString &imageId);
    bool isPageImageDragged() const { return m_pageImageDragged; }
    // The recorded side's mat id and image id.
    const QString &getPageImageDragged() const { return m_draggedMatId; }
    const QString &getPageImageDraggedName() const { return m_draggedImageId; }
    // The start of a drag at the point: over a filled opening of a side none of whose images is
    // dragged already, the side is being dragged and the transfer carries the opening's image.
    // Null, and nothing changed, anywhere else.
    std::unique_ptr<AlbumImageTransfer> handleDragRecgonized(const QPoint &point);
    // Starts the drag at the point (as handleDragRecgonized) and ends it with dragDropEnd.
    void dragGestureRecognized(const QPoint &point);
    // The drag out ended, dropped or not: the side is no longer dragged nor highlighted.
    void dragDropEnd();

    AlbumMatPagePopUp &getPopUp() const { return *m_popUp; }

    QSize sizeHint() const override;

    void pagesChanged() override;
    void labelChanged(const AlbumMat *page) override;
    void pageChanged(const AlbumMat *page) override;
    void preferredSizeChanged(const QSize &size) override;
    void cursorChanged(int cursorType) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    int labelHeight() const;
    int indexOf(const AlbumMat *page) const;
    ImageDragAutoScrollPane *scrollPane() const;
    // The side that has the drag feedback leaves it.
    void endDragFeedback();

    BuildAlbum &m_album;
    Roles m_roles;
    QSize m_preferredSize;
    QStringList m_labels; // by entry; null for none
    std::unique_ptr<AlbumMatPagePopUp> m_popUp;
    std::unique_ptr<AlbumMatPageMouseListener> m_mouse;
    std::weak_ptr<AlbumMatPage> m_dragOverSide; // the side showing drag feedback
    std::weak_ptr<AlbumMatPage> m_draggedSide;  // the side an image is dragged out of
    bool m_pageImageDragged = false;
    QString m_draggedMatId;
    QString m_draggedImageId;
};

} // namespace orvella
