/*
 * Shows the user's projects in a window and deletes, backs up or restores one of them at a time. A
 * click is checked on the GUI thread, then the long work runs in a Task on its own thread, which
 * asks and reports from there and changes the dialog through queued calls. m_busy is the gate they
 * share: beginTask sets it, a queued call at the end of the work clears it, and until then new
 * actions and closing are refused. After a delete or restore the history is built again and the
 * list is filled from it. The dialog deletes itself when it closes.
 */
#include "project/ui/ManageProjects.h"

#include "base/AppState.h"
#include "base/BackgroundWorker.h"
#include "base/Console.h"
#include "base/ExampleFileFilter.h"
#include "base/FileUtils.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/DataHome.h"
#include "base/settings/SystemPlatform.h"
#include "framework/DialogDefaults.h"
#include "framework/EditedImage.h"
#include "framework/MenuEnabling.h"
#include "framework/MessageParent.h"
#include "framework/ProjectSession.h"
#include "framework/TableLayout.h"
#include "framework/ThreadSafeProgressBar.h"
#include "framework/WidgetUtils.h"
#include "framework/WindowLayout.h"
#include "lab/OrvelLab.h"
#include "project/ImageProject.h"
#include "project/PassiveImageImporter.h"
#include "project/ProjectBackup.h"
#include "project/ProjectFolderName.h"
#include "project/ui/ProjectOpening.h"
#include "widgets/OvFileChooser.h"
#include "widgets/ResourcePack.h"
#include "widgets/TableSorter.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <climits>

