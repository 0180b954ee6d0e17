#pragma once

#include "project/OrvellaHistory.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableView;

namespace orvella {

class Host;
class TableSorter;
class TaskbarListener;
class ThreadSafeProgressBar;

// The project table of the Open Project and welcome dialogs: the projects of the registry of this
// computer, newest first, and those the remote search finds on the networked computers of the
// settings as it finds them, with a section that counts the computers answered and can hide the
// remote projects. A load bar above the table follows an opening.
//
// Threads: made and used on the GUI thread. The history's search tells fireSearchResult on its own
// thread; the panel hands each result to the GUI thread by a queued call and never drops the
// history meanwhile: it stops listening before it lets the history go. The history is shared, so
// a dialog it is handed to (New Project) keeps it alive after the panel has gone.
class OpenProjectPanel : public QWidget, public OrvellaHistory::RemoteProjectListener
{
    Q_OBJECT

public:
    class ProjectTableModel;
    class ProjectDateModel;
    class ProjectHostDateModel;

    // A row that came from a remote search, and where it belongs in the full, newest-first list.
    struct TableEntry
    {
        std::shared_ptr<const OrvellaHistory::Entry> entry;
        int position = 0;
    };

    static constexpr char NO_PROJECTS_TEXT[] = "You have no projects.";

    // The "Cancel" and "Open" buttons that go with the table, with their tool tips; each hands its
    // command ("cancel", "open") to the dialog's handler.
    struct Buttons
    {
        QPushButton *cancel;
        QPushButton *open;
    };
    static Buttons createButtons(QWidget *parent, const std::function<void(const QString &)> &actionPerformed);

    // A project table over the model as every project list shows it: one selected row at a time,
    // not editable, sorted by a click on its header through the sorter it makes.
    static QTableView *createTable(QAbstractItemModel *model, TableSorter *&sorter, QWidget *parent);
    // The history entry of the table's selected row; none without a selection or on a row
    // without an entry.
    static std::shared_ptr<const OrvellaHistory::Entry>
    selectedEntry(const QTableView &table, const TableSorter &sorter, const ProjectTableModel &model);

    // Builds the history of the projects the user can open now, fills the table and starts
    // listening to the remote search.
    explicit OpenProjectPanel(QWidget *parent = nullptr);
    ~OpenProjectPanel() override;

    std::shared_ptr<OrvellaHistory> getOrvellaHistory() const { return m_history; }
    QTableView *getTable() const { return m_table; }
    ThreadSafeProgressBar *getProgBar() const { return m_loadBar; }
    // The load bar as the progress of an opening; any thread, while the panel lives.
    TaskbarListener *getProgressListener() const;
    ProjectTableModel *getModel() const { return m_model; }

    // The selected row's history entry; none without a selection or on the placeholder row.
    std::shared_ptr<const OrvellaHistory::Entry> getSelectedEntry() const;
    // Its project folder (Entry::getProjectFile), null without one.
    QString getSelectedProjectDirectory() const;
    std::optional<Host> getSelectedProjectHost() const;
    bool hasProjects() const { return m_hasProjects; }

    void showProgBar();
    void hideProgBar();

    // What a double click on a row and the Enter key in the table do; nothing until set.
    void setOpenAction(std::function<void()> open) { m_openAction = std::move(open); }
    // The dialog's "Open" is live only while a project's row is selected, as it opens nothing
    // else; a dialog that enabled its buttons again calls updateOpenButton.
    void setOpenButton(QPushButton *open);
    void updateOpenButton();

    // The history's search thread: queues the result for the GUI thread.
    void fireSearchResult(const Host &host, int result) override;
    // The local-only box changed: hides or restores the remote rows and stores the choice at once.
    void itemStateChanged(bool checked);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class LoadBarListener;

    void buildDisplay();
    QWidget *buildRemoteSection();
    void getTableData();
    void applySearchResult(const Host &host, int result);
    void fitColumns();

    std::shared_ptr<OrvellaHistory> m_history;
    OrvellaHistory::EntryMap m_shownMap;
    std::vector<TableEntry> m_trackedRows;
    bool m_hasRemoteHosts = false;
    int m_remoteHostCount = 0;
    int m_remoteAnswered = 0;
    bool m_hasProjects = false;
    std::function<void()> m_openAction;
    QPointer<QPushButton> m_openButton; // the dialog's, not owned
    std::unique_ptr<LoadBarListener> m_progress;

    // Children of the panel.
    ProjectTableModel *m_model = nullptr;
    TableSorter *m_sorter = nullptr;
    QTableView *m_table = nullptr;
    ThreadSafeProgressBar *m_loadBar = nullptr;
    QProgressBar *m_remoteBar = nullptr;
    QListWidget *m_remoteList = nullptr;
    QCheckBox *m_localOnly = nullptr;
};

// The rows of the project table: each the history entry it stands for (none on the placeholder
// row) and the texts of its cells. Not editable; every change tells the views of the rows it
// inserted or removed. GUI thread.
class OpenProjectPanel::ProjectTableModel : public QAbstractTableModel
{
public:
    struct Row
    {
        std::shared_ptr<const OrvellaHistory::Entry> entry;
        QStringList cells;
    };

    // The row of the entry in this model's columns.
    virtual Row rowFor(const std::shared_ptr<const OrvellaHistory::Entry> &entry) const = 0;
    // "You have no projects." and empty cells.
    Row placeholderRow() const;
    // Preferred widths of the columns, in proportion.
    virtual QList<int> preferredWidths() const = 0;

    // At a position from 0 to the row count; any other position does nothing (true). A row whose
    // size is not the column count is refused: false, with "Invalid row size: ..." on standard
    // error.
    bool addRow(int position, const Row &row);
    bool addRow(const Row &row);
    // False for a position outside the table.
    bool removeRow(int position);
    bool removeLastRow();
    const Row &rowAt(int position) const { return m_rows.at(position); }
    void clear();
    // The views redraw every row.
    void fireTableDataChanged();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

protected:
    ProjectTableModel(QStringList headers, QObject *parent);

private:
    QStringList m_headers;
    std::vector<Row> m_rows;
};

// "Project Name", "Date Created".
class OpenProjectPanel::ProjectDateModel final : public ProjectTableModel
{
public:
    explicit ProjectDateModel(QObject *parent = nullptr);
    Row rowFor(const std::shared_ptr<const OrvellaHistory::Entry> &entry) const override;
    QList<int> preferredWidths() const override { return {600, 255}; }
};

// "Project Name", "Project Location", "Date Created".
class OpenProjectPanel::ProjectHostDateModel final : public ProjectTableModel
{
public:
    explicit ProjectHostDateModel(QObject *parent = nullptr);
    Row rowFor(const std::shared_ptr<const OrvellaHistory::Entry> &entry) const override;
    QList<int> preferredWidths() const override { return {600, 300, 225}; }
};

} // namespace orvella
