#pragma once

#include "canvas/RulerGeometry.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace orvella {

class DigitalCanvas;
class DigitalCanvasView;
class GuideLine;
class TableLayout;
class TemplateDesigner;

// The designer's canvas view framed by four 20-pixel rulers that count inches from the canvas's
// centre, inside a scroll pane that the designer places in its layout (getContainer). Pressing
// on a ruler and dragging into the canvas draws a custom guide line; one released outside the
// canvas is gone again. The panel also answers the pixel size at which the designer shows its
// canvas (getContainerSize). The rulers start hidden.
//
// The scroll pane, a child of the parent given, owns the panel; the panel owns its canvas view.
// After the designer changes the canvas's pixel size it calls resetRuler. GUI thread.
class RulerPanel : public QWidget
{
    Q_OBJECT

public:
    // The designer (not owned) outlives the panel.
    explicit RulerPanel(TemplateDesigner &designer, QWidget *parent = nullptr);
    ~RulerPanel() override;

    // Shows the canvas (not owned; null for none) in the centre and measures its ticks.
    void setCanvas(DigitalCanvas *canvas);
    // Lets go of the canvas and repaints.
    void closeCanvas();
    DigitalCanvas *getCanvas() const { return m_canvas; }
    DigitalCanvasView *getCanvasView() const { return m_view; }
    QScrollArea *getContainer() const { return m_scrollPane; }

    void showRuler(bool show);
    // Hidden without laying the panel out again.
    void hideRuler();
    bool isRulerShowing() const { return m_rulersShown; }
    bool isMouseInside() const { return m_mouseInside; }

    // The canvas's size, with the rulers' bands while they show.
    QSize sizeHint() const override;
    // The canvas's pixel size in the designer's view at its zoom (the view size without a canvas).
    QSize getContainerSize() const;
    // The area getContainerSize fits the canvas into; the scroll pane's size without one.
    void setViewport(QWidget *viewport) { m_viewport = viewport; }
    void setContainerRect(int width, int height);
    void setContainerSize(const QSize &size);

    int getTicksPerInch() const;
    // Measures the ticks for the canvas's current pixel size and lays the panel out for it.
    void resetRuler();
    bool checkResetRuler() const;
    const RulerGeometry &getGeometry() const { return m_geometry; }

Q_SIGNALS:
    // A guide drawn from a ruler was released on the canvas, which holds it.
    void guideAdded(GuideLine *guide);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void buildDisplay();
    QSizeF pageInches() const;
    void setDragCursor(Qt::CursorShape shape);
    void fitToCanvas();

    TemplateDesigner &m_designer;
    QScrollArea *m_scrollPane;         // child of the parent; owns the panel
    TableLayout *m_layout = nullptr;   // owned by the panel
    DigitalCanvasView *m_view;         // child
    DigitalCanvas *m_canvas = nullptr; // not owned
    QPointer<QWidget> m_viewport;      // not owned
    GuideLine *m_dragged = nullptr;    // the canvas's
    RulerGeometry m_geometry;
    bool m_rulersShown = false;
    bool m_mouseInside = false;
};

} // namespace orvella
