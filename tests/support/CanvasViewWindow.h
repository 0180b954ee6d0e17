#pragma once

#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/ui/DigitalCanvasView.h"

#include "support/RecordingDesignerViews.h"

#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>

namespace orvella::test {

// A plain window holding a canvas view over a designer's canvas, standing in for the designer's
// window: the designer's views (which record its messages) repaint the view, from another thread
// through the GUI thread's queue. The designer and canvas (not owned) outlive the window; the
// designer shows the canvas while the window lives. Header only; GUI thread.
class CanvasViewWindow : public QWidget
{
public:
    CanvasViewWindow(TemplateDesigner &designer, DigitalCanvas &canvas, const QString &title)
        : m_designer(designer)
        , m_view(new DigitalCanvasView(this))
    {
        setWindowTitle(title);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(m_view);
        m_views.view = m_view;
        m_designer.setContainer(&m_views);
        m_designer.setDigitalCanvas(&canvas);
        m_view->setCanvas(&canvas);
    }

    ~CanvasViewWindow() override
    {
        m_designer.setDigitalCanvas(nullptr);
        m_designer.setContainer(nullptr);
    }

    DigitalCanvasView *view() const { return m_view; }
    RecordingDesignerViews &views() { return m_views; }

private:
    class Views : public RecordingDesignerViews
    {
    public:
        void repaint(DigitalCanvas *canvas) override
        {
            RecordingDesignerViews::repaint(canvas);
            if (view && QThread::currentThread() == view->thread()) {
                view->update();
                return;
            }
            QMetaObject::invokeMethod(
                view,
                [target = view] {
                    if (target)
                        target->update();
                },
                Qt::QueuedConnection);
        }

        QPointer<QWidget> view;
    };

    TemplateDesigner &m_designer;
    DigitalCanvasView *m_view; // child
    Views m_views;
};

} // namespace orvella::test
