/*
 * Builds the options step of the wizard and keeps its controls and the current design in step. The
 * design is the master copy: refresh pushes its values into the controls, while handleStepCommand
 * takes each user action, writes it into the design and emits designModified. What can be switched
 * on depends on the catalog's support for the design's product type, and the service lists are
 * rebuilt from the catalog on every refresh. The controls exist only between loadWindowView and
 * dropWindowView, and a null m_imageBorders marks the time outside that.
 */
#include "proofing/ui/ProofOptionsStepForm.h"

#include "framework/GuiThreadCheck.h"
#include "framework/LineStyleDialog.h"
#include "framework/TableLayout.h"
#include "framework/TextStyleDialog.h"
#include "framework/WindowEvent.h"
#include "proofing/FolioProofCatalog.h"
#include "proofing/ProofDesign.h"
#include "widgets/EmptyNote.h"
#include "widgets/LineStyleButton.h"
#include "widgets/TextStyleButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSignalBlocker>

namespace orvella {

namespace {

// Bounds the crop button loops and the range check in cropButton.
constexpr int kOptionCropSets = 3;

} // namespace

ProofOptionsStepForm::ProofOptionsStepForm(WindowViewListener *listener, const FolioProofCatalog *catalog)
    : ProofStepForm(listener, QStringLiteral("Options"), catalog)
{}

ProofOptionsStepForm::~ProofOptionsStepForm() = default;

bool ProofOptionsStepForm::loadWindowView()
{
    GuiThreadCheck::assertGuiThread("ProofOptionsStepForm::loadWindowView");
    const double external = kExternalBorder;
    const double internal = kInternalBorder();
    addStepLayout({external, TableLayout::FILL, external},
                  {external,
                   TableLayout::PREFERRED,
                   internal,
                   TableLayout::PREFERRED,
                   internal,
                   TableLayout::PREFERRED,
                   internal,
                   TableLayout::PREFERRED,
                   TableLayout::FILL});
    addPaneCaption(QStringLiteral("Select Image Options..."), QStringLiteral("1,1"));

    // The three option forms side by side, each in its border: the first two as wide as their
    // controls (equal thirds cut the captions' "Text Style"), the crops taking the rest.
    WindowForm *options = loadWindowForm();
    // The empty first column takes index 0, so the three forms sit in columns 1, 3 and 5 with gaps
    // between them.
    for (const double column :
         {0.0, TableLayout::PREFERRED, internal, TableLayout::PREFERRED, internal, TableLayout::FILL})
        options->addLayoutColumn(column);
    options->addLayoutRow(TableLayout::PREFERRED);
    options->addLayoutRow(TableLayout::FILL);
    // Even rows are gaps and odd rows hold controls, so the row count is twice the number of
    // control rows plus one: 5 rows give gaps at 0, 2 and 4 and controls at 1 and 3.
    const auto optionForm = [options, internal](const QString &cell, int rows) {
        WindowForm *form = options->loadWindowForm();
        form->loadBorder(kSimpleInternalBorder);
        for (const double column :
             {internal, TableLayout::PREFERRED, internal, TableLayout::PREFERRED, internal})
            form->addLayoutColumn(column);
        for (int row = 0; row < rows; ++row)
            form->addLayoutRow(row % 2 == 0 ? internal : TableLayout::PREFERRED);
        options->grid().addComponent(form, cell);
        return form;
    };
    WindowForm *borders = optionForm(QStringLiteral("1,1,f,f"), 3);
    m_imageBorders = namedAfter(borders->loadChkComponent(QStringLiteral("Image Borders"),
                                                     QString::fromLatin1(CTagImageBordersOption),
                                                     QStringLiteral("1,1,c,c"),
                                                     0),
                           CTagImageBordersOption);
    m_lineStyle = namedAfter(borders->loadLsbComponent(QStringLiteral("Line Style"),
                                                  QString::fromLatin1(CTagEditBordersFormat),
                                                  QStringLiteral("3,1,c,c"),
                                                  0),
                        CTagEditBordersFormat);

    WindowForm *captions = optionForm(QStringLiteral("3,1,f,f"), 5);
    m_imageCaption = namedAfter(captions->loadChkComponent(QStringLiteral("Image Captions"),
                                                      QString::fromLatin1(CTagImageCaptionOption),
                                                      QStringLiteral("1,1,c,c"),
                                                      0),
                           CTagImageCaptionOption);
    m_groupCaption = namedAfter(captions->loadChkComponent(QStringLiteral("Group Captions"),
                                                      QString::fromLatin1(CTagGroupCaptionOption),
                                                      QStringLiteral("1,3,c,c"),
                                                      0),
                           CTagGroupCaptionOption);
    // Spans rows 1 to 3, so the one button stands beside both caption check boxes.
    m_textStyle = namedAfter(captions->loadTsbComponent(QStringLiteral("Text Style"),
                                                   QString::fromLatin1(CTagEditCaptionFormat),
                                                   QStringLiteral("3,1,3,3,c,c"),
                                                   0),
                        CTagEditCaptionFormat);

    WindowForm *crops = optionForm(QStringLiteral("5,1,f,f"), 7);
    const char *cropTexts[kOptionCropSets]
        = {"Full Frame Crop", "Center Frame Crop", "First User Defined Crop"};
    // Texts and commands share one order, and refresh compares a button's index with the design's
    // crop set, so reordering these arrays would tick the wrong button.
    const char *cropCommands[kOptionCropSets] = {CTagSimpleCropSet, CTagCenterCropSet, CTagCustomCropSet};
    for (int crop = 0; crop < kOptionCropSets; ++crop) {
        // Crops 0, 1 and 2 land in rows 1, 3 and 5, the control rows of the seven made above.
        m_crops[crop] = namedAfter(crops->loadRdoComponent(QString::fromLatin1(cropTexts[crop]),
                                                      QString::fromLatin1(cropCommands[crop]),
                                                      QStringLiteral("1,%1").arg(2 * crop + 1),
                                                      0),
                              cropCommands[crop]);
    }
    grid().addComponent(options, QStringLiteral("1,3"));

    addPaneCaption(QStringLiteral("Select Order Services..."), QStringLiteral("1,5"));
    // Puts a services form in its cell from the start, even if it can only show a note until
    // refresh runs with a design.
    rebuildServices();
    return true;
}

bool ProofOptionsStepForm::dropWindowView()
{
    // The style dialogs are kept between uses, so they have to be dropped along with the view.
    if (m_lineDialog)
        m_lineDialog->dropDialog();
    if (m_textDialog)
        m_textDialog->dropDialog();
    // Cleared so that a refresh or a command arriving after the drop returns early instead of
    // using controls that belong to the old view.
    m_imageBorders = nullptr;
    m_imageCaption = nullptr;
    m_groupCaption = nullptr;
    m_lineStyle = nullptr;
    m_textStyle = nullptr;
    for (QRadioButton *&crop : m_crops)
        crop = nullptr;
    m_services.clear();
    m_servicesForm = nullptr;
    return true;
}

// Only stores the pointer. The controls show the new design after the next refresh.
void ProofOptionsStepForm::setFolioDesign(ProofDesign *design)
{
    m_design = design;
}

QRadioButton *ProofOptionsStepForm::cropButton(int cropSet) const
{
    // A crop set outside 0 to 2 gives null rather than reading past the array.
    return cropSet >= 0 && cropSet < kOptionCropSets ? m_crops[cropSet] : nullptr;
}

// Holds only the lists on show, in catalog order. Skipped catalog lists leave no gap, so a
// position here is not a catalog index.
std::vector<QComboBox *> ProofOptionsStepForm::serviceLists() const
{
    std::vector<QComboBox *> lists;
    for (const ServiceRow &row : m_services)
        lists.push_back(row.items);
    return lists;
}

int ProofOptionsStepForm::productType() const
{
    // Zero stands for no design or no product type, and is passed to the catalog's support queries
    // like any other type.
    return m_design && m_design->getProductType() ? m_design->getProductType()->getIden() : 0;
}

bool ProofOptionsStepForm::bordersSupported() const
{
    return catalog() && catalog()->hasBordersSupport(productType());
}

bool ProofOptionsStepForm::imageCaptionSupported() const
{
    return catalog() && catalog()->hasImageCaptionSupport(productType());
}

bool ProofOptionsStepForm::groupCaptionSupported() const
{
    return catalog() && catalog()->hasGroupCaptionSupport(productType());
}

// Uses the controls without checking them, so call it only while the view is loaded. A style
// button needs both the product's support and its option switched on: with borders supported but
// unticked, the check box is enabled and Line Style is not. Group captions likewise depend on
// image captions being on.
void ProofOptionsStepForm::updateEnabling()
{
    const bool borders = m_design && m_design->imageOptions().getImageBorders();
    const bool captions = m_design && m_design->imageOptions().getImageCaption();
    m_imageBorders->setEnabled(bordersSupported());
    m_lineStyle->setEnabled(bordersSupported() && borders);
    m_imageCaption->setEnabled(imageCaptionSupported());
    m_textStyle->setEnabled(imageCaptionSupported() && captions);
    m_groupCaption->setEnabled(groupCaptionSupported() && captions);
}

void ProofOptionsStepForm::refresh()
{
    GuiThreadCheck::assertGuiThread("ProofOptionsStepForm::refresh");
    if (!m_imageBorders)
        return;
    m_imageBorders->setChecked(m_design && m_design->imageOptions().getImageBorders());
    m_imageCaption->setChecked(m_design && m_design->imageOptions().getImageCaption());
    m_groupCaption->setChecked(m_design && m_design->imageOptions().getGroupCaption());
    updateEnabling();
    // Without a design the full frame crop is shown ticked, with all three buttons disabled.
    const int cropSet = m_design ? m_design->getCropSet() : DesignImageOptions::CROP_FULL_FRAME;
    for (int crop = 0; crop < kOptionCropSets; ++crop) {
        m_crops[crop]->setEnabled(m_design != nullptr);
        m_crops[crop]->setChecked(crop == cropSet);
    }
    // Without a design there is no style to show, so the two buttons keep the last one.
    if (m_design) {
        m_lineStyle->setLineStyle(m_design->getLineStyle());
        m_textStyle->setTextStyle(m_design->getTextStyle());
    }
    rebuildServices();
}

void ProofOptionsStepForm::rebuildServices()
{
    // The old form may hold the list whose change is being handled, so it goes once that is over.
    if (m_servicesForm) {
        // Taken out of the layout now, although it is deleted later, because the new form goes
        // into the same cell at the end.
        removeLayoutComponent(m_servicesForm);
        m_servicesForm->hide();
        m_servicesForm->deleteLater();
    }
    // These rows point at combo boxes of the old form, so they must go before anything looks a
    // list up again.
    m_services.clear();
    WindowForm *form = loadWindowForm();
    m_servicesForm = form;
    const double internal = kInternalBorder();
    for (const double column :
         {0.0, TableLayout::PREFERRED, internal, TableLayout::PREFERRED, TableLayout::FILL})
        form->addLayoutColumn(column);
    // The empty row takes index 0. The first list then gets row 1 with a gap in row 2, the second
    // list row 3, and so on.
    form->addLayoutRow(0.0);
    const int type = productType();
    if (catalog() && m_design) {
        const std::vector<FolioProofCatalog::FolioServiceList> &lists = catalog()->getServices();
        for (int list = 0; list < int(lists.size()); ++list) {
            const FolioProofCatalog::FolioServiceList &service = lists[size_t(list)];
            // A list without options is skipped too, since the code below takes option 0 as its
            // default.
            if (!service.hasProductSupport(type) || service.options.empty())
                continue;
            const int row = form->addLayoutRow(TableLayout::PREFERRED);
            form->addLayoutRow(internal);
            QComboBox *items = form->loadCbxComponent(service.group,
                                                      QString::fromLatin1(CTagLoadServices),
                                                      QStringLiteral("3,%1,f,c").arg(row),
                                                      QStringLiteral("1,%1,r,c").arg(row),
                                                      ComponentHeadCaption);
            items->setObjectName(QString::fromLatin1(CTagLoadServices) + QLatin1Char(':') + service.group);
            // A combo box signals an index change as it is filled. Blocking it until the end of
            // this pass keeps the filling from being handled as a choice by the user.
            const QSignalBlocker quiet(items);
            // Stays null when the design has no entry for this group. If several entries carry the
            // group's name, the last one counts.
            QString chosen;
            for (const auto &[name, item] : m_design->getServices()) {
                if (name == service.group)
                    chosen = item.text;
            }
            // Falls back to the first option. With options A, B and C, a stored B selects index 1,
            // while a stored D that the catalog no longer lists selects index 0.
            int selected = 0;
            for (int option = 0; option < int(service.options.size()); ++option) {
                items->addItem(service.options[size_t(option)].text);
                if (!chosen.isNull() && service.options[size_t(option)].text == chosen)
                    selected = option;
            }
            items->setCurrentIndex(selected);
            // Written back so the design holds exactly what the list shows, including a default
            // the user never picked. No designModified is emitted for it, and the loop over the
            // design's services has ended by now.
            m_design->setServiceItem(service.group, service.options[size_t(selected)]);
            // Keeps the catalog index, because serviceChosen has to find the same list again after
            // others were skipped.
            m_services.push_back({list, items});
        }
    }
    // Reached without a design or catalog as well as when no list fits the product. The note keeps
    // the cell from being blank.
    if (m_services.empty()) {
        const int row = form->addLayoutRow(TableLayout::PREFERRED);
        const QString note = m_design ? QStringLiteral("This lab offers no services for this product.")
                                      : QStringLiteral("No product chosen yet.");
        form->grid().addComponent(EmptyNote::make(note, form), QStringLiteral("1,%1,4,%1").arg(row));
    }
    grid().addComponent(form, QStringLiteral("1,7"));
    // A child widget added to a parent that is already visible stays hidden until it is shown.
    form->show();
}

// All service lists send the same command, so the source widget tells them apart. A source that is
// not in the current rows, such as a list from a replaced form, changes nothing.
void ProofOptionsStepForm::serviceChosen(const QWidget *source)
{
    for (const ServiceRow &row : m_services) {
        if (row.items != source)
            continue;
        const FolioProofCatalog::FolioServiceList &service = catalog()->getServices()[size_t(row.list)];
        const int index = row.items->currentIndex();
        // A combo box with nothing selected has index -1.
        if (index < 0 || index >= int(service.options.size()))
            return;
        m_design->setServiceItem(service.group, service.options[size_t(index)]);
        Q_EMIT designModified();
        return;
    }
}

// Relies on handleStepCommand having checked that there is a design, as do serviceChosen and the
// two style editors.
void ProofOptionsStepForm::setCropSet(int cropSet)
{
    m_design->setCropSet(cropSet);
    Q_EMIT designModified();
}

void ProofOptionsStepForm::editLineStyle()
{
    // Made on first use and then reused. The dialog reports back with the tag given here, which
    // handleStepCommand handles as CTagBordersDesign.
    if (!m_lineDialog)
        m_lineDialog = std::make_unique<LineStyleDialog>(
            &m_dialogListener, nullptr, QString::fromLatin1(CTagBordersDesign));
    // Set on every opening, so edits left in the dialog from last time do not come back.
    m_lineDialog->setLineStyle(m_design->getLineStyle());
    m_lineDialog->showDialogPane();
}

void ProofOptionsStepForm::editTextStyle()
{
    if (!m_textDialog)
        m_textDialog = std::make_unique<TextStyleDialog>(
            &m_dialogListener, nullptr, QString::fromLatin1(CTagCaptionDesign));
    m_textDialog->setTextStyle(m_design->getTextStyle());
    m_textDialog->showDialogPane();
}

// The answer says whether the command belongs to this step, not whether anything changed: false
// only for a command not listed below.
bool ProofOptionsStepForm::handleStepCommand(const WindowEvent &event)
{
    GuiThreadCheck::assertGuiThread("ProofOptionsStepForm::handleStepCommand");
    const QString &command = event.command;
    const auto is = [&command](const char *tag) {
        return command == QLatin1String(tag);
    };
    const bool known = is(CTagImageBordersOption) || is(CTagImageCaptionOption) || is(CTagGroupCaptionOption)
                       || is(CTagSimpleCropSet) || is(CTagCenterCropSet) || is(CTagCustomCropSet)
                       || is(CTagEditBordersFormat) || is(CTagEditCaptionFormat) || is(CTagLoadServices)
                       || is(CTagBordersDesign) || is(CTagCaptionDesign);
    if (!known)
        return false;
    // The command is still this step's own, so it counts as handled even though there is no design
    // or view to apply it to.
    if (!m_design || !m_imageBorders)
        return true;
    if (is(CTagImageBordersOption)) {
        m_design->imageOptions().setImageBorders(m_imageBorders->isChecked());
        updateEnabling();
        Q_EMIT designModified();
    } else if (is(CTagImageCaptionOption)) {
        m_design->imageOptions().setImageCaption(m_imageCaption->isChecked());
        // Group captions cannot stay on without image captions. Unticking the image box while both
        // are on clears both in the design and unticks the group box, and ticking it again leaves
        // group captions off.
        if (!m_design->imageOptions().getImageCaption()) {
            m_design->imageOptions().setGroupCaption(false);
            m_groupCaption->setChecked(false);
        }
        updateEnabling();
        Q_EMIT designModified();
    } else if (is(CTagGroupCaptionOption)) {
        // No other control depends on this option, so the enabling is left as it is.
        m_design->imageOptions().setGroupCaption(m_groupCaption->isChecked());
        Q_EMIT designModified();
    } else if (is(CTagSimpleCropSet)) {
        setCropSet(DesignImageOptions::CROP_FULL_FRAME);
    } else if (is(CTagCenterCropSet)) {
        setCropSet(DesignImageOptions::CROP_CENTRE);
    } else if (is(CTagCustomCropSet)) {
        setCropSet(DesignImageOptions::CROP_USER_SET);
    } else if (is(CTagEditBordersFormat)) {
        editLineStyle();
    } else if (is(CTagEditCaptionFormat)) {
        editTextStyle();
    } else if (is(CTagLoadServices)) {
        serviceChosen(event.source);
    } else if (is(CTagBordersDesign)) {
        if (m_lineDialog) {
            // getLineStyle returns a reference, so this assignment changes the design itself. The
            // button is updated afterwards to show the same style.
            m_design->getLineStyle() = m_lineDialog->getLineStyle();
            m_lineStyle->setLineStyle(m_design->getLineStyle());
            Q_EMIT designModified();
        }
    } else if (m_textDialog) {
        // Only CTagCaptionDesign can get this far, as the other known commands have their own
        // branches and unknown ones returned early.
        m_design->getTextStyle() = m_textDialog->getTextStyle();
        m_textStyle->setTextStyle(m_design->getTextStyle());
        Q_EMIT designModified();
    }
    return true;
}

} // namespace orvella
