/*
 * Narrows the catalog's templates through four dependent lists, type, size, span and template, and
 * loads the resulting template into the portfolio. Each list offers what the picks before it leave
 * over, so a new pick rebuilds the lists after it. setFolioLayout names the portfolio and its
 * design, and refresh then fills the lists and the picture. From there a list's command runs
 * through handleStepCommand and filterChanged to applyChoice, which loads the template or falls
 * back through restoreChoice. m_choice holds the current picks, and row n of a list stands for
 * element n of its vector.
 */
#include "proofing/ui/ProofDesignStepForm.h"

#include "base/Console.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "framework/GuiThreadCheck.h"
#include "framework/TableLayout.h"
#include "framework/WindowEvent.h"
#include "proofing/FolioProofCatalog.h"
#include "proofing/FolioTemplate.h"
#include "proofing/ProofDesign.h"
#include "proofing/ProofLayout.h"
#include "proofing/ui/FolioViewerForm.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace orvella {

namespace {

// Appends the value unless the list holds an equal one.
template<typename Value> void addDistinctChoice(std::vector<Value> &values, const Value &value)
{
    // Needs only equality from the value type and keeps the order of first appearance; the callers
    // sort afterwards.
    if (std::find(values.begin(), values.end(), value) == values.end())
        values.push_back(value);
}

// Fills the list with the texts without announcing a change, selects the index and answers it;
// -1 for an empty list.
int fillFilterList(QComboBox *list, const QStringList &texts, int selected)
{
    // Clearing and filling a combo box emits index changes; blocked, they cannot reach a listener
    // in the middle of a rebuild.
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(texts);
    // With three texts, selected 2 stays 2, and -1, for a design value not on offer, becomes row
    // 0. So a filled list has a current row, and the caller may index its vector with any answer
    // that is not negative.
    const int index = texts.isEmpty() ? -1 : std::max(0, selected);
    list->setCurrentIndex(index);
    return index;
}

} // namespace

ProofDesignStepForm::ProofDesignStepForm(WindowViewListener *listener, const FolioProofCatalog *catalog)
    : ProofStepForm(listener, QStringLiteral("Design"), catalog)
{}

ProofDesignStepForm::~ProofDesignStepForm() = default;

bool ProofDesignStepForm::loadWindowView()
{
    GuiThreadCheck::assertGuiThread("ProofDesignStepForm::loadWindowView");
    const double external = kExternalBorder;
    const double internal = kInternalBorder();
    // The cell strings below count borders and gaps as cells too: the caption sits in row 1, the
    // filters in row 3, the viewer in row 7 and the button in row 9, so adding or removing a row
    // here shifts them all. Column 3 takes its preferred width between two filling columns, which
    // keeps the button centred.
    addStepLayout({external, TableLayout::FILL, internal, TableLayout::PREFERRED, internal, TableLayout::FILL, external},
                  {external,
                   TableLayout::PREFERRED,
                   internal,
                   TableLayout::PREFERRED,
                   internal,
                   0.0,
                   0.0,
                   TableLayout::FILL,
                   internal,
                   TableLayout::PREFERRED,
                   external});
    addPaneCaption(QStringLiteral("Select and Customize Product Design..."), QStringLiteral("1,1,5,1,L,B"));

    WindowForm *filters = loadWindowForm();
    filters->loadBorder(kSimpleInternalBorder);
    // Thirteen columns, 0 to 12: captions in 1, 5 and 9, their lists in 3, 7 and 11. The template
    // list spans columns 1 to 11 of the second filled row.
    for (const double column : {internal,
                                TableLayout::PREFERRED,
                                internal,
                                TableLayout::FILL,
                                internal,
                                TableLayout::PREFERRED,
                                internal,
                                TableLayout::FILL,
                                internal,
                                TableLayout::PREFERRED,
                                internal,
                                TableLayout::FILL,
                                internal})
        filters->addLayoutColumn(column);
    for (const double row : {internal, TableLayout::PREFERRED, internal, TableLayout::PREFERRED, internal})
        filters->addLayoutRow(row);
    // The command given here is the one handleStepCommand compares with, so both must use the same
    // tag. An empty caption, as the template list has, turns the head caption flag off.
    const auto filterList
        = [filters](const char *caption, const char *command, const char *cell, const char *captionCell) {
              return namedAfter(filters->loadCbxComponent(QString::fromLatin1(caption),
                                                          QString::fromLatin1(command),
                                                          QString::fromLatin1(cell),
                                                          QString::fromLatin1(captionCell),
                                                          caption[0] ? ComponentHeadCaption : 0),
                                command);
          };
    m_typeList = filterList("Style", CTagLoadTypeFilter, "3,1,f,c", "1,1,r,c");
    m_sizeList = filterList("Page Size", CTagLoadSizeFilter, "7,1,f,c", "5,1,r,c");
    m_spanList = filterList("Images Per Page", CTagLoadPageFilter, "11,1,f,c", "9,1,r,c");
    m_templateList = filterList("", CTagLoadTemplate, "1,3,11,3,f,c", "1,3");
    grid().addComponent(filters, QStringLiteral("1,3,5,3"));

    // The viewer has to be loaded here: until its labels exist it ignores the portfolios given to
    // it.
    m_viewer = new FolioViewerForm();
    m_viewer->loadWindow();
    grid().addComponent(m_viewer, QStringLiteral("1,7,5,7"));

    m_customize = namedAfter(loadBtnComponent(QStringLiteral("Customize"),
                                              QString::fromLatin1(CTagLoadCoverDesigner),
                                              QStringLiteral("3,9,c,c"),
                                              0),
                             CTagLoadCoverDesigner);
    // Stays out of sight until updateCustomize finds a loaded design with a cover.
    m_customize->setEnabled(false);
    m_customize->hide();
    return true;
}

