// The wizard's Product, Groups and Order steps.

#include "proofing/ui/ProofTabbedForm.h"

#include "base/AppState.h"
#include "base/FileUtils.h"
#include "framework/WindowEvent.h"
#include "framework/WizardPane.h"
#include "image/ImageData.h"
#include "lab/OrvelLab.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "proofing/PortfolioWorkFolder.h"
#include "proofing/ProofDesign.h"
#include "proofing/ProofLayout.h"
#include "proofing/StudioProject.h"
#include "proofing/SystemOrder.h"
#include "proofing/ui/DigitalFolioCellRenderer.h"
#include "proofing/ui/FolioViewerForm.h"
#include "proofing/ui/ProofDesignStepForm.h"
#include "proofing/ui/ProofDesignTool.h"
#include "proofing/ui/ProofOptionsStepForm.h"
#include "proofing/ui/ProofShipToDialogPane.h"
#include "proofing/ui/ProofStudioDialogPane.h"
#include "widgets/EmptyNote.h"
#include "widgets/NumericField.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTreeView>

#include <limits>

namespace orvella {

namespace {

// Builds the Product, Groups and Order panels, creates the Design and Options forms, and carries
// data between the controls and the current portfolio. A name picked or typed in the first step
// opens or makes a portfolio through the tool, and openFolioLayout then hands it and its design to
// the other steps. The load methods create the controls that the refresh methods fill, so they
// have to run first. Moved groups and design changes set m_designModified, which makes the Order
// step generate the design before its pictures are shown.
constexpr qint64 kMebibyte = 1048576;
// Each tree row keeps its kind and the address of its object under these two roles. nodeOf needs
// both, since the address alone does not tell which type to cast to.
constexpr int kNodeKindRole = Qt::UserRole + 1;
constexpr int kNodeObjectRole = Qt::UserRole + 2;

enum class NodeKind { None, Project, Group, Image, Layout };

// Leading and trailing characters up to the blank go, as a typed name is cleaned.
QString trimmedName(const QString &text)
{
    // The two ends close in on the half-open range that is kept. For a space, a tab, "Set 1" and a
    // space, first stops at 2 and last at 7, so five characters remain, with the inner blank
    // untouched. Text of blanks alone ends with first equal to last and gives an empty string.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= 32)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 32)
        --last;
    return text.mid(first, last - first);
}

// The row holds a bare address and does not keep the object alive, so the object must outlast the
// row. The kind must match the object's real type, because nodeOf casts by it.
QStandardItem *nodeItem(const QString &text, NodeKind kind, const void *object)
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    item->setData(int(kind), kNodeKindRole);
    item->setData(QVariant::fromValue(quintptr(object)), kNodeObjectRole);
    return item;
}

// Reverses nodeItem for the cell renderer. An index without a stored kind reads as 0, which is
// None, and gives an empty node like the placeholder row does.
DigitalFolioCellRenderer::Node nodeOf(const QModelIndex &index)
{
    const auto object = index.data(kNodeObjectRole).value<quintptr>();
    switch (NodeKind(index.data(kNodeKindRole).toInt())) {
    case NodeKind::Project:
        return reinterpret_cast<const ImageProject *>(object);
    case NodeKind::Group:
        return reinterpret_cast<const ImageGroup *>(object);
    case NodeKind::Image:
        return reinterpret_cast<const ImageData *>(object);
    case NodeKind::Layout:
        return reinterpret_cast<const ProofLayout *>(object);
    case NodeKind::None:
        break;
    }
    return {};
}

// Rows are appended in the order of the list, so row i below the top row stands for groups[i].
// moveGroups relies on this to get from a selected row back to its group.
void addGroupRows(QStandardItem *top, const std::vector<std::shared_ptr<ImageGroup>> &groups)
{
    for (const std::shared_ptr<ImageGroup> &group : groups) {
        QStandardItem *row = nodeItem(group->getGroupName(), NodeKind::Group, group.get());
        for (const std::shared_ptr<ImageData> &image : group->getImageDataList())
            row->appendRow(nodeItem(image->getName(), NodeKind::Image, image.get()));
        top->appendRow(row);
    }
}

// Tracks are numbered from 0 in the order they are added, and the cell strings such as "1,3" refer
// to these numbers. Adding or removing a size here shifts the later ones, so the cell strings must
// change with it.
void addGridRows(WindowForm *form, std::initializer_list<double> sizes, bool columns)
{
    for (const double size : sizes) {
        if (columns)
            form->addLayoutColumn(size);
        else
            form->addLayoutRow(size);
    }
}

} // namespace

