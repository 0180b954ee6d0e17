/*
 * Assembles the designer's panel around its core and passes requests between the core, the tool
 * bars, the canvas area and the container. The constructor makes the core, its views, the layer
 * fields and the key table first, then lays out the bars and the canvas area, which the ruler and
 * size calls rely on. Destruction goes the other way: whatever points at the canvas or the views
 * is detached before the core goes.
 */
#include "designer/TemplateDesignerPanel.h"
#include "designer/DesignerCanvasArea.h"
#include "designer/DesignerKeyTable.h"
#include "designer/DesignerLayerFields.h"
#include "designer/DesignerPanelViews.h"
#include "designer/DesignerToolBars.h"

#include "base/Console.h"
#include "base/UiUtils.h"
#include "base/settings/DesignerSwitches.h"
#include "base/settings/PreferencesFile.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/ui/DigitalCanvasView.h"
#include "designer/FullScreenDesigner.h"
#include "designer/LayerPanel.h"
#include "designer/MaskSettingsDialog.h"
#include "designer/RulerPanel.h"
#include "designer/ShadowSettings.h"
#include "designer/TextEditor.h"
#include "framework/TableLayout.h"
#include "templates/ui/SavedCompositeThumbs.h"

#include <QLineEdit>
#include <QThread>

namespace orvella {

// Members are made in the order of their declaration, so the views maker gets a panel that has its
// core but no fields, keys, bars or canvas area yet. The key condition holds the panel weakly and
// answers false once it is gone.
TemplateDesignerPanel::TemplateDesignerPanel(FullScreenDesigner &container,
                                             QWidget *mainWindow,
                                             QWidget *parent,
                                             const ViewsMaker &views)
    : QWidget(parent)
    , m_container(container)
    , m_designer(std::make_unique<TemplateDesigner>(mainWindow, QSize()))
    , m_views(views ? views(*this) : std::make_unique<DesignerPanelViews>(*this))
    , m_fields(std::make_unique<DesignerLayerFields>(*this, *m_views))
    , m_keys(std::make_unique<DesignerKeyTable>(
          [panel = QPointer<TemplateDesignerPanel>(this)](const HotKeyAction::Event &event) {
              // A text field keeps its own keys: select all, the caret's arrows, a typed minus sign.
              return panel && panel->isDesignerActive() && !qobject_cast<QLineEdit *>(event.source);
          }))
{
    m_designer->setContainer(m_views.get());
    m_designer->enableSnapToGrid(true);
    m_container.enableDefaultGuidesButton(true);
    buildDisplay();
    // Comes after the layout is complete. Where the container doesn't own its window's keys, they
    // stay unbound here until a later call binds them.
    setHotKeysBound(m_container.ownsFrameKeys());
}

TemplateDesignerPanel::~TemplateDesignerPanel()
{
    // The rows, the ruler and the effect dialogs let go of the canvas while it still lives.
    m_fields.reset();
    // The container's window owns both dialogs, so they would outlive the panel with a pointer to
    // a dead canvas. If one is already gone, its pointer is null and the delete does nothing.
    delete m_shadowDialog.data();
    delete m_maskDialog.data();
    m_bars->layerPanel()->setCanvas(nullptr);
    ruler()->setCanvas(nullptr);
    // The views are declared after the core and so destroyed before it; without this the core
    // would be left holding a dangling pointer to them.
    m_designer->setContainer(nullptr);
}

// ---- Layout --------------------------------------------------------------------------------------

void TemplateDesignerPanel::buildDisplay()
{
    // Cells are named by first column, first row, last column, last row, counted from 0. The tools
    // at "1,1,1,3" thus take the 100 wide column and rows 22 + 5 + 45 = 72 high; row 4 leaves a
    // gap of 10 above the layers panel.
    m_layout = new TableLayout({0, TOOLS_WIDTH, 7, TableLayout::FILL, 0}, {0, 22, 5, 45, 10, 115, TableLayout::FILL, 0},
                               this);
    m_bars = std::make_unique<DesignerToolBars>(
        *this, *m_layout, *m_designer, *m_fields, [this](const QString &command) {
            actionPerformed(command);
        });
    m_layout->addWidget(buildToolsPanel(), QStringLiteral("1,1,1,3"));
    buildTopNavAndTools();
    m_bars->buildShortBar();
    m_layout->addWidget(buildLayersPanel(), QStringLiteral("1,5,1,6"));
    m_canvasArea
        = std::make_unique<DesignerCanvasArea>(*m_designer, *this, [this] { removeTextFieldFocus(); });
    m_layout->addWidget(m_canvasArea->holder(), QStringLiteral("3,3,3,6"));
    m_bars->placeToolBar();
    // The panel starts with its tools off, in the bars and the container alike, until
    // setToolsEnabled turns both on.
    m_bars->disableAll();
    m_container.setToolsEnabled(false);
}

QWidget *TemplateDesignerPanel::buildToolsPanel()
{
    return m_bars->buildToolsPanel();
}

QWidget *TemplateDesignerPanel::buildTopNavAndTools()
{
    return m_bars->buildTopNavAndTools();
}

QWidget *TemplateDesignerPanel::buildLayersPanel()
{
    return m_bars->buildLayersPanel();
}

void TemplateDesignerPanel::showHideTools()
{
    // Holds the state to change to: with the full bar showing it is false, and the short bar comes
    // up.
    const bool full = !m_bars->isFullToolBarShown();
    DesignerSwitches::setShowTemplateDesignerTools(full);
    const IoStatus saved = PreferencesFile::saveSystemPreferences();
    // A failed save is only logged; the bars still switch, and the setting keeps its new value in
    // memory.
    if (!saved)
        Console::errorLog(QStringLiteral(" Could not output System Preferences because: ") + saved.errorMessage());
    m_bars->showFullToolBar(full);
    revalidateCanvasSize();
}

void TemplateDesignerPanel::setToolsEnabled(bool enabled)
{
    m_bars->setEnabled(enabled);
    m_container.setToolsEnabled(enabled);
    // Runs last, so that the saved composites and not the general enabling decide the state of the
    // two step buttons.
    if (enabled)
        updateStepButtons();
}

void TemplateDesignerPanel::updateStepButtons()
{
    SavedCompositeThumbs *composites = m_container.getSavedCompositeThumbs();
    // Without a list of composites both buttons are off. With the first of several composites
    // open, the previous button is off and the next one on.
    m_bars->enableStepButtons(composites && composites->hasPreviousComposite(),
                              composites && composites->hasNextComposite());
}

// ---- The canvas ----------------------------------------------------------------------------------

RulerPanel *TemplateDesignerPanel::ruler() const
{
    // Valid only once buildDisplay has made the canvas area; before that the pointer is null.
    return m_canvasArea->ruler();
}

void TemplateDesignerPanel::revalidateCanvasSize()
{
    m_canvasArea->fit();
}

void TemplateDesignerPanel::repaint(DigitalCanvas *)
{
    // The canvas passed in is not looked at, as the panel shows just one. Both updates only
    // schedule painting, so several calls in a row can end in a single repaint.
    ruler()->getCanvasView()->update();
    ruler()->update();
}

void TemplateDesignerPanel::showOutOfMemoryError(const QString &title, const QString &message)
{
    UiUtils::showMessageLater(m_container.getFrame(), message, title, UserDialogs::ERROR_MESSAGE);
}

void TemplateDesignerPanel::showTextEditor(TextImage &text)
{
    // A modal dialog belongs to the GUI thread; the double click that asks for it comes from there.
    if (QThread::currentThread() == thread())
        TextEditor::open(text, m_container.getFrame());
}

void TemplateDesignerPanel::editImage(const std::shared_ptr<ImageData> &image, const std::shared_ptr<CropSet> &crop,
                                      ImageArea *area)
{
    // A call from another thread is dropped, not queued, so nothing opens later on its behalf.
    if (QThread::currentThread() == thread())
        m_container.showEditImage(image, crop, area);
}

QWidget *TemplateDesignerPanel::getParentWindow() const
{
    return m_container.getFrame();
}

} // namespace orvella
