#pragma once

#include "lighttable/ImageDataDropTarget.h"

#include <QPoint>
#include <QWidget>

#include <memory>

class QMenu;

namespace orvella {

class DigitalCanvas;
class ImageArrayTransfer;

// The designer's view of a composite: paints its canvas at the canvas's pixel size and hands the
// mouse to it (press, drag, release, click and double click, enter and exit, with their modifier
// keys), shows the canvas's pop-up menu, its tool tips and the cursor it asks for. While layers
// are locked a drag from an image area carries that image (ImageArrayTransfer) to another area;
// drops come in through the view's TemplateDropTarget. Repaint notices of the canvas reach the
// view through the designer's views, which call update(). GUI thread.
class DigitalCanvasView : public QWidget, public ImageDataDropTarget::DnDListener
{
    Q_OBJECT

public:
    explicit DigitalCanvasView(QWidget *parent = nullptr);
    ~DigitalCanvasView() override;

    // Shows the canvas (not owned; null for none) and takes its pixel size.
    void setCanvas(DigitalCanvas *canvas);
    DigitalCanvas *getCanvas() const { return m_canvas; }

    // The pop-up menu shown last, while it lives; null before the first.
    QMenu *getPopUpMenu() const { return m_popUp; }
    // The transfer an image drag from the origin carries, or null when no drag starts there.
    std::unique_ptr<ImageArrayTransfer> handleDragRecgonized(const QPoint &origin);

    QSize sizeHint() const override;

    // DnDListener
    void dragOverNotify(const QPoint &point) override;
    void dragExitNotify() override;
    void setImageList(const ImageDataDropTarget::ImageList &images, const QPoint &point) override;
    bool isValidTarget() const override { return m_canvas != nullptr; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void press(QMouseEvent *event, int clickCount);
    void track(const QPoint &point);
    void showPopUp(const QPoint &globalPoint);
    void startImageDrag(const QPoint &origin);
    // Shows what the canvas changed: its cursor and its picture.
    void follow();

    DigitalCanvas *m_canvas = nullptr; // not owned
    QMenu *m_popUp = nullptr;          // child
    QPoint m_pressPoint;
    int m_clickCount = 0;
    bool m_leftDown = false;
    bool m_moved = false;
};

} // namespace orvella
