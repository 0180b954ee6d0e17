#pragma once

#include "lighttable/ImageDataDropTarget.h"

#include <QWidget>

#include <memory>

namespace orvella {

class AlbumMat;
class AlbumMatCloneMouseListener;
class AlbumMatClonePopUp;
class FullScreenClone;
class WindowScreens;

// One large page of the full-screen views: a widget of the mat's size that the mat paints itself
// into. The mat is a page clone or a cover made for the view; the view shares it with whoever
// made it and releases its pictures on dispose. A clone's view also takes its mouse, pop-up menu,
// drops and drags out, all in the full-screen album designer only, and repaints whenever the
// clone's parent changes it. GUI thread.
class AlbumMatCloneView : public QWidget,
                          public ImageDataDropTarget::DnDListener,
                          public ImageDataDropTarget::AlbumImageDropped
{
public:
    // A cover, or any other mat without a clone's behaviour.
    explicit AlbumMatCloneView(std::shared_ptr<AlbumMat> mat, QWidget *parent = nullptr);
    // A page clone; its pop-up raises the composite designer through the main window's screens.
    explicit AlbumMatCloneView(std::shared_ptr<FullScreenClone> clone,
                               std::shared_ptr<WindowScreens> screens = {},
                               QWidget *parent = nullptr);
    ~AlbumMatCloneView() override;

    AlbumMat &getMat() const { return *m_mat; }
    // Null for a cover.
    FullScreenClone *getClone() const { return m_clone.get(); }
    const std::shared_ptr<FullScreenClone> &getSharedClone() const { return m_clone; }
    // Releases the clone's cached pictures.
    void dispose();

    // Null for a cover.
    AlbumMatCloneMouseListener *getMouseListener() const { return m_mouse.get(); }
    AlbumMatClonePopUp &getPopUp() const { return *m_popUp; }
    const std::shared_ptr<WindowScreens> &windowScreens() const { return m_screens; }

    // Drags the image under the point (clone pixels) out; the parent side ends the drag.
    void dragGestureRecognized(const QPoint &point);

    // Drops, in clone pixels; the clone maps them to its parent.
    void dragOverNotify(const QPoint &point) override;
    void dragExitNotify() override;
    void setImageList(const ImageDataDropTarget::ImageList &images, const QPoint &point) override;
    bool isValidTarget() const override;
    void setAlbumImageDropped(const ImageDataDropTarget::ImagePtr &image, const QPoint &point,
                              const QString &sourceMatId, const QString &sourceLocationId) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    std::shared_ptr<FullScreenClone> m_clone;
    std::shared_ptr<WindowScreens> m_screens;
    std::shared_ptr<AlbumMat> m_mat;
    std::unique_ptr<AlbumMatClonePopUp> m_popUp;
    std::unique_ptr<AlbumMatCloneMouseListener> m_mouse;
};

} // namespace orvella
