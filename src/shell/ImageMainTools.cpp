/*
 * Opens, reuses and closes the main window's secondary tools: composite designer, portfolio
 * designer, storefront order manager and Quick Tools palette. Each is made on first demand and
 * kept in a member, so later requests find the existing one. Tools that end by themselves report
 * back, through a drop listener or quickToolsClosed, so that the member is released. Listeners
 * that need the window hold a QPointer in case it has gone. Project, lab and catalog are looked up
 * at the time of the call, and without them no tool is made.
 */
#include "shell/ImageMainTools.h"

#include "base/AppState.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "canvas/TemplateDesigner.h"
#include "designer/FullScreenDesignerWindow.h"
#include "editor/ImageEditor.h"
#include "framework/MainWindowRoles.h"
#include "lab/OrvelLab.h"
#include "labproducts/ui/DesignerPreferencesWindow.h"
#include "lighttable/LightTableRoles.h"
#include "orderentry/ImageOrderQuickDisplay.h"
#include "project/ImageProject.h"
#include "proofing/SystemCatalog.h"
#include "proofing/ui/ProofDesignTool.h"
#include "shell/ImageMain.h"
#include "shell/ImageMainLab.h"
#include "shell/ImageMainMenus.h"
#include "shell/ImageMainToolbar.h"
#include "storefront/OrderManageTool.h"
#include "storefront/WebAlbumPreferences.h"
#include "storefront/ui/OrderManagePane.h"

#include <QTimer>

