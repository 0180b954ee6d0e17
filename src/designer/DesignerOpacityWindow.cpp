/*
 * Shows one long-lived slider in a short-lived popup dialog. show() moves the slider into a new
 * dialog and starts watching the application's events; eventFilter() decides when to stop, and
 * close() takes the slider back to the panel before the dialog is deleted. m_dialog doubles as the
 * open flag, so a second show() or close() does nothing. makeSlider() has to run before the first
 * show().
 */
#include "designer/DesignerOpacityWindow.h"

#include "canvas/DesignerViews.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/FrameLayer.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "designer/DesignerLayerFields.h"
#include "designer/TemplateDesignerPanel.h"
#include "framework/WidgetUtils.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

namespace orvella {

DesignerOpacityWindow::DesignerOpacityWindow(TemplateDesignerPanel &panel,
                                             DesignerViews &views,
                                             const DesignerLayerFields &fields)
    : m_panel(panel)
    , m_views(views)
    , m_fields(fields)
{}

DesignerOpacityWindow::~DesignerOpacityWindow()
{
    qApp->removeEventFilter(this);
    // If the window is still open, the slider is its child and goes with it. No undo step is taken
    // on this path.
    delete m_dialog.data();
}

QSlider *DesignerOpacityWindow::makeSlider(const std::function<void(int value)> &moved)
{
    m_slider = new QSlider(Qt::Vertical, &m_panel);
    m_slider->setObjectName(QStringLiteral("opacityslider"));
    m_slider->setRange(0, 100);
    m_slider->setValue(100);
    m_slider->hide();
    // Connected after the initial setValue(), so that setting 100 does not reach the handler.
    connect(m_slider, &QSlider::valueChanged, this, moved);
    return m_slider;
}

QSlider *DesignerOpacityWindow::slider() const
{
    return m_slider;
}

QDialog *DesignerOpacityWindow::dialog() const
{
    return m_dialog;
}

void DesignerOpacityWindow::fieldPressed()
{
    DigitalCanvas *canvas = m_panel.designer().getDigitalCanvas();
    if (!canvas)
        return;
    // One frame layer in the selection is enough to refuse for all of it.
    for (const Layer *layer : canvas->getSelectedLayers()) {
        if (dynamic_cast<const FrameLayer *>(layer)) {
            m_views.showWarning(QStringLiteral("Error"),
                                QStringLiteral("<html>The opacity cannot be set for a frame layer. <p>"));
            return;
        }
    }
    show();
}

void DesignerOpacityWindow::show()
{
    if (m_dialog)
        return;
    QWidget *owner = m_panel.getParentWindow() ? m_panel.getParentWindow() : m_panel.window();
    auto *dialog = new QDialog(owner, Qt::Tool);
    dialog->setObjectName(QStringLiteral("opacitywindow"));
    WidgetUtils::setDialogUndecorated(dialog, true);
    // The opacity field keeps the keys: what is typed there moves the slider.
    dialog->setAttribute(Qt::WA_ShowWithoutActivating);
    dialog->setFixedSize(40, 100);
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(2, 4, 2, 4);
    column->addWidget(m_slider, 0, Qt::AlignHCenter);
    // The slider was hidden explicitly, so showing the dialog alone would not bring it up.
    m_slider->show();
    if (const QLineEdit *opacity = m_fields.field(QStringLiteral("opacity")))
        dialog->move(opacity->mapToGlobal(QPoint(0, 20)));
    m_moved = false;
    // Set before the filters go in, since eventFilter() ignores everything while this is null.
    m_dialog = dialog;
    dialog->installEventFilter(this);
    qApp->installEventFilter(this);
    dialog->show();
}

bool DesignerOpacityWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_dialog)
        return false;
    bool closing = false;
    if (watched == m_dialog.data()) {
        closing = event->type() == QEvent::WindowDeactivate;
    } else if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto *pressed = static_cast<QWidget *>(watched);
        closing = pressed != m_dialog && !m_dialog->isAncestorOf(pressed)
                  && pressed != m_fields.field(QStringLiteral("opacity"));
    }
    if (closing)
        close();
    return false;
}

void DesignerOpacityWindow::close()
{
    QDialog *dialog = m_dialog;
    if (!dialog)
        return;
    // Cleared first, because hiding the dialog can deactivate it and lead back here.
    m_dialog = nullptr;
    qApp->removeEventFilter(this);
    dialog->removeEventFilter(this);
    dialog->hide();
    m_slider->hide();
    // Without a new parent the slider would be deleted along with the dialog.
    m_slider->setParent(&m_panel);
    // Deferred, as this may be running inside an event of the dialog itself.
    dialog->deleteLater();
    m_panel.designer().saveCanvas();
    if (m_moved) {
        if (DigitalCanvas *canvas = m_panel.designer().getDigitalCanvas())
            canvas->setCanvasModified(true);
    }
}

} // namespace orvella
