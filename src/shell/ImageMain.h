#pragma once

#include "base/AppState.h"
#include "base/IoResult.h"
#include "framework/MainWindowHotKeyTarget.h"
#include "framework/MinimizableWindow.h"
#include "lan/FileServer.h"
#include "project/OrvellaHistory.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCloseEvent;
class QMenu;
class QMenuBar;
class QShowEvent;
class QTabWidget;

namespace orvella {

class AlbumMain;
class CatalogManager;
class DesignerPreferencesWindow;
class FrameMinimizedNotifier;
class ImageData;
class ImageEditor;
class FullScreenDesignerWindow;
class ImageFiling;
class ImageMainRoles;
struct MainWindowRoles;
class ImageMainToolbar;
class ImageProject;
class InvoiceMain;
class LabTemplateDesignerContainer;
class LightTablePanel;
class Order;
class OrderManageTool;
class OrvelLab;
class ProofDesignTool;
class SystemCatalog;
class TableLayout;
class WebAlbumManager;

// The program's one main window: the module tabs, the two side columns, the menus, and the
// opening and closing of projects. Its static calls on the current lab, project and projection
// flag forward to AppState, which the model reads.
//
// The window is created, shown and touched on the GUI thread only; openProject, closeProject and
// systemExit may be called from any thread and hand their widget steps to the GUI thread. The
// static state (getLab, setLab, getProject, isProjectionIntegrated, mainWindow) is thread-safe.
class ImageMain : public QMainWindow, public MinimizableWindow, public MainWindowHotKeyTarget
{
    Q_OBJECT

public:
    static constexpr const char *PROGRAM_NAME = AppState::PROGRAM_NAME;
    static constexpr const char *VERSION = AppState::VERSION;

    // The start-up sequence: the local-network file server when enable-server is on, the splash,
    // the lab, the module panels, the tabs and menus, the window maximised, the Quick Tools
    // palette, the server's failure to start if it failed, then, on a first start whose update
    // check finds something, the forced update (which ends in the restart or the welcome dialog),
    // else the welcome dialog, whose end it waits for with the events running, then the automatic
    // update check. GUI thread; a QApplication must
    // exist. When something escapes the lab's loading ("Error Loading Lab"; the window is then
    // hidden and has no panels), or the user exits before the event loop runs (during the
    // welcome), it returns early with startUpExitStatus() set; the caller then ends the process
    // with that status instead of running the event loop. The window lives until the process ends.
    ImageMain();
    ~ImageMain() override;

    // The one main window; null until it has been constructed.
    static QWidget *mainWindow();
    static ImageMain *instance();

    // -1 while start-up may go on into the event loop; else the status the process must end with
    // (1 after "Error Loading Lab", 0 after an exit asked for before the event loop ran).
    static int startUpExitStatus();

    // The library's own entry, used when it is started without the launcher: the Qt dialogs,
    // logging, the settings, the look (from the stored theme number, which changes nothing), then
    // the window. The arguments are ignored. GUI thread, after the QApplication is made; the
    // caller runs the event loop unless startUpExitStatus() says otherwise.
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

    // Reads the installation's lab (OrvelLab::loadLab) and the catalogue archive of lab.zip; sets
    // the lab-missing and partner-lab flags and the composite-designer switch. Called once by the
    // constructor; anything escaping it ends start-up with "Error Loading Lab".
    void loadLab();

    // Where loadLab reads the installation's lab: OrvelLab::loadLab unless a test puts another
    // reader here (one that throws stands for a fault escaping the read). Null puts
    // OrvelLab::loadLab back. Set it before the window is constructed.
    using LabReader = std::function<IoResult<std::shared_ptr<OrvelLab>>()>;
    static void setLabReader(LabReader reader);

    // The current lab catalogue; none until a lab is loaded.
    static std::shared_ptr<OrvelLab> getLab();
    // Makes the lab current; with a window, recomputes the partner-lab flag and, for a lab, the
    // composite-designer switch.
    static void setLab(std::shared_ptr<OrvelLab> lab);

