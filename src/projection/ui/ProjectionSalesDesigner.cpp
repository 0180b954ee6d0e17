#include "projection/ui/ProjectionSalesDesigner.h"

#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/TemplateDesigner.h"
#include "projection/ProjectionCanvas.h"
#include "projection/ui/FullScreenProjection.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace orvella {

ProjectionSalesDesigner::ProjectionSalesDesigner(FullScreenProjection &window, QWidget *parent)
    : QWidget(parent)
    , m_window(window)
    , m_designer(std::make_unique<TemplateDesigner>(&window, QSize()))
{
    m_designer->setViews(this);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, ProjectionCanvas::backgroundColor());
    setPalette(colours);
}

ProjectionSalesDesigner::~ProjectionSalesDesigner()
{
    closeCanvas();
    m_designer->setViews(nullptr);
}

void ProjectionSalesDesigner::setCanvas(std::unique_ptr<ProjectionCanvas> canvas)
{
    std::unique_ptr<ProjectionCanvas> previous = std::move(m_canvas);
    m_canvas = std::move(canvas);
    m_designer->setDigitalCanvas(m_canvas ? &m_canvas->canvas() : nullptr);
    if (m_canvas && !m_fixedSize.isEmpty())
        m_canvas->canvas().setSize(m_fixedSize);
    previous.reset();
    update();
}

void ProjectionSalesDesigner::closeCanvas()
{
    setCanvas(nullptr);
}

void ProjectionSalesDesigner::setFixedCanvasSize(const QSize &size)
{
    m_fixedSize = size;
    setFixedSize(size);
    if (m_canvas && m_canvas->canvas().getSize() != size) {
        m_canvas->canvas().setSize(size);
        for (ImageArea *area : m_canvas->canvas().getImageAreasList())
            area->reloadImage();
    }
    updateGeometry();
    update();
}

QSize ProjectionSalesDesigner::sizeHint() const
{
    if (!m_fixedSize.isEmpty())
        return m_fixedSize;
    if (m_canvas)
        return m_canvas->canvas().getSize();
    const QScreen *shown = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize screenSize = shown ? shown->size() : QSize(1024, 768);
    return QSize(int(screenSize.width() * 0.95), int(screenSize.height() * 0.95));
}

QSize ProjectionSalesDesigner::minimumSizeHint() const
{
    return m_fixedSize.isEmpty() ? QSize(0, 0) : m_fixedSize;
}

QSize ProjectionSalesDesigner::getContainerSize() const
{
    return m_fixedSize.isEmpty() ? size() : m_fixedSize;
}

void ProjectionSalesDesigner::repaint(DigitalCanvas *)
{
    const QPointer<ProjectionSalesDesigner> view(this);
    UiUtils::invokeLater([view] {
        if (view)
            view->update();
    });
}

void ProjectionSalesDesigner::showOutOfMemoryError(const QString &title, const QString &message)
{
    UiUtils::showMessageLater(window(), message, title, UserDialogs::ERROR_MESSAGE);
}

void ProjectionSalesDesigner::showWarning(const QString &title, const QString &message)
{
    UiUtils::showMessageLater(window(), message, title, UserDialogs::WARNING_MESSAGE);
}

QWidget *ProjectionSalesDesigner::getParentWindow() const
{
    return &m_window;
}

void ProjectionSalesDesigner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ProjectionCanvas::backgroundColor());
    if (m_canvas)
        m_canvas->canvas().paint(painter);
}

void ProjectionSalesDesigner::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::RightButton)
        m_window.setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void ProjectionSalesDesigner::contextMenuEvent(QContextMenuEvent *event)
{
    showPopupMenu(event->pos());
}

void ProjectionSalesDesigner::showPopupMenu(const QPoint &point)
{
    if (!m_canvas)
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("projectionPopup"));
    for (const CanvasPopupItem &item : m_canvas->getPopupMenu(m_window.getOrientation())) {
        QAction *action = menu.addAction(item.text);
        action->setCheckable(item.kind == CanvasPopupItem::Kind::Check);
        action->setChecked(item.checked);
        const QString command = item.command;
        connect(action, &QAction::triggered, this, [this, command] { m_window.actionPerformed(command); });
    }
    menu.exec(mapToGlobal(point));
}

} // namespace orvella