// ---- Step 0 "Product" ----------------------------------------------------------------------------

WindowForm *ProofTabbedForm::loadLayoutForm()
{
    const double external = kExternalBorder;
    const double internal = kInternalBorder();
    WindowForm *form = loadWindowForm(QStringLiteral("Product"));
    addGridRows(form, {external, TableLayout::FILL, external}, true);
    // Content sits in the odd rows 1, 3, 5 and 7; the even rows are borders and gaps. The order
    // history in row 7 takes the height that is left.
    addGridRows(form,
                {external, TableLayout::PREFERRED, internal, TableLayout::PREFERRED, double(kInternalDivide()),
                 TableLayout::PREFERRED, internal, TableLayout::FILL, external},
                false);
    form->addPaneCaption(QStringLiteral("Select Existing or Create New Proofing Product..."), QStringLiteral("1,1"));

    WindowForm *pick = form->loadWindowForm();
    addGridRows(pick, {0.0, TableLayout::FILL, internal, TableLayout::PREFERRED, 0.0}, true);
    addGridRows(pick, {0.0, TableLayout::PREFERRED, 0.0}, false);
    // Editable, Enter and edits reported, focus reported.
    m_controls.layoutNameList = pick->loadCbxComponent(QString(),
                                                       QStringLiteral("make-layout"),
                                                       QStringLiteral("1,1"),
                                                       QString(),
                                                       0x4 | 0x8 | 0x10 | CbxFocusProperty);
    m_controls.layoutNameList->setObjectName(QStringLiteral("folioLayoutName"));
    // Without this, pressing Enter would add the typed name to the list, and makeFolioLayout
    // refuses names it finds there.
    m_controls.layoutNameList->setInsertPolicy(QComboBox::NoInsert);
    // A typed name is taken as typed: completing it to a stored one would open that portfolio.
    m_controls.layoutNameList->setCompleter(nullptr);
    m_controls.createButton = pick->loadBtnComponent(
        QStringLiteral("Create"), QStringLiteral("make-layout"), QStringLiteral("3,1,c,c"), BaseButtonConfig);
    // Stays off until nameEdited meets a name that is neither empty, stored nor the placeholder.
    m_controls.createButton->setEnabled(false);
    form->grid().addComponent(pick, QStringLiteral("1,3"));

    form->addPaneCaption(QStringLiteral("Order History..."), QStringLiteral("1,5"));
    m_controls.orderHistoryForm = form->loadWindowForm();
    m_controls.orderHistoryForm->setObjectName(QStringLiteral("orderHistory"));
    // Number, date and result; one row of them per order below the empty first row.
    addGridRows(m_controls.orderHistoryForm,
                {0.0, TableLayout::PREFERRED, internal, TableLayout::PREFERRED, internal, TableLayout::FILL},
                true);
    m_controls.orderHistoryForm->addLayoutRow(0.0);
    form->grid().addComponent(m_controls.orderHistoryForm, QStringLiteral("1,7"));
    updtFolioLayoutCbx();
    return form;
}

void ProofTabbedForm::updtFolioLayoutCbx()
{
    if (!m_controls.layoutNameList)
        return;
    // Refilling the list changes the text of the edit field. The flag keeps those changes from
    // reaching nameEdited, which would let go of the current portfolio.
    m_refreshing = true;
    m_controls.layoutNameList->clear();
    m_controls.layoutNameList->addItem(kNewLayoutName);
    if (m_tool)
        m_controls.layoutNameList->addItems(m_tool->listLayoutNames());
    m_controls.layoutNameList->setCurrentIndex(0);
    m_refreshing = false;
}

