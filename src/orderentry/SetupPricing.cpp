/*
 * Runs the dialog in which price lists are added, removed and chosen, and their sizes priced,
 * shown or hidden. Selecting a row or clicking its box leads to setSelectedPriceList, which stores
 * the choice with the project and the lab, marks the row and rebuilds the size panel. Edits in
 * that panel go into the current list and are saved at once, so closing saves no list; it only
 * refreshes the views and writes one display setting. m_lists matches the table rows by index, and
 * the panel's sizes, price fields and boxes share one index too.
 */
#include "orderentry/SetupPricing.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/NumberText.h"
#include "base/PlainText.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/settings/PreferencesFile.h"
#include "base/settings/StudioPreferences.h"
#include "framework/EditorOrdering.h"
#include "framework/InvoiceWork.h"
#include "framework/MessageParent.h"
#include "framework/TableLayout.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "lab/Package.h"
#include "lab/PriceList.h"
#include "orderentry/ImageOrderQuickDisplay.h"
#include "orderentry/InvoiceMain.h"
#include "orderentry/SetupDialogWindow.h"
#include "project/ImageProject.h"
#include "project/ProjectPreferences.h"
#include "widgets/LightSurface.h"
#include "widgets/WholeRowScrollArea.h"

#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>

namespace orvella {

namespace {

// Used for both the scroll area's row step and the rows of the size panel; the two must agree for
// the pane to show whole rows.
constexpr int kPricingRowHeight = 22;

QCheckBox *setupPricingWhiteBox(const QString &text, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    LightSurface::apply(box);
    return box;
}

} // namespace

// The order matters: the lists are read before the current one is looked up by id, and the widgets
// exist before the table and the size panel are filled. Without a lab there are no lists, and the
// dialog opens with an empty table.
SetupPricing::SetupPricing(Roles mainWindow, bool includePackages)
    : m_mainWindow(mainWindow)
    , m_includePackages(includePackages)
{
    Q_ASSERT(UiUtils::isGuiThread());
    m_lab = AppState::getLab();
    const ImageProject *project = AppState::getProject();
    if (project && project->getProjectPreferences())
        m_currentListId = project->getProjectPreferences()->getPriceListID();
    if (m_lab)
        m_lists = PriceList::getPriceLists(m_lab);
    // Null when the project's id matches no list; the size panel then stays empty until a list is
    // chosen.
    m_currentList = findList(m_currentListId);
    buildDisplay();
    setPriceListsModel();
    updateSelectedListPanel();
}

SetupPricing::~SetupPricing()
{
    delete m_dialog.data();
}

// Linear search by id, giving null when nothing matches. The result shares ownership with m_lists,
// so it outlives a later re-read of the lists.
std::shared_ptr<PriceList> SetupPricing::findList(const QString &listId) const
{
    for (const std::shared_ptr<PriceList> &list : m_lists) {
        if (list->getListID() == listId)
            return list;
    }
    return nullptr;
}

// Cells are named as column,row or as first and last column and row, counted from 0. The table at
// "1,4,4,4" thus spans columns 1 to 4, 130 + 30 + 2 + 30 = 192 wide, in the 250 high row 4.
void SetupPricing::buildDisplay()
{
    // The close box and Escape close as "Save & Close" does.
    auto *window = new SetupDialogWindow(
        windowForMessages(m_mainWindow.messages),
        QStringLiteral("Setup Pricing"),
        [this] { close(); },
        [this](QLineEdit *field, bool gained, Qt::FocusReason) {
            if (gained)
                priceFocusGained(field);
            else
                priceFocusLost(field);
        });
    m_dialog = window;
    const auto action = [this](const QString &command) { actionPerformed(command); };
    auto *grid = new TableLayout({10, 130, 30, 2, 30, 60, 50, 150, 15},
                                 {10, 30, 10, 25, 250, 25, 5, 15, 5, 28, 10},
                                 m_dialog);
    grid->addWidget(new QLabel(QStringLiteral("<html><font size=5><b>Setup Price Lists"), m_dialog),
                    QStringLiteral("1,1,7,1"));
    grid->addWidget(new QLabel(QStringLiteral("<html><font size=4>Price Lists"), m_dialog), QStringLiteral("1,3"));
    window->addPlusMinusButtons(m_dialog,
                                grid,
                                QStringLiteral("addpricelist"),
                                QStringLiteral("2,3"),
                                QStringLiteral("removepricelist"),
                                QStringLiteral("4,3"),
                                action);

    m_table = new QTableView(m_dialog);
    m_table->setObjectName(QStringLiteral("pricelists"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_model = new QStandardItemModel(0, 2, m_table);
    m_model->setHorizontalHeaderLabels({QStringLiteral("Show*"), QStringLiteral("Name")});
    m_table->setModel(m_model);
    // At least as wide as its heading, so "Show*" reads whole.
    m_table->setColumnWidth(0, 20);
    m_table->resizeColumnToContents(0);
    m_table->setColumnWidth(0, std::max(20, m_table->columnWidth(0)));
    // Connected after setModel, because setModel gives the view a new selection model and a
    // connection to the earlier one would miss the selections.
    QObject::connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, m_dialog, [this] {
        valueChanged();
    });
    // Setting a check state from code raises itemChanged as well. m_marking tells those changes
    // from a person's click; without it markCurrentList would lead back into setSelectedPriceList
    // and save again for each row.
    QObject::connect(m_model, &QStandardItemModel::itemChanged, m_dialog, [this](QStandardItem *item) {
        if (!m_marking)
            tableChanged(item->row());
    });
    grid->addWidget(m_table, QStringLiteral("1,4,4,4"));
    grid->addWidget(new QLabel(QStringLiteral("*The list that will show up on the \"Edit/Order\" panel."), m_dialog),
                    QStringLiteral("1,5,7,5"));

    m_listTitle = new QLabel(m_dialog);
    grid->addWidget(m_listTitle, QStringLiteral("6,3,7,3"));
    // Under the panel's top gap, the heading and every size take one row height.
    m_sizePane = new WholeRowScrollArea(kPricingRowHeight, 5, m_dialog);
    m_sizePane->setWidgetResizable(true);
    grid->addWidget(m_sizePane, QStringLiteral("6,4,7,4"));

    m_showPricing = new QCheckBox(QStringLiteral("Show Price List on Edit/Order Screen"), m_dialog);
    m_showPricing->setObjectName(QStringLiteral("showPriceList"));
    m_showPricing->setChecked(StudioPreferences::getIsEditOrderPricingVisible());
    // The click is only noted here; the setting itself is read from the box and written in
    // close().
    QObject::connect(m_showPricing, &QCheckBox::clicked, m_dialog, [this] {
        actionPerformed(QStringLiteral("showPriceList"));
    });
    grid->addWidget(m_showPricing, QStringLiteral("2,7,8,7"));

    auto *buttonRow = new QWidget(m_dialog);
    // The two 0.5 columns share the spare width equally and so keep the button in the middle.
    auto *buttons = new TableLayout({0.5, TableLayout::PREFERRED, 0.5}, {TableLayout::PREFERRED}, buttonRow);
    buttons->addWidget(window->newSaveAndCloseButton(buttonRow, action), QStringLiteral("1,0"));
    grid->addWidget(buttonRow, QStringLiteral("0,9,8,9"));

    window->placeOverOwner(WIDTH, HEIGHT);
}

void SetupPricing::setVisible(bool visible)
{
    SetupDialogWindow::setShown(m_dialog, visible);
}

void SetupPricing::actionPerformed(const QString &command)
{
    if (command == QLatin1String("addpricelist"))
        addPriceList();
    else if (command == QLatin1String("removepricelist"))
        removePriceList();
    else if (command == QLatin1String(SetupDialogWindow::CTagSaveAndClose))
        close();
    else if (command == QLatin1String("showPriceList"))
        m_pricingVisibilityChanged = true;
}

// Rebuilds the table with one row per entry of m_lists, in the same order, since rows are turned
// back into lists by index. It must run after each re-read of m_lists.
void SetupPricing::setPriceListsModel()
{
    m_marking = true;
    m_model->removeRows(0, m_model->rowCount());
    for (const std::shared_ptr<PriceList> &list : m_lists) {
        auto *show = new QStandardItem;
        show->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        auto *name = new QStandardItem(list->getListName());
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_model->appendRow({show, name});
    }
    m_marking = false;
    // A rebuilt table shows no highlighted row, so none is remembered either.
    m_highlightedRow = -1;
    // Comes after the flag is cleared, as markCurrentList sets and clears m_marking itself.
    markCurrentList();
}

// Makes the check boxes act like radio buttons: the row with the current id is checked and the
// others are cleared. Clicking the current list's own box therefore turns it back on. Ids are
// compared, not pointers, so the current list may be a different object from the one in m_lists.
void SetupPricing::markCurrentList()
{
    m_marking = true;
    for (int row = 0; row < m_model->rowCount() && row < int(m_lists.size()); ++row) {
        const bool current = m_lists[std::size_t(row)]->getListID() == m_currentListId;
        m_model->item(row, 0)->setCheckState(current ? Qt::Checked : Qt::Unchecked);
    }
    m_marking = false;
}

// Selecting a row both remembers it for removal and makes its list the current one. An emptied
// selection changes neither.
void SetupPricing::valueChanged()
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    const int row = rows.first().row();
    if (row < 0 || row >= int(m_lists.size()))
        return;
    m_highlightedRow = row;
    setSelectedPriceList(m_lists[std::size_t(row)]);
}

// Takes a click in either direction as choosing that row's list; the box's new state is not looked
// at, because markCurrentList sets it again.
void SetupPricing::tableChanged(int row)
{
    if (row >= 0 && row < int(m_lists.size()))
        setSelectedPriceList(m_lists[std::size_t(row)]);
}

// Makes a list current everywhere: in this dialog, in the project's preferences and as the lab's
// default. The project or the lab may be absent, and its part is then skipped. A failed save of
// the lab preferences is only logged, and the choice still holds in the dialog.
void SetupPricing::setSelectedPriceList(const std::shared_ptr<PriceList> &list)
{
    if (!list)
        return;
    m_currentList = list;
    m_currentListId = list->getListID();
    if (ImageProject *project = AppState::getProject()) {
        if (ProjectPreferences *preferences = project->getProjectPreferences()) {
            preferences->setPriceListID(m_currentListId);
            preferences->savePreferences();
        }
    }
    if (m_lab) {
        m_lab->setDefaultPriceListID(m_currentListId);
        if (!m_lab->savePhotographerLabPrefs())
            Console::log(QStringLiteral("ERROR: Unable to save photographer lab prefs file."));
    }
    markCurrentList();
    updateSelectedListPanel();
}

// Builds a fresh panel for the current list and swaps it in at the end. The three member lists are
// cleared together, because priceFocusLost uses a field's position in m_priceFields as the index
// into m_shownSizes.
void SetupPricing::updateSelectedListPanel()
{
    if (!m_currentList)
        return;
    m_listTitle->setText(QStringLiteral("<html><font size=4>") + m_currentList->getListName().toHtmlEscaped());
    m_sizeBoxes.clear();
    m_priceFields.clear();
    m_shownSizes.clear();
    for (const std::shared_ptr<ImageSize> &size : m_currentList->getSizes()) {
        // With packages left out, positions here differ from those in the list's own sizes, so
        // lookups must go through m_shownSizes.
        if (m_includePackages || !std::dynamic_pointer_cast<Package>(size))
            m_shownSizes.push_back(size);
    }

    // The sizes keep the list's order: sizes have no order of their own.
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("sizepanel"));
    LightSurface::apply(panel);
    QList<double> rows{5, kPricingRowHeight};
    for (std::size_t index = 0; index < m_shownSizes.size(); ++index)
        rows << kPricingRowHeight;
    rows << TableLayout::FILL << 5;
    auto *grid = new TableLayout({3, 68, 13, 60, 5, 20}, rows, panel);
    grid->addWidget(new QLabel(QStringLiteral("<html><b>Size"), panel), QStringLiteral("1,1,c,f"));
    // The heading keeps to its word, so the "All:" box right of it stands clear of it.
    grid->addWidget(new QLabel(QStringLiteral("<html><b>Price"), panel), QStringLiteral("3,1,l,f"));
    bool allVisible = true;
    for (std::size_t index = 0; index < m_shownSizes.size(); ++index) {
        const std::shared_ptr<ImageSize> &size = m_shownSizes[index];
        // Row 0 is the top gap and row 1 the heading, so the size at index 0 stands in row 2.
        const int row = int(index) + 2;
        // The label has a buddy, so an unescaped "&" in a description would be read as a shortcut
        // key.
        auto *name = new QLabel(escapeMnemonics(size->getDescription()), panel);
        name->setAlignment(Qt::AlignCenter);
        grid->addWidget(name, QStringLiteral("1,%1,c,f").arg(row));
        grid->addWidget(new QLabel(QStringLiteral("$"), panel), QStringLiteral("2,%1").arg(row));
        auto *price = new QLineEdit(size->getPriceText(), panel);
        price->setObjectName(size->getDescription());
        name->setBuddy(price);
        // The dialog's filter brings the field's focus changes to priceFocusGained and
        // priceFocusLost.
        price->installEventFilter(m_dialog);
        grid->addWidget(price, QStringLiteral("3,%1").arg(row));
        m_priceFields << price;
        QCheckBox *box = setupPricingWhiteBox(QString(), panel);
        box->setObjectName(QStringLiteral("visible:") + size->getDescription());
        // Set before the connection below, so that building the panel does not save the list once
        // per visible size.
        box->setChecked(size->isVisible());
        allVisible = allVisible && size->isVisible();
        // The size is captured by value: the reference points into m_shownSizes, which the next
        // rebuild clears.
        QObject::connect(box, &QCheckBox::toggled, m_dialog, [this, size](bool on) {
            sizeVisibilityChanged(size, on);
        });
        grid->addWidget(box, QStringLiteral("5,%1").arg(row));
        m_sizeBoxes << box;
    }
    // A check box shows no rich text: the heading reads as a bold "All:", written before its box
    // so that the box stays over the size boxes' column and the word beside it fits.
    QCheckBox *all = setupPricingWhiteBox(QStringLiteral("All:"), panel);
    all->setObjectName(QStringLiteral("all"));
    QFont bold = all->font();
    bold.setBold(true);
    all->setFont(bold);
    all->setLayoutDirection(Qt::RightToLeft);
    all->setToolTip(QStringLiteral("Check this box to turn off or on all check boxes"));
    all->setChecked(allVisible);
    // Uses clicked, which a setChecked call does not raise, so only a person's click reaches
    // setAllVisible.
    QObject::connect(all, &QCheckBox::clicked, m_dialog, [this](bool on) { setAllVisible(on); });
    grid->addWidget(all, QStringLiteral("3,1,5,1,r,f"));
    // For three sizes this is 22 * 5 = 110. The fixed rows take 5 + 4 * 22 + 5 = 98, and the fill
    // row gets the remaining 12.
    panel->setMinimumSize(16, kPricingRowHeight * (int(m_shownSizes.size()) + 2));

