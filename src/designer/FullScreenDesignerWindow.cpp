/*
 * Runs the composite designer in a window of its own, with menus, browsers and an image edit panel
 * that can stand in for the designer. Menu items carry command strings that actionPerformed()
 * turns into calls on the designer, the current canvas or a dialog. buildMenu() must run before
 * the parts are made, and setParts() before anything uses designer() or the swapper.
 * m_settingChecks keeps ticks set by code from being taken for the user's. Closing saves, closes
 * the canvas and hides the window without destroying it.
 */
#include "designer/FullScreenDesignerWindow.h"

#include "albumdesigner/AlbumLightTablePanel.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/settings/DesignerSwitches.h"
#include "base/settings/SystemPlatform.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "designer/CompositePsdExport.h"
#include "designer/EditCanvasSize.h"
#include "designer/EditImageSwap.h"
#include "designer/TemplateDesignerPanel.h"
#include "designer/TemplatePanelTabs.h"
#include "framework/MenuEnabling.h"
#include "framework/MenuText.h"
#include "framework/TableLayout.h"
#include "framework/WaitingItemTip.h"
#include "labproducts/ui/DesignerPreferencesWindow.h"
#include "lighttable/SlideShow.h"
#include "templates/ui/DigitalTemplateThumbs.h"
#include "templates/ui/ImportPSDFile.h"
#include "templates/ui/ManageTemplates.h"
#include "templates/ui/SavedCompositeThumbs.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

#include <cmath>