void ProofTabbedForm::refreshLayoutForm()
{
    // With a portfolio open there is nothing to create. Without one the button is left as
    // nameEdited set it.
    if (m_controls.createButton && m_layout)
        m_controls.createButton->setEnabled(false);
    updtOrderHistory();
}

void ProofTabbedForm::updtOrderHistory()
{
    if (!m_controls.orderHistoryForm)
        return;
    // The old labels leave the grid at once, because deleteLater keeps them alive until control
    // returns to the event loop and they would otherwise still hold cells of the rows removed
    // next.
    for (QLabel *label :
         m_controls.orderHistoryForm->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        m_controls.orderHistoryForm->removeLayoutComponent(label);
        label->deleteLater();
    }
    m_controls.orderHistoryForm->removeLayoutRowSet();
    // Stands in for the order list when no portfolio is open, so the code below needs no null test
    // of its own.
    const std::vector<std::shared_ptr<SystemOrder>> none;
    const std::vector<std::shared_ptr<SystemOrder>> &orders = m_layout ? m_layout->getOrderSummary() : none;
    if (orders.empty()) {
        const int row = m_controls.orderHistoryForm->addLayoutRow(TableLayout::PREFERRED);
        // The note spans columns 1 to 5, and both %1 marks take the same row number, so it stays
        // within one row.
        m_controls.orderHistoryForm->grid().addComponent(
            EmptyNote::make(m_layout ? QStringLiteral("No orders of this product yet.")
                                     : QStringLiteral("No product chosen yet."),
                            m_controls.orderHistoryForm),
            QStringLiteral("1,%1,5,%1").arg(row));
        return;
    }
    const QLocale locale;
    for (size_t i = 0; i < orders.size(); ++i) {
        // Each order takes two rows, one for its labels and one as a gap. The labels must use the
        // index returned here, since the row count grows by two each time round.
        const int row = m_controls.orderHistoryForm->addLayoutRow(TableLayout::PREFERRED);
        m_controls.orderHistoryForm->addLayoutRow(kInternalBorder());
        // The stored time counts milliseconds since the epoch and is turned into local time, so
        // the date shown is that of the user's time zone.
        const QDateTime when = QDateTime::fromMSecsSinceEpoch(orders[i]->getOrderTime());
        m_controls.orderHistoryForm->loadLblComponent(QString::number(i + 1),
                                                      QStringLiteral("1,%1").arg(row));
        m_controls.orderHistoryForm->loadLblComponent(locale.toString(when.date(), QLocale::ShortFormat),
                                                      QStringLiteral("3,%1").arg(row));
        m_controls.orderHistoryForm->loadLblComponent(orders[i]->getOrderResult(),
                                                      QStringLiteral("5,%1").arg(row));
    }
}

// Reacts to text typed into the name field or set by picking an entry, but not to text the form
// writes itself while m_refreshing is set.
void ProofTabbedForm::handleDocumentInsert(const WindowEvent &event)
{
    if (!m_refreshing && m_controls.layoutNameList && event.source == m_controls.layoutNameList->lineEdit())
        nameEdited();
}

// Deleting characters needs the same check as typing them: the shortened text may be empty or may
// be the name of a stored portfolio.
void ProofTabbedForm::handleDocumentRemove(const WindowEvent &event)
{
    if (!m_refreshing && m_controls.layoutNameList && event.source == m_controls.layoutNameList->lineEdit())
        nameEdited();
}

// Null pointers are passed on too, so the step forms are told when there is no current portfolio
// any more. Either form may be missing while the wizard is still being loaded.
void ProofTabbedForm::showFolioLayoutInSteps()
{
    if (m_controls.designStep)
        m_controls.designStep->setFolioLayout(m_layout, m_design);
    if (m_controls.optionsStep)
        m_controls.optionsStep->setFolioDesign(m_design);
}

