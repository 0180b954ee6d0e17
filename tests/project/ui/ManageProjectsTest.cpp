/*
 * Runs the Manage Projects dialog on a real main window against project folders written to a
 * temporary home, and checks both what the user is shown and what is left on disk. A test writes
 * its projects first, then opens the dialog from the File menu, selects a row and clicks a button.
 * Answers and file choosers are set up before the click, since the click starts the work that asks
 * for them. That work may outlast the click, so the helpers wait until the dialog is no longer
 * busy. Setup and teardown compare a count of widget calls made off the GUI thread.
 */
#include "project/ui/ManageProjects.h"

#include "framework/GuiThreadCheck.h"
#include "framework/ThreadSafeProgressBar.h"
#include "framework/WidgetUtils.h"
#include "image/ImageData.h"
#include "labproducts/ui/LabTemplateDesignerContainer.h"
#include "project/PassiveImageImporter.h"
#include "project/group/ImageGroup.h"

#include "project/ui/ProjectDialogsTestKit.h"
#include "support/HostileArchives.h"
#include "support/OutsideTool.h"

#include <QImage>
#include <QMenuBar>
#include <QTableView>
#include <QThread>

#include <atomic>

#include <gtest/gtest.h>
#include <zip.h>

#include <unistd.h>

namespace orvella {
namespace {

using test::ScriptedUser;

// Manage Projects on the running main window, reached from the File menu: its list, the help
// buttons, and deleting, backing up and restoring projects of the demo lab.
class ManageProjectsTest : public test::ProjectDialogsTestKit
{
protected:
    // The count is taken as a baseline after the kit has started, so TearDown reports just the
    // violations added by the test itself.
    void SetUp() override
    {
        ProjectDialogsTestKit::SetUp();
        m_violations = GuiThreadCheck::violationCount();
    }

    void TearDown() override
    {
        // No delete, backup or restore reached widget code off the GUI thread.
        EXPECT_EQ(GuiThreadCheck::violationCount(), m_violations);
        // A guard left by refuseToClose would go on refusing, so it is removed before the kit
        // takes the main window down.
        if (m_guarded)
            mainWindow().panels().digitalProducts->setCloseGuard({});
        if (m_dialog && m_dialog->isVisible()) {
            // The dialog is closed only after its work has ended. It may be deleted while events
            // are processed here, so the pointer is tested again inside the wait and after it.
            waitUntil([this] { return !m_dialog || !m_dialog->isBusy(); });
            if (m_dialog)
                m_dialog->close();
        }
        ProjectDialogsTestKit::TearDown();
    }

    // Projects have to be on disk before this call to be in the list, as the dialog reads them
    // when it opens. Returns null if no such window appears within 20 seconds, so callers assert
    // on the result before they use m_dialog.
    ManageProjects *openManage()
    {
        test::chooseMenuItem(&mainWindow(), {QStringLiteral("File"), QStringLiteral("Manage Projects")});
        m_dialog = dynamic_cast<ManageProjects *>(test::waitForWindow(QStringLiteral("Manage Projects"), 20000));
        return m_dialog;
    }

    // Clicks the button and waits until what it started has ended and its messages are shown.
    void clickAndWait(const QString &button)
    {
        test::clickButton(m_dialog, button);
        // An ASSERT in a helper ends the helper and not the test, so a timeout is recorded as a
        // failure while the caller goes on.
        ASSERT_TRUE(waitUntil([this] { return !m_dialog->isBusy(); }));
        // Messages posted at the end of the work are still in the event queue when isBusy() turns
        // false. Without this pass a test could count them too early.
        QCoreApplication::processEvents();
    }

