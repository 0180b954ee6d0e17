/*
 * Builds a window around a real template designer and answers the designer's calls to its views.
 * The constructor makes the designer first and registers the window as its container, then builds
 * the canvas view and the two browsers, which are given the designer. Repaint requests end in
 * showCurrentCanvas, which asks the designer for its current composite and ignores the one passed
 * in. Repaints from other threads and all template changes are queued for the GUI thread, with
 * guarded pointers in case the widgets are gone by then.
 */
#include "support/DesignerHost.h"

#include "base/UiUtils.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/ui/DigitalCanvasView.h"
#include "framework/TableLayout.h"
#include "templates/ui/CreateNewComposite.h"
#include "templates/ui/DigitalTemplateThumbs.h"
#include "templates/ui/SavedCompositeThumbs.h"

#include <QGridLayout>
#include <QPointer>
#include <QThread>

namespace orvella::test {

DesignerHost::DesignerHost(ImageProject &project, QWidget *parent)
    : QMainWindow(parent)
    , m_project(project)
    , m_designer(std::make_unique<TemplateDesigner>(parent, QSize(600, 400)))
{
    setWindowTitle(QStringLiteral("Composite Designer"));
    m_designer->setContainer(this);
    auto *content = new QWidget(this);
    setCentralWidget(content);
    auto *layout = new TableLayout({0.6, TableLayout::FILL}, {0.55, TableLayout::FILL}, content);
    m_canvasPlace = new QWidget(content);
    m_canvasPlace->setAutoFillBackground(true);
    m_canvasPlace->setPalette(QPalette(QColor(0x50, 0x50, 0x50)));
    auto *centre = new QGridLayout(m_canvasPlace);
    m_view = new DigitalCanvasView(m_canvasPlace);
    centre->addWidget(m_view, 0, 0, Qt::AlignCenter);
    layout->addWidget(m_canvasPlace, QStringLiteral("0,0"));
    m_composites = new SavedCompositeThumbs(*m_designer, content);
    layout->addWidget(m_composites, QStringLiteral("1,0"));
    m_templates = new DigitalTemplateThumbs(*m_designer, content);
    layout->addWidget(m_templates, QStringLiteral("0,1,1,1"));
    resize(WIDTH, HEIGHT);
    m_composites->setProject(&m_project);
}

DesignerHost::~DesignerHost()
{
    // The browser leaves the project's group and the designer's listeners while both still live.
    delete m_composites;
    // As a member, the designer is destroyed only after this body has run, so it must first let go
    // of a container that is already being torn down.
    m_designer->setContainer(nullptr);
}

QSize DesignerHost::getContainerSize() const
{
    // Leaves a margin around the canvas: a place of 600 x 400 gives 580 x 380.
    return m_canvasPlace->size() - QSize(20, 20);
}

void DesignerHost::repaint(DigitalCanvas *)
{
    // On the GUI thread the view takes a new composite at once: the designer has already dropped
    // the one it showed before.
    if (QThread::currentThread() == thread()) {
        showCurrentCanvas();
        return;
    }
    QPointer<DesignerHost> host(this);
    UiUtils::invokeLater([host] {
        if (host)
            host->showCurrentCanvas();
    });
}

void DesignerHost::showCurrentCanvas()
{
    // May be null when the designer has no composite; the view is then given null and drops the
    // one it showed. A canvas is brought to its own dimension only when it is new to the view, so
    // a repaint of the same composite just redraws it.
    DigitalCanvas *canvas = m_designer->getDigitalCanvas();
    if (canvas != m_view->getCanvas()) {
        if (canvas && canvas->getSize() != canvas->getCanvasDimension())
            canvas->setSize(canvas->getCanvasDimension());
        m_view->setCanvas(canvas);
    }
    m_view->update();
}

void DesignerHost::showTextEditor(TextImage &)
{
    // The text editor is the designer window's; the host shows none.
}

void DesignerHost::showOutOfMemoryError(const QString &title, const QString &message)
{
    UiUtils::showMessageLater(this, message, title, UserDialogs::ERROR_MESSAGE);
}

void DesignerHost::showWarning(const QString &title, const QString &message)
{
    UiUtils::showMessageLater(this, message, title, UserDialogs::WARNING_MESSAGE);
}

void DesignerHost::openNewComposite(const QString &widthText, const QString &heightText)
{
    CreateNewComposite::open(*m_designer, this, m_project, widthText, heightText);
}

TemplateGroup *DesignerHost::getSelectedTemplateGroup() const
{
    return m_templates->getSelectedGroup();
}

void DesignerHost::templatesChanged()
{
    // Queued even on the GUI thread, so the browser is not rebuilt in the middle of the call that
    // changed the templates.
    QPointer<DigitalTemplateThumbs> browser(m_templates);
    UiUtils::invokeLater([browser] {
        if (browser)
            browser->resetTemplates();
    });
}

} // namespace orvella::test
