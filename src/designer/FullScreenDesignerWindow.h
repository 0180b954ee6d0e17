#pragma once

#include "designer/FlushAlbumDesigner.h"
#include "designer/FullScreenDesigner.h"
#include "lighttable/LightTableRoles.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class QAction;
class QMenu;
class QScreen;
class QTabWidget;
class QTimer;

namespace orvella {

class MenuEnabling;

class AlbumLightTablePanel;
class DesignerPreferencesWindow;
class DigitalTemplateThumbs;
class EditImage;
class EditImageSwap;
class TableLayout;
class ImageProject;
class SavedCompositeThumbs;
class TemplateDesigner;
class TemplateDesignerPanel;

// The composite designer's own window: the designer panel over a tabbed template panel
// (templates, the project's images, saved composites) and the menus of File, Edit, View,
// Templates and Setup. Closing it asks the designer to save first; a closed window is hidden and
// can be shown again. It is a window of its owner and stays above it. Its size is 95 % of the
// screen, at most 1024 x 768, centred.
//
// GUI thread. The project (not owned) outlives the window.
class FullScreenDesignerWindow : public QMainWindow, public FullScreenDesigner, public FlushAlbumDesigner
{
    Q_OBJECT

public:
    static constexpr int TEMPLATE_PANEL_HEIGHT = 210;

    // What the window asks of the main window; none without one. The menus, when given, switch
    // the items that act on the composite this window shows; the parts' roles go to its light
    // table and its image edit panel.
    struct Roles
    {
        std::shared_ptr<MenuEnabling> menus;
        LightTableRoles parts;
    };

    // The window on that screen (null: the primary one), shown.
    FullScreenDesignerWindow(QWidget *owner,
                             ImageProject &project,
                             QScreen *screen = nullptr,
                             Roles roles = {});
    ~FullScreenDesignerWindow() override;

    // The window opened last; null before the first and after it is gone.
    static FullScreenDesignerWindow *getCurrentWindow();
    // The largest size the window takes on a screen of that size, and its place there.
    static QRect frameRect(const QRect &screen);

    void actionPerformed(const QString &command);
    // Saves the composite with its question; false when the person cancelled, and the window
    // stays open. Otherwise the canvas closes and the window hides.
    bool close();
    TemplateDesigner &designer() const;

    // FullScreenDesigner
    QWidget *getFrame() const override { return const_cast<FullScreenDesignerWindow *>(this); }
    void updateEditImage() override;
    TemplateDesignerPanel *getTemplateDesigner() const override { return m_panel; }
    DigitalTemplateThumbs *getTemplateThumbs() const override { return m_templates; }
    SavedCompositeThumbs *getSavedCompositeThumbs() const override { return m_composites; }
    void enableUndo(bool enabled) override;
    void enableRedo(bool enabled) override;
    void enableManageTemplates(bool enabled) override;
    void enableDefaultGuidesButton(bool enabled) override;
    void setToolsEnabled(bool enabled) override;
    // File > "Save As PSD" and, for the main window's own designer, the main window's items that
    // act on the open composite.
    void compositeShown(bool shown) override;
    void gridOptionsPressed(bool enabled, bool ruler, bool layerGuides, bool customGuides) override;
    void zoomChanged() override;
    void showImportPSD() override;
    // Swaps the designer and the template panel for the image edit panel, with the menus off.
    void showEditImage(const std::shared_ptr<ImageData> &image, const std::shared_ptr<CropSet> &crop,
                       ImageArea *area) override;
    // The designer and the template panel come back in the edit panel's place.
    void showTemplateDesign();
    // The image edit panel while it stands in for the designer, else null.
    EditImage *editImagePanel() const;

    void enableMenuItems();
    void disableMenuItems();

    // The designers' Preferences dialog that Setup > "Preferences" shows (not owned; the main
    // window keeps it for the process); its lab setup pages list this window's templates.
    void setPreferencesWindow(DesignerPreferencesWindow *preferences);