namespace orvella {

namespace {

QPointer<FullScreenDesignerWindow> &currentDesignerWindow()
{
    // A QPointer turns null by itself once the window is destroyed, so getCurrentWindow() needs no
    // clean-up in the destructor.
    static QPointer<FullScreenDesignerWindow> window;
    return window;
}

} // namespace

FullScreenDesignerWindow::FullScreenDesignerWindow(QWidget *owner,
                                                   ImageProject &project,
                                                   QScreen *screen,
                                                   Roles roles)
    // A window of its owner, so that the window manager keeps it above the owner: a press on the
    // owner's light table, which starts a drag onto the canvas, does not bury the designer. Qt's
    // X11 back end names the owner to the window manager (WM_TRANSIENT_FOR) only for a dialog's
    // type, so it is one, with the title bar's buttons of a main window.
    : QMainWindow(owner, Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
    , m_owner(owner)
    , m_ownersMenus(std::move(roles.menus))
    , m_partRoles(std::move(roles.parts))
    , m_project(project)
    , m_ownersDesigner(true)
{
    // Registered before anything is built, so code run during the build already finds the window
    // through getCurrentWindow(). The menus-only constructor leaves this pointer alone.
    currentDesignerWindow() = this;
    if (owner && !SystemPlatform::isMac())
        setWindowIcon(owner->windowIcon());
    // The menus come before the display because buildDisplay() calls enableManageTemplates(),
    // which dereferences an item that buildMenu() makes.
    buildMenu();
    buildDisplay(screen);
    setToolsEnabled(false);
}

// Builds the menus alone, with no Qt parent and no display. The panel and the swapper are not set
// until setParts() is called, so before that nothing may reach designer(), close(), resizeEvent()
// or the handlers of the grid items, which dereference them.
FullScreenDesignerWindow::FullScreenDesignerWindow(QWidget *owner,
                                                   ImageProject &project,
                                                   MenusOnly,
                                                   LightTableRoles partRoles)
    : QMainWindow(nullptr)
    , m_owner(owner)
    , m_partRoles(std::move(partRoles))
    , m_project(project)
{
    buildMenu();
    menuBar()->hide();
    setToolsEnabled(false);
}

FullScreenDesignerWindow::~FullScreenDesignerWindow()
{
    // Hidden while whole: the focus leaving the panel's fields runs the panel's handlers, which ask
    // this window for its frame.
    hide();
    // The dialog was given this window's designer by setPreferencesWindow(). It is taken back
    // here, since the designer goes with the panel when the child widgets are destroyed.
    if (m_preferencesWindow)
        m_preferencesWindow->setTemplateLibrary(nullptr);
    // The browsers leave the designer's listeners while the panel's designer still lives.
    delete m_composites;
    m_composites = nullptr;
    delete m_templates;
    m_templates = nullptr;
}

FullScreenDesignerWindow *FullScreenDesignerWindow::getCurrentWindow()
{
    return currentDesignerWindow();
}

TemplateDesigner &FullScreenDesignerWindow::designer() const
{
    return m_panel->designer();
}

QRect FullScreenDesignerWindow::frameRect(const QRect &screen)
{
    // Takes 95 % of each side, rounded down, but no more than 1024 by 768, and centres that on the
    // screen. On a 1920 x 1080 screen at the origin both limits apply and the frame starts at 448,
    // 156.
    const QSize size(std::min(int(screen.width() * 0.95), 1024), std::min(int(screen.height() * 0.95), 768));
    QPoint place(screen.x() + (screen.width() - size.width()) / 2, screen.y() + (screen.height() - size.height()) / 2);
    place.setX(std::max(0, place.x()));
    place.setY(std::max(0, place.y()));
    return QRect(place, size);
}

// ---- Menus ---------------------------------------------------------------------------------------

QAction *FullScreenDesignerWindow::addItem(
    QMenu *menu, const QString &text, QChar mnemonic, const QString &command, const QKeySequence &shortcut)
{
    QAction *item = menu->addAction(mnemonic.isNull() ? text : MenuText::menuText(text, mnemonic));
    item->setData(command);
    if (!shortcut.isEmpty()) {
        item->setShortcut(shortcut);
        item->setShortcutContext(Qt::WindowShortcut);
    }
    connect(item, &QAction::triggered, this, [this, command] { actionPerformed(command); });
    return item;
}

// Carries no command: the caller connects toggled itself. The tick is set before that connection
// exists, so building the menu does not run a handler that needs the panel, which is not made yet.
QAction *FullScreenDesignerWindow::addCheckItem(QMenu *menu, const QString &text, QChar mnemonic, bool checked)
{
    QAction *item = menu->addAction(MenuText::menuText(text, mnemonic));
    item->setCheckable(true);
    item->setChecked(checked);
    return item;
}

void FullScreenDesignerWindow::buildMenu()
{
    QMenuBar *bar = menuBar();
    m_file = bar->addMenu(MenuText::menuText(QStringLiteral("File"), QLatin1Char('F')));
    addItem(m_file, QStringLiteral("New Composite"), QLatin1Char('N'), QStringLiteral("newcomposite"),
            QKeySequence(Qt::CTRL | Qt::Key_N));
    m_file->addSeparator();
    m_saveComposite = addItem(m_file,
                              QStringLiteral("Save Composite"),
                              QLatin1Char('S'),
                              QStringLiteral("savecomposite"),
                              QKeySequence(Qt::CTRL | Qt::Key_S));
    m_saveCompositeAs
        = addItem(m_file, QStringLiteral("Save Composite As..."), QChar(), QStringLiteral("savecompositeas"));
    m_saveAsPsd = addItem(m_file, QStringLiteral("Save As PSD"), QChar(), QStringLiteral("saveaspsd"));
    for (QAction *item : {m_saveComposite, m_saveCompositeAs, m_saveAsPsd}) {
        item->setEnabled(false);
        WaitingItemTip::attach(
            item, QStringLiteral("Open a composite first, or make one with File > New Composite."));
    }
    m_file->addSeparator();
    addItem(m_file, QStringLiteral("Close"), QChar(), QStringLiteral("close"));

    m_edit = bar->addMenu(MenuText::menuText(QStringLiteral("Edit"), QLatin1Char('E')));
    m_undo = addItem(m_edit, QStringLiteral("Undo"), QLatin1Char('Z'), QStringLiteral("undo"),
                     QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_undo->setEnabled(false);
    m_redo = addItem(m_edit, QStringLiteral("Redo"), QLatin1Char('Y'), QStringLiteral("redo"),
                     QKeySequence(Qt::CTRL | Qt::Key_Y));
    m_redo->setEnabled(false);
    m_edit->addSeparator();
    QMenu *align = m_edit->addMenu(QStringLiteral("Align Layers"));
    addItem(align, QStringLiteral("To Left"), QChar(), QStringLiteral("alignleft"));
    addItem(align, QStringLiteral("To Right"), QChar(), QStringLiteral("alignright"));
    addItem(align, QStringLiteral("To Top"), QChar(), QStringLiteral("aligntop"));
    addItem(align, QStringLiteral("To Bottom"), QChar(), QStringLiteral("alignbottom"));
    addItem(m_edit, QStringLiteral("Copy Layer(s)"), QLatin1Char('C'), QStringLiteral("copy"),
            QKeySequence(Qt::CTRL | Qt::Key_C));
    addItem(m_edit, QStringLiteral("Paste Layer(s)"), QLatin1Char('V'), QStringLiteral("paste"),
            QKeySequence(Qt::CTRL | Qt::Key_V));
    addItem(m_edit, QStringLiteral("Delete Layer(s)"), QChar(), QStringLiteral("deletelayer"),
            QKeySequence(Qt::Key_Delete));
    m_edit->addSeparator();
    QMenu *layout = m_edit->addMenu(QStringLiteral("Layout"));
    addItem(layout, QStringLiteral("Rotate 90"), QChar(), QStringLiteral("rotatelayout90"));
    addItem(layout, QStringLiteral("Rotate 180"), QChar(), QStringLiteral("rotatelayout180"));
    addItem(layout, QStringLiteral("Rotate 270"), QChar(), QStringLiteral("rotatelayout270"));
    addItem(layout, QStringLiteral("Flip Horizontally"), QChar(), QStringLiteral("fliphorizontally"));
    addItem(layout, QStringLiteral("Flip Vertically"), QChar(), QStringLiteral("flipvertically"));
    m_edit->addSeparator();
    addItem(m_edit, QStringLiteral("Canvas Size"), QChar(), QStringLiteral("canvassize"));

    m_view = bar->addMenu(MenuText::menuText(QStringLiteral("View"), QLatin1Char('V')));
    m_showTools = addItem(m_view, QStringLiteral("Show / Hide Tools"), QLatin1Char('S'), QStringLiteral("showtools"));
    m_showTools->setEnabled(false);
    m_gridOptions = m_view->addMenu(MenuText::menuText(QStringLiteral("Grid Options"), QLatin1Char('G')));
    m_showRuler = addCheckItem(m_gridOptions, QStringLiteral("Show Ruler"), QLatin1Char('R'), false);
    m_layerGuides = addCheckItem(m_gridOptions, QStringLiteral("Show Layer Guide Lines"), QLatin1Char('L'), false);
    m_customGuides = addCheckItem(m_gridOptions, QStringLiteral("Show Custom Guide Lines"), QLatin1Char('C'), false);
    m_snapToGrid = addCheckItem(m_gridOptions, QStringLiteral("Enable Snap-To-Grid"), QLatin1Char('S'), true);
    m_gridOptions->addSeparator();
    m_defaultGuides = addItem(m_gridOptions, QStringLiteral("Add Default Guide Lines"), QLatin1Char('A'),
                              QStringLiteral("adddefaultguides"));
    m_gridOptions->menuAction()->setEnabled(false);
    // With m_settingChecks set, the tick comes from gridOptionsPressed(), which has already told
    // the panel itself, so only a tick by the user goes on to it.
    connect(m_showRuler, &QAction::toggled, this, [this](bool checked) {
        if (!m_settingChecks)
            m_panel->showRuler(checked);
    });
    // The repaint is outside the check, so it also runs for ticks set by gridOptionsPressed(). If
    // both guide ticks change there, the panel is asked to repaint three times, the last by that
    // method itself.
    connect(m_layerGuides, &QAction::toggled, this, [this](bool checked) {
        if (!m_settingChecks)
            designer().enableLayerGuides(checked);
        m_panel->repaint(designer().getDigitalCanvas());
    });
    connect(m_customGuides, &QAction::toggled, this, [this](bool checked) {
        if (!m_settingChecks)
            designer().enableCustomGuides(checked);
        m_panel->repaint(designer().getDigitalCanvas());
    });
    connect(m_snapToGrid, &QAction::toggled, this, [this](bool checked) { snapToGridChanged(checked); });
    m_zoomMenu = m_view->addMenu(MenuText::menuText(QStringLiteral("Zoom"), QLatin1Char('Z')));
    // This first item stands for the current zoom: replaceZoomItem() swaps whatever is at position
    // 0, so nothing may be put in front of it.
    addItem(m_zoomMenu, QStringLiteral("100%"), QChar(), QStringLiteral("zoom100"));
    m_zoomMenu->addSeparator();
    // The command comes from the label: " 25%" is trimmed, loses its percent sign and gives
    // zoom25, which actionPerformed() reads back as 25 and passes on as 0.25.
    for (const char *percent : {" 25%", " 50%", "100%", "200%", "400%"}) {
        const QString label = QLatin1String(percent);
        addItem(m_zoomMenu, label, QChar(), QStringLiteral("zoom") + label.trimmed().chopped(1));
    }
    m_zoomMenu->menuAction()->setEnabled(false);
    m_view->addSeparator();
    addItem(m_view, QStringLiteral("View Slide Show"), QLatin1Char('V'), QStringLiteral("viewslideshow"));

    m_templatesMenu = bar->addMenu(MenuText::menuText(QStringLiteral("Templates"), QLatin1Char('T')));
    m_templatesMenu->addSeparator();
    addItem(m_templatesMenu, QStringLiteral("Save As Template..."), QLatin1Char('A'), QStringLiteral("savetemplateas"));
    m_manageTemplates = addItem(m_templatesMenu, QStringLiteral("Manage Templates"), QLatin1Char('M'),
                                QStringLiteral("managetemplates"));
    m_templatesMenu->addSeparator();
    addItem(m_templatesMenu, QStringLiteral("Import Background / PSD"), QLatin1Char('I'),
            QStringLiteral("importpsdfile"));

    m_setup = bar->addMenu(MenuText::menuText(QStringLiteral("Setup"), QLatin1Char('S')));
    // Off until the main window hands over its preferences dialog.
    m_preferences = addItem(m_setup, QStringLiteral("Preferences"), QLatin1Char('P'), QStringLiteral("preferences"));
    m_preferences->setEnabled(false);
}

// The order matters: the central widget is set before buildTemplatePanel(), which parents the
// browsers to it, and setParts() comes before the geometry and the show, since a resize event then
// reads the swapper.
void FullScreenDesignerWindow::buildDisplay(QScreen *screen)
{
    setWindowTitle(QStringLiteral("Composite Designer"));
    auto *content = new QWidget(this);
    Parts parts;
    parts.layout = EditImageSwap::newDesignerLayout(content, TEMPLATE_PANEL_HEIGHT, 10);
    setCentralWidget(content);
    parts.designer = new TemplateDesignerPanel(*this, m_owner, content);
    const QString snap
        = DesignerSwitches::getEnableSnapToGrid() ? QStringLiteral("true") : QStringLiteral("false");
    parts.designer->designer().enableSnapToGrid(snap == QLatin1String("true"));
    buildTemplatePanel(parts);
    setParts(parts);
    // The browser has opened the library's groups, which the dialog manages.
    enableManageTemplates(true);

    QScreen *shownOn = screen ? screen : QGuiApplication::primaryScreen();
    setGeometry(frameRect(shownOn ? shownOn->geometry() : QRect(0, 0, 1024, 768)));
    show();
}

// Fills the browsers and the template panel into parts, whose designer must already be set since
// both thumbnail browsers work on it. Only m_tabs is stored in the window at once; the other
// members follow in setParts().
void FullScreenDesignerWindow::buildTemplatePanel(Parts &parts)
{
    TemplateDesigner &core = parts.designer->designer();
    parts.templates = new DigitalTemplateThumbs(core, centralWidget());
    parts.lightTable = new AlbumLightTablePanel(this, m_partRoles, false, centralWidget());
    parts.lightTable->setProject(&m_project);
    parts.composites = new SavedCompositeThumbs(core, centralWidget());
    parts.composites->setProject(&m_project);
    m_tabs = TemplatePanelTabs::build(centralWidget(), parts.templates, parts.lightTable, parts.composites);
    parts.templatePanel = m_tabs;
}

void FullScreenDesignerWindow::setParts(const Parts &parts)
{
    m_panel = parts.designer;
    m_templates = parts.templates;
    m_lightTable = parts.lightTable;
    m_composites = parts.composites;
    m_swap = std::make_unique<EditImageSwap>(
        *centralWidget(), *parts.layout, *m_panel, *parts.templatePanel, m_partRoles.edited, [this] {
            // Turns the menus on again after showEditImage() greyed them; showTemplateDesign()
            // alone would leave them off.
            enableMenuItems();
            showTemplateDesign();
        });
}

// ---- Commands ------------------------------------------------------------------------------------

void FullScreenDesignerWindow::actionPerformed(const QString &command)
{
    TemplateDesigner &core = designer();
    // Null while no composite is open, so each branch that uses the canvas tests it first. It is
    // read before the command runs, and a command that may replace the canvas, such as
    // newcomposite, does not touch this pointer afterwards.
    DigitalCanvas *canvas = core.getDigitalCanvas();
    if (command == QLatin1String("newcomposite")) {
        core.createNewDigitalCanvas(QStringLiteral(""), QStringLiteral(""));
    } else if (command == QLatin1String("savecomposite")) {
        if (canvas) {
            canvas->setCanvasModified(true);
            core.saveComposite(false);
        }
    } else if (command == QLatin1String("savecompositeas")) {
        core.saveCanvasAs();
    } else if (command == QLatin1String("saveaspsd")) {
        if (canvas)
            CompositePsdExport::saveAsPSD(core, this);
    } else if (command == QLatin1String("close")) {
        // This is the window's own close(), which saves the canvas and then hides the window, not
        // QWidget's.
        close();
    } else if (command == QLatin1String("savetemplateas")) {
        core.saveAsTemplate();
    } else if (command == QLatin1String("importpsdfile")) {
        showImportPSD();
    } else if (command == QLatin1String("managetemplates")) {
        ManageTemplates::open(core, this);
    } else if (command == QLatin1String("showtools")) {
        m_panel->showHideTools();
    } else if (command == QLatin1String("undo")) {
        core.undo();
    } else if (command == QLatin1String("redo")) {
        core.redo();
    } else if (command == QLatin1String("copy")) {
        m_panel->copySelectedLayers();
    } else if (command == QLatin1String("paste")) {
        m_panel->pasteSelectedLayers();
    } else if (command == QLatin1String("deletelayer")) {
        m_panel->removeSelectedLayers();
    } else if (command == QLatin1String("canvassize")) {
        if (canvas)
            EditCanvasSize::open(*canvas, core, this);
    } else if (command == QLatin1String("preferences")) {
        if (m_preferencesWindow)
            m_preferencesWindow->displayWindow(this);
    } else if (command == QLatin1String("adddefaultguides")) {
        core.addDefaultGuideLines();
    } else if (command == QLatin1String("viewslideshow")) {
        const AlbumLightTablePanel::ImageList images = m_lightTable->getImageList();
        if (!images.empty())
            SlideShow::startShow(images, this);
    } else if (command.startsWith(QLatin1String("zoom"))) {
        // For zoom50 the text after the fourth character is 50 and the designer gets 0.5. If the
        // number does not parse or setZoom() returns false, the current-zoom item stays as it was.
        bool ok = false;
        const int percent = command.mid(4).toInt(&ok);
        if (ok && core.setZoom(percent / 100.0f))
            replaceZoomItem();
    } else if (canvas) {
        // The remaining commands need an open canvas, and without one they do nothing. The number
        // is the mode alignSelectedLayers() takes, so aligntop calls it with 2; the loop runs on,
        // and the layout names below then match nothing.
        static const std::pair<const char *, int> aligns[] = {
            {"alignleft", 0}, {"alignright", 1}, {"aligntop", 2}, {"alignbottom", 3}};
        for (const auto &[name, mode] : aligns) {
            if (command == QLatin1String(name))
                canvas->alignSelectedLayers(mode);
        }
        if (command == QLatin1String("rotatelayout90"))
            canvas->rotateLayout90();
        else if (command == QLatin1String("rotatelayout180"))
            canvas->rotateLayout180();
        else if (command == QLatin1String("rotatelayout270"))
            canvas->rotateLayout270();
        else if (command == QLatin1String("fliphorizontally"))
            canvas->flipLayoutHorizontal();
        else if (command == QLatin1String("flipvertically"))
            canvas->flipLayoutVertical();
    }
}

// Puts an item for the designer's current zoom at the top of the Zoom menu, in place of the one
// there. The separator and the fixed percentages below stay.
void FullScreenDesignerWindow::replaceZoomItem()
{
    // The fraction is cut off, not rounded. A zoom of 0.5 gives 50, the label " 50%" and the
    // command zoom50; from 100 up the label has no leading space.
    const int percent = int(designer().getZoom() * 100.0f);
    const QString label = (percent < 100 ? QStringLiteral(" ") : QString()) + QString::number(percent)
                          + QLatin1Char('%');
    QAction *first = m_zoomMenu->actions().value(0);
    QAction *item = new QAction(label, m_zoomMenu);
    const QString command = QStringLiteral("zoom") + QString::number(percent);
    item->setData(command);
    connect(item, &QAction::triggered, this, [this, command] { actionPerformed(command); });
    m_zoomMenu->insertAction(first, item);
    // The old item may be the one whose click is being handled right now, so it leaves the menu at
    // once but is deleted only when control is back in the event loop.
    if (first) {
        m_zoomMenu->removeAction(first);
        first->deleteLater();
    }
}

void FullScreenDesignerWindow::zoomChanged()
{
    replaceZoomItem();
}

void FullScreenDesignerWindow::snapToGridChanged(bool checked)
{
    // The tick put back by the code below arrives here again and must not ask a second time.
    if (m_settingChecks)
        return;
    if (checked) {
        designer().enableSnapToGrid(true);
        return;
    }
    const IoResult<UserDialogs::Answer> answer
        = Question(this,
                   QStringLiteral("Turn off Snap-To-Grid?"),
                   QStringLiteral("Turning off Snap-To-Grid will make it more difficult for your images to "
                                  "be aligned. Would you like to turn off Snap-To-Grid?"))
              .kind(UserDialogs::WARNING_MESSAGE)
              .options(UserDialogs::YES_NO_OPTION)
              .ask();
    // Option 1 is the second choice, No. The designer has not been told of the change yet, so only
    // the tick has to be put back.
    if (answer && answer.value().option == 1) {
        m_settingChecks = true;
        m_snapToGrid->setChecked(true);
        m_settingChecks = false;
        return;
    }
    designer().enableSnapToGrid(false);
}

void FullScreenDesignerWindow::gridOptionsPressed(bool enabled, bool ruler, bool layerGuides, bool customGuides)
{
    m_settingChecks = true;
    // Each option needs enabled and its own flag: enabled with ruler and customGuides but not
    // layerGuides ticks Show Ruler and Show Custom Guide Lines and clears the layer one. With
    // enabled false all three go off. Snap-To-Grid is left alone.
    m_panel->showRuler(enabled && ruler);
    m_showRuler->setChecked(enabled && ruler);
    designer().enableLayerGuides(enabled && layerGuides);
    m_layerGuides->setChecked(enabled && layerGuides);
    designer().enableCustomGuides(enabled && customGuides);
    m_customGuides->setChecked(enabled && customGuides);
    m_settingChecks = false;
    // The guide handlers repaint only when their tick changes, and the ruler's not at all, so the
    // canvas is repainted here in every case.
    m_panel->repaint(designer().getDigitalCanvas());
}

void FullScreenDesignerWindow::showImportPSD()
{
    if (!designer().getDigitalCanvas()) {
        const IoResult<UserDialogs::Answer> answer
            = Question(this,
                       QStringLiteral("Create Composite First"),
                       QStringLiteral("<html>Please create a new Composite Image, or open an <p>existing "
                                      "composite image, to import a Photoshop <p>file into."))
                  .kind(UserDialogs::WARNING_MESSAGE)
                  .buttons({QStringLiteral("Cancel"), QStringLiteral("Create New Composite")})
                  .defaultButton(0)
                  .ask();
        // The option is the index in the buttons list, so 0 is Cancel.
        if (answer && answer.value().option == 0)
            return;
        designer().createNewDigitalCanvas(QStringLiteral(""), QStringLiteral(""));
    }
    // Tested again, so that the import opens only if creating a composite really gave a canvas.
    if (designer().getDigitalCanvas())
        ImportPSDFile::open(designer(), this);
}

void FullScreenDesignerWindow::setPreferencesWindow(DesignerPreferencesWindow *preferences)
{
    // Dropping the old connections first keeps a replaced dialog from refreshing this panel, and
    // keeps the same dialog passed twice from being connected twice.
    if (m_preferencesWindow)
        disconnect(m_preferencesWindow, nullptr, this, nullptr);
    m_preferencesWindow = preferences;
    m_preferences->setEnabled(preferences != nullptr);
    if (!preferences)
        return;
    preferences->setTemplateLibrary(&designer());
    connect(preferences, &DesignerPreferencesWindow::saved, this, [this] { m_panel->updateGridOptions(); });
}

// ---- Switches ------------------------------------------------------------------------------------

void FullScreenDesignerWindow::enableUndo(bool enabled)
{
    m_undo->setEnabled(enabled);
}

void FullScreenDesignerWindow::enableRedo(bool enabled)
{
    m_redo->setEnabled(enabled);
}

void FullScreenDesignerWindow::enableManageTemplates(bool enabled)
{
    m_manageTemplates->setEnabled(enabled);
}

void FullScreenDesignerWindow::enableDefaultGuidesButton(bool enabled)
{
    m_defaultGuides->setEnabled(enabled);
}

// Undo, Redo and the save items are not touched; they have switches of their own. Show / Hide
// Tools is a single item of View, so the rest of that menu stays usable.
void FullScreenDesignerWindow::setToolsEnabled(bool enabled)
{
    m_edit->menuAction()->setEnabled(enabled);
    m_gridOptions->menuAction()->setEnabled(enabled);
    m_zoomMenu->menuAction()->setEnabled(enabled);
    m_showTools->setEnabled(enabled);
}

void FullScreenDesignerWindow::compositeShown(bool shown)
{
    for (QAction *item : {m_saveComposite, m_saveCompositeAs, m_saveAsPsd})
        item->setEnabled(shown);
    // The owner's menus follow only when this window counts as the owner's designer, as the full
    // constructor sets it, and menus were handed in.
    if (m_ownersDesigner && m_ownersMenus)
        m_ownersMenus->setDesignerItemsEnabled(shown);
}

// Turns on the five top menus and the tools item without regard to their earlier state. Items
// inside keep their own: Undo stays grey if enableUndo(false) was the last call.
void FullScreenDesignerWindow::enableMenuItems()
{
    for (QMenu *menu : {m_file, m_edit, m_view, m_templatesMenu, m_setup})
        menu->menuAction()->setEnabled(true);
    m_showTools->setEnabled(true);
}

void FullScreenDesignerWindow::disableMenuItems()
{
    for (QMenu *menu : {m_file, m_edit, m_view, m_templatesMenu, m_setup})
        menu->menuAction()->setEnabled(false);
    m_showTools->setEnabled(false);
}

// ---- Closing -------------------------------------------------------------------------------------

bool FullScreenDesignerWindow::close()
{
    // With the edit panel up, the designer and its menus come back first, so a cancelled save
    // leaves the user in the working designer.
    if (!m_swap->isDesignerShowing()) {
        showTemplateDesign();
        enableMenuItems();
    }
    // False keeps the window shown and skips closing the canvas, which must wait until the save
    // has gone through.
    if (!designer().saveCurrentCanvas())
        return false;
    designer().closeCanvas();
    // The window is only hidden, so getCurrentWindow() still finds it and it can be shown again.
    hide();
    return true;
}

void FullScreenDesignerWindow::closeEvent(QCloseEvent *event)
{
    // The event is refused because otherwise Qt would hide the window whatever the user answers;
    // close() then decides and hides it itself. It is this class's method, so no second close
    // event is sent.
    event->ignore();
    close();
}

void FullScreenDesignerWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_swap->isDesignerShowing()) {
        m_panel->revalidateCanvasSize();
        return;
    }
    // A burst of resizes redraws the edit panel's picture once, after the last.
    if (!m_resizeDelay) {
        // Made on first need and then reused. start() begins the 100 ms again, so resizes at 0, 40
        // and 90 ms lead to one redraw at about 190 ms.
        m_resizeDelay = new QTimer(this);
        m_resizeDelay->setSingleShot(true);
        m_resizeDelay->setInterval(100);
        connect(m_resizeDelay, &QTimer::timeout, this, [this] { updateEditImage(); });
    }
    m_resizeDelay->start();
}

// ---- Image edit panel ----------------------------------------------------------------------------

void FullScreenDesignerWindow::showEditImage(const std::shared_ptr<ImageData> &image,
                                             const std::shared_ptr<CropSet> &crop, ImageArea *area)
{
    m_swap->showEditImage(image, crop, area);
    disableMenuItems();
}

// Leaves the menus as they are: both callers here, close() and the swapper's callback, turn them
// on with enableMenuItems().
void FullScreenDesignerWindow::showTemplateDesign()
{
    m_swap->showTemplateDesign();
}

EditImage *FullScreenDesignerWindow::editImagePanel() const
{
    return m_swap->editImagePanel();
}

void FullScreenDesignerWindow::updateEditImage()
{
    m_swap->updateEditImage();
}

} // namespace orvella