bool ProofDesignStepForm::dropWindowView()
{
    if (m_viewer)
        m_viewer->dropWindow();
    // The null type list is what tells refresh that the step is not loaded.
    m_typeList = nullptr;
    m_sizeList = nullptr;
    m_spanList = nullptr;
    m_templateList = nullptr;
    m_customize = nullptr;
    m_viewer = nullptr;
    return true;
}

// Only stores the pointers; the lists change at the next refresh. Clearing the choice makes that
// refresh rebuild them, since without a chosen template showsDesignTemplate answers false.
void ProofDesignStepForm::setFolioLayout(ProofLayout *layout, ProofDesign *design)
{
    m_layout = layout;
    m_design = design;
    m_choice = Choice();
}

bool ProofDesignStepForm::isDesignTemplate(const FolioTemplate &folio) const
{
    // File and name must both match, and a design whose template is not loaded matches none.
    return m_design && m_design->isTemplateLoaded()
           && folio.getFile() == m_design->designProduct().getTemplatePath()
           && folio.getName() == m_design->designProduct().getTemplateName();
}

bool ProofDesignStepForm::showsDesignTemplate() const
{
    return m_choice.folio && isDesignTemplate(*m_choice.folio);
}

void ProofDesignStepForm::rebuildTypes()
{
    m_types.clear();
    if (catalog()) {
        for (const std::shared_ptr<FolioTemplate> &folio : catalog()->getTemplates()) {
            // Templates lacking a type, size or span are left out here already; otherwise a type
            // could be offered whose later lists come up empty.
            if (folio->getProductType() && folio->getSize() && folio->getSpan())
                addDistinctChoice(m_types, *folio->getProductType());
        }
    }
    std::sort(m_types.begin(), m_types.end());
    QStringList texts;
    int selected = -1;
    for (const ProductType &type : m_types) {
        // The row is looked up after sorting and before appending, so the size of texts is the row
        // this type will get: for the second type it is 1.
        if (m_design && m_design->getProductType() == type)
            selected = int(texts.size());
        texts.append(type.getName());
    }
    const int index = fillFilterList(m_typeList, texts, selected);
    // The choice follows the row shown, which is the first one when the design's own type is not
    // in the catalog.
    m_choice.type = index < 0 ? std::nullopt : std::optional<ProductType>(m_types[size_t(index)]);
}

void ProofDesignStepForm::rebuildSizes()
{
    m_sizes.clear();
    // Without a type the list stays empty. The test is also needed because two empty optionals
    // compare equal, which would let templates without a type match.
    if (catalog() && m_choice.type) {
        for (const std::shared_ptr<FolioTemplate> &folio : catalog()->getTemplates()) {
            if (folio->getProductType() == m_choice.type && folio->getSize() && folio->getSpan())
                addDistinctChoice(m_sizes, *folio->getSize());
        }
    }
    std::sort(m_sizes.begin(), m_sizes.end(), [](const ProductSize &a, const ProductSize &b) {
        return a.compareTo(b) < 0;
    });
    QStringList texts;
    int selected = -1;
    for (const ProductSize &size : m_sizes) {
        if (m_design && m_design->designProduct().getProductSize() == size)
            selected = int(texts.size());
        texts.append(size.getSize());
    }
    const int index = fillFilterList(m_sizeList, texts, selected);
    m_choice.size = index < 0 ? std::nullopt : std::optional<ProductSize>(m_sizes[size_t(index)]);
}

