/*
 * Shows the history's projects in a sortable table and merges in what the remote search reports
 * later. Construction counts the remote hosts, builds the widgets, fills the table and then
 * registers as a listener; each result then goes from fireSearchResult through a queued call to
 * applySearchResult. Two pieces of state tie this together: the map last shown tells a new entry
 * from a known one, and the tracked rows remember where the search's finds belong, so the
 * local-only box can put them back. The view shows the sorter's order, so a selected row is mapped
 * back to the model before its entry is read.
 */
#include "project/ui/OpenProjectPanel.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/TaskbarListener.h"
#include "base/UiUtils.h"
#include "base/settings/Host.h"
#include "base/settings/ImagePreferences.h"
#include "base/settings/PreferencesFile.h"
#include "base/settings/RemoteHost.h"
#include "base/settings/SystemPreferences.h"
#include "framework/TableLayout.h"
#include "framework/ThreadSafeProgressBar.h"
#include "widgets/TableSorter.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

#include <algorithm>
#include <numeric>

namespace orvella {

namespace {

// With 2 answers from 5 hosts this gives "2 out of 5 Remote Locations Loaded".
QString remoteBarText(int answered, int hosts)
{
    return QString::number(answered) + QStringLiteral(" out of ") + QString::number(hosts)
           + QStringLiteral(" Remote Locations Loaded");
}

QString searchResultWord(int result)
{
    switch (result) {
    case OrvellaHistory::ProjectsFound:
        return QStringLiteral("Success");
    case OrvellaHistory::NothingTaken:
        return QStringLiteral("Empty");
    case OrvellaHistory::Unreachable:
        return QStringLiteral("Failed");
    // An unknown code leaves the word empty, so the list line ends after the dash.
    default:
        return QString("");
    }
}

// The history's keys, newest registry time first.
QStringList newestFirst(const OrvellaHistory::EntryMap &entries)
{
    QStringList keys = entries.keys();
    std::sort(keys.begin(), keys.end());
    std::reverse(keys.begin(), keys.end());
    return keys;
}

} // namespace

// ---- The load bar as an opening's progress -------------------------------------------------------

class OpenProjectPanel::LoadBarListener final : public TaskbarListener
{
public:
    // The bar is a child of the panel and the listener a member of it. Members go before child
    // widgets do, so the pointer stays valid for the listener's whole life.
    explicit LoadBarListener(ThreadSafeProgressBar *bar)
        : m_bar(bar)
    {}

