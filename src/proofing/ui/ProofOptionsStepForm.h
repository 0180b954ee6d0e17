#pragma once

#include "proofing/ui/ProofStepForm.h"
#include "framework/WindowViewListener.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace orvella {

class LineStyleButton;
class LineStyleDialog;
class ProofDesign;
class TextStyleButton;
class TextStyleDialog;

// The portfolio wizard's "Options" step: image borders with their line style, image and group
// captions with their text style, the crop set (0 full frame, 1 centre, 2 the first user crop) and
// one list per lab service that the design's product offers. Each control is enabled only where
// the catalogue supports the feature for the design's product type; group captions need image
// captions on. The style dialogs report their OK to this form alone, so the edit lands even while
// the wizard is busy with the command that opened them.
//
// The wizard routes its action events here through handleStepCommand. Every change of the design
// is announced by designModified.
//
// GUI thread only. The catalogue and design are not owned and outlive their use here.
class ProofOptionsStepForm : public ProofStepForm
{
    Q_OBJECT

public:
    static constexpr char CTagImageBordersOption[] = "updt-image-borders-option";
    static constexpr char CTagImageCaptionOption[] = "updt-image-caption-option";
    static constexpr char CTagGroupCaptionOption[] = "updt-group-caption-option";
    static constexpr char CTagSimpleCropSet[] = "simple-cropset";
    static constexpr char CTagCenterCropSet[] = "center-cropset";
    static constexpr char CTagCustomCropSet[] = "custom-cropset";
    static constexpr char CTagEditBordersFormat[] = "edit-image-borders-format";
    static constexpr char CTagEditCaptionFormat[] = "edit-image-caption-format";
    static constexpr char CTagLoadServices[] = "load-services";
    static constexpr char CTagBordersDesign[] = "updt-image-borders-design";
    static constexpr char CTagCaptionDesign[] = "updt-image-caption-design";

    // A null catalogue supports nothing and offers no services.
    ProofOptionsStepForm(WindowViewListener *listener, const FolioProofCatalog *catalog);
    ~ProofOptionsStepForm() override;

    bool loadWindowView() override;
    bool dropWindowView() override;

    // The current design; null while there is none.
    void setFolioDesign(ProofDesign *design);
    // Shows the design's options, enables what the catalogue supports and rebuilds the service
    // lists, storing each list's shown item on the design.
    void refresh();

    bool handleStepCommand(const WindowEvent &event) override;

    // Null before loadWindow and after dropWindow.
    QCheckBox *imageBordersBox() const { return m_imageBorders; }
    QCheckBox *imageCaptionBox() const { return m_imageCaption; }
    QCheckBox *groupCaptionBox() const { return m_groupCaption; }
    LineStyleButton *lineStyleButton() const { return m_lineStyle; }
    TextStyleButton *textStyleButton() const { return m_textStyle; }
    QRadioButton *cropButton(int cropSet) const;
    // One per service list shown, in the catalogue's order.
    std::vector<QComboBox *> serviceLists() const;
    // Null until first opened.
    LineStyleDialog *lineStyleDialog() const { return m_lineDialog.get(); }
    TextStyleDialog *textStyleDialog() const { return m_textDialog.get(); }

private:
    // Hears the style dialogs: their OK commands, and their own commands, which it ignores.
    class DialogListener : public WindowViewListener
    {
    public:
        explicit DialogListener(ProofOptionsStepForm *form)
            : m_form(form)
        {}

        void actionPerformed(const WindowEvent &event) override { m_form->handleStepCommand(event); }
        void stateChanged(const WindowEvent &) override {}
        void changedUpdate(const WindowEvent &) override {}
        void insertUpdate(const WindowEvent &) override {}
        void removeUpdate(const WindowEvent &) override {}
        void focusGained(const WindowEvent &) override {}
        void focusLost(const WindowEvent &) override {}

    private:
        ProofOptionsStepForm *m_form; // not owned; owns this listener
    };

    struct ServiceRow
    {
        int list = 0; // index into the catalogue's service lists
        QComboBox *items = nullptr;
    };

    int productType() const;
    bool bordersSupported() const;
    bool imageCaptionSupported() const;
    bool groupCaptionSupported() const;
    void updateEnabling();
    void rebuildServices();
    void setCropSet(int cropSet);
    void serviceChosen(const QWidget *source);
    void editLineStyle();
    void editTextStyle();

    ProofDesign *m_design = nullptr;    // not owned
    DialogListener m_dialogListener{this};
    std::unique_ptr<LineStyleDialog> m_lineDialog;
    std::unique_ptr<TextStyleDialog> m_textDialog;
    // Children of the form while it is loaded; the service form is replaced on every rebuild.
    QCheckBox *m_imageBorders = nullptr;
    QCheckBox *m_imageCaption = nullptr;
    QCheckBox *m_groupCaption = nullptr;
    LineStyleButton *m_lineStyle = nullptr;
    TextStyleButton *m_textStyle = nullptr;
    QRadioButton *m_crops[3] = {nullptr, nullptr, nullptr};
    QPointer<WindowForm> m_servicesForm;
    std::vector<ServiceRow> m_services;
};

} // namespace orvella