void ProofDesignStepForm::rebuildSpans()
{
    m_spans.clear();
    // A chosen size implies a chosen type, because rebuildSizes offers none without one; testing
    // the size covers both.
    if (catalog() && m_choice.size) {
        for (const std::shared_ptr<FolioTemplate> &folio : catalog()->getTemplates()) {
            if (folio->getProductType() == m_choice.type && folio->getSize() == m_choice.size
                && folio->getSpan())
                addDistinctChoice(m_spans, *folio->getSpan());
        }
    }
    std::sort(m_spans.begin(), m_spans.end());
    QStringList texts;
    int selected = -1;
    for (const ProductSpan &span : m_spans) {
        if (m_design && m_design->designProduct().getProductSpan() == span)
            selected = int(texts.size());
        texts.append(span.toString());
    }
    const int index = fillFilterList(m_spanList, texts, selected);
    m_choice.span = index < 0 ? std::nullopt : std::optional<ProductSpan>(m_spans[size_t(index)]);
}

void ProofDesignStepForm::rebuildTemplates()
{
    m_templates.clear();
    if (catalog() && m_choice.span) {
        for (const std::shared_ptr<FolioTemplate> &folio : catalog()->getTemplates()) {
            // The templates keep the catalog's order. The vector holds plain pointers, so the
            // catalog must keep its templates alive while the list offers them.
            if (folio->getProductType() == m_choice.type && folio->getSize() == m_choice.size
                && folio->getSpan() == m_choice.span)
                m_templates.push_back(folio.get());
        }
    }
    QStringList texts;
    int selected = -1;
    for (const FolioTemplate *folio : m_templates) {
        // Goes by name alone and takes the first match if several templates share it;
        // isDesignTemplate compares the file as well.
        if (selected < 0 && m_design && folio->getName() == m_design->designProduct().getTemplateName())
            selected = int(texts.size());
        texts.append(folio->toString());
    }
    const int index = fillFilterList(m_templateList, texts, selected);
    m_choice.folio = index < 0 ? nullptr : m_templates[size_t(index)];
}

void ProofDesignStepForm::rebuildAll()
{
    // The order matters: each step filters by the choice that the step before it has just set.
    rebuildTypes();
    rebuildSizes();
    rebuildSpans();
    rebuildTemplates();
}

void ProofDesignStepForm::refresh()
{
    GuiThreadCheck::assertGuiThread("ProofDesignStepForm::refresh");
    if (!m_typeList)
        return;
    // With nothing to edit, the lists, the choice and the picture are emptied together, so no row
    // is left without its element in the vectors.
    if (!m_layout || !m_design) {
        m_choice = Choice();
        m_types.clear();
        m_sizes.clear();
        m_spans.clear();
        m_templates.clear();
        for (QComboBox *list : {m_typeList, m_sizeList, m_spanList, m_templateList})
            fillFilterList(list, QStringList(), -1);
        m_viewer->loadFolioDesign(nullptr);
        updateCustomize();
        return;
    }
    // When the lists already stand on the design's template, they are left alone and nothing is
    // loaded.
    if (!showsDesignTemplate()) {
        rebuildAll();
        // Loading the design's own template again would put the template's cover over the one the
        // photographer customised, so only a design that lacks the lists' choice takes it.
        if (m_choice.folio && !isDesignTemplate(*m_choice.folio))
            applyChoice(nullptr);
        else
            m_layout->loadDesign();
    }
    // Done even when the lists were left alone, as the portfolio's pictures may have changed under
    // the same template.
    showFolioLayout();
    updateCustomize();
}

void ProofDesignStepForm::showFolioLayout()
{
    m_viewer->loadFolioDesign(m_layout);
}

void ProofDesignStepForm::updateCustomize()
{
    const bool cover = m_design && m_design->isTemplateLoaded() && m_design->hasCover();
    m_customize->setVisible(cover);
    m_customize->setEnabled(cover);
}