namespace orvella {

ImageMainTools::ImageMainTools(ImageMain &window)
    : m_window(window)
{}

ImageMainTools::~ImageMainTools() = default;

// ---- The composite designer window ---------------------------------------------------------

void ImageMainTools::showDesignerWindow()
{
    ImageProject *project = AppState::getProject();
    if (!project) {
        // The palette's button stays pressable without a project: it says what it waits for.
        UiUtils::showMessageLater(
            &m_window,
            QStringLiteral("<html>Please open a project first. <p>The Composite Designer "
                           "makes composites of the open project's images."),
            QStringLiteral("Open Project First"),
            UserDialogs::WARNING_MESSAGE);
        return;
    }
    if (m_designerWindow && m_designerWindow->isVisible()) {
        // Qt counts a minimized window as visible, so it gets here and must be restored first;
        // raising alone would leave it minimized.
        if (m_designerWindow->isMinimized())
            m_designerWindow->showNormal();
        m_designerWindow->raise();
        m_designerWindow->activateWindow();
        return;
    }
    if (!m_designerWindow) {
        m_window.setCursor(Qt::WaitCursor);
        m_designerWindow = std::make_unique<FullScreenDesignerWindow>(
            &m_window,
            *project,
            m_window.screen(),
            FullScreenDesignerWindow::Roles{m_window.roles().menus, LightTableRoles::of(m_window.roles())});
        // Kept in a member of its own, which closing or dropping the designer leaves alone, so the
        // next designer window is given the same preferences window.
        if (!m_designerPreferences)
            m_designerPreferences
                = new DesignerPreferencesWindow(TemplateDesigner::getPreferences(), &m_window);
        m_designerWindow->setPreferencesWindow(m_designerPreferences);
        m_window.unsetCursor();
    } else {
        // A hidden designer still works on the project it was built with, so it has to be closed
        // or dropped before another project takes over.
        m_designerWindow->show();
    }
    m_designerWindow->raise();
    m_designerWindow->activateWindow();
}

bool ImageMainTools::closeDesignerWindow()
{
    if (!m_designerWindow)
        return true;
    // The window can refuse to close, and still being visible afterwards is the sign of it. False
    // then tells the caller that the designer remains; with no designer at all the answer is true.
    m_designerWindow->close();
    if (m_designerWindow->isVisible())
        return false;
    m_designerWindow.reset();
    return true;
}

void ImageMainTools::dropDesignerWindow()
{
    // Destroys the window without close(), so it gets no chance to refuse.
    m_designerWindow.reset();
}

// ---- The portfolio designer ----------------------------------------------------------------

void ImageMainTools::openProofDesignTool()
{
    if (m_proofDesignTool) {
        m_proofDesignTool->showDesigner();
        return;
    }
    ImageProject *project = AppState::getProject();
    SystemCatalog *catalog = m_window.lab().systemCatalog();
    // Ends without a message if there is no project, no catalog or no folio catalog in it.
    if (!project || !catalog || !catalog->hasFolioCatalog())
        return;
    m_proofDesignTool
        = ProofDesignTool::make(*project, *catalog, &m_window, LightTableRoles::of(m_window.roles()));
    if (!m_proofDesignTool)
        return;
    QPointer<ImageMain> window(&m_window);
    // Used only for comparison in the listener, never dereferenced: a late drop of an earlier tool
    // must not release its successor.
    ProofDesignTool *tool = m_proofDesignTool.get();
    m_proofDesignTool->setDropListener([window, tool] {
        if (!window || window->tools().m_proofDesignTool.get() != tool)
            return;
        // The tool is told from inside its own drop: it goes once that has returned.
        QTimer::singleShot(0, window, [dropped = std::move(window->tools().m_proofDesignTool)] {});
    });
    // Loaded last, so that a drop during loading already finds its listener.
    m_proofDesignTool->loadDesignTool();
}

void ImageMainTools::dropProofDesigner()
{
    // The member is not cleared here; that is left to the drop listener.
    if (m_proofDesignTool)
        m_proofDesignTool->dropDesigner();
}

// ---- The storefront order manager ----------------------------------------------------------

std::shared_ptr<OrderManageTool> ImageMainTools::loadOrderManageTool()
{
    if (m_orderManageTool)
        return m_orderManageTool;
    m_orderManageTool = OrderManageTool::create();
    QPointer<ImageMain> window(&m_window);
    // The tool arrives as an argument because capturing its shared pointer in its own factory
    // would make a cycle and keep it alive for good.
    m_orderManageTool->setWindowFactory([window](OrderManageTool &tool) -> OrderManageTool::Window * {
        return OrderManagePane::make(tool.shared_from_this(), window.data());
    });
    m_orderManageTool->setOrderShownListener(&ImageMainTools::showOrderOnEditPanel);
    m_orderManageTool->setDropListener([window] {
        if (window)
            window->dropOrderManageTool();
    });
    // The factory and both listeners are set by now, so loading can already use them.
    m_orderManageTool->loadSystemTool();
    return m_orderManageTool;
}

void ImageMainTools::dropOrderManageTool()
{
    if (!m_orderManageTool)
        return;
    // The tool exits while the member still holds it. Someone who kept the pointer from
    // loadOrderManageTool can keep the object alive beyond the reset.
    m_orderManageTool->exitSystemTool();
    m_orderManageTool.reset();
}

void ImageMainTools::loadOrderManageToolAtStart()
{
    // The login first: without one, the lab's preferences (and their folder) are not touched.
    if (WebAlbumPreferences::getUserName().isEmpty() || WebAlbumPreferences::getUserPassword().isEmpty())
        return;
    const std::shared_ptr<OrvelLab> lab = AppState::getLab();
    // The order matters: isAutoImport is asked only after the preferences have loaded, and a
    // failed load ends the automatic start.
    if (!lab || !lab->loadPhotographerLabPrefs() || !lab->isAutoImport())
        return;
    m_window.loadOrderManageTool();
}

void ImageMainTools::showOrderOnEditPanel(Order &order)
{
    ImageEditor *editor = ImageMain::getImageEditor();
    ImageOrderQuickDisplay *panel = editor ? editor->getOrderDisplay() : nullptr;
    if (!panel)
        return;
    // setTextFields takes no argument, so the order has to be in the panel before it is called.
    panel->setOrder(&order);
    panel->setTextFields();
}

// ---- The Quick Tools palette ---------------------------------------------------------------

ImageMainToolbar *ImageMainTools::quickTools() const
{
    return m_quickTools;
}

void ImageMainTools::showQuickTools()
{
    // The palette shows itself in its constructor, so no show() is needed. If one is already open,
    // only the menu is ticked again.
    if (!m_quickTools)
        m_quickTools = new ImageMainToolbar(&m_window);
    ImageMainMenus::tick(m_window.menus().viewItems().quickTools, true);
}

void ImageMainTools::hideQuickTools()
{
    ImageMainToolbar *palette = m_quickTools;
    // Cleared before close(), which calls quickToolsClosed from inside. That call then finds no
    // match and returns, so the untick and repaint happen once, here.
    m_quickTools = nullptr;
    if (palette)
        palette->close();
    ImageMainMenus::tick(m_window.menus().viewItems().quickTools, false);
    m_window.update();
}

void ImageMainTools::quickToolsClosed(ImageMainToolbar *palette)
{
    if (m_quickTools != palette)
        return;
    // The palette deletes itself after closing, so a pointer kept here would dangle and
    // showQuickTools would not make a new one.
    m_quickTools = nullptr;
    ImageMainMenus::tick(m_window.menus().viewItems().quickTools, false);
    m_window.update();
}

} // namespace orvella
