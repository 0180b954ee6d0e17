#pragma once

#include "designer/FullScreenDesigner.h"
#include "lighttable/LightTableRoles.h"

#include <QWidget>

#include <functional>
#include <memory>

class QTabWidget;

namespace orvella {

class AlbumLightTablePanel;
class EditImage;
class EditImageSwap;
class ImageProject;
class StandaloneTemplateDesigner;
class TableLayout;

// A designer tab of the main window: the designer over the tabbed template panel (templates, the
// project's images, saved composites), with the image edit panel swapped in on demand. The
// main window (not owned) outlives the tab; the project (not owned) outlives its setProject.
//
// GUI thread.
class FullScreenDesignerTab : public QWidget, public FullScreenDesigner
{
    Q_OBJECT

public:
    static constexpr int TEMPLATE_PANEL_HEIGHT = 210;

    // The tab with a standalone designer and the library's browsers, preferring 95 % of the
    // screen, at most 1024 x 768. The main window's roles, none without one, go to its light
    // table and its image edit panel.
    FullScreenDesignerTab(QWidget *mainWindow, LightTableRoles roles);
    ~FullScreenDesignerTab() override;

    // The tab built last; null before the first and after it is gone.
    static FullScreenDesignerTab *getCurrentTab();

    // Saves the composite with its question; false when the person cancelled. Otherwise the tab
    // hides.
    virtual bool close();
    // The project the tab shows: the templates are opened again, the canvas closes and the
    // browsers take the project.
    virtual void setProject(ImageProject *project);
    ImageProject *project() const { return m_project; }

    StandaloneTemplateDesigner *designerPanel() const { return m_designer; }
    QTabWidget *templateTabs() const { return m_tabs; }
    AlbumLightTablePanel *lightTablePanel() const { return m_lightTable; }
    // The image edit panel while it stands in for the designer, else null.
    EditImage *editImagePanel() const;

    // FullScreenDesigner
    QWidget *getFrame() const override;
    bool ownsFrameKeys() const override { return false; }
    void updateEditImage() override;
    TemplateDesignerPanel *getTemplateDesigner() const override;
    DigitalTemplateThumbs *getTemplateThumbs() const override { return m_templates; }
    SavedCompositeThumbs *getSavedCompositeThumbs() const override { return m_composites; }
    void gridOptionsPressed(bool enabled, bool ruler, bool layerGuides, bool customGuides) override;
    // The edit panel takes the place of the designer and the template panel.
    void showEditImage(const std::shared_ptr<ImageData> &image, const std::shared_ptr<CropSet> &crop,
                       ImageArea *area) override;
    // The designer and the template panel come back in the edit panel's place.
    void showTemplateDesign();

protected:
    // What a tab of another kind shows, each made for the tab as a child of it.
    struct Parts
    {
        StandaloneTemplateDesigner *designer = nullptr;
        DigitalTemplateThumbs *templates = nullptr;
        SavedCompositeThumbs *composites = nullptr;
    };
    FullScreenDesignerTab(QWidget *mainWindow,
                          LightTableRoles roles,
                          const std::function<Parts(FullScreenDesignerTab &tab)> &make);
    // The designer opens its template groups and the browser shows them.
    void loadTemplates();
    // The light table and the saved composites show the project: at once for none, else once the
    // tab shows, so a tab never looked at reads no project's groups.
    void setProjectOfPanels(ImageProject *project);
    // The designer's keys are the main window's while the tab shows.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void rememberProject(ImageProject *project) { m_project = project; }
    QWidget *mainWindow() const { return m_mainWindow; }

private:
    void init(const Parts &parts);

    QWidget *m_mainWindow; // not owned
    LightTableRoles m_roles;
    ImageProject *m_project = nullptr; // not owned
    StandaloneTemplateDesigner *m_designer = nullptr; // child
    QTabWidget *m_tabs = nullptr;                     // child
    DigitalTemplateThumbs *m_templates = nullptr;     // tab
    AlbumLightTablePanel *m_lightTable = nullptr;     // tab
    SavedCompositeThumbs *m_composites = nullptr;     // tab
    std::unique_ptr<EditImageSwap> m_swap;
    bool m_panelsBehind = false; // the panels wait for the project until the tab shows
};

} // namespace orvella
