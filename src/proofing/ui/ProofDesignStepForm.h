#pragma once

#include "proofing/ui/ProofStepForm.h"
#include "proofing/ProductSize.h"
#include "proofing/ProductSpan.h"
#include "proofing/ProductType.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace orvella {

class FolioTemplate;
class FolioViewerForm;
class ProofDesign;
class ProofLayout;

// The portfolio wizard's "Design" step: the catalogue's portfolio templates filtered in cascade by
// style (product type), page size and images per page, the template list, "Customize" for a
// template with a cover, and the viewer of the chosen sheet and cover. Choosing a template applies
// it to the design at once; a template that cannot be loaded leaves the previous one in force.
//
// The wizard routes its action events here through handleStepCommand. Changes of the design are
// announced by designModified; "Customize" by coverDesignerRequested, which the wizard answers by
// opening the cover designer.
//
// GUI thread only. The catalogue, portfolio and design are not owned and outlive their use here.
class ProofDesignStepForm : public ProofStepForm
{
    Q_OBJECT

public:
    static constexpr char CTagLoadTypeFilter[] = "load-type-filter";
    static constexpr char CTagLoadSizeFilter[] = "load-size-filter";
    static constexpr char CTagLoadPageFilter[] = "load-page-filter";
    static constexpr char CTagLoadTemplate[] = "load-template";
    static constexpr char CTagLoadCoverDesigner[] = "load-cover-designer";

    // A null catalogue offers no templates.
    ProofDesignStepForm(WindowViewListener *listener, const FolioProofCatalog *catalog);
    ~ProofDesignStepForm() override;

    bool loadWindowView() override;
    bool dropWindowView() override;

    // The current portfolio and its design; nulls while there is none. The filter choices start
    // again from the design on the next refresh.
    void setFolioLayout(ProofLayout *layout, ProofDesign *design);
    // Rebuilds the lists when they do not show the design's template (applying the first template
    // to a design that has none of the lists' templates), shows the portfolio and shows "Customize"
    // only for a template with a cover.
    void refresh();

    bool handleStepCommand(const WindowEvent &event) override;

    // Null before loadWindow and after dropWindow.
    QComboBox *typeList() const { return m_typeList; }
    QComboBox *sizeList() const { return m_sizeList; }
    QComboBox *spanList() const { return m_spanList; }
    QComboBox *templateList() const { return m_templateList; }
    QPushButton *customizeButton() const { return m_customize; }
    FolioViewerForm *folioViewer() const { return m_viewer; }

    // The stored choice of the template list; null while it is empty.
    const FolioTemplate *chosenTemplate() const { return m_choice.folio; }

Q_SIGNALS:
    void coverDesignerRequested();

private:
    struct Choice
    {
        std::optional<ProductType> type;
        std::optional<ProductSize> size;
        std::optional<ProductSpan> span;
        const FolioTemplate *folio = nullptr;
    };

    bool showsDesignTemplate() const;
    bool isDesignTemplate(const FolioTemplate &folio) const;
    // Each fills its list from the stored choices above it, selects the design's entry (else the
    // first) and stores it.
    void rebuildTypes();
    void rebuildSizes();
    void rebuildSpans();
    void rebuildTemplates();
    void rebuildAll();
    // The lists below the changed one are refilled already; applies the stored template, or
    // puts the previous template (null: none) back when it cannot be loaded.
    void applyChoice(const FolioTemplate *previous);
    void restoreChoice(const FolioTemplate *previous);
    void showFolioLayout();
    void updateCustomize();
    void filterChanged(QComboBox *list);

    ProofLayout *m_layout = nullptr;    // not owned
    ProofDesign *m_design = nullptr;    // not owned
    Choice m_choice;
    // What the lists show, index for index.
    std::vector<ProductType> m_types;
    std::vector<ProductSize> m_sizes;
    std::vector<ProductSpan> m_spans;
    std::vector<const FolioTemplate *> m_templates;
    // Children of the form while it is loaded.
    QComboBox *m_typeList = nullptr;
    QComboBox *m_sizeList = nullptr;
    QComboBox *m_spanList = nullptr;
    QComboBox *m_templateList = nullptr;
    QPushButton *m_customize = nullptr;
    FolioViewerForm *m_viewer = nullptr;
};

} // namespace orvella