    // The row is looked up by name each time, because the list changes after a delete or a
    // restore. A name that is not listed gives -1 and fails; of equal names the first is taken.
    void select(const QString &name)
    {
        const int row = int(projectNames(m_dialog->getTable()).indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        clickRow(m_dialog->getTable(), row);
    }

    // Selects the project and backs it up into the folder through the folder chooser.
    void backUp(const QString &name, const QString &folder)
    {
        // The chooser is armed before the click that opens it, and the returned object is held
        // until the wait is over. The folder must exist already, since the chooser names only
        // existing ones.
        select(name);
        const auto chooser = test::acceptNextFileChooser({folder});
        clickAndWait(QStringLiteral("Backup Project"));
    }

    // If the archive's project name is taken, a name prompt follows within the same wait, so its
    // answer has to be scripted before this is called.
    void restore(const QString &archive)
    {
        const auto chooser = test::acceptNextFileChooser({archive});
        clickAndWait(QStringLiteral("Restore A Backed-up\nProject"));
    }

    // The project folders in Projects, the registry folder aside.
    QStringList projectFolders() const
    {
        // Hidden entries are included, so a half-extracted folder with a leading dot would be
        // noticed as well. Sorting by name lets tests compare the list directly.
        QStringList folders = QDir(pathInHome(QStringLiteral("Orvella/Projects")))
                                  .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        folders.removeAll(QStringLiteral("ProjectNameFiles"));
        folders.removeAll(QStringLiteral("locks"));
        return folders;
    }

    // The registry keeps one file per project, named like the project folder. Its line begins with
    // the project name and separates its fields by bars.
    QString registryLine(const QString &folderName) const
    {
        return QString::fromUtf8(fileBytes(registryFile(folderName)));
    }

    // A project of the demo lab with two images, an image group and two orders, written as the
    // program writes them; the originals lie outside the project.
    QString writeFullProject(const QString &folderName, const QString &name, bool norlith = false)
    {
        // The name is escaped here because it goes into XML, while the registry line at the end
        // takes it as it is. Non-fatal EXPECTs are used since a function that returns a value
        // cannot use ASSERT.
        QString attributes
            = projectAttributes(name.toHtmlEscaped(), QStringLiteral("71"), QStringLiteral("1"), QStringLiteral("1.3"), 2, 1);
        // The marker is written in capitals, so reading it must not depend on case.
        if (norlith)
            attributes.replace(QStringLiteral("<pidnorlith>false"), QStringLiteral("<pidnorlith>TRUE"));
        const QString folder = writeProjectXml(folderName, attributes);
        for (int i = 1; i <= 2; ++i) {
            const QString original = pathInHome(QStringLiteral("photos/IMG_%1.JPG").arg(i));
            QDir().mkpath(QFileInfo(original).absolutePath());
            QImage picture(60, 40, QImage::Format_RGB32);
            picture.fill(Qt::darkGreen);
            EXPECT_TRUE(picture.save(original, "JPG"));
            writeFile(QStringLiteral("Orvella/Projects/%1/ImageData/100%2.xml").arg(folderName).arg(i),
                      QStringLiteral("<?xml version=\"1.0\"?><image-data><trash>false</trash><image-name>IMG_%1.JPG"
                                     "</image-name><image-id>100%1</image-id><image-original-file>%2"
                                     "</image-original-file><image-import-id>7</image-import-id><size>60 40</size>"
                                     "<orig-size>60 40</orig-size><crop-sets/><events><event/></events><exif-data/>"
                                     "</image-data>")
                          .arg(i)
                          .arg(original.toHtmlEscaped())
                          .toUtf8());
        }
        writeOrderFile(folderName, 1, QStringLiteral("Order1"));
        writeOrderFile(folderName, 2, QStringLiteral("Reprints"));
        // The group refers to the second image by its id, 1002, and not by its file name.
        writeFile(QStringLiteral("Orvella/Projects/") + folderName + QStringLiteral("/groups/Favourites"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<orvella-group><image-group-name>Favourites"
                  "</image-group-name><image-list><image-name>1002</image-name></image-list><mutex-groups/>"
                  "</orvella-group>");
        // Gives the project the line that a restore is expected to write too, apart from the name:
        // for Wedding it reads Wedding|-|-|1|-|-|1.3|-|-|.
        writeFile(QStringLiteral("Orvella/Projects/ProjectNameFiles/") + folderName,
                  (name + QStringLiteral("|-|-|1|-|-|1.3|-|-|")).toUtf8());
        return folder;
    }

    // Writes an archive with exactly the given entry names, including ones the program's own
    // backup would not produce. An existing file at the path is replaced.
    static void craftZip(const QString &path, const std::vector<std::pair<QByteArray, QByteArray>> &entries)
    {
        int error = 0;
        zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(archive, nullptr) << error;
        for (const auto &[name, data] : entries) {
            // The last argument 0 leaves the buffer with the caller. libzip reads it no earlier
            // than zip_close, so the entries must stay alive until then, as the caller's vector
            // does.
            zip_source_t *source = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
            ASSERT_NE(source, nullptr);
            ASSERT_GE(zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8), 0) << zip_strerror(archive);
        }
        ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
    }

    // Makes the panel refuse, and with it the closing of the open project. The flag tells TearDown
    // to lift the guard if the test has not done so.
    void refuseToClose()
    {
        m_guarded = true;
        mainWindow().panels().digitalProducts->setCloseGuard([] { return false; });
    }

    // Loads the project and hands its ownership to the main window by way of the worker. A null
    // string from openOnWorker means success. A failure ends only this helper, so tests check
    // ImageMain::getProject() afterwards.
    void openNow(const QString &folder)
    {
        ImageProject::OpenResult opened = ImageProject::getProject(folder, nullptr);
        ASSERT_TRUE(opened) << opened.message.toStdString();
        ASSERT_TRUE(openOnWorker(std::shared_ptr<ImageProject>(std::move(opened.project))).isNull());
    }

    // Becomes null by itself when the dialog is deleted, which closing it may do.
    QPointer<ManageProjects> m_dialog;
    bool m_guarded = false;
    int m_violations = 0;
};

// ---- The dialog -------------------------------------------------------------------------------

TEST_F(ManageProjectsTest, TheDialogListsTheProjectsNewestFirstOverTheMainWindow)
{
    // The number is the project's age, so 5 is the newest. The three are made out of order, so
    // neither the order of creation nor the alphabet would give the expected list.
    makeProject(QStringLiteral("Oldest"), 90);
    makeProject(QStringLiteral("Newest"), 5);
    makeProject(QStringLiteral("Middle"), 30);
    ManageProjects *dialog = openManage();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->size(), QSize(500, 420));
    // Centred over the main window; the frame the platform adds moves it by its width.
    EXPECT_LE((dialog->pos() - WidgetUtils::getLocationRelativeTo(dialog, &mainWindow())).manhattanLength(),
              8);
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(headerTexts(dialog->getTable()), QStringList({"Project Name"}));
    EXPECT_EQ(projectNames(dialog->getTable()), QStringList({"Newest", "Middle", "Oldest"}));
    EXPECT_EQ(dialog->getTable()->toolTip(), " This is a list of your projects");
    EXPECT_NE(test::findButton(dialog, "Close"), nullptr);
}

TEST_F(ManageProjectsTest, TheDialogOpensWithTheFocusOffDeleteAndReturnClosesItDeletingNothing)
{
    writeFullProject(QStringLiteral("01022024030405"), QStringLiteral("Plain"));
    ManageProjects *dialog = openManage();
    ASSERT_NE(dialog, nullptr);
    const auto before = folderContents(pathInHome(QStringLiteral("Orvella")));
    // Without a focus widget the dialog itself stands in, which also counts as not being on the
    // delete button.
    QWidget *focus = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    EXPECT_NE(focus, test::findButton(dialog, "Delete Project"));

    // A project is selected on purpose: Return would then have something to delete if it reached
    // that button. The missing question and the unchanged files show that it closed the dialog
    // instead.
    select(QStringLiteral("Plain"));
    test::pressKey(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([this] { return !m_dialog || !m_dialog->isVisible(); }));
    EXPECT_TRUE(ScriptedUser::current().shownTitled(QStringLiteral("Are you sure?")).empty());
    EXPECT_EQ(folderContents(pathInHome(QStringLiteral("Orvella"))), before);
}

TEST_F(ManageProjectsTest, WithoutProjectsTheListSaysSoAndTheButtonsAskForASelection)
{
    ManageProjects *dialog = openManage();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(projectNames(dialog->getTable()), QStringList({"You have no projects."}));
    // The notice is an ordinary row that can be clicked, yet it must not count as a selected
    // project.
    clickRow(dialog->getTable(), 0);
    clickAndWait(QStringLiteral("Delete Project"));
    clickAndWait(QStringLiteral("Backup Project"));
    // The delete button was clicked first, so its message is the front one and the backup message
    // the last one shown under the title.
    ASSERT_TRUE(waitUntil([] { return ScriptedUser::current().shownCount() == 2; }));
    EXPECT_EQ(lastShownText("Select Project"), "Please select a project to backup.");
    EXPECT_EQ(ScriptedUser::current().shown().front().message.text, "Please select a project to delete.");
    EXPECT_TRUE(projectFolders().isEmpty());
}

TEST_F(ManageProjectsTest, EachHelpButtonShowsItsQuestionsAndAnswers)
{
    ManageProjects *dialog = openManage();
    ASSERT_NE(dialog, nullptr);
    const struct
    {
        const char *tip;
        const char *title;
        const char *question;
    } cases[] = {
        {"Delete Project FAQ", "Delete Project Instructions", "Can I recover a deleted project?"},
        {"Backup Project FAQ", "Backup Project FAQ", "Will my high resolution files be backed up?"},
        {"Restore Backup FAQ", "Restore Backup FAQ", "How do I restore a backed-up project?"},
    };
    for (const auto &help : cases) {
        SCOPED_TRACE(help.tip);
        QWidget *button = test::findByToolTip(dialog, help.tip);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->size(), QSize(15, 15));
        // The count is taken before the click, so that exactly one new window per button is
        // required.
        const int before = shownWithTitle(help.title);
        test::click(button);
        ASSERT_TRUE(waitUntil([&] { return shownWithTitle(help.title) == before + 1; }));
        EXPECT_TRUE(lastShownText(help.title).contains(help.question));
        EXPECT_EQ(ScriptedUser::current().shown().back().message.messageKind, UserDialogs::PLAIN_MESSAGE);
    }
}

TEST_F(ManageProjectsTest, CloseRebuildsTheHistoryOfTheFileMenu)
{
    ManageProjects *dialog = openManage();
    ASSERT_NE(dialog, nullptr);
    // Made while the dialog is open. The menu does not list it until Close rebuilds the history,
    // so the same lookup is null before and finds the entry afterwards.
    makeProject(QStringLiteral("Made Meanwhile"));
    EXPECT_EQ(test::findMenuAction(mainWindow().menuBar(), {"File", "1 Made Meanwhile"}), nullptr);
    test::clickButton(dialog, QStringLiteral("Close"));
    ASSERT_TRUE(test::waitForWindowGone(QStringLiteral("Manage Projects")));
    EXPECT_NE(test::findMenuAction(mainWindow().menuBar(), {"File", "1 Made Meanwhile"}), nullptr);
}

// ---- Backup -----------------------------------------------------------------------------------

TEST_F(ManageProjectsTest, BackupsTakeTheCleanedNameAndTheNextFreeNumber)
{
    writeFullProject(QStringLiteral("01022024030405"), QStringLiteral("a/b:c"));
    const QString target = pathInHome(QStringLiteral("media"));
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_NE(openManage(), nullptr);
    // The slash and the colon each become an underscore, giving a_b_c. The first backup takes the
    // plain name and the next two take _1 and _2, so no earlier archive is overwritten.
    for (int i = 0; i < 3; ++i)
        backUp(QStringLiteral("a/b:c"), target);
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"a_b_c.backup", "a_b_c_1.backup", "a_b_c_2.backup"}));
    EXPECT_EQ(shownWithTitle("Backup Successful"), 3);
    EXPECT_EQ(lastShownText("Backup Successful"), "<html>Project backed-up successfully!");
    EXPECT_FALSE(m_dialog->getProgBar()->isVisible());
}

