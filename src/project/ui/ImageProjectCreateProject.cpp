/*
 * Runs the new project dialog from start to finish inside the constructor and ends with an open
 * project, a hand-over to the lab chooser, or neither. The constructor closes the current project,
 * listens for project names found on other computers and has runDialog run through invokeAndWait.
 * There buildNewProject fills the window, and next checks the input, switches the host and calls
 * createAndOpen; the flags it sets tell runDialog what follows once the window is gone. The known
 * names are shared with arriving search results under m_namesMutex.
 */
#include "project/ui/ImageProjectCreateProject.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/DataHome.h"
#include "base/settings/LocalHost.h"
#include "base/settings/PhotographerAccount.h"
#include "base/settings/RemoteHost.h"
#include "base/settings/StudioPreferences.h"
#include "base/settings/SystemPreferences.h"
#include "framework/CloseSynchronizer.h"
#include "framework/MenuEnabling.h"
#include "framework/MessageParent.h"
#include "framework/ProjectSession.h"
#include "framework/TableLayout.h"
#include "framework/WidgetUtils.h"
#include "framework/WindowLayout.h"
#include "lab/ui/ChooseLab.h"
#include "project/ImageProject.h"
#include "project/OrvellaHistoryRemoteProjectFinder.h"
#include "project/ProjectPreferences.h"
#include "project/ui/ImageProjectImport.h"
#include "project/ui/ProjectOpening.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orvella {

namespace {

const QString kInvalidDirectory = QStringLiteral("Invalid Orvella Directory");

} // namespace

// The modal window itself: Enter anywhere in it is the next button, closing it is Cancel.
class ImageProjectCreateProject::Dialog final : public QDialog
{
public:
    Dialog(ImageProjectCreateProject &owner, QWidget *parent)
        : QDialog(parent)
        , m_owner(owner)
    {}

    // QDialog calls this for Escape and for the window's close button. cancel ends the dialog
    // through done and not through reject, so the two do not call each other without end.
    void reject() override { m_owner.cancel(); }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // The key is accepted even while the next button is missing or disabled. Passing it on
        // would let QDialog click the default button, which is the next button, and run next a
        // second time.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            if (m_owner.m_nextButton && m_owner.m_nextButton->isEnabled())
                m_owner.next();
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }

private:
    ImageProjectCreateProject &m_owner;
};

ImageProjectCreateProject::ImageProjectCreateProject(Roles mainWindow,
                                                     std::shared_ptr<OrvellaHistory> history)
    : m_mainWindow(mainWindow)
    , m_history(std::move(history))
    , m_closed(std::make_shared<CloseSynchronizer>())
{
    // A refused close shows nothing; the synchroniser is closed all the same, so that a caller
    // waiting on it goes on.
    if (!ProjectSession::close() || !m_history) {
        m_closed->close();
        return;
    }
    // Registered before the names are read, so a search result that comes in between is not
    // missed.
    m_history->addRemoteListener(this);
    m_listening = true;
    {
        std::lock_guard lock(m_namesMutex);
        m_knownNames = m_history->getProjectNames();
    }
    // The listener stays registered while the dialog is open, so names found late still reach the
    // check in next.
    const IoStatus ran = UiUtils::invokeAndWait([this] { runDialog(); });
    if (!ran)
        Console::log(QStringLiteral(" COULD NOT SHOW THE NEW PROJECT DIALOG ") + ran.errorMessage());
    m_history->removeRemoteListener(this);
    // Cleared so that the destructor does not remove the listener again.
    m_listening = false;
    m_closed->close();
}

ImageProjectCreateProject::~ImageProjectCreateProject()
{
    if (m_listening && m_history)
        m_history->removeRemoteListener(this);
}

void ImageProjectCreateProject::fireSearchResult(const Host &, int)
{
    // The list is fetched before the lock is taken, so next waits for no more than the assignment.
    // The arguments are not needed, since the history is asked for its names as a whole.
    const QStringList names = m_history->getProjectNames();
    std::lock_guard lock(m_namesMutex);
    m_knownNames = names;
}