    void configProgressTick(int maximum) override { m_bar->setProgressMaximum(maximum); }
    void updateProgressTick(int tick) override { m_bar->setProgressValue(tick); }
    void updateProgressText(const QString &text) override
    {
        m_bar->setProgressText(text);
        m_bar->setProgressTextPainted(true);
    }
    // Hiding is left to the panel's hideProgBar; the opening's code can't make the bar vanish
    // through this interface.
    void hideProgressBar() override {}
    int getCurrentProgressTick() override { return m_bar->progressValue(); }
    int getMaximumProgressTick() override { return m_bar->progressMaximum(); }
    // The load bar has no briefing line.
    void updateBriefingText(const QString &) override {}
    void hideBriefingBar() override {}
    // Resets the value but not the maximum, which stays as configProgressTick last set it.
    void initProgressBar() override
    {
        m_bar->setProgressValue(0);
        m_bar->setProgressTextPainted(true);
    }
    void stopProgressBar() override {}
    // The bar offers no way to cancel, so an opening that asks is told to go on.
    bool continueProcessing() override { return true; }
    bool continueProcessing(bool flag) override { return flag; }
    QWidget *getParentWindow() override { return AppState::getDialogParent(); }

private:
    ThreadSafeProgressBar *m_bar; // not owned
};

// ---- The models ------------------------------------------------------------------------------------

OpenProjectPanel::ProjectTableModel::ProjectTableModel(QStringList headers, QObject *parent)
    : QAbstractTableModel(parent)
    , m_headers(std::move(headers))
{}

// Pads with empty cells up to the header count because addRow refuses a row of another size. The
// entry stays null, which is how selectedEntry and itemStateChanged tell this row from a project.
OpenProjectPanel::ProjectTableModel::Row OpenProjectPanel::ProjectTableModel::placeholderRow() const
{
    Row row;
    row.cells.append(QString::fromLatin1(NO_PROJECTS_TEXT));
    while (row.cells.size() < m_headers.size())
        row.cells.append(QString(""));
    return row;
}

bool OpenProjectPanel::ProjectTableModel::addRow(int position, const Row &row)
{
    if (row.cells.size() != m_headers.size()) {
        Console::errorLog(QStringLiteral("Invalid row size: required size ")
                          + QString::number(m_headers.size()) + QStringLiteral(", used size ")
                          + QString::number(row.cells.size()));
        return false;
    }
    // A position equal to the row count is allowed and appends. Beyond that nothing is inserted,
    // yet the result is true, so the return value tells a caller about the row's size and not
    // about whether a row was added.
    if (position < 0 || position > rowCount())
        return true;
    // The begin and end calls must enclose the change to the vector: the sorter and the view rely
    // on them to keep their own row numbers in step.
    beginInsertRows(QModelIndex(), position, position);
    m_rows.insert(m_rows.begin() + position, row);
    endInsertRows();
    return true;
}

bool OpenProjectPanel::ProjectTableModel::addRow(const Row &row)
{
    return addRow(rowCount(), row);
}

bool OpenProjectPanel::ProjectTableModel::removeRow(int position)
{
    if (position < 0 || position >= rowCount())
        return false;
    beginRemoveRows(QModelIndex(), position, position);
    m_rows.erase(m_rows.begin() + position);
    endRemoveRows();
    return true;
}

bool OpenProjectPanel::ProjectTableModel::removeLastRow()
{
    // On an empty table this asks for row -1, which removeRow refuses with false.
    return removeRow(rowCount() - 1);
}

void OpenProjectPanel::ProjectTableModel::clear()
{
    // A reset makes attached views drop their selection, and no selectionChanged follows. The
    // panel therefore listens to modelReset as well.
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void OpenProjectPanel::ProjectTableModel::fireTableDataChanged()
{
    // An empty table has no valid corner indexes to report, so it sends nothing.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int OpenProjectPanel::ProjectTableModel::rowCount(const QModelIndex &parent) const
{
    // Cells have no children in a flat table, so a valid parent has no rows; columnCount follows
    // the same rule.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int OpenProjectPanel::ProjectTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant OpenProjectPanel::ProjectTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    // The tool tip repeats the cell's text, which lets the user read a name that the column cuts
    // off.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_rows.at(index.row()).cells.at(index.column());
    return {};
}

QVariant
OpenProjectPanel::ProjectTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and sections out of range get the base class's answer; the column titles are the
    // only headers kept here.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_headers.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_headers.at(section);
    // Every cell shows a text: the project name, the computer's name, the date.
    if (role == TableSorter::ColumnClassRole)
        return int(QMetaType::QString);
    return {};
}

Qt::ItemFlags OpenProjectPanel::ProjectTableModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

OpenProjectPanel::ProjectDateModel::ProjectDateModel(QObject *parent)
    : ProjectTableModel({QStringLiteral("Project Name"), QStringLiteral("Date Created")}, parent)
{}

// The cells must follow the order and number of the headers given to the constructor, otherwise
// addRow rejects the row.
OpenProjectPanel::ProjectTableModel::Row
OpenProjectPanel::ProjectDateModel::rowFor(const std::shared_ptr<const OrvellaHistory::Entry> &entry) const
{
    return Row{entry, {entry->toString(), entry->getCreationDate()}};
}

OpenProjectPanel::ProjectHostDateModel::ProjectHostDateModel(QObject *parent)
    : ProjectTableModel(
        {QStringLiteral("Project Name"), QStringLiteral("Project Location"), QStringLiteral("Date Created")},
        parent)
{}

OpenProjectPanel::ProjectTableModel::Row OpenProjectPanel::ProjectHostDateModel::rowFor(
    const std::shared_ptr<const OrvellaHistory::Entry> &entry) const
{
    // Same rule as in the two-column model, with the host name between name and date to match the
    // "Project Location" header.
    return Row{entry, {entry->toString(), entry->getHostName(), entry->getCreationDate()}};
}

// ---- The panel -------------------------------------------------------------------------------------

QTableView *OpenProjectPanel::createTable(QAbstractItemModel *model, TableSorter *&sorter, QWidget *parent)
{
    auto *table = new QTableView(parent);
    // The sorter sits between model and view, so row numbers from the view are the sorter's. It is
    // handed back through the reference because callers need it to translate them.
    sorter = new TableSorter(model, table->horizontalHeader(), parent);
    // Setting the model gives the view a new selection model, so connections to the selection must
    // be made after this call.
    table->setModel(sorter);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(false);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

OpenProjectPanel::Buttons OpenProjectPanel::createButtons(QWidget *parent,
                                                        const std::function<void(const QString &)> &actionPerformed)
{
    const Buttons buttons{new QPushButton(QStringLiteral("Cancel"), parent),
                          new QPushButton(QStringLiteral("Open"), parent)};
    buttons.cancel->setToolTip(
        QStringLiteral("Cancel the opening or creating of a project and proceed to the main screen of ")
        + QLatin1String(AppState::PROGRAM_NAME));
    buttons.open->setToolTip(QStringLiteral("Open the selected project in the list above"));
    // In a dialog, an auto-default button becomes the default while it has the focus. Left on,
    // Return with the focus on Cancel would cancel instead of opening.
    for (QPushButton *button : {buttons.cancel, buttons.open})
        button->setAutoDefault(false);
    // Return opens the project chosen, wherever the focus is, as it does in the list.
    buttons.open->setDefault(true);
    // The handler is captured by value: the parameter is a reference that may be gone by the time
    // of a click.
    QObject::connect(buttons.cancel, &QPushButton::clicked, parent, [actionPerformed] {
        actionPerformed(QStringLiteral("cancel"));
    });
    QObject::connect(buttons.open, &QPushButton::clicked, parent, [actionPerformed] {
        actionPerformed(QStringLiteral("open"));
    });
    return buttons;
}

OpenProjectPanel::OpenProjectPanel(QWidget *parent)
    : QWidget(parent)
    , m_history(OrvellaHistory::buildHistory())
{
    // The count must be known before buildDisplay, which picks the table's columns and decides on
    // the remote section from it.
    const QList<RemoteHost> hosts = SystemPreferences::getRemoteHosts();
    m_hasRemoteHosts = !hosts.isEmpty();
    m_remoteHostCount = int(hosts.size());
    buildDisplay();
    // Registering comes last, so a result reported from the search thread meets a panel whose
    // widgets and table exist.
    m_history->addRemoteListener(this);
}

OpenProjectPanel::~OpenProjectPanel()
{
    // Once this returns the search never calls this panel again.
    m_history->removeRemoteListener(this);
}

TaskbarListener *OpenProjectPanel::getProgressListener() const
{
    return m_progress.get();
}

void OpenProjectPanel::buildDisplay()
{
    // One column with three rows: load bar, table, remote section. The table's row takes the spare
    // height. Cell strings name the column first, then the row, so "0,1" is the table.
    auto *layout = new TableLayout(
        {TableLayout::FILL}, {TableLayout::PREFERRED, TableLayout::FILL, TableLayout::MINIMUM}, this);

    m_loadBar = new ThreadSafeProgressBar(100, this);
    m_loadBar->setMinimumSize(380, 22);
    m_loadBar->setMaximumHeight(22);
    m_loadBar->hide();
    m_progress = std::make_unique<LoadBarListener>(m_loadBar);
    layout->addWidget(m_loadBar, QStringLiteral("0,0"));

    // A location column is worth its space only when projects can come from other computers.
    if (m_hasRemoteHosts)
        m_model = new ProjectHostDateModel(this);
    else
        m_model = new ProjectDateModel(this);
    m_table = createTable(m_model, m_sorter, this);
    m_table->horizontalHeader()->setToolTip(
        QStringLiteral("Click to specify sorting; Control-Click to specify secondary sorting"));
    // Two filters on two objects: the viewport reports the resizes that fitColumns needs, while
    // key presses arrive at the table itself.
    m_table->viewport()->installEventFilter(this);
    m_table->installEventFilter(this);
    // The action is looked up at the time of the double click, so a dialog may set or replace it
    // after the panel is built.
    connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && m_openAction)
            m_openAction();
    });
    layout->addWidget(m_table, QStringLiteral("0,1"));
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        updateOpenButton();
    });
    // A model that clears its rows drops the selection without telling.
    for (const auto rowsChanged : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_table->model(), rowsChanged, this, [this] { updateOpenButton(); });
    connect(m_table->model(), &QAbstractItemModel::modelReset, this, [this] { updateOpenButton(); });

    if (m_hasRemoteHosts)
        layout->addWidget(buildRemoteSection(), QStringLiteral("0,2"));

    getTableData();
}

