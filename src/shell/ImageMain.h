#pragma once

#include "base/AppState.h"
#include "base/IoResult.h"
#include "framework/MinimizableWindow.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QTabWidget;

namespace orvella {

class AlbumMain;
class FrameMinimizedNotifier;
class ImageData;
class ImageEditor;
class ImageFiling;
class ImageMainLab;
class ImageMainMenus;
class ImageMainRoles;
class ImageMainServer;
class ImageMainTools;
class ImageMainWindowEvents;
struct MainWindowRoles;
class ImageProject;
class InvoiceMain;
class LabTemplateDesignerContainer;
class LightTablePanel;
class OrderManageTool;
class OrvelLab;
class TableLayout;
class WebAlbumManager;

// The program's one main window: the module tabs and the two side columns. What it holds besides
// them is kept by collaborators it owns: the lab it loaded (lab()), the menu bar's commands and
// switched items (menus()), the tool windows it opens (tools()), the local-network file server
// (server()), its own window events and its two hot keys. Its static calls on the current lab and
// project forward to AppState, which the model reads; the program-wide state of the window is
// ImageMainState.
//
// The window is created, shown and touched on the GUI thread only; openProject, closeProject and
// systemExit may be called from any thread and hand their widget steps to the GUI thread. The
// static state (getLab, setLab, getProject, mainWindow) is thread-safe.
class ImageMain : public QMainWindow, public MinimizableWindow
{
    Q_OBJECT

public:
    static constexpr const char *PROGRAM_NAME = AppState::PROGRAM_NAME;
    static constexpr const char *VERSION = AppState::VERSION;

    // The start-up sequence: the local-network file server when enable-server is on, the splash,
    // the lab, the module panels, the tabs and menus, the window maximised, the Quick Tools
    // palette, the server's failure to start if it failed, then, on a first start, the update
    // check, whose answer it waits for with the events running, and when it finds something the
    // forced update (which ends in the restart or the welcome dialog), else the welcome dialog,
    // whose end it waits for with the events running too, then the automatic update check. GUI
    // thread; a QApplication must exist. When something escapes the lab's loading ("Error Loading
    // Lab"; the window is then hidden and has no panels), or the user exits before the event loop
    // runs (during the first start's check or the welcome), it returns early with
    // ImageMainState::startUpExitStatus() set; the caller then ends the process with that status
    // instead of running the event loop. The window lives until the process ends.
    ImageMain();
    ~ImageMain() override;

    // The one main window; null until it has been constructed.
    static QWidget *mainWindow();

    // The library's own entry, used when it is started without the launcher: the Qt dialogs,
    // logging, the settings, the look (from the stored theme number, which changes nothing), then
    // the window. The arguments are ignored. GUI thread, after the QApplication is made; the
    // caller runs the event loop unless ImageMainState::startUpExitStatus() says otherwise.
    static void main(const QStringList &arguments);

    // Opens this start's log file in the data home's Labs folder and sends standard output and
    // standard error (file descriptors 1 and 2, so child processes too) to it, unbuffered. When
    // the file cannot be made the reason goes to standard error as it was and nothing is
    // redirected. Never fails.
    static void setupErrorLogging();

    // Installs the dark theme as the look of every window (not on a Mac); where it cannot be
    // installed, plain Fusion, and failing that the toolkit's default stays. The theme number is
    // accepted and not used. GUI thread. Never fails.
    static void setupLookAndFeel(int theme);

    // Reads the installation's lab and the catalogue archive of lab.zip (ImageMainLab::load).
    // Called once by the constructor; anything escaping it ends start-up with "Error Loading Lab".
    void loadLab();

    // Where loadLab reads the installation's lab: OrvelLab::loadLab unless a test puts another
    // reader in (ImageMainState::setLabReader; one that throws stands for a fault escaping the
    // read).
    using LabReader = std::function<IoResult<std::shared_ptr<OrvelLab>>()>;

    // The current lab catalogue; none until a lab is loaded.
    static std::shared_ptr<OrvelLab> getLab();
    // Makes the lab current; with a window, recomputes the partner-lab flag and, for a lab, the
    // composite-designer switch.
    static void setLab(std::shared_ptr<OrvelLab> lab);

