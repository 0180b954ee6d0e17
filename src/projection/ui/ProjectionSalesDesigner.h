#pragma once

#include "canvas/DesignerViews.h"
#include "lighttable/ImageDataDropTarget.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>

namespace orvella {

class FrameHighResCopy;
class FullScreenProjection;
class ProjectionCanvas;
class TemplateDesigner;

// The projection's design area: the composite designer's core reduced to one canvas shown alone
// on the projection background, at the size the window sets. It owns the core and the canvas
// (the plain canvas of the size or a loaded frame) and is the core's views. A right click opens
// the canvas's pop-up, any other press gives the window the keyboard focus, and a double click on
// the projected image opens the window's edit pane.
//
// The area is a part of the window that makes it (FullScreenProjection) and calls it back for the
// image shown and the frame; the window in turn sizes the area and hands it its canvas.
//
// GUI thread; repaint notices from the image areas' scale jobs arrive queued, and so do the
// pictures of a loaded frame's high-resolution copy, which runs on a worker of priority 1 and is
// stopped before its canvas goes.
class ProjectionSalesDesigner : public QWidget, public DesignerViews, public ImageDataDropTarget::DnDListener
{
    Q_OBJECT

public:
    ProjectionSalesDesigner(FullScreenProjection &window, QWidget *parent);
    ~ProjectionSalesDesigner() override;

    TemplateDesigner &designer() const { return *m_designer; }
    ProjectionCanvas *getProjectionCanvas() const { return m_canvas.get(); }
    // Shows the canvas in place of the one before, which is released.
    void setCanvas(std::unique_ptr<ProjectionCanvas> canvas);
    // Releases the canvas.
    void closeCanvas();
    // Loads the frame of that template.xml around the projected image, then fills in its
    // high-resolution pictures off the GUI thread. A frame that cannot be read shows "There was
    // an error loading your template:" and leaves the view as it was (false).
    bool swapCanvas(const QString &templateFile);
    // The high-resolution copy under way, or null.
    FrameHighResCopy *highResCopy() const { return m_highResCopy.get(); }
    // The pixel size the window gives the canvas; the designer asks for it.
    void setFixedCanvasSize(const QSize &size);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // DesignerViews
    QSize getContainerSize() const override;
    double getLabGuideLineValue() const override { return -1.0; }
    void repaint(DigitalCanvas *canvas) override;
    void showOutOfMemoryError(const QString &title, const QString &message) override;
    void showWarning(const QString &title, const QString &message) override;
    void showTextEditor(TextImage &) override {}
    QWidget *getParentWindow() const override;
    // A double click on the projected image: the window's edit pane.
    void editImage(const std::shared_ptr<ImageData> &image, const std::shared_ptr<CropSet> &crop,
                   ImageArea *area) override;

    // DnDListener: the first image dropped becomes the projected image.
    void dragOverNotify(const QPoint &) override {}
    void dragExitNotify() override {}
    void setImageList(const ImageDataDropTarget::ImageList &images, const QPoint &point) override;
    bool isValidTarget() const override { return m_canvas != nullptr; }

    // The canvas's pop-up at the point, as a right click opens it.
    void showPopupMenu(const QPoint &point);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void stopHighResCopy();
    void startHighResCopy();
    // A high-resolution picture of the canvas's frame area at that index.
    void takeHighResPicture(int area, const QImage &picture);

    FullScreenProjection &m_window;
    std::shared_ptr<FrameHighResCopy> m_highResCopy;
    // The pictures it gave, by area index: they stay over the low-resolution ones when the
    // areas reload at a new size.
    std::map<int, QImage> m_highRes;
    // Counts the copies stopped: a picture of an earlier one is dropped.
    int m_copyGeneration = 0;
    std::unique_ptr<TemplateDesigner> m_designer;
    std::unique_ptr<ProjectionCanvas> m_canvas;
    QSize m_fixedSize;
};

} // namespace orvella
