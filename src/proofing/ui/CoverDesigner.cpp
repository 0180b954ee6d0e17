/*
 * Runs a full-screen window for editing one canvas of a proof design, a cover or a sheet, with a
 * cancel and a save button below it. The designer core owns the canvas being edited, and
 * m_editedCanvas only points at it between editCanvas and dropDialog. Both buttons and the close
 * box end in dropDialog, which saves if asked, closes the canvas and hides the window; only then
 * is the listener told, with the command that ended the editing. Failures to save or import go to
 * the error output.
 */
#include "proofing/ui/CoverDesigner.h"

#include "albumdesigner/AlbumLightTablePanel.h"
#include "base/Console.h"
#include "base/settings/DesignerSwitches.h"
#include "base/settings/SystemPlatform.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/TextLayer.h"
#include "framework/GuiThreadCheck.h"
#include "designer/EditImageSwap.h"
#include "framework/TableLayout.h"
#include "framework/WindowEvent.h"
#include "framework/WindowEventBridge.h"
#include "framework/WindowForm.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "labproducts/ui/LabDigitalTemplateThumbs.h"
#include "labproducts/ui/LabSavedCompositeThumbs.h"
#include "project/ImageProject.h"
#include "proofing/ProofDesign.h"
#include "proofing/ui/CoverEditor.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvella {

CoverDesigner::CoverDesigner(QWidget *mainWindow,
                             LightTableRoles roles,
                             ImageProject &project,
                             WindowViewListener *listener)
    : FullScreenDesignerWindow(mainWindow, project, MenusOnly{}, std::move(roles))
    , m_mainWindow(mainWindow)
    , m_listener(listener)
    , m_consoleListener(*this)
{
    GuiThreadCheck::assertGuiThread("CoverDesigner::CoverDesigner");
    if (mainWindow && !SystemPlatform::isMac())
        setWindowIcon(mainWindow->windowIcon());
    setWindowTitle(QStringLiteral("Edit Cover Page"));
    buildDisplay();
}

CoverDesigner::~CoverDesigner()
{
    // Hidden while the console's listener lives: the focus leaving the console's buttons tells it.
    hide();
}

// ---- Display -------------------------------------------------------------------------------------

void CoverDesigner::buildDisplay()
{
    // The order matters: the editor must exist before buildTemplatePanel, which uses its designer,
    // and setParts comes after both because it takes the completed parts.
    auto *content = new QWidget(this);
    Parts parts;
    parts.layout = EditImageSwap::newDesignerLayout(content, TEMPLATE_PANEL_HEIGHT, 70);
    setCentralWidget(content);
    m_editor = new CoverEditor(*this, m_mainWindow, content);
    parts.designer = m_editor;
    m_editor->designer().enableSnapToGrid(DesignerSwitches::getEnableSnapToGrid());
    buildTemplatePanel(parts);
    setParts(parts);
    m_console = loadConsoleForm();
    parts.layout->addWidget(m_console, QStringLiteral("1,6"));
    m_editor->setToolsEnabled(false);
}

void CoverDesigner::buildTemplatePanel(Parts &parts)
{
    auto *panel = new QWidget(centralWidget());
    auto *fill = new QVBoxLayout(panel);
    fill->setContentsMargins(0, 0, 0, 0);
    parts.lightTable = new AlbumLightTablePanel(this, partRoles(), false, panel);
    parts.lightTable->setProject(&project());
    parts.lightTable->setActive(true);
    fill->addWidget(parts.lightTable);
    parts.templatePanel = panel;
    // The designer reaches the lab's templates and saved composites through these; they are
    // never shown here.
    TemplateDesigner &core = m_editor->designer();
    // The callback is empty because the panel stays hidden and nothing has to react to a choice in
    // it.
    parts.templates = new LabDigitalTemplateThumbs(core, [](const QString &) {}, centralWidget());
    parts.templates->hide();
    parts.composites = new LabSavedCompositeThumbs(core, centralWidget());
    parts.composites->hide();
    m_editor->openTemplateGroups();
}