TEST_F(ManageProjectsTest, TheArchiveHoldsTheProjectFilesDeflatedByRelativeNameAndNoOriginal)
{
    const QString folder = writeFullProject(QStringLiteral("01022024030405"), QStringLiteral("Wedding"));
    const QString target = pathInHome(QStringLiteral("media"));
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_NE(openManage(), nullptr);
    backUp(QStringLiteral("Wedding"), target);
    const QString archive = target + QStringLiteral("/Wedding.backup");
    ASSERT_TRUE(QFileInfo::exists(archive));

    // A separate program reads the archive, so a mistake shared by the program's own writer and
    // reader would still be seen. The option -1 prints one entry name per line.
    const test::OutsideToolRun names = test::runOutsideTool(QStringLiteral("zipinfo"), {QStringLiteral("-1"), archive});
    ASSERT_EQ(names.exitCode, 0) << names.output.toStdString();
    QStringList entries = names.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    entries.sort();
    QStringList expected;
    // Names ending in a slash are folders, for which the archive has no entries. The expected list
    // is not sorted here, so the comparison relies on folderContents giving its names in order.
    for (const auto &[name, bytes] : folderContents(folder)) {
        if (!name.endsWith(QLatin1Char('/')))
            expected << name;
    }
    EXPECT_EQ(entries, expected);
    EXPECT_TRUE(entries.contains("project.xml"));
    EXPECT_TRUE(entries.contains("ImageData/1001.xml"));
    // The records name their originals by path, but the photos themselves lie outside the project
    // folder and stay out of the backup.
    EXPECT_FALSE(entries.join(' ').contains("IMG_1.JPG"));

    const test::OutsideToolRun listing = test::runOutsideTool(QStringLiteral("zipinfo"), {archive});
    ASSERT_EQ(listing.exitCode, 0);
    for (const QString &line : listing.output.split(QLatin1Char('\n'))) {
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        // In the long listing a regular file's line starts with a dash and has at least nine
        // fields; the sixth is the compression method, which begins with def when deflated. The
        // heading and the totals line are skipped by this test.
        if (fields.size() >= 9 && fields.at(0).startsWith(QLatin1Char('-'))) {
            EXPECT_TRUE(fields.at(5).startsWith("def")) << line.toStdString();
        }
    }
}

