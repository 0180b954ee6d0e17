/*
 * Frames the canvas view with ruler bands by a grid of three by three cells: the view sits in the
 * middle cell, and the outer rows and columns are either one ruler thick or zero. Setting a
 * canvas, switching the rulers or a changed canvas size all end in fitToCanvas, which sizes the
 * panel from sizeHint. The geometry object holds the measured ticks and paints them. A guide is
 * drawn by press, move and release: the press gives it to the canvas, and m_dragged points to it
 * until the release keeps or removes it.
 */
#include "designer/RulerPanel.h"

#include "canvas/DigitalCanvas.h"
#include "canvas/GuideLine.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/ui/DigitalCanvasView.h"
#include "framework/TableLayout.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

#include <algorithm>

namespace orvella {

// The panel starts without a parent because the scroll area, made from the given parent, takes it
// over in buildDisplay.
RulerPanel::RulerPanel(TemplateDesigner &designer, QWidget *parent)
    : QWidget(nullptr)
    , m_designer(designer)
    , m_scrollPane(new QScrollArea(parent))
    , m_view(new DigitalCanvasView(this))
{
    buildDisplay();
}

RulerPanel::~RulerPanel() = default;

void RulerPanel::buildDisplay()
{
    const double band = m_rulersShown ? RulerGeometry::RULER_SIZE : 0;
    m_layout
        = new TableLayout({band, TableLayout::PREFERRED, band}, {band, TableLayout::PREFERRED, band}, this);
    m_layout->addWidget(m_view, QStringLiteral("1,1"));
    m_scrollPane->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollPane->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollPane->setFrameShape(QFrame::NoFrame);
    m_scrollPane->setWidget(this);
}

QSizeF RulerPanel::pageInches() const
{
    return m_canvas ? QSizeF(m_canvas->getCanvasWidth(), m_canvas->getCanvasHeight()) : QSizeF();
}

void RulerPanel::setCanvas(DigitalCanvas *canvas)
{
    // A guide still being dragged belongs to the canvas that is now leaving, so it is forgotten
    // before the switch.
    m_dragged = nullptr;
    m_canvas = canvas;
    m_view->setCanvas(canvas);
    m_view->setVisible(canvas != nullptr);
    setAutoFillBackground(canvas != nullptr);
    if (canvas) {
        QPalette colours = palette();
        colours.setColor(QPalette::Window, Qt::white);
        setPalette(colours);
    }
    m_geometry.resetRuler(pageInches(), canvas ? canvas->getSize() : QSize());
    // Called with the unchanged state for its side effect: it lays the panel out again for the new
    // canvas.
    showRuler(m_rulersShown);
}

void RulerPanel::closeCanvas()
{
    setCanvas(nullptr);
}

void RulerPanel::showRuler(bool show)
{
    const double band = show ? RulerGeometry::RULER_SIZE : 0;
    for (int line : {0, 2}) {
        m_layout->setColumnSize(line, band);
        m_layout->setRowSize(line, band);
    }
    // Must be set before fitToCanvas, since sizeHint reads it to decide whether to add the bands.
    m_rulersShown = show;
    fitToCanvas();
    update();
}

void RulerPanel::hideRuler()
{
    for (int line : {0, 2}) {
        m_layout->setColumnSize(line, 0);
        m_layout->setRowSize(line, 0);
    }
    m_rulersShown = false;
}

void RulerPanel::fitToCanvas()
{
    // The layout drops its cached sizes first, so the resize works with the new bands.
    m_layout->invalidate();
    resize(sizeHint());
    m_scrollPane->updateGeometry();
}

QSize RulerPanel::sizeHint() const
{
    if (!m_canvas)
        return QWidget::sizeHint();
    // A ruler lies on both sides, so with 20-pixel rulers a canvas of 600 x 400 asks for 640 x
    // 440.
    const int bands = m_rulersShown ? 2 * RulerGeometry::RULER_SIZE : 0;
    return m_canvas->getSize() + QSize(bands, bands);
}

QSize RulerPanel::getContainerSize() const
{
    // The viewport is a guarded pointer: once that widget is destroyed, the scroll pane's size is
    // used instead.
    const QSize available = m_viewport ? m_viewport->size() : m_scrollPane->size();
    if (!m_canvas)
        return available;
    return RulerGeometry::getContainerSize(available, m_designer.getZoom(), pageInches(), m_rulersShown);
}

void RulerPanel::setContainerRect(int width, int height)
{
    // The panel, its scroll pane and the pane's holder all get the same size, whereas
    // setContainerSize changes the pane alone.
    const QSize size(width, height);
    resize(size);
    m_scrollPane->resize(size);
    if (QWidget *holder = m_scrollPane->parentWidget())
        holder->resize(size);
}

void RulerPanel::setContainerSize(const QSize &size)
{
    m_scrollPane->resize(size);
}

int RulerPanel::getTicksPerInch() const
{
    return RulerGeometry::getTicksPerInch(pageInches(), m_geometry.getMeasuredSize());
}

void RulerPanel::resetRuler()
{
    m_geometry.resetRuler(pageInches(), m_canvas ? m_canvas->getSize() : QSize());
    m_view->setCanvas(m_canvas);
    fitToCanvas();
    update();
}

bool RulerPanel::checkResetRuler() const
{
    return m_canvas && m_geometry.checkResetRuler(m_canvas->getSize());
}

void RulerPanel::paintEvent(QPaintEvent *)
{
    if (!m_canvas || !m_rulersShown)
        return;
    // Catches a canvas whose pixel size changed without resetRuler being called; the ticks are
    // measured again, but the layout is not touched.
    if (checkResetRuler())
        m_geometry.resetRuler(pageInches(), m_canvas->getSize());
    QPainter g(this);
    // The geometry paints with the canvas's top left corner as its origin, so the rulers lie at
    // negative coordinates and beyond the canvas's far edges.
    g.translate(m_view->pos());
    m_geometry.paint(g);
}

// ---- Guides drawn from the rulers ----------------------------------------------------------------

void RulerPanel::setDragCursor(Qt::CursorShape shape)
{
    setCursor(shape);
    m_view->setCursor(shape);
    if (m_canvas)
        m_canvas->setCursor(shape);
}

void RulerPanel::mousePressEvent(QMouseEvent *event)
{
    if (!m_canvas || event->button() != Qt::LeftButton || m_designer.isLayersLocked()
        || !m_designer.areCustomGuidesEnabled())
        return;
    const std::optional<int> orientation
        = RulerGeometry::getGuideOrientation(event->position().toPoint(), size());
    if (!orientation)
        return;
    // The guide starts at position 0 and follows the mouse from the first move on. The plain
    // pointer is kept because the canvas takes ownership in the next call.
    auto guide = std::make_unique<GuideLine>(m_canvas, *orientation, 0, GuideLine::TYPE_USER_DEFINED);
    GuideLine *made = guide.get();
    m_canvas->addGuideLine(std::move(guide));
    // A guide equal to one already there (at the edge) is not added: there is nothing to drag.
    const std::vector<std::unique_ptr<GuideLine>> &guides = m_canvas->getGuideLines();
    if (std::none_of(guides.begin(), guides.end(), [made](const auto &held) { return held.get() == made; }))
        return;
    m_dragged = made;
    setDragCursor(Qt::SizeAllCursor);
    m_canvas->setSelectedGuide(m_dragged);
    m_canvas->clearSelectedLayers();
}

void RulerPanel::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragged || !m_canvas)
        return;
    // Turns panel coordinates into canvas ones: with the view at x 20, a mouse at x 170 puts a
    // vertical guide at 150. A horizontal guide takes y instead.
    const QPointF onCanvas = event->position() - m_view->pos();
    m_dragged->setPosition(
        static_cast<int>(m_dragged->getOrientation() == GuideLine::VERTICAL ? onCanvas.x() : onCanvas.y()));
    m_canvas->repaint();
    m_view->update();
}

void RulerPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragged || !m_canvas)
        return;
    // The panel holds the mouse from the press on, so the canvas hears of no entering: the
    // release point tells whether the guide was dropped on it.
    GuideLine *released = m_dragged;
    m_dragged = nullptr;
    setDragCursor(Qt::ArrowCursor);
    const bool onCanvas = m_view->geometry().contains(event->position().toPoint());
    // Removal ends the guide's life in the canvas, so guideAdded is sent only for one that was
    // dropped on it.
    if (!onCanvas)
        m_canvas->removeGuideLine(released);
    m_canvas->repaint();
    m_view->update();
    if (onCanvas)
        Q_EMIT guideAdded(released);
}

void RulerPanel::enterEvent(QEnterEvent *)
{
    m_designer.closeEffectsMenu();
    m_mouseInside = true;
}

void RulerPanel::leaveEvent(QEvent *)
{
    m_mouseInside = false;
}

} // namespace orvella