    // The project open in the main window, or none (AppState::setProject points at one that the
    // caller keeps alive; openProject makes the main window its owner).
    static ImageProject *getProject();

    // Makes the project the open project with its lock: the one its opening took
    // (ProjectSaving::takeOpeningLock), else taken now; then hands it to the modules, enables what
    // needs a project and sets the title. Answers null when it was opened with its lock; the
    // empty text when it was opened without one (the file system gave none); else the name of
    // the computer that holds the lock, and the project was not opened. Any thread; one project
    // command at a time.
    static QString openProject(std::shared_ptr<ImageProject> project);
    // Closes the open project: asks the designers to let go, waits for a running save (with a
    // please-wait dialog), stops its background import, disables what needs a project, makes the
    // installation's own lab current again and releases the lock. True when no project is open
    // any more; false when a module refused (the project stays open) or releasing the lock
    // failed (the project is closed all the same). Any thread but, while a save runs, better not
    // the GUI thread.
    static bool closeProject();
    // Closes the project on a thread of its own and ends the process with status 0 once it is
    // closed, also when only its lock could not be released; a refusing module keeps the program
    // open with its project. Before the event loop runs, the start-up ends with that status
    // (ImageMainState::startUpExitStatus). Returns at once.
    static void systemExit();

    // The folder images were last added from (setting add-images-last-dir); absent: the Desktop
    // folder in the home folder. The setter stores the path and writes Preferences.xml at once.
    // Any thread.
    static QString getFileLastAccessed();
    static void setFileLastAccessed(const QString &fileOrFolder);

    // The window's services by role, for the views it makes and the dialogs its commands open;
    // they answer as without a window once it went. GUI thread.
    MainWindowRoles roles() const;

    // What the window keeps besides its panels; each lives as long as the window. GUI thread.
    ImageMainLab &lab() const { return *m_lab; }
    ImageMainMenus &menus() const { return *m_menus; }
    ImageMainTools &tools() const { return *m_tools; }
    ImageMainServer &server() const { return *m_server; }

    // The module panels and the tabs that hold them; null until the main window has built them.
    // GUI thread.
    struct Panels
    {
        QTabWidget *tabs = nullptr;
        LightTablePanel *lightTable = nullptr;
        ImageEditor *editor = nullptr;
        LabTemplateDesignerContainer *digitalProducts = nullptr;
        InvoiceMain *invoices = nullptr;
        ImageFiling *filing = nullptr;
        AlbumMain *albumMain = nullptr;
        WebAlbumManager *storefront = nullptr;
    };
    Panels panels() const;
    static LightTablePanel *getLightTablePanel();
    static ImageEditor *getImageEditor();
    InvoiceMain *getInvoiceMain() const { return m_invoiceMain; }
    ImageFiling *getImageFiling() const { return m_imageFiling; }
    AlbumMain *getAlbumMain() const { return m_albumMain.get(); }
    // The storefront order manager: made at its first use (and starting its first background
    // download), kept until dropped (ImageMainTools). GUI thread.
    std::shared_ptr<OrderManageTool> loadOrderManageTool();
    void dropOrderManageTool();
    QTabWidget *getTabbedPane() const { return m_tabs; }
    // The composite designer window; none until showTemplateDesigner built it, and again once a
    // project was opened or closed.
    QWidget *getTemplateDesigner() const;
    // View > "Composite Designer": with a project open, brings the designer window to the front,
    // building it first when there is none. GUI thread.
    void showTemplateDesigner();
    QWidget *getFullScreenDesignerTab() const { return nullptr; }
    QMenuBar *getImageMainMenu() const { return m_menuBar; }

    // The welcome dialog, waited for with the events running; GUI thread.
    void showWelcomeScreen();
    // True when no lab could be read at start-up.
    bool isLabMissing() const;