QWidget *OpenProjectPanel::buildRemoteSection()
{
    auto *section = new QFrame(this);
    section->setFrameStyle(QFrame::Box | QFrame::Sunken);
    section->setMinimumSize(200, 120);
    // Rows 0, 2, 4 and 6 are fixed gaps of 5, 3, 3 and 5; the widgets go into rows 1, 3 and 5 of
    // the middle column.
    auto *layout
        = new TableLayout({5, TableLayout::FILL, 5},
                          {5, TableLayout::PREFERRED, 3, TableLayout::FILL, 3, TableLayout::PREFERRED, 5},
                          section);

    m_remoteBar = new QProgressBar(section);
    // The section is built only with at least one host. A range of 0 to 0 would turn the bar into
    // a busy indicator.
    m_remoteBar->setRange(0, m_remoteHostCount);
    m_remoteBar->setValue(0);
    m_remoteBar->setTextVisible(true);
    m_remoteBar->setFormat(remoteBarText(0, m_remoteHostCount));
    m_remoteBar->setMinimumSize(300, 22);
    m_remoteBar->setMaximumHeight(22);
    layout->addWidget(m_remoteBar, QStringLiteral("1,1"));

    m_remoteList = new QListWidget(section);
    m_remoteList->setSelectionMode(QAbstractItemView::NoSelection);
    m_remoteList->setMinimumHeight(30);
    layout->addWidget(m_remoteList, QStringLiteral("1,3"));

    m_localOnly = new QCheckBox(QStringLiteral("Only show local projects"), section);
    // Set before toggled is connected, so showing the stored choice doesn't run itemStateChanged
    // and write the preferences again.
    m_localOnly->setChecked(ImagePreferences::getOnlyLocalProjects());
    connect(m_localOnly, &QCheckBox::toggled, this, [this](bool checked) { itemStateChanged(checked); });
    layout->addWidget(m_localOnly, QStringLiteral("1,5,c,c"));
    return section;
}

