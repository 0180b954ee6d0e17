#pragma once

#include "framework/TabbedForm.h"
#include "proofing/ui/ProofDesignerWindows.h"
#include "proofing/ui/ProofGenerationListener.h"
#include "proofing/ui/ProofStepControls.h"
#include <QString>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTreeView;

namespace orvella {

class CoverDesigner;
class DigitalFolioCellRenderer;
class FolioProofCatalog;
class FolioViewerForm;
class ImageGroup;
class NumericField;
class ProofDesignStepForm;
class ProofOptionsStepForm;
class ProofDesign;
class ProofDesignTool;
class ProofLayout;
class StudioProject;
class WizardPane;

// The portfolio designer's five-step wizard (Product, Groups, Design, Options, Order) in the
// designer's window. It names or opens a portfolio, moves the project's image groups into it, lets
// the design be chosen and customised, and orders: the Make button of the window's console starts
// the tool's tasks, whose completion callbacks drive the next task until the order is saved or
// uploaded. The mode says which task runs; the console shows what may be pressed in it.
//
// GUI thread only. The tool runs its tasks on a thread of its own and posts the five completion
// callbacks to the GUI thread. The studio project, catalogue, window and tool (none owned) outlive
// the form; the window owns it.
class ProofTabbedForm : public TabbedForm, public ProofGenerationListener
{
    Q_OBJECT

public:
    static constexpr int ModeInitLayout = 0;
    static constexpr int ModeEditLayout = 1;
    static constexpr int ModeMakeLayout = 2;
    static constexpr int ModeMakeDesign = 3;
    static constexpr int ModeMakeOrders = 4;
    static constexpr int ModeMakeUpload = 5;
    static constexpr int ModeViewOrders = 6;
    static constexpr int ModeEditDesign = 7;

    static constexpr int StepCount = 5;
    static inline const QString kNewLayoutName = QStringLiteral("<enter name for proof product>");

    ProofTabbedForm(StudioProject &project, const FolioProofCatalog *catalog, WizardPane *window, ProofDesignTool *tool);
    ~ProofTabbedForm() override;

    bool loadWindowView() override;
    // The window shows the form with itself.
    bool showWindowView() override;
    // Closes the designer windows and exits the tool.
    bool dropWindowView() override;

    void updateContent(int step);
    void updateConsole(int step);

    void handleActionEvent(const WindowEvent &event) override;
    void handleDocumentInsert(const WindowEvent &event) override;
    void handleDocumentRemove(const WindowEvent &event) override;
    void handleFocusGain(const WindowEvent &event) override;

    // The tool's task callbacks, on the GUI thread.
    void layoutGenerated() override;
    void printsGenerated() override;
    void ordersGenerated() override;
    void uploadGenerated() override;
    void failedGeneration(const QString &message) override;

    void showInfoDialog(const QString &message, const QString &title);
    // "WARNING - " + title + " !" with OK and Cancel; true for OK.
    bool showWarnDialog(const QString &message, const QString &title);

    void setEditLayoutMode() { m_mode = ModeEditLayout; }
    void setMakeLayoutMode() { m_mode = ModeMakeLayout; }
    void setViewOrdersMode() { m_mode = ModeViewOrders; }
    void setEditDesignMode() { m_mode = ModeEditDesign; }

    int mode() const { return m_mode; }
    int step() const { return m_step; }
    bool isDesignModified() const { return m_designModified; }
    ProofLayout *currentLayout() const { return m_layout; }
    ProofDesign *currentDesign() const { return m_design; }
    WizardPane *window() const { return m_window; }
    const ProofDesignerWindows &designers() const { return m_designers; }
    // The step panels' controls; null until the form is loaded.
    const ProofStepControls &controls() const { return m_controls; }
    QPushButton *createButton() const { return m_controls.createButton; }

private:
    friend class ProofDesignerWindows;

    // One tree of the Groups step: its model and the groups of the rows below its top row.
    struct GroupTree
    {
        std::unique_ptr<QStandardItemModel> model;
        std::vector<std::shared_ptr<ImageGroup>> groups;
    };

    bool handleCommand(const WindowEvent &event);
    void refreshStep(int step);
    void applyEnabledState();

    // Step 0 "Product".
    WindowForm *loadLayoutForm();
    void refreshLayoutForm();
    void updtFolioLayoutCbx();
    void updtOrderHistory();
    void nameEdited();
    bool makeFolioLayout();
    void openFolioLayout(ProofLayout *layout);
    void setLayoutPaths();
    // The Design and Options steps show the current portfolio and design.
    void showFolioLayoutInSteps();

    // Step 1 "Groups".
    WindowForm *loadFolioWizardGroupsForm();
    void refreshGroupsForm();
    void focusGroupTree(bool into);
    bool moveGroups();

    // Steps 2 "Design" and 3 "Options", each a form of its own.
    WindowForm *loadFolioWizardDesignForm();
    WindowForm *loadFolioWizardOptionForm();

    // Step 4 "Order".
    WindowForm *loadFolioWizardOrdersForm();
    void refreshOrdersForm();
    void setOrderMethod(int method);
    // The part size of the order; false, after telling the photographer, when the field holds
    // no whole number of at least 1 MiB.
    bool takeMaximumFileSize();
    bool showStudioDialog();
    bool showShipToDialog();

    // The task chain.
    bool makeTarget();
    bool stopTarget();
    void dropGeneratedComposites();
    void closeDesigner();
    StudioProject &m_project;
    const FolioProofCatalog *m_catalog; // not owned, may be null
    WizardPane *m_window;               // not owned
    ProofDesignTool *m_tool;            // not owned

    int m_step = 0;
    int m_mode = ModeInitLayout;
    bool m_moveInto = true;
    bool m_designModified = false;
    ProofLayout *m_layout = nullptr; // the tool's
    ProofDesign *m_design = nullptr; // the tool's
    ProofStepControls m_controls;
    std::unique_ptr<GroupTree> m_projectGroups;
    std::unique_ptr<GroupTree> m_folioGroups;
    int m_groupRowToSelect = -1; // after a move, in the tree the groups left
    bool m_refreshing = false;
    // Last, so that the designer windows go first when the form goes.
    ProofDesignerWindows m_designers{*this, m_project};
};

} // namespace orvella