    QTabWidget *templateTabs() const { return m_tabs; }
    AlbumLightTablePanel *lightTablePanel() const { return m_lightTable; }
    QMenu *zoomMenu() const { return m_zoomMenu; }
    QAction *undoItem() const { return m_undo; }
    QAction *redoItem() const { return m_redo; }
    QAction *snapToGridItem() const { return m_snapToGrid; }
    QAction *saveAsPsdItem() const { return m_saveAsPsd; }

protected:
    // For a window that lays itself out over the menus alone: the menus are made (hidden), but
    // neither the designer panel nor the template panel (setParts takes the subclass's own), and
    // the window is not shown. Such a window is never the current designer window, and keeps its
    // own closing.
    struct MenusOnly
    {};
    FullScreenDesignerWindow(QWidget *owner, ImageProject &project, MenusOnly, LightTableRoles partRoles);
    ImageProject &project() const { return m_project; }
    // The main window's roles for the parts a subclass makes.
    const LightTableRoles &partRoles() const { return m_partRoles; }

    // What the window shows in its content, made by the window or by a subclass that lays itself
    // out over the menus alone: the designer goes to "1,3" of the layout, the template panel to
    // "1,5"; the browsers lie in the template panel and may be null. All are children of the
    // content. The window's designer calls, its image edit swap and its closing act on them.
    struct Parts
    {
        TableLayout *layout = nullptr;
        TemplateDesignerPanel *designer = nullptr;
        QWidget *templatePanel = nullptr;
        DigitalTemplateThumbs *templates = nullptr;
        AlbumLightTablePanel *lightTable = nullptr;
        SavedCompositeThumbs *composites = nullptr;
    };
    void setParts(const Parts &parts);

    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildMenu();
    void buildDisplay(QScreen *screen);
    void buildTemplatePanel(Parts &parts);
    QAction *addItem(QMenu *menu, const QString &text, QChar mnemonic, const QString &command,
                     const QKeySequence &shortcut = QKeySequence());
    QAction *addCheckItem(QMenu *menu, const QString &text, QChar mnemonic, bool checked);
    void snapToGridChanged(bool checked);
    void replaceZoomItem();

    QWidget *m_owner; // not owned
    std::shared_ptr<MenuEnabling> m_ownersMenus;
    LightTableRoles m_partRoles;
    std::unique_ptr<EditImageSwap> m_swap;  // once the parts are set
    QTimer *m_resizeDelay = nullptr;        // child
    ImageProject &m_project;
    TemplateDesignerPanel *m_panel = nullptr;          // child
    QTabWidget *m_tabs = nullptr;                      // child
    DigitalTemplateThumbs *m_templates = nullptr;      // tab
    AlbumLightTablePanel *m_lightTable = nullptr;      // tab
    SavedCompositeThumbs *m_composites = nullptr;      // tab
    QMenu *m_file = nullptr;
    QMenu *m_edit = nullptr;
    QMenu *m_view = nullptr;
    QMenu *m_templatesMenu = nullptr;
    QMenu *m_setup = nullptr;
    QMenu *m_gridOptions = nullptr;
    QMenu *m_zoomMenu = nullptr;
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    QAction *m_showTools = nullptr;
    QAction *m_showRuler = nullptr;
    QAction *m_layerGuides = nullptr;
    QAction *m_customGuides = nullptr;
    QAction *m_snapToGrid = nullptr;
    QAction *m_defaultGuides = nullptr;
    QAction *m_manageTemplates = nullptr;
    QAction *m_preferences = nullptr;
    QAction *m_saveComposite = nullptr;
    QAction *m_saveCompositeAs = nullptr;
    QAction *m_saveAsPsd = nullptr;
    // The window the main window opened for its project (not a subclass laid out over the menus).
    const bool m_ownersDesigner = false;
    QPointer<DesignerPreferencesWindow> m_preferencesWindow;
    bool m_settingChecks = false;
};

} // namespace orvella