TEST_F(ManageProjectsTest, TheOpenProjectIsRefusedWhileImportingAndAllowedOnceSuspended)
{
    const QString folder = writeFullProject(QStringLiteral("01022024030405"), QStringLiteral("Busy"));
    openNow(folder);
    ImageProject *project = ImageMain::getProject();
    ASSERT_NE(project, nullptr);
    PassiveImageImporter *importer = project->getImageImporter();
    ASSERT_NE(importer, nullptr);
    // Opening the project may queue images of its own. They have to be finished first, or the
    // queue checked below would not be the one this test fills.
    ASSERT_TRUE(waitUntil([&] { return importer->isEmpty() && !importer->isLoading(); }));
    const std::shared_ptr<ImageData> image = project->getList().front();
    const QString original = pathInHome(QStringLiteral("photos/IMG_1.JPG"));

    // A decode held open keeps the image queued while the importer runs.
    std::atomic<bool> release = false;
    // The observer runs on the importer's thread while the test goes on, hence the atomic flag.
    // Steps other than the start of a decode pass straight through.
    importer->setStepObserverForTests([&](const ImageData &, PassiveImageImporter::Step step) {
        if (step != PassiveImageImporter::Step::DecodeStarting)
            return;
        // Bounds the wait to 30 seconds, so the importer is not held forever if the flag is never
        // set.
        const QDeadlineTimer deadline(30000);
        while (!release && !deadline.hasExpired())
            QThread::msleep(5);
    });
    importer->add(image, original);
    ASSERT_FALSE(importer->isEmpty());
    const QString target = pathInHome(QStringLiteral("media"));
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_NE(openManage(), nullptr);
    select(QStringLiteral("Busy"));
    // Clicked without arming a chooser, because the refusal has to come before any folder is asked
    // for.
    clickAndWait(QStringLiteral("Backup Project"));
    ASSERT_TRUE(waitUntil([] { return shownWithTitle("Project still importing.") == 1; }));
    EXPECT_TRUE(QDir(target).isEmpty());

    release = true;
    ASSERT_TRUE(waitUntil([&] { return importer->isEmpty() && !importer->isLoading(); }));
    // The observer refers to local variables of this test, so it is removed once the importer is
    // idle and before they go out of scope.
    importer->setStepObserverForTests({});
    importer->suspendImport();
    ASSERT_TRUE(waitUntil([&] { return importer->isSuspended(); }));
    // The queue is filled again, but now under a suspended importer. This separates the two
    // conditions: waiting images alone do not block a backup, a running import does.
    importer->add(image, original);
    ASSERT_FALSE(importer->isEmpty());
    backUp(QStringLiteral("Busy"), target);
    // Still 1, the count from the first attempt, so the second backup brought no new refusal.
    EXPECT_EQ(shownWithTitle("Project still importing."), 1);
    EXPECT_EQ(shownWithTitle("Backup Successful"), 1);
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/Busy.backup")));
    // Lets the importer take up the image that is still queued instead of ending the test
    // suspended.
    importer->resumeImport();
}

