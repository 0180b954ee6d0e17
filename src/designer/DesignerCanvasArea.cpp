/*
 * Keeps the designer's canvas and its rulers fitted and centred in a holder widget inside the
 * panel. A resize of the panel queues fit(), which sizes the canvas from the holder and the zoom,
 * places the scroll pane and decides whether it scrolls. The scroll bars' signals record the
 * current positions and fit() records their maxima, so the next fit can carry the scroll position
 * over to the new size. The event filter also handles presses on the panel beside the canvas,
 * which clear the selection and end the adding of a layer.
 */
#include "designer/DesignerCanvasArea.h"

#include "base/settings/SystemPlatform.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/Layer.h"
#include "canvas/RulerGeometry.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/TextImage.h"
#include "canvas/TextLayer.h"
#include "canvas/ui/DigitalCanvasView.h"
#include "designer/RulerPanel.h"
#include "designer/TemplateDesignerPanel.h"
#include "widgets/LightSurface.h"

#include <QEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace orvella {

// The pressedBeside callback must hold a function, since eventFilter calls it without a test. The
// scroll bars start switched off; fit() turns them on when the canvas is larger than the holder.
DesignerCanvasArea::DesignerCanvasArea(TemplateDesigner &designer,
                                       QWidget &panel,
                                       std::function<void()> pressedBeside)
    : m_designer(designer)
    , m_panel(panel)
    , m_pressedBeside(std::move(pressedBeside))
{
    m_holder = new QWidget(&panel);
    m_holder->setObjectName(QStringLiteral("canvasholder"));
    LightSurface::apply(m_holder, TemplateDesignerPanel::kCanvasAreaColour);
    m_ruler = new RulerPanel(designer, m_holder);
    m_ruler->setViewport(m_holder);
    m_ruler->showRuler(false);
    QScrollArea *pane = m_ruler->getContainer();
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Follows each change of the value, whether the user scrolls or fit() sets it, so fit() has
    // the last position at hand.
    connect(pane->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        m_rememberedHorizontal = value;
    });
    connect(pane->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        m_rememberedVertical = value;
    });
    panel.installEventFilter(this);
}

bool DesignerCanvasArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_panel)
        return false;
    if (event->type() == QEvent::Resize) {
        // The grid places the holder during this layout pass; the fit follows once it has its size.
        QMetaObject::invokeMethod(
            this, [this] { fit(); }, Qt::QueuedConnection);
    } else if (event->type() == QEvent::MouseButtonPress && m_panel.isEnabled()) {
        if (DigitalCanvas *canvas = m_designer.getDigitalCanvas()) {
            m_pressedBeside();
            // A press beside the canvas lies outside every layer: the selection goes.
            canvas->mousePressed(QPoint(-1000, -1000), static_cast<QMouseEvent *>(event)->modifiers());
            canvas->repaint();
        }
        // Stands outside the canvas test, so a press ends the adding of a layer even when no
        // composite is open.
        if (m_designer.addingLayer())
            m_designer.setAddingLayer(false);
    }
    // The filter only watches: the panel still gets its resize and mouse events.
    return false;
}

void DesignerCanvasArea::fit()
{
    DigitalCanvas *canvas = m_designer.getDigitalCanvas();
    QScrollArea *pane = m_ruler->getContainer();
    const QSize holder = m_holder->size();
    if (!canvas) {
        pane->hide();
        return;
    }
    // The fit leaves room for one ruler band a side and the panel draws two: the second comes off
    // the holder first, so that a fitted canvas scrolls nowhere.
    const int band = m_ruler->isRulerShowing() ? RulerGeometry::RULER_SIZE : 0;
    canvas->setSize(
        RulerGeometry::getContainerSize(holder - QSize(band, band),
                                        m_designer.getZoom(),
                                        QSizeF(canvas->getCanvasWidth(), canvas->getCanvasHeight()),
                                        m_ruler->isRulerShowing()));
    // The size hint is read after the canvas has its new size and the ruler is reset, since the
    // placing below is worked out from it.
    m_ruler->resetRuler();
    const QSize preferred = m_ruler->sizeHint();
    QSize size = preferred;
    // Centres the pane: a holder 1000 wide and a pane of 800 give x = 100. With a holder of 600
    // the result would be -100, so the branch below puts x at 0, cuts the width to 600 and turns
    // scrolling on.
    QPoint location((holder.width() - preferred.width()) / 2, (holder.height() - preferred.height()) / 2);
    bool scroll = false;
    if (holder.width() < preferred.width()) {
        location.setX(0);
        size.setWidth(holder.width());
        scroll = true;
    }
    if (holder.height() < preferred.height()) {
        location.setY(0);
        size.setHeight(holder.height());
        scroll = true;
    }
    // Adds up to 25 pixels each way without passing the holder. With a holder of 1000 x 700 and a
    // preferred size of 1200 x 500, the cut size 1000 x 500 becomes 1000 x 525.
    if (scroll && !SystemPlatform::isMac())
        size = QSize(std::min(size.width() + 25, holder.width()),
                     std::min(size.height() + 25, holder.height()));
    pane->move(location);
    m_ruler->setContainerSize(size);
    pane->show();
    // Text layers update their font size once the canvas has been resized; other layers are passed
    // over by the cast.
    for (const std::unique_ptr<Layer> &layer : canvas->getLayers()) {
        if (auto *text = dynamic_cast<TextLayer *>(layer.get()))
            text->getTextImage().updateFontSize();
    }
    QScrollBar *horizontal = pane->horizontalScrollBar();
    QScrollBar *vertical = pane->verticalScrollBar();
    if (scroll) {
        pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // The division is between whole numbers: 2500 over 1000 gives 2 and a step of 20. The
        // lower bound of 1 prevents a division by zero when the holder has no size.
        horizontal->setSingleStep(10 * (preferred.width() / std::max(1, size.width())));
        vertical->setSingleStep(10 * (preferred.height() / std::max(1, size.height())));
        if (m_rememberedHorizontalMax != 0) {
            const int halfWidth = size.width() / 2;
            const int halfHeight = size.height() / 2;
            // Scales the middle of the view by the growth of the scroll range, then takes half the
            // view off again. With an old maximum of 400, a value of 100, a width of 600 and a new
            // maximum of 800, x is 2 * (100 + 300) - 300 = 500. QScrollBar limits the value to its
            // range.
            const int x = int(double(horizontal->maximum()) / m_rememberedHorizontalMax
                                  * (m_rememberedHorizontal + halfWidth)
                              - halfWidth);
            // The old vertical maximum is 0 when only the width overflowed, and dividing by it has
            // to be avoided.
            const int y = m_rememberedVerticalMax == 0
                              ? 0
                              : int(double(vertical->maximum()) / m_rememberedVerticalMax
                                        * (m_rememberedVertical + halfHeight)
                                    - halfHeight);
            horizontal->setValue(x);
            vertical->setValue(y);
        } else {
            horizontal->setValue(0);
            vertical->setValue(0);
        }
        m_rememberedHorizontalMax = horizontal->maximum();
        m_rememberedVerticalMax = vertical->maximum();
    } else {
        pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Zero maxima make the next fit that scrolls start at the top left instead of at a
        // position from before.
        m_rememberedHorizontalMax = 0;
        m_rememberedVerticalMax = 0;
    }
    m_ruler->getCanvasView()->update();
    m_panel.update();
}

} // namespace orvella