void OpenProjectPanel::getTableData()
{
    // This snapshot is the baseline for applySearchResult: keys in it count as already shown and
    // are not tracked as search finds.
    m_shownMap = m_history->getLastModifiedEntriesMap();
    m_model->clear();
    if (m_shownMap.isEmpty()) {
        m_model->addRow(m_model->placeholderRow());
        m_hasProjects = false;
        return;
    }
    m_hasProjects = true;
    for (const QString &key : newestFirst(m_shownMap))
        m_model->addRow(m_model->rowFor(m_shownMap.value(key)));
}

std::shared_ptr<const OrvellaHistory::Entry>
OpenProjectPanel::selectedEntry(const QTableView &table, const TableSorter &sorter, const ProjectTableModel &model)
{
    const QModelIndexList selected = table.selectionModel()->selectedRows();
    if (selected.isEmpty())
        return nullptr;
    // The view's row is a place in the sorted order. With the table sorted by name, its first row
    // may be row 4 of the model, so using the number directly would return another project's
    // entry.
    const int row = sorter.modelIndex(selected.first().row());
    if (row < 0 || row >= model.rowCount())
        return nullptr;
    return model.rowAt(row).entry;
}

std::shared_ptr<const OrvellaHistory::Entry> OpenProjectPanel::getSelectedEntry() const
{
    return selectedEntry(*m_table, *m_sorter, *m_model);
}

QString OpenProjectPanel::getSelectedProjectDirectory() const
{
    const std::shared_ptr<const OrvellaHistory::Entry> entry = getSelectedEntry();
    return entry ? entry->getProjectFile() : QString();
}

std::optional<Host> OpenProjectPanel::getSelectedProjectHost() const
{
    // An empty result means that no project is selected. It doesn't stand for a local project.
    const std::shared_ptr<const OrvellaHistory::Entry> entry = getSelectedEntry();
    if (!entry)
        return std::nullopt;
    return entry->getHost();
}

void OpenProjectPanel::setOpenButton(QPushButton *open)
{
    // Held through a QPointer, which turns null when the dialog deletes the button, so a later
    // update does nothing.
    m_openButton = open;
    updateOpenButton();
}

void OpenProjectPanel::updateOpenButton()
{
    if (m_openButton)
        m_openButton->setEnabled(getSelectedEntry() != nullptr);
}

void OpenProjectPanel::showProgBar()
{
    // Value and text of an earlier opening are cleared before the bar appears, so the user doesn't
    // see them flash up.
    m_loadBar->setProgressValue(0);
    m_loadBar->setProgressText(QString());
    m_loadBar->show();
}

void OpenProjectPanel::hideProgBar()
{
    m_loadBar->hide();
}

void OpenProjectPanel::fireSearchResult(const Host &host, int result)
{
    // The panel is alive here: it stops listening before it goes, and that waits for this call.
    QPointer<OpenProjectPanel> panel(this);
    // Runs on the search thread, so it touches no widget and no panel state. Host and result are
    // copied into the queued call. The panel may be deleted before that call runs, hence the check
    // of the QPointer on the GUI thread.
    UiUtils::invokeLater([panel, host, result] {
        if (panel)
            panel->applySearchResult(host, result);
    });
}