void ImageProjectCreateProject::runDialog()
{
    {
        // The inner block ends the dialog's life before the import window or the lab chooser
        // opens.
        Dialog dialog(*this, windowForMessages(m_mainWindow.messages));
        m_dialog = &dialog;
        buildNewProject();
        if (windowForMessages(m_mainWindow.messages))
            dialog.move(
                WidgetUtils::getLocationRelativeTo(&dialog, windowForMessages(m_mainWindow.messages)));
        dialog.exec();
        // The widgets are children of the dialog and go with it. next and cancel test m_dialog, so
        // it must not keep pointing at a destroyed window.
        m_dialog = nullptr;
        m_nameField = nullptr;
        m_customerField = nullptr;
        m_jobTypeBox = nullptr;
        m_hostBox = nullptr;
        m_nextButton = nullptr;
    }
    // At most one of m_created and m_chooseLab is set, because next returns early when there is no
    // lab; after Cancel neither is.
    if (m_created)
        ImageProjectImport::open(windowForMessages(m_mainWindow.messages), AppState::getProject());
    if (m_chooseLab) {
        // The chooser creates, opens and hands over to Add Images; the events run meanwhile.
        ChooseLab chooser({m_mainWindow.menus, m_mainWindow.layout, m_mainWindow.messages}, m_name, false);
        // Keeps runDialog, and with it the constructor, from returning before the chooser has
        // closed.
        chooser.getCloseSynchronizer()->waitForClose();
    }
}