    // The project open in the main window, or none. setProject only points at a project that
    // the caller keeps alive (tests, and callers of the model without a window); openProject
    // makes the main window its owner.
    static ImageProject *getProject();
    static void setProject(ImageProject *project);
    // The owner of the project that openProject made current, for work whose threads may outlive
    // its closing; null for a project that setProject points at.
    static std::shared_ptr<ImageProject> getProjectOwner();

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
    // (startUpExitStatus). Returns at once.
    static void systemExit();

    // The File menu's New Project and Open Project: each runs its dialog from a worker, after
    // closing the open project. GUI thread.
    void newProject();
    void openProjectDialog();

    // Opens a project of the File menu's history on a worker: closes the open one, then opens the
    // entry's project on its computer, with the messages of a failed opening. GUI thread.
    void openHistoryEntry(const std::shared_ptr<const OrvellaHistory::Entry> &entry);

    // The folder images were last added from (setting add-images-last-dir); absent: the Desktop
    // folder in the home folder. The setter stores the path and writes Preferences.xml at once.
    // Any thread.
    static QString getFileLastAccessed();
    static void setFileLastAccessed(const QString &fileOrFolder);

    // The window's services by role, for the views it makes and the dialogs its commands open;
    // they answer as without a window once it went. GUI thread.
    MainWindowRoles roles() const;

    // The module panels; null until the main window has built them. GUI thread.
    static LightTablePanel *getLightTablePanel();
    static ImageEditor *getImageEditor();
    LightTablePanel *getLightTable() const { return m_lightTable; }
    ImageEditor *getEditor() const { return m_imageEditor; }
    InvoiceMain *getInvoiceMain() const { return m_invoiceMain; }
    ImageFiling *getImageFiling() const { return m_imageFiling; }
    AlbumMain *getAlbumMain() const { return m_albumMain.get(); }
    LabTemplateDesignerContainer *getLabTemplateDesignerContainer() const { return m_digitalProducts; }
    WebAlbumManager *getWebAlbumManager() const { return m_storefront.get(); }
    // The storefront order manager: made at its first use (and starting its first background
    // download), kept until dropped. GUI thread.
    std::shared_ptr<OrderManageTool> loadOrderManageTool();
    std::shared_ptr<OrderManageTool> getOrderManageTool() const { return m_orderManageTool; }
    void dropOrderManageTool();
    // At start-up: the tool, only when the current lab imports automatically and a storefront
    // login is stored.
    void loadOrderManageToolAtStart();
    // The Edit/Order panel works on the order from now on. GUI thread.
    static void showOrderOnEditPanel(Order &order);
    // Tools > "Proofing": the portfolio designer on the open project, made once and kept until it
    // is dropped; brought to the front when it is open. A designer that cannot be made shows
    // nothing and leaves the reason in the log. GUI thread.
    void openProofDesignTool();
    // Null while none is open.
    ProofDesignTool *getProofDesignTool() const { return m_proofDesignTool.get(); }
    QTabWidget *getTabbedPane() const { return m_tabs; }
    // The composite designer window; none until showTemplateDesigner built it, and again once a
    // project was opened or closed.
    QWidget *getTemplateDesigner() const;
    FullScreenDesignerWindow *getDesignerWindow() const { return m_designerWindow.get(); }
    // The designers' Preferences dialog, kept for the process; none before the first designer window.
    DesignerPreferencesWindow *getDesignerPreferencesWindow() const { return m_designerPreferences; }
    // View > "Composite Designer": with a project open, brings the designer window to the front,
    // building it first when there is none. GUI thread.
    void showTemplateDesigner();
    QWidget *getFullScreenDesignerTab() const { return nullptr; }
    QMenuBar *getImageMainMenu() const { return m_menuBar; }
    // The catalogue archive of lab.zip and what it held; never null once the lab was loaded.
    CatalogManager *getCatalogManager() const { return m_catalogManager.get(); }
    SystemCatalog *getSystemCatalog() const { return m_systemCatalog.get(); }

