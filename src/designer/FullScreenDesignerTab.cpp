/*
 * Hosts a composite designer inside the main window, over a tabbed panel of templates, project
 * images and saved composites. Construction makes the designer and its browsers, then init() lays
 * them out and creates the swapper that puts the image edit panel in their place and brings them
 * back. Showing and hiding the tab binds and releases the designer's hot keys, and a project set
 * while the tab is hidden reaches the light table and the saved composites at the next show.
 */
#include "designer/FullScreenDesignerTab.h"

#include "albumdesigner/AlbumLightTablePanel.h"
#include "base/settings/DesignerSwitches.h"
#include "canvas/TemplateDesigner.h"
#include "designer/EditImageSwap.h"
#include "designer/FullScreenDesignerWindow.h"
#include "designer/StandaloneTemplateDesigner.h"
#include "designer/TemplatePanelTabs.h"
#include "framework/TableLayout.h"
#include "templates/ui/DigitalTemplateThumbs.h"
#include "templates/ui/SavedCompositeThumbs.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTabWidget>

namespace orvella {

namespace {

QPointer<FullScreenDesignerTab> &currentDesignerTab()
{
    static QPointer<FullScreenDesignerTab> tab;
    return tab;
}

} // namespace

FullScreenDesignerTab::FullScreenDesignerTab(QWidget *mainWindow, LightTableRoles roles)
    : FullScreenDesignerTab(mainWindow, std::move(roles), [mainWindow](FullScreenDesignerTab &tab) {
        Parts parts;
        // The designer comes first because both browsers are built on its TemplateDesigner.
        parts.designer = new StandaloneTemplateDesigner(tab, mainWindow, &tab);
        parts.templates = new DigitalTemplateThumbs(parts.designer->designer(), &tab);
        parts.composites = new SavedCompositeThumbs(parts.designer->designer(), &tab);
        return parts;
    })
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    resize(FullScreenDesignerWindow::frameRect(QRect(QPoint(), area.size())).size());
}

FullScreenDesignerTab::FullScreenDesignerTab(QWidget *mainWindow,
                                             LightTableRoles roles,
                                             const std::function<Parts(FullScreenDesignerTab &tab)> &make)
    : QWidget(mainWindow)
    , m_mainWindow(mainWindow)
    , m_roles(std::move(roles))
{
    // Set before make() runs, so the parts can already find the tab through getCurrentTab();
    // getTemplateDesigner() and the browser getters still return null until init() stores the
    // parts.
    currentDesignerTab() = this;
    init(make(*this));
}

FullScreenDesignerTab::~FullScreenDesignerTab()
{
    m_designer->setHotKeysBound(false);
    // The browsers leave the designer's listeners while the designer still lives.
    delete m_composites;
    // Cleared so that the getters give null, not a dangling pointer, while the remaining members
    // and child widgets are destroyed.
    m_composites = nullptr;
    delete m_templates;
    m_templates = nullptr;
}

FullScreenDesignerTab *FullScreenDesignerTab::getCurrentTab()
{
    return currentDesignerTab();
}

void FullScreenDesignerTab::init(const Parts &parts)
{
    m_designer = parts.designer;
    m_templates = parts.templates;
    m_composites = parts.composites;
    auto *layout = EditImageSwap::newDesignerLayout(this, TEMPLATE_PANEL_HEIGHT, 10);
    m_designer->designer().enableSnapToGrid(DesignerSwitches::getEnableSnapToGrid());
    m_lightTable = new AlbumLightTablePanel(m_mainWindow, m_roles, false, this);
    m_tabs = TemplatePanelTabs::build(this, m_templates, m_lightTable, m_composites);
    m_swap = std::make_unique<EditImageSwap>(
        *this, *layout, *m_designer, *m_tabs, m_roles.edited, [this] { showTemplateDesign(); });
}

QWidget *FullScreenDesignerTab::getFrame() const
{
    return m_mainWindow ? m_mainWindow->window() : window();
}

TemplateDesignerPanel *FullScreenDesignerTab::getTemplateDesigner() const
{
    return m_designer;
}

bool FullScreenDesignerTab::close()
{
    if (!m_designer->designer().saveCurrentCanvas())
        return false;
    // Hiding leads to hideEvent(), which releases the hot keys; this method does not close the
    // canvas.
    hide();
    return true;
}

void FullScreenDesignerTab::loadTemplates()
{
    m_designer->openTemplateGroups();
    m_templates->updateGroupCombo();
}

void FullScreenDesignerTab::setProjectOfPanels(ImageProject *project)
{
    // A null project goes through at once, even while hidden, and clears the flag. For a real one
    // on a hidden tab only the flag is set, so of several projects set before the next show just
    // the last, kept in m_project, is loaded.
    m_panelsBehind = project && !isVisible();
    if (m_panelsBehind)
        return;
    m_lightTable->setProject(project);
    m_composites->setProject(project);
}

void FullScreenDesignerTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_designer->setHotKeysBound(true);
    // Qt marks the widget visible before it sends this event, so the call does not defer again.
    if (m_panelsBehind)
        setProjectOfPanels(m_project);
}

void FullScreenDesignerTab::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_designer->setHotKeysBound(false);
}

void FullScreenDesignerTab::setProject(ImageProject *project)
{
    m_project = project;
    loadTemplates();
    m_designer->designer().closeCanvas();
    setProjectOfPanels(project);
}

void FullScreenDesignerTab::gridOptionsPressed(bool enabled, bool ruler, bool layerGuides, bool customGuides)
{
    TemplateDesigner &core = m_designer->designer();
    // With enabled false each option goes off whatever its own flag says: enabled=false,
    // ruler=true hides the ruler.
    m_designer->showRuler(enabled && ruler);
    core.enableLayerGuides(enabled && layerGuides);
    core.enableCustomGuides(enabled && customGuides);
    m_designer->repaint(core.getDigitalCanvas());
}

void FullScreenDesignerTab::showEditImage(const std::shared_ptr<ImageData> &image,
                                          const std::shared_ptr<CropSet> &crop, ImageArea *area)
{
    m_swap->showEditImage(image, crop, area);
}

void FullScreenDesignerTab::showTemplateDesign()
{
    m_swap->showTemplateDesign();
}

EditImage *FullScreenDesignerTab::editImagePanel() const
{
    return m_swap->editImagePanel();
}

void FullScreenDesignerTab::updateEditImage()
{
    m_swap->updateEditImage();
}

} // namespace orvella