TEST_F(ManageProjectsTest, AMissingFolderAsksAndANetworkPathIsRefused)
{
    writeFullProject(QStringLiteral("01022024030405"), QStringLiteral("Wedding"));
    ASSERT_NE(openManage(), nullptr);
    select(QStringLiteral("Wedding"));
    // Qt's folder chooser names only folders that exist: these are typed paths of the native one.
    const QString missing = pathInHome(QStringLiteral("media/new/deep"));

    // Called directly with a path, bypassing the chooser. No answer is scripted, and the
    // unscripted one is Cancel, so the call returns false and creates nothing.
    EXPECT_FALSE(m_dialog->backupProject(missing)) << "Cancel";
    EXPECT_EQ(shownWithTitle("Create Folder?"), 1);
    EXPECT_TRUE(lastShownText("Create Folder?").contains(missing));
    EXPECT_EQ(ScriptedUser::current().shown().back().buttons,
              QStringList({"Cancel", "Create Folder", "New Location..."}));
    EXPECT_FALSE(QFileInfo::exists(missing));

    // Answer 1 is the second button, Create Folder. The folders media and media/new are missing
    // too, so several levels have to be made.
    ScriptedUser::current().answer(QStringLiteral("Create Folder?"), {1, false, QString()});
    EXPECT_TRUE(m_dialog->backupProject(missing));
    // The return value true only says that the backup has begun. The archive is complete once the
    // dialog is no longer busy.
    ASSERT_TRUE(waitUntil([this] { return !m_dialog->isBusy(); }));
    EXPECT_TRUE(QFileInfo::exists(missing + QStringLiteral("/Wedding.backup")));

    EXPECT_FALSE(m_dialog->backupProject(QStringLiteral("//host/x")));
    ASSERT_TRUE(waitUntil([] { return shownWithTitle("Can't write to network") == 1; }));
    // Linux would read //host/x as /host/x, so a path that slipped through would leave a folder
    // there.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/host")));
}

TEST_F(ManageProjectsTest, AFailingWriteSaysSoAndLeavesNoArchive)
{
    writeFullProject(QStringLiteral("01022024030405"), QStringLiteral("Wedding"));
    ASSERT_NE(openManage(), nullptr);
    // A folder no one may create files in, root included.
    backUp(QStringLiteral("Wedding"), QStringLiteral("/proc"));
    EXPECT_EQ(shownWithTitle("Problem backing-up project"), 1);
    EXPECT_TRUE(lastShownText("Problem backing-up project").contains("/proc/"));
    EXPECT_EQ(shownWithTitle("Backup Successful"), 0);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/Wedding.backup")));
    // The name of an unfinished archive is checked as well, since a failed backup must not leave a
    // partial file beside the target.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/.Wedding.backup.partial")));
    EXPECT_FALSE(m_dialog->getProgBar()->isVisible());
}

TEST_F(ManageProjectsTest, AReadOnlyFolderGetsNoArchive)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    writeFullProject(QStringLiteral("01022024030405"), QStringLiteral("Wedding"));
    const QString target = pathInHome(QStringLiteral("media"));
    ASSERT_TRUE(QDir().mkpath(target));
    // Read and execute without write: the folder can be entered and listed, but no file can be
    // created in it.
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::ExeOwner));
    ASSERT_NE(openManage(), nullptr);
    backUp(QStringLiteral("Wedding"), target);
    // Write permission is given back before the checks, so that the temporary home can be removed
    // whatever their outcome.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(shownWithTitle("Problem backing-up project"), 1);
    EXPECT_TRUE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// ---- Restore ----------------------------------------------------------------------------------