    // Select that tab.
    void showLightTable();
    void showImageEditor();
    // Selects the Edit/Order tab and makes the image the editor's current one (none: the editor
    // keeps what it shows); the editor checks print resolutions when asked to, outside the
    // production edition.
    void editImage(const std::shared_ptr<ImageData> &image, bool checkResolution = false);
    // Shows the image on the light table and selects its tab.
    void goToImage(const std::shared_ptr<ImageData> &image);
    // The images the editor steps through, of the open project.
    void setImageList(const std::vector<std::shared_ptr<ImageData>> &images);
    // Re-lays out the window; the Edit/Order panel refits an image it shows fitted.
    void updateLayout();

    // The side columns: Filing / Grouping (200 wide when shown) and the Album Builder (252),
    // kept in step with their View-menu items and the Quick Tools toggles.
    void showFilingColumn(bool show);
    void showAlbumColumn(bool show);
    void showBuildAlbum(bool show);
    // The View menu's "Lab's Digital Products" item changed: switches the tab and its setting,
    // unless the container refuses to close.
    void showDigitalProductsTab(QAction *item);
    // Rebuilds the tabs from the settings (show-digial-products-tab).
    void setupTabs();

    // Enable or disable everything that needs an open project: the tabs, the module panels and
    // the project-dependent menu items (ImageMainMenus). Disabling does nothing while a project
    // is open. GUI thread.
    void enableProjComps();
    void disableProjComps();
    // The Composites menu's items that act on the composite open in the designer window ("Canvas
    // Size", "Save As PSD"): enabled while one is open, disabled when it closes or the project
    // goes. GUI thread.
    void enableStandaloneTDComponents();
    void disableStandaloneTDComponents();

    // Builds the menu bar anew (the history or the lab changed) and installs it; the project-
    // dependent items start enabled exactly when a project is open. GUI thread.
    void createMenuBar();
    // Removes the bar, builds it again and re-lays out the window.
    void resetMenuBar();
    // The Internet check of the help commands: tests the Internet until it answers (true) or the
    // user cancels (false), asking the user to connect between the tests. For a worker thread:
    // the probes may take seconds.
    static bool checkConnected(const QString &videoPage);

    // Listeners told when this window is minimised or restored (ImageMainWindowEvents); not
    // owned, and removed before they go. Adding one twice tells it once. GUI thread.
    void addMinimizedListener(FrameMinimizedNotifier *listener) override;
    void removeMinimizedListener(FrameMinimizedNotifier *listener) override;

private:
    // The layout, tabs and titles (ImageMain_layout.cpp).
    void buildDisplay();

    // The menus (ImageMain_menus.cpp); the items' commands go to ImageMainMenus::run.
    QMenuBar *buildMenuBar();
    void buildFileMenu(QMenu *file);
    void makeToolMenu(QMenu *tools);
    // A plain item of the menu; the mnemonic is marked in the text at the letter's first
    // occurrence.
    QAction *createMenuItem(QMenu *menu, const QString &text, QChar mnemonic, const QString &command);
    // Made first and released last, so the panels' roles never point at a half-built window.
    std::shared_ptr<ImageMainRoles> m_roles;
    std::unique_ptr<ImageMainWindowEvents> m_events;
    std::unique_ptr<ImageMainLab> m_lab;
    std::unique_ptr<ImageMainServer> m_server;

    // Owned by the window as its children.
    TableLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
    QTabWidget *m_tabs = nullptr;
    LightTablePanel *m_lightTable = nullptr;
    ImageEditor *m_imageEditor = nullptr;
    LabTemplateDesignerContainer *m_digitalProducts = nullptr;
    InvoiceMain *m_invoiceMain = nullptr;
    ImageFiling *m_imageFiling = nullptr;
    // Owned here; their panels are children of the window.
    std::unique_ptr<AlbumMain> m_albumMain;
    std::unique_ptr<WebAlbumManager> m_storefront;
    std::unique_ptr<ImageMainTools> m_tools;

    // The menu bar, rebuilt by createMenuBar.
    QMenuBar *m_menuBar = nullptr;
    std::unique_ptr<ImageMainMenus> m_menus;
};

} // namespace orvella