    // The old panel goes with the scroll pane's takeWidget; its fields may still hold the focus.
    delete m_sizePane->takeWidget();
    m_sizePane->setWidget(panel);
    m_sizePane->fitView();
}

// Keeps the text from before the edit, so that priceFocusLost can put it back when the entry is
// not a number.
void SetupPricing::priceFocusGained(QLineEdit *field)
{
    m_previousText = field->text();
    field->selectAll();
    m_sizePane->ensureWidgetVisible(field);
}

// Takes over a price when its field loses the focus and saves the whole list. The field is then
// rewritten from the size, so it shows the price as the size formats it.
void SetupPricing::priceFocusLost(QLineEdit *field)
{
    const int index = m_priceFields.indexOf(field);
    // A field of a replaced panel is no longer in m_priceFields, so a late focus loss from it is
    // ignored instead of changing a size of the new list.
    if (index < 0 || !m_currentList)
        return;
    const std::optional<double> price = NumberText::toDouble(field->text());
    if (!price) {
        // Put back before the message opens, so the rejected text is gone while the message waits.
        field->setText(m_previousText);
        UiUtils::showMessageAndWait(
            m_dialog, QStringLiteral("Please use numbers only."), QStringLiteral("Message"), UserDialogs::INFORMATION_MESSAGE);
        return;
    }
    const std::shared_ptr<ImageSize> &size = m_shownSizes[std::size_t(index)];
    size->setPrice(*price);
    field->setText(size->getPriceText());
    if (!m_currentList->saveList())
        Console::log(QStringLiteral("Could not save the price list ") + m_currentList->getListName());
}