TEST_F(ManageProjectsTest, ARestoreMakesANewProjectThatOpensWithItsImagesGroupsAndOrders)
{
    writeFullProject(QStringLiteral("01022024030405"), QStringLiteral("Wedding"));
    const QString target = pathInHome(QStringLiteral("media"));
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_NE(openManage(), nullptr);
    backUp(QStringLiteral("Wedding"), target);
    const QString archive = target + QStringLiteral("/Wedding.backup");

    // Each prompt names the name it refuses.
    ScriptedUser::current().answer(QStringLiteral("named:<p><p>Wedding<p>"), {0, false, QStringLiteral("Wedding Again")});
    restore(archive);
    EXPECT_EQ(shownWithTitle("Enter name for restored project"), 1);
    EXPECT_TRUE(lastShownText("Enter name for restored project").contains("Wedding"));
    QStringList folders = projectFolders();
    ASSERT_EQ(folders.size(), 2) << folders.join(',').toStdString();
    // A restored folder gets a new name the test cannot know, so it is found by taking the
    // original's name out of the list.
    folders.removeAll(QStringLiteral("01022024030405"));
    const QString first = folders.value(0);
    EXPECT_EQ(registryLine(first), "Wedding Again|-|-|1|-|-|1.3|-|-|");

    ScriptedUser::current().answer(QStringLiteral("named:<p><p>Wedding Again<p>"),
                                   {0, false, QStringLiteral("Wedding Third")});
    restore(archive);
    // One prompt came from the first restore and two from the second: Wedding is taken and gets
    // the first answer, Wedding Again, which is taken by now as well and leads to Wedding Third.
    EXPECT_EQ(shownWithTitle("Enter name for restored project"), 3);
    EXPECT_EQ(projectFolders().size(), 3);
    EXPECT_EQ(projectNames(m_dialog->getTable()).size(), 3);
    EXPECT_TRUE(projectNames(m_dialog->getTable()).contains("Wedding Third"));
    EXPECT_EQ(shownWithTitle("Error Restoring Backup"), 0);

    // Opens the first copy from disk. Its name comes from the project itself this time, so the new
    // name must have been written there and not just to the registry.
    ImageProject::OpenResult opened = ImageProject::getProject(projectFolder(first), nullptr);
    ASSERT_TRUE(opened) << opened.message.toStdString();
    EXPECT_EQ(opened.project->getProjectName(), "Wedding Again");
    EXPECT_EQ(opened.project->getList().size(), 2u);
    EXPECT_EQ(opened.project->getNumberOfOrders(), 2);
    QStringList groups;
    for (const std::shared_ptr<ImageGroup> &group : opened.project->getGroups())
        groups << group->getGroupName();
    EXPECT_TRUE(groups.contains("Favourites")) << groups.join(',').toStdString();
}

TEST_F(ManageProjectsTest, AProductionEditionProjectKeepsItsMarkerInTheRegistry)
{
    writeFullProject(QStringLiteral("01022024030405"), QStringLiteral("Norlith Job"), true);
    const QString target = pathInHome(QStringLiteral("media"));
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_NE(openManage(), nullptr);
    backUp(QStringLiteral("Norlith Job"), target);
    ScriptedUser::current().answer(QStringLiteral("Enter name for restored project"),
                                   {0, false, QStringLiteral("Norlith Copy")});
    restore(target + QStringLiteral("/Norlith Job.backup"));
    QStringList folders = projectFolders();
    folders.removeAll(QStringLiteral("01022024030405"));
    ASSERT_EQ(folders.size(), 1);
    // The source's registry line was written without the trailing 1.1|-|-| and is not part of the
    // archive. The restore therefore has to derive these fields from the marker in the project's
    // own file.
    EXPECT_EQ(registryLine(folders.first()), "Norlith Copy|-|-|1|-|-|1.3|-|-|1.1|-|-|");
}

TEST_F(ManageProjectsTest, WhatCannotBeRestoredLeavesNoFolderAndNothingOutside)
{
    const QString folder = writeFullProject(QStringLiteral("01022024030405"), QStringLiteral("Wedding"));
    const QString target = pathInHome(QStringLiteral("media"));
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_NE(openManage(), nullptr);
    backUp(QStringLiteral("Wedding"), target);
    const QByteArray whole = fileBytes(target + QStringLiteral("/Wedding.backup"));
    // A zip archive keeps its directory of entries at the end, so the first half alone has lost
    // it.
    writeFile(QStringLiteral("media/truncated.backup"), whole.left(whole.size() / 2));
    writeFile(QStringLiteral("media/notes.backup"), "just some text\n");
    // The first entry is a valid project file, so the refusal must come from the second, whose
    // name leads out of the folder being restored into.
    craftZip(target + QStringLiteral("/evil.backup"),
             {{"project.xml", fileBytes(folder + QStringLiteral("/project.xml"))}, {"../evil", "escaped"}});
    // A megabyte that would unpack to a gigabyte.
    ASSERT_TRUE(test::writeArchive(
        target + QStringLiteral("/zeros.backup"),
        test::rawZip({test::storedZipEntry("project.xml", fileBytes(folder + QStringLiteral("/project.xml"))),
                      test::zerosZipEntry("ImageData/1001.xml", qint64(1) << 30)})));
    // Taken after the good backup and before the first bad restore, so any registry file left by a
    // failed attempt shows as a difference.
    const auto registryBefore = folderContents(pathInHome(QStringLiteral("Orvella/Projects/ProjectNameFiles")));

    // The order matters: zeros.backup comes last because the text of the last message is examined
    // after the loop.
    for (const char *name : {"notes.backup", "truncated.backup", "evil.backup", "zeros.backup"}) {
        SCOPED_TRACE(name);
        const int before = shownWithTitle("Error Restoring Backup");
        restore(target + QLatin1Char('/') + QLatin1String(name));
        EXPECT_EQ(shownWithTitle("Error Restoring Backup"), before + 1);
        EXPECT_EQ(projectFolders(), QStringList({"01022024030405"}));
    }
    const auto refusals = ScriptedUser::current().shownTitled(QStringLiteral("Error Restoring Backup"));
    ASSERT_FALSE(refusals.empty());
    // 1 << 30 bytes is 1073741824, shown as 1.00 GiB. The message has to name the archive, the
    // entry and this size; the limit that follows is left out of the comparison.
    EXPECT_TRUE(
        refusals.back().message.text.contains(QStringLiteral("zeros.backup (the entry ImageData/1001.xml unpacks to 1.00 GiB, more than the ")))
        << refusals.back().message.text.toStdString();
    // Starting from a folder inside Projects, ../evil would end up in Projects/evil. The place one
    // level higher is checked too.
    EXPECT_FALSE(QFileInfo::exists(pathInHome(QStringLiteral("Orvella/Projects/evil"))));
    EXPECT_FALSE(QFileInfo::exists(pathInHome(QStringLiteral("Orvella/evil"))));
    EXPECT_EQ(folderContents(pathInHome(QStringLiteral("Orvella/Projects/ProjectNameFiles"))), registryBefore);
    EXPECT_EQ(projectNames(m_dialog->getTable()), QStringList({"Wedding"}));
}