// Each edit first lets go of the current portfolio, then the text decides what follows. A stored
// name opens its portfolio, a new one enables Create, and an empty field or the placeholder leaves
// nothing to do. The portfolio must go first, or the other steps would go on showing one that no
// longer matches the name.
void ProofTabbedForm::nameEdited()
{
    m_layout = nullptr;
    m_design = nullptr;
    showFolioLayoutInSteps();
    const QString text = m_controls.layoutNameList->currentText();
    // The match is exact and respects case, so "set 1" does not open a portfolio stored as "Set
    // 1".
    const bool known = m_tool && !text.isEmpty() && m_tool->listLayoutNames().contains(text);
    if (text.isEmpty()) {
        m_controls.createButton->setEnabled(false);
    } else if (known) {
        m_controls.createButton->setEnabled(false);
        // When loading fails, the portfolio and design stay null as set above, and the steps have
        // already been told so.
        if (m_tool->loadLayout(text))
            openFolioLayout(m_tool->currentLayout());
    } else if (text == kNewLayoutName) {
        m_controls.createButton->setEnabled(false);
        // With the whole placeholder selected, the next key typed replaces it.
        m_controls.layoutNameList->lineEdit()->selectAll();
    } else {
        m_controls.createButton->setEnabled(true);
    }
    // Done last, whichever branch ran, because the edit may have taken a portfolio away or brought
    // one in.
    updateContent(m_step);
    updateConsole(m_step);
}

// True only when a new portfolio was made and opened. An illegal name is explained to the user,
// while a missing tool, a listed or blank name, or a refusal by the tool returns false without a
// message from here.
bool ProofTabbedForm::makeFolioLayout()
{
    if (!m_tool || !m_controls.layoutNameList)
        return false;
    const QString typed = m_controls.layoutNameList->currentText();
    // An entry of the list was chosen, not typed.
    if (typed == kNewLayoutName || m_controls.layoutNameList->findText(typed) >= 0)
        return false;
    const QString name = trimmedName(typed);
    if (name.isEmpty())
        return false;
    // The check runs on the trimmed name, so " .. " is caught as well. The two dot names are
    // tested separately because in a path they mean the folder itself and its parent.
    if (FileUtils::containsSpecialCharacter(name) || name == QLatin1String(".") || name == QLatin1String("..")) {
        showInfoDialog(QStringLiteral("<html>Please do not use any of the following characters:<br><br>\\ &nbsp; / "
                                      "&nbsp; : &nbsp; * &nbsp; ? &nbsp; &quot; &nbsp; &lt; &nbsp; &gt; &nbsp; | "
                                      "&nbsp; ~<br><br> in the product name."),
                       QStringLiteral("No Special Characters"));
        return false;
    }
    if (!PortfolioWorkFolder::isValidName(name)) {
        showInfoDialog(QStringLiteral("<html>The name you have chosen is illegal. Names <p>must contain more then "
                                      "just punctuation."),
                       QStringLiteral("Choose Different Name"));
        return false;
    }
    ProofLayout *made = m_tool->makeLayout(name);
    if (!made)
        return false;
    openFolioLayout(made);
    // The new portfolio is listed once it has been stored; the field shows the name it got.
    m_refreshing = true;
    // Without the flag around it, this text change would count as an edit, and nameEdited would
    // drop the portfolio that was just opened.
    m_controls.layoutNameList->setEditText(name);
    m_refreshing = false;
    return true;
}

// Makes a portfolio current, whether loaded or newly made. The fields are set first, because the
// calls after them read m_layout and m_design; the paths come next, so that the step forms receive
// a portfolio that already has them. Null is accepted and leaves no current portfolio or design.
void ProofTabbedForm::openFolioLayout(ProofLayout *layout)
{
    m_layout = layout;
    m_design = layout ? layout->folioDesign() : nullptr;
    setLayoutPaths();
    showFolioLayoutInSteps();
    refreshLayoutForm();
}

// The paths come from the studio project and are set again each time a portfolio is opened. Layout
// and design share one canvas path, and a portfolio without a design gets only its own two paths.
void ProofTabbedForm::setLayoutPaths()
{
    if (!m_layout)
        return;
    const QString canvasPath = m_project.getProjectCanvasPath();
    m_layout->setCanvasPath(canvasPath);
    m_layout->setLayoutPath(m_project.getProjectLayoutPath());
    if (m_design) {
        m_design->setCanvasPath(canvasPath);
        m_design->setDesignPath(m_project.getProjectDesignPath());
    }
}

// ---- Step 1 "Groups" -----------------------------------------------------------------------------