void ImageProjectCreateProject::buildNewProject()
{
    Dialog &dialog = *m_dialog;
    dialog.setWindowTitle(QStringLiteral("New Project"));
    dialog.setModal(true);

    // The first test that holds decides, so an account meeting both gets the job type form and not
    // the customer number form.
    if (PhotographerAccount::isBrantlowPhotographer())
        m_form = Form::JobType;
    else if (StudioPreferences::getOutputToQuillEx())
        m_form = Form::CustomerNumber;
    else
        m_form = Form::Plain;
    const QList<RemoteHost> remoteHosts = SystemPreferences::getRemoteHosts();
    const bool withHosts = !remoteHosts.isEmpty();

    // The list begins with six rows, numbered 0 to 5, and grows by a gap and a field for each
    // optional line. With both present, the extra field is row 7, the host row 9, and the last
    // three entries make 13 rows with the buttons in row 11. A plain form without hosts has 9 rows
    // and the buttons in row 7.
    QList<double> rows{15, TableLayout::PREFERRED, 15, TableLayout::PREFERRED, 5, 25};
    int extraRow = -1;
    if (m_form != Form::Plain) {
        rows << 10 << 25;
        extraRow = int(rows.size()) - 1;
    }
    int hostRow = -1;
    if (withHosts) {
        rows << 10 << 25;
        hostRow = int(rows.size()) - 1;
    }
    rows << TableLayout::FILL << 30 << 15;
    // Second from the end is the row of height 30, between the stretching row and the bottom
    // margin.
    const int buttonRow = int(rows.size()) - 2;
    auto *layout = new TableLayout({15, TableLayout::PREFERRED, 10, TableLayout::FILL, 15}, rows, &dialog);
    const auto cell = [](int column, int row) {
        return QStringLiteral("%1,%2").arg(column).arg(row);
    };
    // Both places take the same row: span(5) gives 1,5,3,5, which is column 1 to column 3 of row
    // 5.
    const auto span = [](int row) {
        return QStringLiteral("1,%1,3,%1").arg(row);
    };

    layout->addWidget(
        new QLabel(QStringLiteral("<html><font size=+1><b>Create A New Project</b></font></html>"), &dialog),
        span(1));
    layout->addWidget(new QLabel(QStringLiteral("Choose a name for the project :"), &dialog), span(3));
    m_nameField = new QLineEdit(&dialog);
    m_nameField->setToolTip(m_form == Form::Plain
                                ? QStringLiteral("Name the project will be called")
                                : QStringLiteral("The name that the project will be called"));
    layout->addWidget(m_nameField, span(5));

    // At most one of the two inputs is made. The other pointer stays null, and createAndOpen goes
    // by that to choose which preference it writes.
    if (m_form == Form::CustomerNumber) {
        layout->addWidget(new QLabel(QStringLiteral("Cust. ID / Phone # :"), &dialog), cell(1, extraRow));
        m_customerField = new QLineEdit(&dialog);
        m_customerField->setToolTip(QStringLiteral("The customer id or phone number:"));
        layout->addWidget(m_customerField, cell(3, extraRow));
    } else if (m_form == Form::JobType) {
        layout->addWidget(new QLabel(QStringLiteral("Job Type:"), &dialog), cell(1, extraRow));
        m_jobTypeBox = new QComboBox(&dialog);
        m_jobTypeBox->addItems({QStringLiteral("Seniors"),
                                QStringLiteral("Family"),
                                QStringLiteral("Sports"),
                                QStringLiteral("Dance"),
                                QStringLiteral("Panoramas"),
                                QStringLiteral("Underclass"),
                                QStringLiteral("Other")});
        m_jobTypeBox->setCurrentIndex(0);
        layout->addWidget(m_jobTypeBox, cell(3, extraRow));
    }

    m_hosts.clear();
    if (withHosts) {
        layout->addWidget(new QLabel(QStringLiteral("Create Project On:"), &dialog), cell(1, hostRow));
        m_hostBox = new QComboBox(&dialog);
        const LocalHost local = DataHome::LOCAL_HOST();
        // Filled in step with the box's items, this computer first, so the box's index is also the
        // index into m_hosts. Sorting or filtering one of them alone would pick the wrong
        // computer.
        m_hosts.push_back(local);
        m_hostBox->addItem(local.toString());
        for (const RemoteHost &remote : remoteHosts) {
            m_hosts.push_back(remote);
            m_hostBox->addItem(remote.toString());
        }
        layout->addWidget(m_hostBox, cell(3, hostRow));
    }

    auto *buttons = new QWidget(&dialog);
    auto *buttonLayout = new TableLayout(
        {TableLayout::PREFERRED, TableLayout::FILL, TableLayout::PREFERRED}, {TableLayout::FILL}, buttons);
    auto *cancelButton = new QPushButton(QStringLiteral("Cancel"), buttons);
    // Without a lab the next step is the lab chooser, which creates the project itself.
    const bool hasLab = AppState::getLab() != nullptr;
    m_nextButton
        = new QPushButton(hasLab ? QStringLiteral("Add Images >") : QStringLiteral("Choose Lab >"), buttons);
    // QDialog makes a focused auto-default button its default. With that off, focus on Cancel
    // leaves the next button as the default.
    for (QPushButton *button : {cancelButton, m_nextButton})
        button->setAutoDefault(false);
    m_nextButton->setDefault(true);
    QObject::connect(cancelButton, &QPushButton::clicked, &dialog, [this] { cancel(); });
    QObject::connect(m_nextButton, &QPushButton::clicked, &dialog, [this] { next(); });
    buttonLayout->addWidget(cancelButton, QStringLiteral("0,0"));
    buttonLayout->addWidget(m_nextButton, QStringLiteral("2,0"));
    layout->addWidget(buttons, span(buttonRow));

    const bool plain = m_form == Form::Plain;
    int width = plain ? PLAIN_WIDTH : FORM_WIDTH;
    int height = plain ? PLAIN_HEIGHT : FORM_HEIGHT;
    // The host line needs more height, 40 for the plain form and 50 for the others. The customer
    // number form also grows 30 wider, but just when the host line is there.
    if (withHosts) {
        height += plain ? 40 : 50;
        if (m_form == Form::CustomerNumber)
            width += 30;
    }
    dialog.setFixedSize(width, height);
    m_nameField->setFocus(Qt::OtherFocusReason);
}