// Runs for each box whose state changes, whether by a click or through setAllVisible, and saves
// the current list each time.
void SetupPricing::sizeVisibilityChanged(const std::shared_ptr<ImageSize> &size, bool visible)
{
    if (!m_currentList)
        return;
    size->setVisible(visible);
    if (!m_currentList->saveList())
        UiUtils::showMessageLater(m_dialog,
                                  QStringLiteral("<html>Could not save price list:<p><p>")
                                      + m_currentList->getListFile().toHtmlEscaped(),
                                  QStringLiteral("Message"),
                                  UserDialogs::ERROR_MESSAGE);
}

// Works through the boxes' toggled signals, which fire only on a real change: with five sizes of
// which two are hidden, turning all on saves the list twice. The panel is not rebuilt meanwhile,
// so m_sizeBoxes stays valid during the loop.
void SetupPricing::setAllVisible(bool visible)
{
    m_dialog->setCursor(Qt::WaitCursor);
    for (QCheckBox *box : std::as_const(m_sizeBoxes))
        box->setChecked(visible);
    m_dialog->unsetCursor();
}

void SetupPricing::addPriceList()
{
    // Returns the reason for refusing a name, or an empty text to accept it. A blank name is
    // refused, and names are compared exactly, so a difference in case counts as a new name.
    const auto refusal = [this](const QString &name) {
        if (name.trimmed().isEmpty())
            return QStringLiteral("Please enter a name longer than 1 character.");
        const bool taken = std::any_of(m_lists.begin(), m_lists.end(), [&name](const auto &list) {
            return list->getListName() == name;
        });
        return taken ? QStringLiteral("A Price List with this name already exists!") : QString();
    };
    const std::optional<UserDialogs::Answer> named = askForName(
        Question::forName(m_dialog,
                          QStringLiteral("Choose List Name"),
                          QStringLiteral("<html>Please enter in the name for the new price list.       ")),
        NameCheck(refusal).toldIn(QStringLiteral("Message")));
    if (!named)
        return;
    const QString name = named->text;
    // Without a lab the list is null and takes the same error path as a failed save, with "no lab"
    // in place of the file name.
    const std::shared_ptr<PriceList> list
        = m_lab ? PriceList::createPriceList(m_lab->getAvailableSizes(), m_lab, AppState::getProject(), name)
                : nullptr;
    if (!list || !list->saveList()) {
        UiUtils::showMessageLater(m_dialog,
                                  QStringLiteral("<html>There was an error creating your price list. <p>Please close "
                                                 "the program and try again. If <p>the problem persists, please "
                                                 "report the following <p>error to Orvella: <p><p>")
                                      + (list ? list->getListFile() : QStringLiteral("no lab")).toHtmlEscaped(),
                                  QStringLiteral("Error Creating Price List"),
                                  UserDialogs::ERROR_MESSAGE);
        return;
    }
    // The table is rebuilt before the new list is chosen, so that its row exists when it is
    // marked. It becomes current but not highlighted; removing it needs its row selected first.
    m_lists = PriceList::getPriceLists(m_lab);
    setPriceListsModel();
    setSelectedPriceList(list);
}

