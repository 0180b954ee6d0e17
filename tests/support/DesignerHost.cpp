#include "support/DesignerHost.h"

#include "base/UiUtils.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "framework/TableLayout.h"
#include "templates/ui/CreateNewComposite.h"
#include "templates/ui/DigitalTemplateThumbs.h"
#include "templates/ui/SavedCompositeThumbs.h"

#include <QPainter>
#include <QPointer>

namespace orvella::test {

namespace {

// Where the canvas view will go: the designer's current composite, fitted and painted.
class DesignerHostCanvasPlace final : public QWidget
{
public:
    DesignerHostCanvasPlace(const TemplateDesigner &designer, QWidget *parent)
        : QWidget(parent)
        , m_designer(designer)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter g(this);
        g.fillRect(rect(), QColor(0x50, 0x50, 0x50));
        DigitalCanvas *canvas = m_designer.getDigitalCanvas();
        if (!canvas)
            return;
        const QSize size = canvas->getCanvasDimension();
        if (canvas->getSize() != size)
            canvas->setSize(size);
        g.translate((width() - size.width()) / 2, (height() - size.height()) / 2);
        canvas->paint(g);
    }

private:
    const TemplateDesigner &m_designer;
};

} // namespace

DesignerHost::DesignerHost(ImageProject &project, QWidget *parent)
    : QWidget(parent)
    , m_project(project)
    , m_designer(std::make_unique<TemplateDesigner>(parent, QSize(600, 400)))
{
    setWindowTitle(QStringLiteral("Composite Designer"));
    m_designer->setViews(this);
    auto *layout = new TableLayout({0.6, TableLayout::FILL}, {0.55, TableLayout::FILL}, this);
    m_canvasPlace = new DesignerHostCanvasPlace(*m_designer, this);
    layout->addWidget(m_canvasPlace, QStringLiteral("0,0"));
    m_composites = new SavedCompositeThumbs(*m_designer, this);
    layout->addWidget(m_composites, QStringLiteral("1,0"));
    m_templates = new DigitalTemplateThumbs(*m_designer, this);
    layout->addWidget(m_templates, QStringLiteral("0,1,1,1"));
    resize(WIDTH, HEIGHT);
    m_composites->setProject(&m_project);
}

DesignerHost::~DesignerHost()
{
    m_composites->setProject(nullptr);
    m_designer->setViews(nullptr);
}

QSize DesignerHost::getContainerSize() const
{
    return m_canvasPlace->size() - QSize(20, 20);
}

void DesignerHost::repaint(DigitalCanvas *)
{
    QPointer<QWidget> place(m_canvasPlace);
    UiUtils::invokeLater([place] {
        if (place)
            place->update();
    });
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
    QPointer<DigitalTemplateThumbs> browser(m_templates);
    UiUtils::invokeLater([browser] {
        if (browser)
            browser->resetTemplates();
    });
}

} // namespace orvella::test