// Goes from cheap checks to lasting steps: a failed one returns with the dialog still open and the
// text kept, so the user can correct it and press again. The project is created last, after the
// host is switched and its folder is there.
void ImageProjectCreateProject::next()
{
    if (!m_dialog)
        return;
    QString name;
    bool known = false;
    {
        // Held just for the comparison, since fireSearchResult may replace the names; the messages
        // below are shown after it is released.
        std::lock_guard lock(m_namesMutex);
        name = m_nameField->text().trimmed();
        known = m_knownNames.contains(name);
    }
    if (name.isEmpty()) {
        UiUtils::showMessageLater(
            m_dialog,
            QStringLiteral("<html>Please enter a name for the new <p>project in the text field provided"),
            QStringLiteral("Enter Name"),
            UserDialogs::WARNING_MESSAGE);
        return;
    }
    if (known) {
        UiUtils::showMessageLater(m_dialog,
                                  QStringLiteral("<html>A project with this name already exists. <p>Please "
                                                 "choose a different name.</p></html>"),
                                  QStringLiteral("Already Exists!"),
                                  UserDialogs::WARNING_MESSAGE);
        return;
    }
    // Kept for runDialog, which passes it to the lab chooser after the name field is gone.
    m_name = name;
    // No box means that no remote hosts are set up, and the present host is left as it is.
    if (m_hostBox && !switchHost())
        return;
    // The lab chooser takes over once this dialog has gone.
    if (!AppState::getLab()) {
        m_chooseLab = true;
        m_dialog->done(QDialog::Accepted);
        return;
    }
    if (m_hostBox) {
        // switchHost has already refused an index outside the list, so this one is in range.
        const Host &host = m_hosts.at(std::size_t(m_hostBox->currentIndex()));
        if (host != DataHome::LOCAL_HOST() && !makeRemoteProjectsFolder(host))
            return;
    }
    if (!createAndOpen(name))
        return;
    m_created = true;
    m_dialog->done(QDialog::Accepted);
}

// Reached from the Cancel button and from closing the window. The former project was closed before
// the dialog opened, so the menu items that need a project are switched off.
void ImageProjectCreateProject::cancel()
{
    m_cancelled = true;
    if (windowForMessages(m_mainWindow.messages)) {
        m_mainWindow.menus->setProjectItemsEnabled(false);
        m_mainWindow.menus->setDesignerItemsEnabled(false);
    }
    if (m_dialog)
        m_dialog->done(QDialog::Rejected);
}

bool ImageProjectCreateProject::switchHost()
{
    const int index = m_hostBox->currentIndex();
    // A box without a selection gives -1, which must be caught before the index is turned into an
    // unsigned position.
    if (index < 0 || std::size_t(index) >= m_hosts.size())
        return false;
    return ProjectOpening::switchHost(m_hosts.at(std::size_t(index)));
}