TEST_F(ManageProjectsTest, ACancelledNamePromptRemovesWhatWasExtracted)
{
    writeFullProject(QStringLiteral("01022024030405"), QStringLiteral("Wedding"));
    const QString target = pathInHome(QStringLiteral("media"));
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_NE(openManage(), nullptr);
    backUp(QStringLiteral("Wedding"), target);
    // Answer 1 cancels the prompt. The files are already unpacked by then, so the restore has to
    // remove them again, and a cancel is not reported as an error.
    ScriptedUser::current().answer(QStringLiteral("Enter name for restored project"), {1, false, QString()});
    restore(target + QStringLiteral("/Wedding.backup"));
    EXPECT_EQ(shownWithTitle("Enter name for restored project"), 1);
    EXPECT_EQ(projectFolders(), QStringList({"01022024030405"}));
    EXPECT_EQ(shownWithTitle("Error Restoring Backup"), 0);
}

// ---- Delete -----------------------------------------------------------------------------------

TEST_F(ManageProjectsTest, DeleteWarnsAboutWebAlbumsAndCancelKeepsEverything)
{
    const QString plain = writeFullProject(QStringLiteral("01022024030405"), QStringLiteral("Plain"));
    const QString albums = writeFullProject(QStringLiteral("01022024030406"), QStringLiteral("With Albums"));
    writeFile(QStringLiteral("Orvella/Projects/01022024030406/WebAlbums/album1/index.xml"), "<album/>");
    writeFile(QStringLiteral("Orvella/Projects/01022024030405/WebAlbums/.keep"), "");
    // Creating and then removing the file leaves an empty WebAlbums folder in the first project.
    // An empty folder must not bring the note about web albums.
    QFile::remove(plain + QStringLiteral("/WebAlbums/.keep"));
    ASSERT_NE(openManage(), nullptr);
    // Taken once the main window has started, which installs the starter templates.
    const auto before = folderContents(pathInHome(QStringLiteral("Orvella")));

    select(QStringLiteral("Plain"));
    clickAndWait(QStringLiteral("Delete Project"));
    select(QStringLiteral("With Albums"));
    clickAndWait(QStringLiteral("Delete Project"));
    // The messages are in the order of the clicks: Plain first, With Albums second. The size is
    // asserted before they are indexed.
    const auto shown = ScriptedUser::current().shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].message.title, "Are you sure?");
    EXPECT_EQ(shown[0].buttons, QStringList({"Cancel", "Delete Project"}));
    // The delete button is the preselected one, yet the unscripted answer is Cancel, which is why
    // the files are expected unchanged below.
    EXPECT_EQ(shown[0].message.initialButton, 1);
    EXPECT_EQ(shown[0].message.text, ManageProjects::deleteWarningText(false));
    EXPECT_FALSE(shown[0].message.text.contains("web albums"));
    EXPECT_TRUE(shown[1].message.text.contains("PLEASE NOTE: It appears that this project has one or more web albums."));
    EXPECT_EQ(folderContents(pathInHome(QStringLiteral("Orvella"))), before);
    EXPECT_TRUE(QFileInfo::exists(albums));
}