// Removes the highlighted list after a confirmation, provided at least one other remains. The
// first remaining list then becomes the current one for the project and the lab too.
void SetupPricing::removePriceList()
{
    if (m_highlightedRow < 0 || m_highlightedRow >= int(m_lists.size())) {
        UiUtils::showMessageLater(m_dialog,
                                  QStringLiteral("Please highlight a price list to remove"),
                                  QStringLiteral("Select Price List"),
                                  UserDialogs::WARNING_MESSAGE);
        return;
    }
    if (m_lists.size() <= 1) {
        UiUtils::showMessageLater(m_dialog,
                                  QStringLiteral("<html>You must keep at least 1 Price List."),
                                  QStringLiteral("Cannot Remove Price List"),
                                  UserDialogs::ERROR_MESSAGE);
        return;
    }
    // A copy of the pointer, which keeps the list alive when m_lists is replaced below.
    const std::shared_ptr<PriceList> list = m_lists[std::size_t(m_highlightedRow)];
    const IoResult<UserDialogs::Answer> answer
        = Question(m_dialog,
                   QStringLiteral("Delete List?"),
                   QStringLiteral("<html>Are you sure you want to delete the price list:<p><p>")
                       + list->getListName().toHtmlEscaped())
              .kind(UserDialogs::WARNING_MESSAGE)
              .buttons({QStringLiteral("Cancel"), QStringLiteral("Remove")})
              .defaultButton(1)
              .ask();
    // The option is the button's index: 0 is "Cancel" and 1 is "Remove". A failed or closed
    // question also leaves the list in place.
    if (!answer || answer->option != 1)
        return;
    // A failed deletion is only logged; the lists are read again either way, so the table follows
    // what that read returns.
    if (!list->deletePriceList())
        Console::log(QStringLiteral("Could not delete the price list file of ") + list->getListName());
    m_lists = PriceList::getPriceLists(m_lab);
    setPriceListsModel();
    if (!m_lists.empty())
        setSelectedPriceList(m_lists.front());
}

// The common end for the button, the close box and Escape. Editor prices and invoices are
// refreshed on each close, as prices may have changed; the editor's quantities are reloaded only
// after a click on the show-prices box.
void SetupPricing::close()
{
    if (m_mainWindow.ordering)
        m_mainWindow.ordering->resetEditorPrices();
    if (m_mainWindow.invoices)
        m_mainWindow.invoices->refreshInvoicesWhenShown();
    if (m_pricingVisibilityChanged) {
        // Loaded before the new value is set, since loading afterwards could replace it with the
        // stored one before the save.
        PreferencesFile::loadPrefs();
        StudioPreferences::setIsEditOrderPricingVisible(m_showPricing->isChecked());
        PreferencesFile::saveSystemPreferences();
        if (m_mainWindow.ordering)
            m_mainWindow.ordering->reloadEditorQuantities();
    }
    m_dialog->accept();
}

} // namespace orvella