WindowForm *CoverDesigner::loadConsoleForm()
{
    auto *console = new WindowForm(&m_consoleListener);
    console->setParent(centralWidget());
    console->loadWindow();
    // Cells count from 0: the buttons sit in columns 1 and 3 of row 1, column 2 is the gap between
    // them, and the equal 0.5 columns on both sides keep the pair centred.
    for (const double column : {0.5, TableLayout::PREFERRED, double(WindowForm::kInternalBorder()),
                                TableLayout::PREFERRED, 0.5})
        console->addLayoutColumn(column);
    for (const double row : {double(WindowForm::kInternalBorder()), TableLayout::PREFERRED,
                             double(WindowForm::kInternalBorder())})
        console->addLayoutRow(row);
    // "Save & Close" does not fit the standard width: both buttons take the wide one.
    m_cancelButton = console->loadBtnComponent(QStringLiteral("Cancel"), m_backCommand, QStringLiteral("1,1,c,c"),
                                               WindowForm::WideButtonConfig);
    // The doubled ampersand shows as a single one; alone it would mark a keyboard shortcut.
    m_saveButton = console->loadBtnComponent(QStringLiteral("Save && Close"), m_saveCommand,
                                             QStringLiteral("3,1,c,c"), WindowForm::WideButtonConfig);
    return console;
}

// ---- Commands ------------------------------------------------------------------------------------

void CoverDesigner::retagButton(QPushButton *button, const QString &tag)
{
    // The bridge fixes a button's command when it connects it, so the button is connected afresh.
    QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
    WindowEventBridge::connectAction(button, tag, &m_consoleListener);
}

void CoverDesigner::setSaveCommandTag(const QString &tag)
{
    if (tag.isNull())
        return;
    // The member and the button's tag must change together, since actionPerformed compares the
    // incoming command with the member. A button still sending the old tag would do nothing.
    m_saveCommand = tag;
    retagButton(m_saveButton, tag);
}

void CoverDesigner::setBackCommandTag(const QString &tag)
{
    if (tag.isNull())
        return;
    m_backCommand = tag;
    retagButton(m_cancelButton, tag);
}

void CoverDesigner::WindowPaneListener::actionPerformed(const WindowEvent &event)
{
    Console::errorLog(QStringLiteral("CoverDesigner.WindowPaneListener.actionPerformed()"));
    if (event.command == m_window.m_saveCommand) {
        // The window is finished before the listener hears of it, so the listener finds the canvas
        // saved and closed and the window hidden. If both tags were equal, this branch would win
        // and save.
        m_window.dropDialog(true);
        m_window.tellListener(event);
    } else if (event.command == m_window.m_backCommand) {
        m_window.dropDialog(false);
        m_window.tellListener(event);
    }
}

void CoverDesigner::tellListener(const WindowEvent &event)
{
    if (m_listener)
        m_listener->actionPerformed(event);
}

// ---- Canvases ------------------------------------------------------------------------------------

bool CoverDesigner::editCanvas(std::unique_ptr<DigitalCanvas> canvas)
{
    if (!canvas)
        return false;
    // The address is noted before ownership moves to the designer. Afterwards it serves to check
    // that the designer really shows this canvas and did not refuse it.
    DigitalCanvas *shown = canvas.get();
    designer().setCanvas(std::move(canvas));
    if (designer().getDigitalCanvas() != shown) {
        Console::errorLog(QStringLiteral("CoverDesigner: the canvas could not be shown"));
        return false;
    }
    m_editedCanvas = shown;
    setWindowTitle(m_editor->windowTitle(QString()));
    return true;
}

bool CoverDesigner::editTemplateCover(ProofDesign &design)
{
    GuiThreadCheck::assertGuiThread("CoverDesigner::editTemplateCover");
    // A design that yields no canvas gives null here, which editCanvas answers with false.
    return editCanvas(design.editCopyOfCoverCanvas(&designer(), &project()));
}