// Walks the full list newest first and gives each entry its place in it, which keeps new rows in
// order. With keys 30 and 10 shown and 20 just found, the walk is 30, 20, 10, and 20 is inserted
// at position 1.
void OpenProjectPanel::applySearchResult(const Host &host, int result)
{
    if (result == OrvellaHistory::ProjectsFound) {
        const OrvellaHistory::EntryMap current = m_history->getLastModifiedEntriesMap();
        // The placeholder has to go before rows are inserted, since it would shift the positions,
        // which count projects alone.
        if (!m_hasProjects && !current.isEmpty()) {
            m_model->clear();
            m_hasProjects = true;
        }
        const bool localOnly = m_localOnly && m_localOnly->isChecked();
        int position = 0;
        for (const QString &key : newestFirst(current)) {
            const std::shared_ptr<const OrvellaHistory::Entry> entry = current.value(key);
            // Matches by pointer, so an entry counts as tracked only if it is the same object. A
            // newer find moves later ones: a row tracked at 1 becomes 2 when another lands before
            // it.
            const auto tracked = std::find_if(m_trackedRows.begin(),
                                              m_trackedRows.end(),
                                              [&entry](const TableEntry &row) { return row.entry == entry; });
            if (tracked != m_trackedRows.end()) {
                tracked->position = position;
            } else if (!m_shownMap.contains(key)) {
                if (!localOnly)
                    m_model->addRow(position, m_model->rowFor(entry));
                // Tracked even while the box hides remote projects, because unchecking it restores
                // rows from this list and nowhere else.
                m_trackedRows.push_back(TableEntry{entry, position});
            }
            ++position;
        }
        // Entries are appended in the order of discovery, but itemStateChanged has to insert them
        // from the lowest position up.
        std::stable_sort(m_trackedRows.begin(),
                         m_trackedRows.end(),
                         [](const TableEntry &a, const TableEntry &b) { return a.position < b.position; });
        // Replaced after the walk, which compares against the previous map; done earlier, no key
        // would look new.
        m_shownMap = current;
    }

    if (m_remoteList)
        m_remoteList->addItem(host.toString() + QStringLiteral(" - ") + searchResultWord(result));
    if (m_remoteBar) {
        ++m_remoteAnswered;
        // Every answer counts, also an empty or failed one. The value is capped because
        // QProgressBar ignores a value outside its range.
        m_remoteBar->setValue(std::min(m_remoteAnswered, m_remoteHostCount));
        m_remoteBar->setFormat(remoteBarText(m_remoteAnswered, m_remoteHostCount));
    }
}

void OpenProjectPanel::itemStateChanged(bool checked)
{
    if (checked) {
        // After a removal the next row moves into the same index, so the index advances only past
        // a row that stays. The entry reference points into the model's rows and must not be used
        // after removeRow.
        for (int row = 0; row < m_model->rowCount();) {
            const std::shared_ptr<const OrvellaHistory::Entry> &entry = m_model->rowAt(row).entry;
            if (entry && entry->isRemote())
                m_model->removeRow(row);
            else
                ++row;
        }
    } else {
        // Works because the list is sorted by position. With two local rows and finds tracked at 1
        // and 3, inserting 1 first makes three rows, so 3 is a valid end position. In reverse
        // order, 3 would lie beyond the two rows and addRow would skip it.
        for (const TableEntry &tracked : m_trackedRows)
            m_model->addRow(tracked.position, m_model->rowFor(tracked.entry));
    }
    m_model->fireTableDataChanged();
    // The next panel with a remote section starts its box from this value.
    ImagePreferences::setOnlyLocalProjects(checked);
    PreferencesFile::saveSystemPreferences();
}

bool OpenProjectPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (m_openAction)
                m_openAction();
            // The key is consumed even when no action is set. Passed on, it could reach the
            // dialog's default Open button and open the project a second time.
            return true;
        }
    }
    // The resize is only observed, not consumed, so the table still does its own layout.
    if (m_table && watched == m_table->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return QWidget::eventFilter(watched, event);
}

void OpenProjectPanel::fitColumns()
{
    // The columns share the width in proportion to their preferred widths; the last takes the rest.
    const QList<int> widths = m_model->preferredWidths();
    const int total = std::accumulate(widths.begin(), widths.end(), 0);
    const int available = m_table->viewport()->width();
    if (total <= 0 || available <= 0)
        return;
    // Multiplies before dividing, since the integer quotient of the widths alone would be 0. With
    // widths 600, 300 and 225 and 900 pixels, the first two columns get 480 and 240, and the
    // stretched last one gets the remaining 180.
    for (int column = 0; column + 1 < widths.size(); ++column)
        m_table->horizontalHeader()->resizeSection(column, available * widths.at(column) / total);
}

} // namespace orvella