WindowForm *ProofTabbedForm::loadFolioWizardGroupsForm()
{
    const double external = kExternalBorder;
    const double internal = kInternalBorder();
    WindowForm *form = loadWindowForm(QStringLiteral("Groups"));
    // The trees take columns 1 and 5, which share the free width, and the move button sits in
    // column 3 between them.
    addGridRows(form, {external, TableLayout::FILL, internal, TableLayout::PREFERRED, internal, TableLayout::FILL, external}, true);
    addGridRows(form, {external, TableLayout::PREFERRED, internal, TableLayout::FILL, TableLayout::PREFERRED, TableLayout::FILL, external}, false);
    const int flags = ComponentHeadCaption | ComponentFocusListener;
    // The tree spans rows 3 to 5 while the button uses row 4 alone. The stretching rows above and
    // below it keep the button halfway down the trees.
    m_controls.projectTree = form->loadTbxComponent(
        QStringLiteral("Project Groups..."), QString(), QStringLiteral("1,3,1,5"), flags);
    m_controls.projectTree->setObjectName(QStringLiteral("projectGroups"));
    m_controls.portfolioTree = form->loadTbxComponent(
        QStringLiteral("Product Groups..."), QString(), QStringLiteral("5,3,5,5"), flags);
    m_controls.portfolioTree->setObjectName(QStringLiteral("productGroups"));
    for (QTreeView *tree : {m_controls.projectTree, m_controls.portfolioTree}) {
        tree->setHeaderHidden(true);
        tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
        tree->setItemDelegate(new DigitalFolioCellRenderer(tree, nodeOf));
    }
    m_controls.moveButton = form->loadBtnComponent(
        QStringLiteral(">"), QStringLiteral("load-group"), QStringLiteral("3,4,c,c"), SlimButtonConfig);
    // Both holders have to exist as soon as the trees do: refreshGroupsForm tests only the tree
    // pointer and then dereferences them.
    m_projectGroups = std::make_unique<GroupTree>();
    m_folioGroups = std::make_unique<GroupTree>();
    return form;
}

void ProofTabbedForm::refreshGroupsForm()
{
    if (!m_controls.projectTree)
        return;
    ImageProject *project = m_project.getImageProject();
    std::vector<std::shared_ptr<ImageGroup>> available;
    if (project) {
        for (const std::shared_ptr<ImageGroup> &group : project->getGroups()) {
            // Groups are compared by identity, not by name, so two groups of the same name stay
            // distinct. With A, B and C in the project and B in the portfolio, the project tree
            // offers A and C.
            const bool taken = m_layout
                               && std::any_of(m_layout->getGroups().begin(), m_layout->getGroups().end(),
                                              [&group](const auto &held) { return held == group; });
            if (!taken)
                available.push_back(group);
        }
    }
    const auto rebuild = [](GroupTree &tree, QTreeView *view, QStandardItem *top,
                            std::vector<std::shared_ptr<ImageGroup>> groups) {
        auto model = std::make_unique<QStandardItemModel>();
        addGroupRows(top, groups);
        model->appendRow(top);
        // Setting a model gives the view a new selection model, so the earlier selection and
        // expansion are lost and have to be made again.
        view->setModel(model.get());
        view->expand(model->index(0, 0));
        tree.model = std::move(model); // the view's old model goes only now
        // Replaced together with the model, so that row numbers and list positions keep matching.
        tree.groups = std::move(groups);
    };
    rebuild(*m_projectGroups,
            m_controls.projectTree,
            nodeItem(project ? project->getProjectName() : QString(), NodeKind::Project, project),
            std::move(available));
    if (m_layout)
        rebuild(*m_folioGroups,
                m_controls.portfolioTree,
                nodeItem(m_layout->getLayoutName(), NodeKind::Layout, m_layout),
                m_layout->getGroups());
    else
        rebuild(*m_folioGroups, m_controls.portfolioTree, nodeItem(QString(), NodeKind::None, nullptr), {});
    // m_moveInto still has the direction of the last move, so this is the tree the groups left.
    const GroupTree &moved = m_moveInto ? *m_projectGroups : *m_folioGroups;
    const int count = int(moved.groups.size());
    // The row is limited to what remains: after the last of three groups has moved, row 2 is asked
    // for, two groups are left, and row 1 is selected. An empty tree gets no selection.
    if (m_groupRowToSelect >= 0 && count > 0) {
        const QModelIndex top = moved.model->index(0, 0);
        (m_moveInto ? m_controls.projectTree : m_controls.portfolioTree)
            ->selectionModel()
            ->select(moved.model->index(std::min(m_groupRowToSelect, count - 1), 0, top),
                     QItemSelectionModel::ClearAndSelect);
    }
    // Used once, so a later refresh that follows no move selects nothing.
    m_groupRowToSelect = -1;
    // Comes after both rebuilds, because the state of the button depends on the new group lists.
    focusGroupTree(m_moveInto);
}