bool CoverDesigner::editTemplateSheet(ProofDesign &design)
{
    GuiThreadCheck::assertGuiThread("CoverDesigner::editTemplateSheet");
    return editCanvas(design.getSheetCanvas(&project(), &designer()));
}

void CoverDesigner::saveCanvas(DigitalCanvas *canvas, bool)
{
    if (!canvas)
        return;
    // A failed save is logged and does not stop the steps below, so the thumbnail is still
    // attempted.
    if (const IoStatus saved = designer().saveCanvas(*canvas); !saved)
        Console::errorLog(QStringLiteral("CoverDesigner: ") + saved.errorMessage());
    // The text masks are generated before generateImage, so that they are up to date when the
    // picture for the thumbnail is made. Layers of other kinds are passed over.
    for (const std::unique_ptr<Layer> &layer : canvas->getLayers()) {
        if (auto *text = dynamic_cast<TextLayer *>(layer.get()))
            text->generateTextImageMasks();
    }
    const QImage picture = canvas->generateImage();
    // A null picture writes no thumbnail, and whatever file is already there is left as it was.
    if (!picture.isNull()) {
        if (const ImageStatus written = ImageUtils::saveJPEG(picture, canvas->getThumbImageFile(), 0.95f); !written)
            Console::errorLog(QStringLiteral("CoverDesigner: ") + written.errorMessage());
    }
    canvas->setCanvasModified(false);
}

std::shared_ptr<ImageData> CoverDesigner::importCanvas(DigitalCanvas &canvas)
{
    const ImageResult<std::shared_ptr<ImageData>> imported = project().importImage(
        canvas.getLowResImageFile(), canvas.getImageDataName(), QDateTime::currentMSecsSinceEpoch(), true);
    if (!imported) {
        Console::errorLog(QStringLiteral("CoverDesigner: ") + imported.errorMessage());
        return nullptr;
    }
    const std::shared_ptr<ImageData> &record = imported.value();
    // The new record's ID goes into the canvas before the save below, so that the saved canvas
    // refers to the imported image. If that save fails, the record is still returned; null means
    // that the import itself failed.
    canvas.setImageDataID(record->getID());
    record->setIsCompositeImage(true);
    if (const IoStatus saved = designer().saveCanvas(canvas); !saved)
        Console::errorLog(QStringLiteral("CoverDesigner: ") + saved.errorMessage());
    return record;
}

// ---- Ending --------------------------------------------------------------------------------------

void CoverDesigner::dropDialog(bool save)
{
    GuiThreadCheck::assertGuiThread("CoverDesigner::dropDialog");
    // An image panel that is still open is left first, bringing the template design back before
    // the canvas is saved and closed.
    if (editImagePanel())
        showTemplateDesign();
    if (save)
        saveCanvas(m_editedCanvas, true);
    // Saving has to come before this, because m_editedCanvas points into what the designer holds.
    // The pointer is then cleared so that it cannot outlive the canvas; a second call finds null
    // and saves nothing.
    designer().closeCanvas();
    m_editedCanvas = nullptr;
    hide();
}

bool CoverDesigner::close()
{
    // Closing discards the edits as the cancel button does. No button event exists in this case,
    // so one is built with the current back command, and the listener cannot tell the two ways
    // apart by command.
    dropDialog(false);
    WindowEvent event;
    event.source = this;
    event.sourceName = objectName();
    event.command = m_backCommand;
    tellListener(event);
    return true;
}

void CoverDesigner::closeEvent(QCloseEvent *event)
{
    // The window system's close box ends the window as "Cancel" does.
    event->ignore();
    // dropDialog hides the window, so a close event that arrives afterwards does not tell the
    // listener a second time.
    if (isVisible())
        close();
}

// ---- Designer notices ----------------------------------------------------------------------------

void CoverDesigner::zoomChanged()
{
    // The main window can be null or of another kind; the cast then gives null and the notice ends
    // here.
    if (auto *owner = dynamic_cast<FullScreenDesigner *>(m_mainWindow))
        owner->zoomChanged();
}

} // namespace orvella