namespace orvella {

namespace {

// Shared by the first folder chooser and the one behind "New Location..." in checkBackupFolder, so
// that both read alike.
const QString kManageProjectsBackupTip = QStringLiteral("Select the folder you wish to place the backup into.");
const QString kManageProjectsBackupTitle = QStringLiteral("Select a folder to place the backup into.");

// A button shows plain text: the marked-up label as it reads, each paragraph break a line break.
QString manageProjectsButtonText(const QString &html)
{
    QString text = html;
    // Has to run before the tags are stripped, or the paragraph marks would vanish with them and
    // no line break would remain. "<html><align=center>Restore A Backed-up <p>Project" becomes
    // "Restore A Backed-up" and "Project" on two lines.
    text.replace(QRegularExpression(QStringLiteral("\\s*<p>\\s*")), QStringLiteral("\n"));
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return text.trimmed();
}

// Outside text inside an "<html>" message.
QString manageProjectsHtml(const QString &text)
{
    // Project names, paths and error texts may hold & or <, which would otherwise be read as
    // markup and spoil the message.
    return text.toHtmlEscaped();
}

void manageProjectsWarn(QWidget *parent, const QString &text, const QString &title)
{
    UiUtils::showMessageLater(parent, text, title, UserDialogs::WARNING_MESSAGE);
}

// Called from the GUI thread as well as from task threads, so it should not touch widgets itself.
void manageProjectsError(QWidget *parent, const QString &text, const QString &title)
{
    UiUtils::showMessageLater(parent, text, title, UserDialogs::ERROR_MESSAGE);
}

// The failure is escaped here, so callers pass it as plain text.
QString restoreErrorText(const QString &failure)
{
    return QStringLiteral("<html>There was a problem restoring your project. The file you <p>selected may not have "
                          "been a ")
           + QLatin1String(AppState::PROGRAM_NAME)
           + QStringLiteral(" backup file, or the <p>file itself may be corrupted. Please try again. If this "
                            "problem <p>persists, please notify Orvella of the following error <p>")
           + manageProjectsHtml(failure);
}

} // namespace

// A task of the dialog on a thread of its own; it ends the dialog's busy state by a queued call.
class ManageProjects::Task final : public BackgroundWorker
{
public:
    // Takes any callable and knows nothing of the dialog. The callers wrap a QPointer in the work
    // and test it before they enter the dialog.
    explicit Task(std::function<void()> work) : m_work(std::move(work)) {}

protected:
    QVariant construct() override
    {
        // The value returned below is empty because the work passes its results on through queued
        // calls of its own.
        m_work();
        return {};
    }

private:
    const std::function<void()> m_work;
};

// ---- The model and the filter -------------------------------------------------------------------

ManageProjects::ProjectModel::ProjectModel(QObject *parent)
    : ProjectTableModel({QStringLiteral("Project Name")}, parent)
{}

// The row carries the entry itself beside the text shown. The list of cells has to match the
// single column named in the constructor.
OpenProjectPanel::ProjectTableModel::Row
ManageProjects::ProjectModel::rowFor(const std::shared_ptr<const OrvellaHistory::Entry> &entry) const
{
    return {entry, {entry->getProjectName()}};
}

// ---- Building -----------------------------------------------------------------------------------

void ManageProjects::open(Roles mainWindow)
{
    // Guarded because the window may be destroyed between this call and the moment the lambda runs
    // on the GUI thread.
    const QPointer<QWidget> window(windowForMessages(mainWindow.messages));
    // Waits until the dialog is on screen, not until it closes, since showDialog does not block.
    UiUtils::invokeAndWait([window, mainWindow] {
        if (!window)
            return;
        // No owner is kept here: closeEvent schedules the deletion, and the main window as Qt
        // parent covers the case that it goes first.
        auto *dialog = new ManageProjects(mainWindow);
        dialog->showDialog();
    });
}

ManageProjects::ManageProjects(Roles mainWindow)
    : QDialog(windowForMessages(mainWindow.messages))
    , m_mainWindow(mainWindow)
    , m_lastFolder(FileUtils::getDesktop())
{
    setWindowTitle(QStringLiteral("Manage Projects"));
    // The dialog is opened with show and not exec, so the modality has to be set to block the
    // other windows while it is up.
    setWindowModality(Qt::ApplicationModal);
    m_history = OrvellaHistory::buildHistory();
    // The names in use, against which a restored project's name is checked.
    m_names = m_history->getProjectNames();
    buildDisplay();
    // Needs both the history and the model, so it comes after buildHistory and buildDisplay.
    setProjectList();
    resize(WIDTH, HEIGHT);
}

ManageProjects::~ManageProjects() = default;

// Builds one action with its help button beside it. The member function pointer lets the same code
// serve delete, backup and restore.
QWidget *ManageProjects::actionRow(const QString &text, const QString &helpTip, const QString &helpTitle,
                                   const QString &helpText, void (ManageProjects::*action)())
{
    auto *row = new QWidget(this);
    auto *layout = new TableLayout({TableLayout::FILL, 3, TableLayout::PREFERRED}, {TableLayout::PREFERRED}, row);
    // QPushButton does not render markup, so the label is turned into plain text first.
    auto *button = new QPushButton(manageProjectsButtonText(text), row);
    connect(button, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
    layout->addWidget(button, QStringLiteral("0,0"));

    auto *help = new QToolButton(row);
    help->setIcon(ResourcePack::getImageIcon(QStringLiteral("Help16.gif")));
    help->setFixedSize(15, 15);
    help->setToolTip(helpTip);
    // The button shows an icon without text, so a screen reader needs the name given here.
    help->setAccessibleName(helpTip);
    connect(help, &QToolButton::clicked, this, [this, helpText, helpTitle] {
        UiUtils::showMessageLater(this, helpText, helpTitle, UserDialogs::PLAIN_MESSAGE);
    });
    layout->addWidget(help, QStringLiteral("2,0,c,c"));
    return row;
}

void ManageProjects::buildDisplay()
{
    m_layout = new TableLayout({10, TableLayout::FILL, 10, TableLayout::PREFERRED, 10},
                               {10, TableLayout::PREFERRED, 5, TableLayout::FILL, 5, TableLayout::PREFERRED, 5,
                                TableLayout::PREFERRED, 10},
                               this);
    m_layout->addWidget(new QLabel(QStringLiteral("<html><font size=+1><b>Your Projects"), this),
                        QStringLiteral("1,1"));

    m_model = new ProjectModel(this);
    // The table, the sorter and the model belong together: getSelectedEntry passes all three on to
    // find the entry behind the selected row.
    m_table = OpenProjectPanel::createTable(m_model, m_sorter, this);
    m_table->setToolTip(QStringLiteral(" This is a list of your projects"));
    m_layout->addWidget(m_table, QStringLiteral("1,3"));

    auto *actions = new QWidget(this);
    auto *column = new TableLayout({TableLayout::PREFERRED},
                                   {TableLayout::PREFERRED, 8, TableLayout::PREFERRED, 8, TableLayout::PREFERRED,
                                    TableLayout::FILL},
                                   actions);
    QWidget *deleteRow = actionRow(QStringLiteral("<html>Delete Project"), QStringLiteral("Delete Project FAQ"),
                                   QStringLiteral("Delete Project Instructions"), deleteHelpText(),
                                   &ManageProjects::deleteProject);
    // Keeps the Return key from starting a deletion. The search finds the action button because
    // the help button is a QToolButton, not a QPushButton.
    DialogDefaults::keepOffReturn(deleteRow->findChild<QPushButton *>());
    column->addWidget(deleteRow, QStringLiteral("0,0"));
    column->addWidget(actionRow(QStringLiteral("<html>Backup Project"), QStringLiteral("Backup Project FAQ"),
                                QStringLiteral("Backup Project FAQ"), backupHelpText(),
                                static_cast<void (ManageProjects::*)()>(&ManageProjects::backupProject)),
                      QStringLiteral("0,2"));
    // On a Mac the label stays on one line; elsewhere the paragraph mark becomes a line break in
    // the button.
    const QString restoreText = SystemPlatform::isMac()
                                    ? QStringLiteral("<html>Restore A Backed-up Project")
                                    : QStringLiteral("<html><align=center>Restore A Backed-up <p>Project");
    column->addWidget(actionRow(restoreText, QStringLiteral("Restore Backup FAQ"), QStringLiteral("Restore Backup FAQ"),
                                restoreHelpText(), &ManageProjects::restoreBackup),
                      QStringLiteral("0,4"));
    m_layout->addWidget(actions, QStringLiteral("3,3"));

    m_progBar = new ThreadSafeProgressBar(100, this);
    m_progBar->setMinimumHeight(22);
    m_progBar->setMaximumHeight(22);
    m_progBar->setProgressTextPainted(true);
    // Hidden until a backup or restore starts; a delete does not show it.
    m_progBar->hide();
    m_layout->addWidget(m_progBar, QStringLiteral("1,5,3,5"));

    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setToolTip(QStringLiteral("Close the Manage Projects window."));
    // Sends a close event, so closeEvent can refuse while a task runs. The call is qualified
    // because the local button is named close as well.
    connect(close, &QPushButton::clicked, this, [this] { QDialog::close(); });
    DialogDefaults::setMainAction(close);
    m_layout->addWidget(close, QStringLiteral("3,7"));
}

void ManageProjects::showDialog()
{
    if (windowForMessages(m_mainWindow.messages))
        move(WidgetUtils::getLocationRelativeTo(this, windowForMessages(m_mainWindow.messages)));
    show();
    // The list gets the keyboard first, so a project can be picked with the arrow keys and no
    // action button starts out focused.
    m_table->setFocus(Qt::OtherFocusReason);
}

// ---- The list -----------------------------------------------------------------------------------

void ManageProjects::setProjectList()
{
    m_entryMap = m_history->getLastModifiedEntriesMap();
    m_model->clear();
    if (m_entryMap.isEmpty()) {
        // An empty history still gives the table one row, a placeholder in place of a project.
        m_model->addRow(m_model->placeholderRow());
        return;
    }
    // Keyed by modification time: the newest is last.
    for (auto it = m_entryMap.cend(); it != m_entryMap.cbegin();) {
        // Steps back before reading, because cend points past the last entry. Times 10, 20 and 30
        // give the rows 30, 20, 10.
        --it;
        m_model->addRow(m_model->rowFor(it.value()));
    }
}

void ManageProjects::reloadProjectList()
{
    // The names and the rows are taken from the same new history, so the name check and the list
    // agree.
    m_history = OrvellaHistory::buildHistory();
    m_names = m_history->getProjectNames();
    setProjectList();
}

std::shared_ptr<const OrvellaHistory::Entry> ManageProjects::getSelectedEntry() const
{
    // The sorter takes part because the order on screen may differ from the order of rows in the
    // model.
    return OpenProjectPanel::selectedEntry(*m_table, *m_sorter, *m_model);
}

void ManageProjects::showProgBar()
{
    // Reset before it is shown, so the end value of the last task does not flash up.
    m_progBar->setProgressValue(0);
    m_progBar->show();
    // Showing or hiding the bar changes the height its row needs, so the layout has to be worked
    // out again.
    m_layout->invalidate();
}

void ManageProjects::removeProgBar()
{
    m_progBar->hide();
    m_layout->invalidate();
}

// Tests and sets the flag in one atomic step, so of two callers just one gets true. The caller
// that gets true must see to it that m_busy is cleared again, or the dialog can no longer be
// closed.
bool ManageProjects::beginTask()
{
    // On failure compare_exchange_strong writes the current value into its first argument, hence a
    // variable and not a constant.
    bool idle = false;
    return m_busy.compare_exchange_strong(idle, true);
}

// Ends a delete or a restore, on the GUI thread. A backup changes no list or menu and so does its
// own shorter clean-up in runBackup.
void ManageProjects::endTask()
{
    unsetCursor();
    removeProgBar();
    refreshMainWindow();
    // Cleared last, so no new action can begin and the dialog cannot close while the clean-up is
    // under way.
    m_busy = false;
}

void ManageProjects::refreshMainWindow()
{
    // The main window may already be gone, and then its menus are left alone as well.
    if (!windowForMessages(m_mainWindow.messages))
        return;
    m_mainWindow.menus->rebuildMenus();
    windowForMessages(m_mainWindow.messages)->update();
}

// ---- Closing ------------------------------------------------------------------------------------

void ManageProjects::closeEvent(QCloseEvent *event)
{
    // A running task reports to this dialog until its end.
    if (m_busy) {
        // Task threads hold a plain pointer to the progress bar and call methods of this dialog,
        // so it has to outlive them.
        event->ignore();
        return;
    }
    event->accept();
    // The object lives on for a while after deleteLater, and a second close event in that time
    // must not refresh the main window again.
    if (m_closed)
        return;
    m_closed = true;
    hide();
    // The main window is brought up to date after the dialog is hidden: first the edited image,
    // then the menus, and the layout last.
    if (m_mainWindow.edited)
        m_mainWindow.edited->showInEditorPanel(m_mainWindow.edited->editedImage());
    if (windowForMessages(m_mainWindow.messages)) {
        refreshMainWindow();
        m_mainWindow.layout->relayoutWindow();
        windowForMessages(m_mainWindow.messages)->repaint();
    }
    // This runs inside the dialog's own event handler, so the deletion waits for the event loop.
    deleteLater();
}

// Escape ends up here. QDialog's own version would skip the steps in closeEvent, so this one goes
// through a normal close, which a running task can refuse.
void ManageProjects::reject()
{
    QDialog::close();
}

// ---- Delete -------------------------------------------------------------------------------------

bool ManageProjects::projectHasWebAlbums(const QString &projectFolder)
{
    const QDir albums(QDir(projectFolder).filePath(QStringLiteral("WebAlbums")));
    // Hidden and system files count as content, while "." and ".." are left out because every
    // folder has them. A missing or empty folder means no web albums.
    return albums.exists()
           && !albums.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty();
}

void ManageProjects::deleteProject()
{
    // Tested early so that a click during a task is dropped without a message; beginTask below is
    // the test that decides.
    if (m_busy)
        return;
    const std::shared_ptr<const OrvellaHistory::Entry> entry = getSelectedEntry();
    if (!entry) {
        manageProjectsWarn(this, QStringLiteral("Please select a project to delete."), QStringLiteral("Select Project"));
        return;
    }
    // The dialog is busy before the user has confirmed, so no other action can change the list
    // while the question is open.
    if (!beginTask())
        return;
    QPointer<ManageProjects> self(this);
    // The entry is captured as a shared pointer, so it stays valid even when the list is rebuilt.
    std::make_shared<Task>([self, entry] {
        if (self)
            self->runDelete(entry);
    })->start();
}

// Runs on the task's thread, so waiting for the answer does not block the GUI thread. Each way out
// has to queue a call that clears m_busy.
void ManageProjects::runDelete(const std::shared_ptr<const OrvellaHistory::Entry> &entry)
{
    QPointer<ManageProjects> self(this);
    const QString folder = entry->getProjectFile();
    // A project without a known folder gets the shorter warning, as there is nowhere to look for
    // albums.
    const IoResult<UserDialogs::Answer> answer
        = Question(this,
                   QStringLiteral("Are you sure?"),
                   deleteWarningText(!folder.isNull() && projectHasWebAlbums(folder)))
              .kind(UserDialogs::WARNING_MESSAGE)
              .buttons({QStringLiteral("Cancel"), QStringLiteral("Delete Project")})
              .defaultButton(1)
              .ask();
    // A question that failed counts as a no, like every answer but button 1, "Delete Project". The
    // cursor and the bar are still untouched here, so clearing the flag is enough.
    if (!answer || answer->option != 1) {
        UiUtils::invokeLater([self] {
            if (self)
                self->m_busy = false;
        });
        return;
    }

    UiUtils::invokeLater([self] {
        if (self)
            self->setCursor(Qt::WaitCursor);
    });
    const ImageProject *open = AppState::getProject();
    // An open project is closed before its files go. The test runs left to right, so close is
    // called for a matching name alone, and if it returns false the deletion stops with nothing
    // removed.
    if (open && open->getProjectName() == entry->getProjectName() && !ProjectSession::close()) {
        UiUtils::invokeLater([self] {
            if (self) {
                self->unsetCursor();
                self->m_busy = false;
            }
        });
        return;
    }

    // Each project has a registry file named after its folder, kept apart from the project's own
    // files.
    const QString registry = QDir(DataHome::getProjectNameFileDirectory()).filePath(entry->getFolderName());
    QString failure;
    // A null folder is not passed to deleteDir but noted as a failure under the entry's folder
    // name.
    if (folder.isNull() || !FileUtils::deleteDir(folder))
        failure = (folder.isNull() ? entry->getFolderName() : folder) + QStringLiteral(" could not be deleted");
    // Tried even when the folder could not be deleted. If both fail, one message carries both
    // texts, joined by "; ".
    if (!FileUtils::deleteFile(registry)) {
        if (!failure.isEmpty())
            failure += QStringLiteral("; ");
        failure += registry + QStringLiteral(" could not be deleted");
    }
    if (!failure.isEmpty()) {
        Console::log(QStringLiteral(" COULD NOT DELETE PROJECT ") + failure);
        manageProjectsError(this,
                            QStringLiteral("<html>We were unable to locate the project directory corresonding <p>to "
                                           "this project name. Please restart the program and try again. If this "
                                           "<p>problem persists, please report the following error to Orvella.<p>")
                                + manageProjectsHtml(failure),
                            QStringLiteral("Could not delete project!"));
    }
    const QString name = entry->getProjectName();
    // Runs after a failure too, so the list shows what is still registered and the dialog becomes
    // usable again.
    UiUtils::invokeLater([self, name] {
        if (!self)
            return;
        self->m_names.removeOne(name);
        self->reloadProjectList();
        self->endTask();
    });
}

// ---- Backup -------------------------------------------------------------------------------------

void ManageProjects::backupProject()
{
    if (m_busy)
        return;
    const std::shared_ptr<const OrvellaHistory::Entry> entry = getSelectedEntry();
    if (!entry) {
        manageProjectsWarn(this, QStringLiteral("Please select a project to backup."), QStringLiteral("Select Project"));
        return;
    }
    ImageProject *open = AppState::getProject();
    if (open && open->getProjectName() == entry->getProjectName()) {
        PassiveImageImporter *importer = open->getImageImporter();
        // Active while a record waits in the queue or is being decoded.
        if (importer && !importer->isSuspended() && (!importer->isEmpty() || importer->isLoading())) {
            manageProjectsWarn(this,
                               QStringLiteral("You cannot back up a project while its image importer is active.\n"
                                              "Please either wait for the import to complete, or suspend \n"
                                              "it manually by closing the importer window."),
                               QStringLiteral("Project still importing."));
            return;
        }
    }
    OvFileChooser chooser(m_lastFolder);
    chooser.setFileSelectionMode(OvFileChooser::DIRECTORIES_ONLY);
    chooser.setApproveButtonToolTipText(kManageProjectsBackupTip);
    chooser.setDialogTitle(kManageProjectsBackupTitle);
    if (chooser.showDialog(this, QStringLiteral("Save in folder")) != OvFileChooser::APPROVE_OPTION)
        return;
    const QString folder = chooser.getSelectedFile();
    if (folder.isEmpty())
        return;
    m_lastFolder = folder;
    // The overload reads the selection again and checks the folder before it starts anything.
    backupProject(folder);
}

// True means the task was started, not that the backup succeeded; the task reports the outcome
// itself. False means nothing was started.
bool ManageProjects::backupProject(const QString &targetFolder)
{
    const std::shared_ptr<const OrvellaHistory::Entry> entry = getSelectedEntry();
    if (!entry || m_busy)
        return false;
    const std::optional<QString> folder = checkBackupFolder(targetFolder);
    if (!folder)
        return false;
    const QString projectFolder = entry->getProjectFile();
    const QString name = entry->getProjectName();
    // Settled on the GUI thread, so the task gets finished strings and need not look at the
    // selection or the list.
    const QString target = ProjectBackup::freeBackupPath(*folder, name);
    if (!beginTask())
        return false;
    showProgBar();
    QPointer<ManageProjects> self(this);
    std::make_shared<Task>([self, projectFolder, name, target] {
        if (self)
            self->runBackup(projectFolder, name, target);
    })->start();
    return true;
}

void ManageProjects::runBackup(const QString &projectFolder, const QString &projectName, const QString &target)
{
    QPointer<ManageProjects> self(this);
    UiUtils::invokeLater([self] {
        if (self)
            self->setCursor(Qt::WaitCursor);
    });
    // A plain pointer is enough, because closeEvent refuses while m_busy is set and that is
    // cleared after the last use of the bar.
    ThreadSafeProgressBar *bar = m_progBar;
    int done = 0;
    ProjectBackup::Progress progress;
    // The text and the maximum are set when the number of files is known, and the count starts
    // again from zero.
    progress.started = [bar, projectName](int files) {
        bar->setProgressText(QStringLiteral("Backing up ") + projectName);
        bar->setProgressMaximum(files);
        bar->setProgressValue(0);
    };
    // The counter is captured by reference, so this callback may run only while runBackup itself
    // is still running.
    progress.fileWritten = [bar, &done] { bar->setProgressValue(++done); };
    const IoStatus written
        = projectFolder.isNull()
              ? IoStatus::failure(projectName, QStringLiteral("the project folder name is not a plain name"))
              : ProjectBackup::writeBackup(projectFolder, target, progress);
    if (written) {
        UiUtils::showMessageLater(this, QStringLiteral("<html>Project backed-up successfully!"),
                                  QStringLiteral("Backup Successful"), UserDialogs::INFORMATION_MESSAGE);
    } else {
        Console::log(QStringLiteral(" THERE WAS A PROBLEM BACKING UP ") + written.errorMessage());
        manageProjectsError(this,
                            QStringLiteral("<html>There was a problem backing-up your project. Please <p>restart "
                                           "the program and try again. If this problem persists, <p>please report "
                                           "the following error to Orvella <p>")
                                + manageProjectsHtml(written.errorMessage()),
                            QStringLiteral("Problem backing-up project"));
    }
    // Queued for both outcomes. The list and the main window are left as they are, since a backup
    // changes neither.
    UiUtils::invokeLater([self] {
        if (!self)
            return;
        self->unsetCursor();
        self->removeProgBar();
        self->m_busy = false;
    });
}

// Returns a folder that exists, or nothing once the user has stopped or been told why it cannot be
// used. The folder is taken by value because the loop may replace it.
std::optional<QString> ManageProjects::checkBackupFolder(QString folder)
{
    // Covers both spellings, "\\server\share" and "//server/share".
    const auto isNetworkPath = [](const QString &path) {
        return path.startsWith(QStringLiteral("\\\\")) || path.startsWith(QStringLiteral("//"));
    };
    for (;;) {
        const QFileInfo info(folder);
        // On a Mac a network path is refused even when it exists; elsewhere an existing network
        // folder is accepted.
        if (info.exists() && info.isDir() && !(SystemPlatform::isMac() && isNetworkPath(folder)))
            return folder;
        // A network path that gets this far is refused without an offer to create the folder.
        if (isNetworkPath(folder)) {
            manageProjectsWarn(this,
                               QStringLiteral("<html>PLEASE NOTE: You cannot backup projects accross the network. "
                                              "<p>Please create the backup on your computer and copy to the <p>"
                                              "networked computer."),
                               QStringLiteral("Can't write to network"));
            return std::nullopt;
        }
        const Question question
            = Question(
                  this,
                  QStringLiteral("Create Folder?"),
                  QStringLiteral("<html>The folder you selected :<p><p>") + manageProjectsHtml(folder)
                      + QStringLiteral(
                          "<p><p>does not exist. If you would like to make it into a new folder <p>press "
                          "\"Create Folder\" button. Press the \"New Location...\" <p>button if you would "
                          "like to select a different folder, or <p>press \"Cancel\" to stop this operation"))
                  .kind(UserDialogs::QUESTION_MESSAGE)
                  .buttons({QStringLiteral("Cancel"),
                            QStringLiteral("Create Folder"),
                            QStringLiteral("New Location...")})
                  .defaultButton(2);
        const IoResult<UserDialogs::Answer> answer = question.ask();
        if (!answer) {
            Console::log(QStringLiteral(" PROBLEM WAITING ") + answer.errorMessage());
            manageProjectsWarn(this,
                               QStringLiteral("<html>There was a problem creating the folder to put the backup "
                                              "into. <p>Please try again and select a different folder."),
                               QStringLiteral("Problem with folder"));
            return std::nullopt;
        }
        // The numbers follow the order of the buttons above, so a change there has to be made here
        // too.
        switch (answer->option) {
        case 0:
            return std::nullopt;
        case 1:
            // Creates missing parent folders as well. After success the loop goes round again, and
            // the test at its top accepts the new folder.
            if (!QDir().mkpath(folder)) {
                Console::log(QStringLiteral(" PROBLEM WAITING ") + folder + QStringLiteral(" could not be made"));
                manageProjectsWarn(this,
                                   QStringLiteral("<html>There was a problem creating the folder to put the backup "
                                                  "into. <p>Please try again and select a different folder."),
                                   QStringLiteral("Problem with folder"));
                return std::nullopt;
            }
            break;
        case 2: {
            OvFileChooser chooser(m_lastFolder);
            chooser.setFileSelectionMode(OvFileChooser::DIRECTORIES_ONLY);
            chooser.setApproveButtonToolTipText(kManageProjectsBackupTip);
            chooser.setDialogTitle(kManageProjectsBackupTitle);
            if (chooser.showDialog(this, QStringLiteral("Select Folder")) != OvFileChooser::APPROVE_OPTION
                || chooser.getSelectedFile().isEmpty())
                return std::nullopt;
            // The new choice is not returned directly but goes through the same tests in the next
            // round.
            folder = chooser.getSelectedFile();
            m_lastFolder = folder;
            break;
        }
        default:
            // Closing the question asks again.
            break;
        }
    }
}

// ---- Restore ------------------------------------------------------------------------------------

void ManageProjects::restoreBackup()
{
    if (m_busy)
        return;
    OvFileChooser chooser(m_lastFolder);
    chooser.setFileSelectionMode(OvFileChooser::FILES_AND_DIRECTORIES);
    chooser.setApproveButtonToolTipText(QStringLiteral("Restore the backup file you selected."));
    chooser.setDialogTitle(QStringLiteral("Locate backup file to restore."));
    // The backups, letter case aside; a name typed in full is taken whatever it ends with.
    chooser.setFileFilter(ExampleFileFilter(QStringLiteral("backup"), QStringLiteral("Backup files (.backup)")));
    if (chooser.showDialog(this, QStringLiteral("Restore")) != OvFileChooser::APPROVE_OPTION)
        return;
    const QString archive = chooser.getSelectedFile();
    if (archive.isEmpty())
        return;
    m_lastFolder = archive;

    const QString folderName = ProjectFolderName::makeFreeFolder(QDateTime::currentDateTime());
    // No task has begun yet, so a message is enough and there is no busy state to undo.
    if (folderName.isNull()) {
        manageProjectsError(this, restoreErrorText(DataHome::getProjectDirectory()
                                                   + QStringLiteral(" (no project folder could be made)")),
                            QStringLiteral("Error Restoring Backup"));
        return;
    }
    if (!beginTask())
        return;
    // Still on the GUI thread, so the bar and the cursor are set directly and not by a queued
    // call.
    showProgBar();
    setCursor(Qt::WaitCursor);
    QPointer<ManageProjects> self(this);
    std::make_shared<Task>([self, archive, folderName] {
        if (self)
            self->runRestore(archive, folderName);
    })->start();
}

// Unpacks the archive, loads the result to see that it is a project, settles a free name, saves
// that name if it changed and then adds the registry line. The line comes last, so a project that
// could not be loaded is not listed. Each way out calls finish exactly once.
void ManageProjects::runRestore(const QString &archive, const QString &folderName)
{
    QPointer<ManageProjects> self(this);
    const QString target = QDir(DataHome::getProjectDirectory()).filePath(folderName);
    // What ends the restore: the folder goes unless it got its registry line.
    const auto finish = [self, target](bool registered) {
        if (!registered)
            FileUtils::deleteDir(target);
        UiUtils::invokeLater([self] {
            if (!self)
                return;
            self->reloadProjectList();
            self->endTask();
        });
    };

    ThreadSafeProgressBar *bar = m_progBar;
    bar->setProgressText(QStringLiteral("Restoring Backup"));
    const IoResult<QStringList> extracted = ProjectBackup::extractBackup(
        archive,
        target,
        [bar](qint64 entries) { bar->setProgressMaximum(int(std::min<qint64>(entries, INT_MAX))); },
        [bar](qint64 done) { bar->setProgressValue(int(std::min<qint64>(done, INT_MAX))); });
    if (!extracted) {
        Console::log(QStringLiteral(" THERE WAS A PROBLEM RESTORING ") + extracted.errorMessage());
        manageProjectsError(this, restoreErrorText(extracted.errorMessage()), QStringLiteral("Error Restoring Backup"));
        finish(false);
        return;
    }

    // Unpacking without an error does not show that the archive held a project; loading it does,
    // and it also yields the name.
    ImageProject::OpenResult opened = ImageProject::getProject(target, nullptr, false);
    if (!opened) {
        // A halted load ends without a message. For the other kinds the text is logged, and shown
        // unless the result says that has been done.
        if (opened.kind != ImageProject::OpenResult::Kind::Halted) {
            Console::log(QStringLiteral(" error loading project ") + opened.message);
            if (!opened.shown)
                UiUtils::showMessageLater(windowForMessages(m_mainWindow.messages),
                                          ProjectOpening::loadErrorText(opened.message),
                                          QStringLiteral("Error Loading Project"),
                                          UserDialogs::ERROR_MESSAGE);
        }
        // Whatever part of the project was loaded is let go before finish removes its folder.
        opened.project.reset();
        finish(false);
        return;
    }
    std::unique_ptr<ImageProject> project = std::move(opened.project);

    // The names are the dialog's; while this task runs nothing else changes them.
    const QStringList names = m_names;
    // Kept to tell later whether the project file needs to be written again.
    const QString original = project->getProjectName();
    QString name = original;
    // A taken or blank name asks for another, the prompt naming the one refused.
    const auto refusal = [&names](const QString &typed) {
        if (!names.contains(typed) && !typed.trimmed().isEmpty())
            return QString();
        return QString(QStringLiteral("<html>There is already an existing project named:<p><p>")
                       + manageProjectsHtml(typed)
                       + QStringLiteral("<p><p> Please enter a new name for the restored project."));
    };
    // The name stored in the backup goes through the same rule, so a free one is taken over
    // without a question.
    if (const QString taken = refusal(name); !taken.isNull()) {
        const std::optional<UserDialogs::Answer> named = askForName(
            Question::forName(this, QStringLiteral("Enter name for restored project"), taken, name),
            NameCheck(refusal));
        if (!named) {
            bar->setProgressText(QStringLiteral("Canceling Restore"));
            // Saves still under way have to end before the folder is removed, or they could write
            // into it during the deletion.
            project->waitForSaves();
            project.reset();
            finish(false);
            return;
        }
        name = named->text;
    }
    // Saved before the registry line is added, so the project file and the registry carry the same
    // name.
    if (name != original) {
        project->setName(name);
        const IoStatus saved = project->saveProjectNow();
        if (!saved) {
            Console::log(QStringLiteral(" error loading project ") + saved.errorMessage());
            UiUtils::showMessageLater(windowForMessages(m_mainWindow.messages),
                                      ProjectOpening::loadErrorText(saved.errorMessage()),
                                      QStringLiteral("Error Loading Project"),
                                      UserDialogs::ERROR_MESSAGE);
            project->waitForSaves();
            project.reset();
            finish(false);
            return;
        }
    }
    QString labId = project->getLabID();
    // A project that names no lab gets the ID of the current one; if there is none either, the ID
    // stays empty.
    if (labId.isEmpty()) {
        if (const std::shared_ptr<OrvelLab> lab = AppState::getLab())
            labId = lab->getLabID();
    }
    // The registry line needs these values, so they are read before the project is released.
    const double version = project->getProjectFileVersion();
    const bool norlith = project->getWasCreatedWithNorlith();
    project->waitForSaves();
    project.reset();

    // Written after the project has finished saving and been released, under the name settled
    // above.
    const bool registered = OrvellaHistory::addProject(name, folderName, labId, version,
                                                       norlith ? 1.1 : OrvellaHistory::NO_MARKER);
    if (!registered) {
        manageProjectsError(this, restoreErrorText(folderName + QStringLiteral(" (the registry line could not be written)")),
                            QStringLiteral("Error Restoring Backup"));
    } else {
        UiUtils::invokeLater([self, name] {
            if (self)
                self->m_names.append(name);
        });
    }
    // If the registry line could not be written, the unpacked folder is removed as well, so no
    // unlisted project stays behind.
    finish(registered);
}

// ---- Texts --------------------------------------------------------------------------------------

QString ManageProjects::deleteWarningText(bool hasWebAlbums)
{
    // Both versions quote the button labels "Delete Project" and "Cancel", which have to match the
    // buttons in runDelete.
    if (!hasWebAlbums)
        return QStringLiteral(
            "<html>WARNING: Deleting this project will remove any orders, <p>album designs, and project files "
            "associated with the project. <p>Your original high resolution images will not be deleted. Pressing "
            "<p>\"Delete Project\" will delete the selected project. \"Cancel\" will <p>cancel this operation.");
    return QStringLiteral(
        "<html>WARNING: Deleting this project will remove any orders, album designs, and <p>project files "
        "associated with the project. Your original high resolution images <p>will not be deleted. <p><p>PLEASE "
        "NOTE: It appears that this project has one or more web albums. <p>While we cannot detect if these albums "
        "are still active, we HIGHLY RECOMMEND <p>that if they are, you DO NOT delete this project without creating "
        "a backup. <p>If orders are placed through an active online album, it will be very difficult <p>to fulfill "
        "them if you do not have this project to work with!<p><p>Pressing \"Delete Project\" will delete the "
        "selected project. \"Cancel\" will cancel <p>this operation.");
}

// Reached through the help button beside "Delete Project". It is shown as markup, so the paragraph
// marks set the line breaks by hand.
QString ManageProjects::deleteHelpText()
{
    return QStringLiteral(
        "<html><font size=+1><b>Delete Project FAQ</b><font size=-1><p><p><b>What will happen when I delete a "
        "project?</b><p>Deleting a project will remove all files associated with the <p>project. This includes all "
        "orders, album designs, and groupings. <p><p><b>Can I recover a deleted project?</b><p>We give you a "
        "warning when deleting your project, but once deleted, <p>a project cannot be recovered. For this reason "
        "it is recommended <p>that you backup any project you may wish to use in the <p>future, so it can be "
        "restored.<p><p><b>Will my high resolution files be affected?</b><p>Your high resolution files will not be "
        "deleted or modified in <p>any way.");
}

// Tells the user what a backup contains, so it has to be kept in line with what
// ProjectBackup::writeBackup puts into the file.
QString ManageProjects::backupHelpText()
{
    return QStringLiteral(
        "<html><font size=+1><b>Backup Project FAQ</b><font size=-1><p><p><b>What will happen when I backup my "
        "project?</b><p>When you backup a project all the files associated<p>with that project are put into a "
        "compressed <p>file that you can store on your hard drive or other media <p>(e.g. CD or DVD).<p><p><b>Will "
        "my orders and album designs be backed up as well?</b><p>Yes. All orders and album designs will be backed "
        "up as well.<p><p><b>Will my high resolution files be backed up?</b><p>No. Your high resolution files will "
        "not be included in this<p>backup. Only the internal files of the program.");
}

// Quotes the label of the restore button in buildDisplay, so a new label there has to be repeated
// here.
QString ManageProjects::restoreHelpText()
{
    return QStringLiteral(
        "<html><font size=+1><b>Restore Backup FAQ</b><font size=-1><p><p><b>How do I restore a backed-up "
        "project?</b><p>You can restore a backed-up project that you created with <p>Photaria by first pressing "
        "the \"Restore A Backed-up <p>Project\" button. This will pop up a window allowing you to <p>select the "
        "backup file you wish to restore. Once you have<p>restored, you press the Open, or Restore button.<p><p><b>"
        "What will happen when I restore a project?</b><p>Restoring a project will restore the project to your "
        "list of current <p>projects. The album designs, orders, and other project information will <p>be restored "
        "to their current state from the time of the backup.<p><p><b>Will my high resolution files be affected?</b>"
        "<p>Your high resolution files will not be deleted or modified in <p>any way.");
}

} // namespace orvella