    // True when no lab could be read at start-up.
    // The welcome dialog, waited for with the events running; GUI thread.
    void showWelcomeScreen();
    bool isLabMissing() const { return m_labMissing; }
    // The current lab's id is "5".
    bool isPartnerLab() const { return m_partnerLab; }
    // Whether the order wizard sends the partner lab's orders the partner's own way; off when the
    // window is made, and no command turns it on. GUI thread.
    bool isPartnerOrder() const { return m_partnerOrder; }
    void setPartnerOrder(bool on) { m_partnerOrder = on; }
    // The lab's composite-designer switch (show-td); true until a lab says otherwise.
    static bool isCompositeDesignerShown();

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
    // the project-dependent menu items. Disabling does nothing while a project is open. GUI
    // thread.
    void enableProjComps();
    void disableProjComps();
    bool areProjCompsDisabled() const { return m_projCompsDisabled; }
    // The Composites menu's items that act on the composite open in the designer window ("Canvas
    // Size", "Save As PSD"): enabled while one is open, disabled when it closes or the project
    // goes. GUI thread.
    void enableStandaloneTDComponents();
    void disableStandaloneTDComponents();
    bool areStandaloneTDComponentsEnabled() const { return m_standaloneTDEnabled; }

    // The text with a Qt mnemonic mark before the letter's first occurrence of the same case, else
    // of the other case; without either the text stays unmarked. A "&" of the text itself is
    // doubled so that it shows. For every menu of the program's windows.
    static QString menuText(const QString &text, QChar mnemonic);

    // Builds the menu bar anew (the history or the lab changed) and installs it; the project-
    // dependent items start enabled exactly when a project is open. GUI thread.
    void createMenuBar();
    // Removes the bar, builds it again and re-lays out the window.
    void resetMenuBar();

    // The View menu's check items; null before the menu bar is built.
    QAction *getFilingItem() const { return m_filingItem; }
    QAction *getAlbumItem() const { return m_albumItem; }
    QAction *getQuickToolsItem() const { return m_quickToolsItem; }
    QAction *getDigitalProductsItem() const { return m_digitalProductsItem; }

    // The Quick Tools palette; null while it is closed. showQuickTools creates it when there is
    // none; hideQuickTools closes and forgets it.
    ImageMainToolbar *getQuickTools() const;
    void showQuickTools();
    void hideQuickTools();

    // Whether projection sales are integrated: fixed at the first call from the projection
    // settings, and unchanged by later changes of those settings.
    static bool isProjectionIntegrated();
    // Whether the program runs as the production edition, whose Edit/Order tab holds the template
    // designer's image view; false in this program.
    static bool isProductionEdition();

    // For the test kit: drops the current lab, the projection flag, the production edition and the
    // opened project.
    static void resetForTests();

    // Listeners told when this window is minimised or restored; not owned, and removed before
    // they go. Adding one twice tells it once. GUI thread.
    void addMinimizedListener(FrameMinimizedNotifier *listener) override;
    void removeMinimizedListener(FrameMinimizedNotifier *listener) override;

    // After the Preferences dialog, given the setting enable-server as it was before it: the
    // file server follows the setting. Switched on, a server is started, and a failure to start is
    // queued to the person with the texts of start-up; switched off, the running server is
    // stopped and forgotten. GUI thread.
    void followServerSetting(bool wasEnabled);

    // The main window's Ctrl+A and Delete, on the light table's tab.
    bool isLightTableSelected() const override;
    std::size_t lightTableSelectionCount() const override;
    void selectAllOnLightTable() override;
    void deleteLightTableSelection() override;
    // Delete on the Edit/Order tab.
    bool isImageEditorSelected() const override;
    bool isEditorQuantityFieldSelected() const override;
    bool hasEditorImage() const override;
    bool isEditorImageOrderedOrInAlbum() const override;
    void editorDeletePressed() override;

protected:
    void showEvent(QShowEvent *event) override;
    // The window's close button: systemExit.
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class ImageMainToolbar;

    // How closing the open project ended: closed, refused by a module (the project stays open),
    // or closed with a lock that could not be released.
    enum class CloseOutcome { Closed, Refused, LockNotReleased };

    // The start-up steps after the lab (ImageMain.cpp).
    void createModulePanels();
    void waitForWelcome();

    // The local-network file server (ImageMain_server.cpp): created and started at start-up,
    // a failure kept; the kept failure told once the window is up; stopped when the window goes.
    void startFileServer();
    void reportServerError();
    void stopFileServer();