// Sets the direction of the next move: true takes groups from the project into the portfolio,
// false takes them out. The button can be pressed only with a portfolio open and at least one
// group on the side being moved from.
void ProofTabbedForm::focusGroupTree(bool into)
{
    m_moveInto = into;
    if (into) {
        m_controls.moveButton->setText(QStringLiteral(">"));
        m_controls.moveButton->setEnabled(m_layout && !m_projectGroups->groups.empty());
    } else {
        m_controls.moveButton->setText(QStringLiteral("<"));
        m_controls.moveButton->setEnabled(m_layout && m_layout->getGroupSetCnt() > 0);
    }
}

// The tree that gains focus becomes the source of the next move. The other tree's selection is
// cleared, so the only rows shown as selected are in the tree moveGroups will read.
void ProofTabbedForm::handleFocusGain(const WindowEvent &event)
{
    if (m_refreshing || !m_controls.projectTree)
        return;
    if (event.source == m_controls.projectTree) {
        m_controls.portfolioTree->clearSelection();
        focusGroupTree(true);
    } else if (event.source == m_controls.portfolioTree) {
        m_controls.projectTree->clearSelection();
        focusGroupTree(false);
    }
}

bool ProofTabbedForm::moveGroups()
{
    if (!m_layout)
        return false;
    QTreeView *view = m_moveInto ? m_controls.projectTree : m_controls.portfolioTree;
    GroupTree &tree = m_moveInto ? *m_projectGroups : *m_folioGroups;
    // The shared pointers keep the chosen groups alive while the portfolio's own list changes in
    // the loop below.
    std::vector<std::pair<int, std::shared_ptr<ImageGroup>>> chosen;
    for (const QModelIndex &index : view->selectionModel()->selectedIndexes()) {
        // Only rows exactly one level below the top are groups: the top row has no parent, and an
        // image row has a grandparent. Selected rows of those kinds are skipped.
        if (NodeKind(index.data(kNodeKindRole).toInt()) != NodeKind::Group || !index.parent().isValid()
            || index.parent().parent().isValid())
            continue;
        if (size_t(index.row()) < tree.groups.size())
            chosen.emplace_back(index.row(), tree.groups[size_t(index.row())]);
    }
    if (chosen.empty())
        return false;
    // Qt gives the selected indexes in no fixed order. Sorting by row moves the groups in the
    // order shown and makes the first entry the topmost row, which is remembered below.
    std::sort(chosen.begin(), chosen.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[row, group] : chosen) {
        if (m_moveInto) {
            // Asked only when a group goes into the portfolio. Cancel skips this one group, and
            // the loop goes on with the next.
            if (!ProofLayout::groupIsValid(*group)
                && !showWarnDialog(QStringLiteral("<html><center><p>Group includes one or more composite images."
                                                  "</p><p>Composite images will not be included in portfolio.</p>"
                                                  "<p></p><p><strong>Do you wish to continue to add this group?"
                                                  "</strong></p></center></html>"),
                                   QStringLiteral("Composite Images Found")))
                continue;
            m_layout->addLayoutGroup(group);
        } else {
            m_layout->rmvLayoutGroup(group);
        }
        // Not reached for a group the user declined, so declining alone does not cause the design
        // to be generated again.
        m_designModified = true;
    }
    // The selection stays on the row the first moved group had, or the last row left.
    m_groupRowToSelect = chosen.front().first;
    // The trees still show the old rows at this point. The next refreshGroupsForm rebuilds them
    // and uses the stored row.
    return true;
}

