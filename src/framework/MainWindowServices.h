#pragma once

#include <QString>

#include <memory>
#include <vector>

class QTabWidget;
class QWidget;

namespace orvella {

class AlbumMain;
class ImageData;
class ImageEditor;
class ImageFiling;
class ImageProject;
class InvoiceMain;
class LightTablePanel;
class MinimizableWindow;
class Order;
class OrvelLab;
class SystemCatalog;
class WebAlbumManager;

// The main window as the views see it: its module panels, the lab's flags, the menus' enabling
// and the tabs. The shell's main window implements it and installs itself while it lives, so a
// view reaches the window through this interface and never includes the shell.
//
// The session calls (openProject ... showOrderOnEditPanel) work with no window open: they go to
// the shell's Session, which the shell installs at its start and the test kit at its own.
//
// GUI thread, like the window; instance() may be asked from any thread, and the session calls
// from the threads the shell's own calls allow.
class MainWindowServices
{
public:
    // What the shell does whether or not its window is open.
    class Session
    {
    public:
        // Opens the project in the main window: null, or the holder of its lock when another has it.
        virtual QString openProject(std::shared_ptr<ImageProject> project) = 0;
        // Closes the open project; false when a module kept it open.
        virtual bool closeProject() = 0;
        // The open project's owner, or none.
        virtual std::shared_ptr<ImageProject> getProjectOwner() = 0;
        virtual void setLab(std::shared_ptr<OrvelLab> lab) = 0;
        virtual bool isCompositeDesignerShown() = 0;
        virtual void systemExit() = 0;
        virtual void showOrderOnEditPanel(Order &order) = 0;

    protected:
        ~Session() = default;
    };

    // Installs the session; not owned, it outlives every call.
    static void installSession(Session *session);

    static QString openProject(std::shared_ptr<ImageProject> project);
    static bool closeProject();
    static std::shared_ptr<ImageProject> getProjectOwner();
    static void setLab(std::shared_ptr<OrvelLab> lab);
    static bool isCompositeDesignerShown();
    static void systemExit();
    static void showOrderOnEditPanel(Order &order);

    // The main window while it lives, else null.
    static MainWindowServices *instance();
    // The shell installs its window when it is made and null when it goes.
    static void install(MainWindowServices *window);

    // The module panels of the main window while it lives, else null.
    static LightTablePanel *lightTablePanel();
    // The window as a widget; null for null.
    static QWidget *windowOf(MainWindowServices *window);
    static ImageEditor *imageEditorPanel();

    virtual QWidget *asWidget() = 0;
    virtual MinimizableWindow *asMinimizableWindow() = 0;

    virtual LightTablePanel *getLightTable() const = 0;
    virtual ImageEditor *getEditor() const = 0;
    virtual InvoiceMain *getInvoiceMain() const = 0;
    virtual ImageFiling *getImageFiling() const = 0;
    virtual AlbumMain *getAlbumMain() const = 0;
    virtual WebAlbumManager *getWebAlbumManager() const = 0;
    virtual SystemCatalog *getSystemCatalog() const = 0;
    virtual QTabWidget *getTabbedPane() const = 0;
    virtual QWidget *getTemplateDesigner() const = 0;

    virtual bool isLabMissing() const = 0;
    virtual bool isPartnerLab() const = 0;
    virtual bool isPartnerOrder() const = 0;

    virtual void editImage(const std::shared_ptr<ImageData> &image, bool checkResolution = false) = 0;
    virtual void goToImage(const std::shared_ptr<ImageData> &image) = 0;
    virtual void setImageList(const std::vector<std::shared_ptr<ImageData>> &images) = 0;
    virtual void updateLayout() = 0;

    virtual void showAlbumColumn(bool show) = 0;
    virtual void showBuildAlbum(bool show) = 0;
    virtual void showWelcomeScreen() = 0;

    virtual void createMenuBar() = 0;
    virtual void enableProjComps() = 0;
    virtual void disableProjComps() = 0;
    virtual void enableStandaloneTDComponents() = 0;
    virtual void disableStandaloneTDComponents() = 0;

protected:
    ~MainWindowServices() = default;
};

} // namespace orvella
