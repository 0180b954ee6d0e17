#pragma once

#include "project/OrvellaHistory.h"
#include "project/ui/OpenProjectPanel.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>

class QCloseEvent;
class QPushButton;
class QTableView;

namespace orvella {

class EditedImage;
class MenuEnabling;
class MessageParent;
class TableLayout;
class TableSorter;
class ThreadSafeProgressBar;
class WindowLayout;

// The Manage Projects dialog: the photographer's projects, newest first, with Delete, Backup and
// Restore and a help button beside each. A backup is a zip archive of the project folder
// (ProjectBackup); a restore extracts one into a new project folder with a registry line of its
// own; a delete removes the folder and the registry file, never the originals.
//
// Threads: open is for a worker; everything else is GUI thread. Deletes and restores run on
// background workers and backups on a worker of their own; they reach the dialog only through
// queued messages, queued calls and the thread-safe progress row. While one runs, the dialog
// cannot be closed and its buttons start nothing else, so a task never outlives the dialog it
// reports to. The dialog deletes itself once closed.
class ManageProjects : public QDialog
{
    Q_OBJECT

public:
    class ProjectModel;

    static constexpr int WIDTH = 500;
    static constexpr int HEIGHT = 420;

    // The main window's menus, layout and edited image, which follow the projects opened,
    // closed and deleted here, and the window the dialog stands over; none without a main window.
    struct Roles
    {
        std::shared_ptr<MenuEnabling> menus;
        std::shared_ptr<WindowLayout> layout;
        std::shared_ptr<EditedImage> edited;
        std::shared_ptr<MessageParent> messages;
    };

    // Builds and shows the dialog on the GUI thread, for a worker.
    static void open(Roles mainWindow);

    // Built with its list, not shown: modal, owned by the main window.
    explicit ManageProjects(Roles mainWindow);
    ~ManageProjects() override;

    // Centred over the main window and shown.
    void showDialog();

    // The history entry of the selected row; none without a selection or on the placeholder row.
    std::shared_ptr<const OrvellaHistory::Entry> getSelectedEntry() const;

    // The buttons' work.
    void deleteProject();
    void backupProject();
    // The backup into the folder once it passes checkBackupFolder; false when it was not started.
    bool backupProject(const QString &targetFolder);
    // The folder to write a backup into, after the person made or chose one; none to stop.
    std::optional<QString> checkBackupFolder(QString folder);
    void restoreBackup();

    // Builds the history anew and refills the table.
    void reloadProjectList();
    void showProgBar();
    void removeProgBar();

    // True while a delete, backup or restore runs.
    bool isBusy() const { return m_busy; }
    ThreadSafeProgressBar *getProgBar() const { return m_progBar; }
    QTableView *getTable() const { return m_table; }
    QStringList getProjectNames() const { return m_names; }

    // The help texts of the three help buttons.
    static QString deleteHelpText();
    static QString backupHelpText();
    static QString restoreHelpText();
    static QString deleteWarningText(bool hasWebAlbums);
    // Whether the project folder's "WebAlbums" folder exists and holds at least one entry.
    static bool projectHasWebAlbums(const QString &projectFolder);

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    class Task;

    void buildDisplay();
    void setProjectList();
    QWidget *actionRow(const QString &text, const QString &helpTip, const QString &helpTitle,
                       const QString &helpText, void (ManageProjects::*action)());
    // Marks the dialog busy; false when something already runs.
    bool beginTask();
    // On the GUI thread, queued by the task at its end.
    void endTask();
    // The main window's menu bar rebuilt and the window repainted.
    void refreshMainWindow();

    // The restore's steps on its worker; the target folder is a fresh folder in Projects.
    void runRestore(const QString &archive, const QString &folderName);
    void runDelete(const std::shared_ptr<const OrvellaHistory::Entry> &entry);
    void runBackup(const QString &projectFolder, const QString &projectName, const QString &target);

    Roles m_mainWindow;
    std::unique_ptr<OrvellaHistory> m_history;
    OrvellaHistory::EntryMap m_entryMap;
    QStringList m_names; // changed on the GUI thread only; a running task reads it
    QString m_lastFolder;
    std::atomic<bool> m_busy = false;
    bool m_closed = false;

    // Children of the dialog.
    TableLayout *m_layout = nullptr;
    ProjectModel *m_model = nullptr;
    TableSorter *m_sorter = nullptr;
    QTableView *m_table = nullptr;
    ThreadSafeProgressBar *m_progBar = nullptr;
};

// The one column "Project Name".
class ManageProjects::ProjectModel final : public OpenProjectPanel::ProjectTableModel
{
public:
    explicit ProjectModel(QObject *parent = nullptr);
    Row rowFor(const std::shared_ptr<const OrvellaHistory::Entry> &entry) const override;
    QList<int> preferredWidths() const override { return {600}; }
};

} // namespace orvella