TEST_F(ManageProjectsTest, DeleteRemovesFolderAndRegistryButNeverTheOriginals)
{
    writeFullProject(QStringLiteral("01022024030405"), QStringLiteral("Keep"));
    writeFullProject(QStringLiteral("01022024030406"), QStringLiteral("Gone"));
    // Both projects refer to this photo, so deleting it along with one would also damage the
    // other.
    const QByteArray original = fileBytes(pathInHome(QStringLiteral("photos/IMG_1.JPG")));
    // The projects were written after the window had started, so the menu is rebuilt to list them.
    mainWindow().createMenuBar();
    // The menu is looked up anew on each call, since rebuilding the menu bar may replace the
    // actions of an earlier one.
    const auto fileItems = [this] {
        QStringList items;
        for (const QAction *item : mainWindow().menuBar()->actions().first()->menu()->actions())
            items << item->text();
        return items.join(',');
    };
    ASSERT_TRUE(fileItems().contains("Gone"));
    ASSERT_NE(openManage(), nullptr);
    ScriptedUser::current().answer(QStringLiteral("Are you sure?"), {1, false, QString()});
    select(QStringLiteral("Gone"));
    clickAndWait(QStringLiteral("Delete Project"));
    EXPECT_FALSE(QFileInfo::exists(projectFolder(QStringLiteral("01022024030406"))));
    EXPECT_FALSE(QFileInfo::exists(registryFile(QStringLiteral("01022024030406"))));
    EXPECT_TRUE(QFileInfo::exists(projectFolder(QStringLiteral("01022024030405"))));
    EXPECT_EQ(fileBytes(pathInHome(QStringLiteral("photos/IMG_1.JPG"))), original);
    EXPECT_EQ(projectNames(m_dialog->getTable()), QStringList({"Keep"}));
    EXPECT_EQ(shownWithTitle("Could not delete project!"), 0);
    // The dialog is still open here, so the delete itself has to refresh the File menu, without
    // waiting for Close.
    EXPECT_FALSE(fileItems().contains("Gone")) << fileItems().toStdString();
    EXPECT_TRUE(fileItems().contains("Keep"));
}

TEST_F(ManageProjectsTest, TheOpenProjectIsClosedFirstAndARefusedCloseKeepsBoth)
{
    const QString folder = writeFullProject(QStringLiteral("01022024030405"), QStringLiteral("Open One"));
    openNow(folder);
    ASSERT_NE(openManage(), nullptr);
    ScriptedUser::current().answer(QStringLiteral("Are you sure?"), {1, false, QString()});

    refuseToClose();
    select(QStringLiteral("Open One"));
    clickAndWait(QStringLiteral("Delete Project"));
    // The user agreed to the delete, but the project refused to close. It must then stay open with
    // folder and registry file untouched, which requires closing to come before any removal.
    ASSERT_NE(ImageMain::getProject(), nullptr);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/project.xml")));
    EXPECT_TRUE(QFileInfo::exists(registryFile(QStringLiteral("01022024030405"))));

    // With the guard gone the same steps go through: the project is closed, then its folder and
    // registry file are removed. The flag is reset so that TearDown has nothing left to lift.
    mainWindow().panels().digitalProducts->setCloseGuard({});
    m_guarded = false;
    select(QStringLiteral("Open One"));
    clickAndWait(QStringLiteral("Delete Project"));
    EXPECT_EQ(ImageMain::getProject(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(QFileInfo::exists(registryFile(QStringLiteral("01022024030405"))));
    EXPECT_EQ(projectNames(m_dialog->getTable()), QStringList({"You have no projects."}));
}

TEST_F(ManageProjectsTest, AFolderThatCannotBeDeletedIsReportedWithItsPath)
{
    const QString folder = writeFullProject(QStringLiteral("01022024030405"), QStringLiteral("Stuck"));
    // The dialog is opened while the folder still exists, so the project stays in its list and can
    // be selected after the folder is gone.
    ASSERT_NE(openManage(), nullptr);
    ScriptedUser::current().answer(QStringLiteral("Are you sure?"), {1, false, QString()});
    // The folder went behind the program's back; a folder that stays fails the same way.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    select(QStringLiteral("Stuck"));
    clickAndWait(QStringLiteral("Delete Project"));
    ASSERT_EQ(shownWithTitle("Could not delete project!"), 1);
    EXPECT_TRUE(lastShownText("Could not delete project!").contains(folder));
}

TEST_F(ManageProjectsTest, AReadOnlyProjectsFolderKeepsTheProjectAndSaysWhere)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root deletes below read-only folders";
    const QString folder = writeFullProject(QStringLiteral("01022024030405"), QStringLiteral("Stuck"));
    ASSERT_NE(openManage(), nullptr);
    ScriptedUser::current().answer(QStringLiteral("Are you sure?"), {1, false, QString()});
    const QString images = folder + QStringLiteral("/ImageData");
    // Without write permission on ImageData the records inside cannot be removed, so the delete
    // fails partway through the project folder.
    ASSERT_TRUE(QFile::setPermissions(images, QFile::ReadOwner | QFile::ExeOwner));
    select(QStringLiteral("Stuck"));
    clickAndWait(QStringLiteral("Delete Project"));
    // Restored before the first ASSERT, which would otherwise leave the test early with a folder
    // that the cleanup cannot empty.
    QFile::setPermissions(images, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(shownWithTitle("Could not delete project!"), 1);
    EXPECT_TRUE(lastShownText("Could not delete project!").contains(folder));
    EXPECT_TRUE(QFileInfo::exists(images));
}

} // namespace
} // namespace orvella