// ---- Steps 2 and 3 -------------------------------------------------------------------------------

WindowForm *ProofTabbedForm::loadFolioWizardDesignForm()
{
    m_controls.designStep = new ProofDesignStepForm(grid().listener(), m_catalog);
    m_controls.designStep->loadWindow();
    // The step form changes the design by itself and reports it only through this signal. Without
    // the connection, the Order step would show pictures made before the change.
    connect(m_controls.designStep, &ProofDesignStepForm::designModified, this, [this] {
        m_designModified = true;
    });
    return m_controls.designStep;
}

WindowForm *ProofTabbedForm::loadFolioWizardOptionForm()
{
    m_controls.optionsStep = new ProofOptionsStepForm(grid().listener(), m_catalog);
    m_controls.optionsStep->loadWindow();
    // Options belong to the same design, so a change here also calls for generation at the Order
    // step.
    connect(m_controls.optionsStep, &ProofOptionsStepForm::designModified, this, [this] {
        m_designModified = true;
    });
    return m_controls.optionsStep;
}

// ---- Step 4 "Order" ------------------------------------------------------------------------------

WindowForm *ProofTabbedForm::loadFolioWizardOrdersForm()
{
    const double external = kExternalBorder;
    const double internal = kInternalBorder();
    WindowForm *form = loadWindowForm(QStringLiteral("Order"));
    addGridRows(form, {external, TableLayout::FILL, external}, true);
    addGridRows(form, {external, TableLayout::PREFERRED, internal, TableLayout::PREFERRED, double(kInternalDivide()), TableLayout::FILL, external}, false);
    form->addPaneCaption(QStringLiteral("Select Order Method..."), QStringLiteral("1,1,L,B"));

    WindowForm *method = form->loadWindowForm();
    addGridRows(method, {internal, TableLayout::PREFERRED, internal, TableLayout::PREFERRED, internal, 80.0, TableLayout::FILL}, true);
    addGridRows(method, {internal, TableLayout::PREFERRED, internal, TableLayout::PREFERRED, internal, TableLayout::PREFERRED, internal}, false);
    m_controls.uploadOrderButton = method->loadRdoComponent(
        QStringLiteral("Upload order to Lab..."), QStringLiteral("post-order"), QStringLiteral("1,1"), 0);
    m_controls.saveOrderButton = method->loadRdoComponent(
        QStringLiteral("Save order to File..."), QStringLiteral("save-order"), QStringLiteral("1,3"), 0);
    method->loadLblComponent(QStringLiteral("Maximum File Size:"), QStringLiteral("3,3,r,c"));
    // The field counts in MiB, while the portfolio keeps bytes. The starting value gives way to
    // the portfolio's own size on the first refresh with one open.
    m_controls.maximumSizeField = new NumericField(700, 0, std::numeric_limits<int>::max(), 0, 0);
    m_controls.maximumSizeField->setParent(method);
    m_controls.maximumSizeField->setObjectName(QStringLiteral("maximumFileSize"));
    method->grid().addComponent(m_controls.maximumSizeField, QStringLiteral("5,3"));

    WindowForm *contacts = method->loadWindowForm();
    addGridRows(contacts, {0.0, TableLayout::PREFERRED, internal, TableLayout::PREFERRED, TableLayout::FILL}, true);
    addGridRows(contacts, {TableLayout::PREFERRED}, false);
    m_controls.contactButton = contacts->loadBtnComponent(QStringLiteral("Contact Information & Notes"),
                                                          QStringLiteral("studio-info"),
                                                          QStringLiteral("1,0"),
                                                          0);
    m_controls.shipToButton = contacts->loadBtnComponent(
        QStringLiteral("Drop Shipping Information"), QStringLiteral("shipto-info"), QStringLiteral("3,0"), 0);
    method->grid().addComponent(contacts, QStringLiteral("1,5,6,5"));
    form->grid().addComponent(method, QStringLiteral("1,3"));

    // The viewer starts without a portfolio; refreshOrdersForm gives it one, or null while a
    // design is being generated.
    m_controls.orderViewer = new FolioViewerForm();
    m_controls.orderViewer->loadWindow();
    form->grid().addComponent(m_controls.orderViewer, QStringLiteral("1,5"));
    return form;
}

