#pragma once

class QComboBox;
class QPushButton;
class QRadioButton;
class QTreeView;

namespace orvella {

class FolioViewerForm;
class NumericField;
class ProofDesignStepForm;
class ProofOptionsStepForm;
class WindowForm;

// The controls of the portfolio wizard's five step panels, as the wizard form (ProofTabbedForm)
// builds them: children of the panels while the form is loaded, null before. The form alone sets
// them; its callers read them.
struct ProofStepControls
{
    // Step "Product".
    QComboBox *layoutNameList = nullptr;
    QPushButton *createButton = nullptr;
    WindowForm *orderHistoryForm = nullptr;
    // Step "Groups".
    QTreeView *projectTree = nullptr;
    QTreeView *portfolioTree = nullptr;
    QPushButton *moveButton = nullptr;
    // Steps "Design" and "Options".
    ProofDesignStepForm *designStep = nullptr;
    ProofOptionsStepForm *optionsStep = nullptr;
    // Step "Order".
    QRadioButton *uploadOrderButton = nullptr;
    QRadioButton *saveOrderButton = nullptr;
    NumericField *maximumSizeField = nullptr;
    QPushButton *contactButton = nullptr;
    QPushButton *shipToButton = nullptr;
    FolioViewerForm *orderViewer = nullptr;
};

} // namespace orvella