    // The layout, tabs and titles (ImageMain_layout.cpp).
    void buildDisplay();
    void tabChanged(int index);
    void relayout();
    // The walk of enableProjComps and disableProjComps.
    void setProjCompsEnabled(bool enabled);
    // The lab's name when a lab with a name is current, else the program's name: the title at
    // start-up, and the part before the project's name while one is open.
    static QString titlePrefix();
    // The palette's own close button closed it: the View menu's item is unticked.
    void quickToolsClosed(ImageMainToolbar *palette);

    // The project commands (ImageMain_projects.cpp).
    static CloseOutcome closeOpenProject();
    // The GUI-thread halves of opening and closing, each run as one hand-off.
    void takeProject(ImageProject *project, const QString &title);
    bool askModulesToLetGo();
    void dropProject();

    // The menus (ImageMain_menus.cpp).
    QMenuBar *buildMenuBar();
    void dispatchMenuCommand(const QString &command);
    void buildFileMenu(QMenu *file);
    void makeToolMenu(QMenu *tools);
    // A plain item of the menu whose command goes to dispatchMenuCommand; the mnemonic is marked
    // in the text at the letter's first occurrence.
    QAction *createMenuItem(QMenu *menu, const QString &text, QChar mnemonic, const QString &command);
    // A check item whose changes of state, not its triggering, go to dispatchMenuCommand.
    QAction *
    createCheckItem(QMenu *menu, const QString &text, QChar mnemonic, const QString &command, bool ticked);
    // Setup > "Preferences": the modal dialog, then the file server follows enable-server.
    void showPreferences();
    // Opens the maker's help page for the action ("help", "video") once the Internet answers.
    void viewOnlineHelp(const QString &action);
    // Tests the Internet until it answers (true) or the user cancels (false), asking the user to
    // connect between the tests. For a worker thread: the probes may take seconds.
    static bool checkConnected(const QString &videoPage);

    // Made first and released last, so the panels' roles never point at a half-built window.
    std::shared_ptr<ImageMainRoles> m_roles;
    bool m_announcedShown = false;
    bool m_minimized = false;
    std::vector<FrameMinimizedNotifier *> m_minimizedListeners;

    bool m_labMissing = true;
    // Read by workers that ask about the lab while setLab may change it.
    std::atomic<bool> m_partnerLab{false};
    bool m_partnerOrder = false;
    bool m_projCompsDisabled = false;
    std::unique_ptr<CatalogManager> m_catalogManager;
    std::unique_ptr<SystemCatalog> m_systemCatalog;

    // The running file server, or none; it deletes itself once stopped.
    QPointer<FileServer> m_fileServer;
    // Why the server of start-up could not be started; none when it was not asked for or started.
    std::optional<FileServer::StartError> m_serverError;

    // Owned by the window as its children.
    TableLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
    QTabWidget *m_tabs = nullptr;
    LightTablePanel *m_lightTable = nullptr;
    ImageEditor *m_imageEditor = nullptr;
    LabTemplateDesignerContainer *m_digitalProducts = nullptr;
    std::unique_ptr<FullScreenDesignerWindow> m_designerWindow;
    DesignerPreferencesWindow *m_designerPreferences = nullptr; // child
    InvoiceMain *m_invoiceMain = nullptr;
    ImageFiling *m_imageFiling = nullptr;
    QPointer<ImageMainToolbar> m_quickTools;
    // Owned here; their panels are children of the window.
    std::unique_ptr<AlbumMain> m_albumMain;
    std::unique_ptr<WebAlbumManager> m_storefront;
    std::shared_ptr<OrderManageTool> m_orderManageTool;
    std::shared_ptr<ProofDesignTool> m_proofDesignTool;

    // The menu bar and what enableProjComps switches of it; rebuilt by createMenuBar.
    QMenuBar *m_menuBar = nullptr;
    std::vector<QPointer<QAction>> m_projectDependent;
    // The Composites menu's items, switched by enable/disableStandaloneTDComponents.
    std::vector<QPointer<QAction>> m_designerDependent;
    bool m_standaloneTDEnabled = false;
    QPointer<QAction> m_filingItem;
    QPointer<QAction> m_albumItem;
    QPointer<QAction> m_quickToolsItem;
    QPointer<QAction> m_digitalProductsItem;
    // The history the File menu lists, kept for its entries.
    std::unique_ptr<OrvellaHistory> m_history;
};

} // namespace orvella