void ProofTabbedForm::refreshOrdersForm()
{
    if (!m_controls.maximumSizeField || !m_layout)
        return;
    const bool toFile = m_layout->getOrderMethod() == DigitalLayout::ORDER_METHOD_FILES;
    // Whole division drops any remainder: 734003200 bytes show as 700, and 1572864 bytes, one and
    // a half MiB, show as 1.
    m_controls.maximumSizeField->setText(QString::number(m_layout->getMaxOrderPartSize() / kMebibyte));
    m_controls.uploadOrderButton->setChecked(!toFile);
    m_controls.saveOrderButton->setChecked(toFile);
    // The size is the user's choice only for orders saved to files. For uploads it follows the
    // lab's limit, so the field is locked.
    m_controls.maximumSizeField->setEnabled(toFile);
    m_controls.contactButton->setText(QStringLiteral("Contact: ") + m_layout->getStudioContactName());
    m_controls.shipToButton->setText(QStringLiteral("Ship To: ") + m_layout->getShipToName());
    if (m_designModified && m_tool) {
        // Set before the start, so the mode already names the running task when its completion
        // callback arrives.
        m_mode = ModeMakeDesign;
        m_tool->generateDesign();
        // The generator's worker writes the layout's pictures until layoutGenerated shows them.
        m_controls.orderViewer->loadFolioDesign(nullptr);
        // Cleared as soon as generation has started, so another refresh does not start it again
        // unless something has changed since.
        m_designModified = false;
    } else {
        m_controls.orderViewer->loadFolioDesign(m_layout);
    }
}

// Changing the method also resets the part size: files get the default, uploads the lab's limit.
// With no lab set, an upload keeps the size the portfolio had.
void ProofTabbedForm::setOrderMethod(int method)
{
    if (!m_layout)
        return;
    if (method == DigitalLayout::ORDER_METHOD_FILES) {
        m_layout->setMaxOrderPartSize(DigitalLayout::DEFAULT_ORDER_PART_SIZE);
    } else if (const std::shared_ptr<OrvelLab> lab = AppState::getLab()) {
        m_layout->setMaxOrderPartSize(lab->getMaxUploadSize());
    }
    m_layout->setOrderMethod(method);
}

// Expects an open portfolio, since m_layout is used without a test.
bool ProofTabbedForm::takeMaximumFileSize()
{
    // For an upload the field is not read. Setting the method again takes over the limit the lab
    // has now.
    if (m_layout->getOrderMethod() != DigitalLayout::ORDER_METHOD_FILES) {
        setOrderMethod(DigitalLayout::ORDER_METHOD_SEND);
        return true;
    }
    bool whole = false;
    // The conversion fails on empty text, letters and fractions such as "1.5", and whole then
    // turns false. Blanks around the number are allowed.
    const qint64 value = m_controls.maximumSizeField->text().trimmed().toLongLong(&whole);
    if (!whole || value < 1) {
        showInfoDialog(QStringLiteral("Use whole numbers of 1 or more for the Maximum File Size (MB)."),
                       QStringLiteral("Maximum File Size"));
        return false;
    }
    // Turns the field's MiB back into bytes: 25 becomes 26214400.
    m_layout->setMaxOrderPartSize(value * kMebibyte);
    return true;
}

// True means that the dialog was shown, not that anything in it was changed. It works on the
// portfolio itself, and the contact button takes up a new name at the next refreshOrdersForm.
bool ProofTabbedForm::showStudioDialog()
{
    if (!m_layout)
        return false;
    ProofStudioDialogPane dialog(nullptr, m_window, *m_layout);
    dialog.showDialog();
    return true;
}

// Follows showStudioDialog, for the shipping address: without a portfolio there is nothing to edit
// and the result is false.
bool ProofTabbedForm::showShipToDialog()
{
    if (!m_layout)
        return false;
    ProofShipToDialogPane dialog(nullptr, m_window, *m_layout);
    dialog.showDialog();
    return true;
}

} // namespace orvella