bool ImageProjectCreateProject::makeRemoteProjectsFolder(const Host &host)
{
    // The computer's data home is reached under the mount root; its projects lie where ours do
    // below our data home.
    const QString shareRoot
        = OrvellaHistory::RemoteProjectFinder::getRemoteRoot(StudioPreferences::getRemoteMountRoot(), host);
    // The path below our data home is reused below the share. If the home were /data and the
    // projects lay in /data/work/projects, the relative part would be work/projects, and a share
    // root of /mnt/a would give /mnt/a/work/projects.
    const QString relative = QDir(DataHome::ORVELLA_HOME_DIRECTORY())
                                 .relativeFilePath(DataHome::SYSTEM_PROJECTS_PATH());
    const QString projects = QDir(shareRoot).filePath(relative);
    if (QFileInfo(projects).isDir())
        return true;

    const IoResult<UserDialogs::Answer> answer
        = Question(
              m_dialog,
              kInvalidDirectory,
              QStringLiteral("<html>The selected location currently is not a valid Orvella <p>directory. "
                             "Would you like to make this location a Orvella <p>directory? <p>"))
              .kind(UserDialogs::WARNING_MESSAGE)
              .options(UserDialogs::YES_NO_OPTION)
              .ask();
    // Option 1 is No: the folder is left unmade, and next returns with the dialog open for another
    // choice.
    if (answer && answer.value().option == 1)
        return false;
    // Only below a share that is there: an unmounted share is never made as a local folder.
    if (QFileInfo(shareRoot).isDir())
        QDir().mkpath(projects);
    // Looks at the disk and not at what mkpath returned, so one test covers a share that is away
    // and a folder that could not be made.
    if (QFileInfo(projects).isDir())
        return true;
    UiUtils::showMessageAndWait(
        m_dialog,
        QStringLiteral("<html>The selected location could not be converted to a <p>Orvella "
                       "directory. Please make sure that the folder <p>has the appropriate "
                       "share settings and try again. <p>"),
        kInvalidDirectory,
        UserDialogs::WARNING_MESSAGE);
    return false;
}

bool ImageProjectCreateProject::createAndOpen(const QString &name)
{
    // Each way out below restores the cursor, since the dialog stays open after a failure.
    m_dialog->setCursor(Qt::WaitCursor);
    std::unique_ptr<ImageProject> created = ImageProject::createProject(name);
    if (!created) {
        m_dialog->unsetCursor();
        UiUtils::showMessageLater(
            m_dialog,
            QStringLiteral("<html>The folder of the new project could not be made in <p>")
                + DataHome::getProjectDirectory().toHtmlEscaped(),
            QStringLiteral("Unable to Create Project"),
            UserDialogs::ERROR_MESSAGE);
        return false;
    }
    created->saveProject();
    const QStringList groups = SystemPreferences::getDefaultGroupNames();
    // Goes through the default names backwards: A, B, C are added as C, B, A.
    for (auto group = groups.crbegin(); group != groups.crend(); ++group)
        created->addGroup(*group);

    const std::shared_ptr<ImageProject> project(std::move(created));
    // The answer has three cases: null means opened, a non-empty string names the holder of a
    // project in use, and an empty but non-null one means opened without a lock. The last brings a
    // warning and the work goes on, so a test of isEmpty alone would miss it.
    const QString holder = ProjectSession::open(project);
    if (!holder.isNull() && !holder.isEmpty()) {
        // Only another installation that took the new folder's lock meanwhile gets here.
        project->terminateImport();
        m_dialog->unsetCursor();
        ProjectOpening::showInUse(holder);
        return false;
    }
    if (!holder.isNull())
        UiUtils::showMessageLater(m_dialog,
                                  ProjectOpening::lockWarningText(),
                                  QStringLiteral("Unable to Lock Project"),
                                  UserDialogs::WARNING_MESSAGE);

    // Taken from the application's state and not from the local pointer, so the preferences
    // written are those of the project that is now current.
    if (ImageProject *open = AppState::getProject(); open && open->getProjectPreferences()) {
        ProjectPreferences &preferences = *open->getProjectPreferences();
        if (m_customerField) {
            preferences.setCustomerPhoneNumber(m_customerField->text());
            preferences.savePreferences();
        }
        if (m_jobTypeBox) {
            preferences.setJobType(m_jobTypeBox->currentText());
            preferences.savePreferences();
        }
    }
    // Without a main window there are no menus or layout to bring up to date.
    if (windowForMessages(m_mainWindow.messages)) {
        m_mainWindow.menus->rebuildMenus();
        m_mainWindow.layout->relayoutWindow();
        windowForMessages(m_mainWindow.messages)->update();
    }
    m_dialog->unsetCursor();
    return true;
}

} // namespace orvella