// Loads the chosen template into the portfolio, which must not be null. The argument is the
// template in force before the pick, or null from refresh, where there is none to go back to.
void ProofDesignStepForm::applyChoice(const FolioTemplate *previous)
{
    // Held in a local because restoreChoice overwrites m_choice.folio, while the message below
    // still has to name the template that failed.
    const FolioTemplate *chosen = m_choice.folio;
    if (chosen && m_layout->loadDesign(*chosen)) {
        showFolioLayout();
        updateCustomize();
        // Emitted last, so that receivers find the picture and the button already up to date.
        Q_EMIT designModified();
        return;
    }
    Console::errorLog(QStringLiteral(" COULD NOT LOAD TEMPLATE ")
                      + (chosen ? chosen->toString() : QString()));
    restoreChoice(previous);
    // Without a chosen template there is no name to report, so the log entry has to do.
    if (!chosen)
        return;
    QString message
        = QStringLiteral("The template \"") + chosen->toString() + QStringLiteral("\" could not be loaded.");
    if (previous)
        message += QStringLiteral(" The design keeps its template.");
    UiUtils::showMessageLater(this, message, QStringLiteral("Template Error"), UserDialogs::ERROR_MESSAGE);
}

void ProofDesignStepForm::restoreChoice(const FolioTemplate *previous)
{
    // A failed load leaves the design's template, type, size and span as they were, so the lists
    // find its template again; its working canvases and product may be gone, so that template is
    // loaded once more.
    rebuildAll();
    // Reloads only if the rebuilt lists have come back to the previous template. A second failure
    // is just logged and does not lead here again, so the two methods cannot loop.
    if (previous && m_choice.folio == previous && !m_layout->loadDesign(*previous))
        Console::errorLog(QStringLiteral(" COULD NOT RELOAD TEMPLATE ") + previous->toString());
    showFolioLayout();
    updateCustomize();
}

void ProofDesignStepForm::filterChanged(QComboBox *list)
{
    if (!m_layout || !m_design)
        return;
    const int index = list->currentIndex();
    // Read before the rebuilds below, which replace m_choice.folio.
    const FolioTemplate *previous = m_choice.folio;
    if (list == m_typeList) {
        // Picking the entry already in force ends here, so it does not load the template again
        // over a customised cover. The range test also covers -1, the index of an empty list.
        if (index < 0 || size_t(index) >= m_types.size() || m_choice.type == m_types[size_t(index)])
            return;
        // For a pick of row 2 the type becomes m_types[2] and the sizes are collected anew for it.
        // If the design's size is among them it stays selected, otherwise row 0 is taken; spans
        // and templates follow in the same way.
        m_choice.type = m_types[size_t(index)];
        rebuildSizes();
        rebuildSpans();
        rebuildTemplates();
    } else if (list == m_sizeList) {
        if (index < 0 || size_t(index) >= m_sizes.size() || m_choice.size == m_sizes[size_t(index)])
            return;
        // The type list before it is left as it is; only the lists that depend on the size are
        // rebuilt.
        m_choice.size = m_sizes[size_t(index)];
        rebuildSpans();
        rebuildTemplates();
    } else if (list == m_spanList) {
        if (index < 0 || size_t(index) >= m_spans.size() || m_choice.span == m_spans[size_t(index)])
            return;
        m_choice.span = m_spans[size_t(index)];
        rebuildTemplates();
    } else {
        if (index < 0 || size_t(index) >= m_templates.size() || m_choice.folio == m_templates[size_t(index)])
            return;
        m_choice.folio = m_templates[size_t(index)];
    }
    // Reached only after a real change, with m_choice.folio set either by the pick itself or by
    // the last rebuild.
    applyChoice(previous);
}

// Answers true for the step's own commands and false for others, which are left to the caller.
bool ProofDesignStepForm::handleStepCommand(const WindowEvent &event)
{
    GuiThreadCheck::assertGuiThread("ProofDesignStepForm::handleStepCommand");
    const QString &command = event.command;
    if (command == QLatin1String(CTagLoadCoverDesigner)) {
        // Only a request: the receiver of the signal has to open the designer.
        Q_EMIT coverDesignerRequested();
        return true;
    }
    QComboBox *list = nullptr;
    if (command == QLatin1String(CTagLoadTypeFilter))
        list = m_typeList;
    else if (command == QLatin1String(CTagLoadSizeFilter))
        list = m_sizeList;
    else if (command == QLatin1String(CTagLoadPageFilter))
        list = m_spanList;
    else if (command == QLatin1String(CTagLoadTemplate))
        list = m_templateList;
    else
        return false;
    // The list pointers are null while the step is not loaded; such a command still counts as
    // handled.
    if (list)
        filterChanged(list);
    return true;
}

} // namespace orvella
