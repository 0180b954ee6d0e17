/*
 * Drives the Open Project dialog through the real menu and checks what a person would see: rows,
 * buttons, progress text and messages. A test first arranges projects, remote computers or damage
 * on disk through the inherited kit, then opens the dialog, acts on it and waits for the outcome.
 * Results are read back from the widgets, from ImageMain and DataHome, and from registry, lock and
 * preference files. Because arranged data is read by the dialog, it has to be in place before the
 * menu item is chosen. ScriptedUser stands in for the person at message boxes and records what was
 * shown.
 */
#include "project/ui/OpenProject.h"

#include "project/ui/OpenProjectPanel.h"
#include "project/ui/ProjectOpening.h"

#include "project/ui/ProjectDialogsTestKit.h"
#include "support/LockHolder.h"
#include "base/settings/DataHome.h"
#include "base/settings/ImagePreferences.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QListWidget>
#include <QProgressBar>
#include <QTableView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace orvella {
namespace {

using test::ScriptedUser;

// The Open Project dialog of the File menu, over projects of this computer and the networked ones.
class OpenProjectTest : public test::ProjectDialogsTestKit
{
protected:
    // File > Open Project, as a person chooses it; the dialog once it shows.
    OpenProject *openDialog()
    {
        // The result is null when no window with the welcome title shows up in time or when it is
        // of another type, so callers assert on it before using it.
        test::chooseMenuItem(&mainWindow(), {QStringLiteral("File"), QStringLiteral("Open Project")});
        return dynamic_cast<OpenProject *>(test::waitForWindow(test::welcomeTitle(), 20000));
    }

    // Takes the first list widget in the dialog. A dialog without one gives an empty list, the
    // same as a list with no lines.
    static QStringList remoteLines(const QWidget *dialog)
    {
        QStringList lines;
        if (const auto *list = dialog->findChild<QListWidget *>()) {
            for (int row = 0; row < list->count(); ++row)
                lines << list->item(row)->text();
        }
        return lines;
    }

    // The bar is picked by the ending of its text, so another progress bar in the dialog is passed
    // over. With no match the answer is an empty string, which keeps a surrounding waitUntil
    // polling.
    static QString remoteBarText(const QWidget *dialog)
    {
        for (const QProgressBar *bar : dialog->findChildren<QProgressBar *>()) {
            if (bar->text().endsWith(QLatin1String("Remote Locations Loaded")))
                return bar->text();
        }
        return QString();
    }

    // An enabled Cancel button is taken as the sign that no opening is under way, since the dialog
    // disables it while a project opens. A missing button counts as not idle.
    static bool isIdle(const QWidget *dialog)
    {
        const QAbstractButton *cancel = test::findButton(dialog, QStringLiteral("Cancel"));
        return cancel && cancel->isEnabled();
    }

    // The last part of the path, which is also the key the kit uses for the project's registry
    // time.
    static QString folderName(const QString &folder) { return QFileInfo(folder).fileName(); }

    // Builds the expected table date from the first eight characters of the folder name:
    // 01022025030405 is cut into 01, 02 and 2025 and gives 01/02/2025.
    static QString dateOf(const QString &folder)
    {
        const QString name = folderName(folder);
        return name.mid(0, 2) + QLatin1Char('/') + name.mid(2, 2) + QLatin1Char('/') + name.mid(4, 4);
    }
};

TEST_F(OpenProjectTest, TheTableListsTheProjectsNewestFirst)
{
    // The number is an age, so a larger one means an older project. They are created out of order
    // (30, 10, 20), so neither creation order nor alphabetical order could pass for newest first.
    const QString alpha = makeProject(QStringLiteral("Alpha"), 30);
    const QString bravo = makeProject(QStringLiteral("Bravo"), 10);
    const QString charlie = makeProject(QStringLiteral("Charlie"), 20);

    OpenProject *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // Without remote computers the dialog has this smaller size and no location column; the
    // networked test expects 458 by 535 and three columns.
    EXPECT_EQ(dialog->size(), QSize(428, 455));
    EXPECT_TRUE(dialog->isModal());
    QTableView *table = projectTable(dialog);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(headerTexts(table), QStringList({"Project Name", "Date Created"}));
    EXPECT_EQ(rowTexts(table),
              QList<QStringList>(
                  {{"Bravo", dateOf(bravo)}, {"Charlie", dateOf(charlie)}, {"Alpha", dateOf(alpha)}}));
    EXPECT_EQ(test::findButton(dialog, QStringLiteral("Open"))->toolTip(),
              QStringLiteral("Open the selected project in the list above"));
    EXPECT_EQ(
        test::findButton(dialog, QStringLiteral("Cancel"))->toolTip(),
        QStringLiteral(
            "Cancel the opening or creating of a project and proceed to the main screen of Ov Photaria"));
    test::clickButton(dialog, QStringLiteral("Cancel"));
    EXPECT_TRUE(test::waitForWindowGone(test::welcomeTitle()));
    EXPECT_EQ(ImageMain::getProject(), nullptr);
}

TEST_F(OpenProjectTest, WithoutProjectsOpenIsGreyedAndEnterAndADoubleClickDoNothing)
{
    OpenProject *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    QTableView *table = projectTable(dialog);
    // The empty list still holds one row, a placeholder. It can be clicked like a project, which
    // is why the steps below try to select and open it.
    EXPECT_EQ(rowTexts(table), QList<QStringList>({{"You have no projects.", ""}}));

    EXPECT_FALSE(test::findButton(dialog, QStringLiteral("Open"))->isEnabled());
    clickRow(table, 0);
    EXPECT_FALSE(test::findButton(dialog, QStringLiteral("Open"))->isEnabled());
    test::pressKey(table, Qt::Key_Return);
    clickRow(table, 0, true);
    // Lets queued events run first, so an opening wrongly started by Enter or the double click
    // would have a chance to show before the checks.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(isIdle(dialog));
    EXPECT_EQ(ScriptedUser::current().shownCount(), 0u);
    EXPECT_EQ(ImageMain::getProject(), nullptr);
    test::clickButton(dialog, QStringLiteral("Cancel"));
}

// The text both labels the round in a failure and selects the action; anything other than the
// first two values ends in a click on Open.
struct OpenProjectWayCase
{
    const char *way;
};

TEST_F(OpenProjectTest, ADoubleClickEnterOrOpenOpensTheSelectedProjectAndPutsItFirst)
{
    const OpenProjectWayCase cases[] = {{"double click"}, {"Enter"}, {"Open"}};
    const QString older = makeProject(QStringLiteral("Older Job"), 60);
    makeProject(QStringLiteral("Newer Job"), 30);
    for (const OpenProjectWayCase &c : cases) {
        SCOPED_TRACE(c.way);
        // Opening the project in the previous round made it the newest. Setting it back an hour
        // puts it behind Newer Job again, so each round starts from the same order and row 1 is
        // Older Job.
        setRegistryTime(folderName(older), QDateTime::currentDateTime().addSecs(-3600));
        const QDateTime before = registryTime(folderName(older));
        OpenProject *dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        QTableView *table = projectTable(dialog);
        ASSERT_EQ(projectNames(table), QStringList({"Newer Job", "Older Job"}));

        const QString way = QLatin1String(c.way);
        if (way == QLatin1String("double click")) {
            clickRow(table, 1, true);
        } else {
            clickRow(table, 1);
            if (way == QLatin1String("Enter"))
                test::pressKey(table, Qt::Key_Return);
            else
                test::clickButton(dialog, QStringLiteral("Open"));
        }
        ASSERT_TRUE(test::waitForWindowGone(test::welcomeTitle()));
        ASSERT_NE(ImageMain::getProject(), nullptr);
        EXPECT_EQ(ImageMain::getProject()->getProjectName(), QStringLiteral("Older Job"));
        // The main window may get its new title only after the dialog has gone, so this is polled
        // and not checked once.
        EXPECT_TRUE(waitUntil(
            [this] { return mainWindow().windowTitle() == "Northbrook Demo Photo Lab: Older Job"; }));
        // The time before was an hour ago, so adding 1800 seconds gives half an hour ago. Only a
        // fresh stamp made by the opening is later than that.
        EXPECT_GT(registryTime(folderName(older)), before.addSecs(1800));
        // The open project keeps its lock. It is released once the dialog is opened again, which
        // the check further down confirms.
        EXPECT_FALSE(lockIsFree(older));
        EXPECT_EQ(ScriptedUser::current().shownCount(), 0u);

        // The next list has it first; opening that list closed it.
        OpenProject *next = openDialog();
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(projectNames(projectTable(next)), QStringList({"Older Job", "Newer Job"}));
        EXPECT_EQ(ImageMain::getProject(), nullptr);
        EXPECT_TRUE(lockIsFree(older));
        test::clickButton(next, QStringLiteral("Cancel"));
        ASSERT_TRUE(test::waitForWindowGone(test::welcomeTitle()));
    }
}

TEST_F(OpenProjectTest, TheNetworkedComputersAreSearchedCountedAndCanBeHidden)
{
    makeProject(QStringLiteral("Alpha"), 30);
    makeProject(QStringLiteral("Bravo"), 5);
    addRemoteHost();
    // Passing false makes this computer one whose search fails, so the test covers one success and
    // one failure.
    addRemoteHost(QStringLiteral("attic-pc"), false);
    writeRemoteProject(
        QStringLiteral("studio-pc"), QStringLiteral("01022025030405"), QStringLiteral("Lakeside"), 15);

    OpenProject *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->size(), QSize(458, 535));
    QTableView *table = projectTable(dialog);
    EXPECT_EQ(headerTexts(table), QStringList({"Project Name", "Project Location", "Date Created"}));
    // The search goes on after the dialog shows, so its end is awaited. A failed computer counts
    // as loaded too: one success and one failure still give 2 out of 2.
    ASSERT_TRUE(waitUntil([dialog] { return remoteBarText(dialog) == "2 out of 2 Remote Locations Loaded"; }))
        << remoteBarText(dialog).toStdString();
    EXPECT_EQ(remoteLines(dialog),
              QStringList({"studio-pc: Orvella - Success", "attic-pc: Orvella - Failed"}));
    // Local and remote projects are sorted together by age: 5, 15, 30.
    EXPECT_EQ(projectNames(table), QStringList({"Bravo", "Lakeside", "Alpha"}));
    QStringList locations;
    for (const QStringList &row : rowTexts(table))
        locations << row.value(1);
    EXPECT_EQ(locations, QStringList({"Local Computer", "studio-pc", "Local Computer"}));
    // The date comes from the folder name 01022025030405, not from the age of 15 given to the
    // project.
    EXPECT_EQ(rowTexts(table).value(1).value(2), QStringLiteral("01/02/2025"));

    auto *localOnly = dialog->findChild<QCheckBox *>();
    ASSERT_NE(localOnly, nullptr);
    EXPECT_EQ(localOnly->text(), QStringLiteral("Only show local projects"));
    EXPECT_FALSE(localOnly->isChecked());
    const QString preferences = pathInHome("Orvella/System Preferences/Preferences.xml");

    test::click(localOnly);
    EXPECT_EQ(projectNames(table), QStringList({"Bravo", "Alpha"}));
    // The choice is in the preferences file as soon as the box is clicked, while the dialog is
    // still open.
    EXPECT_STREQ(readXml(preferences)->document_element().child("only-show-local-projects").text().get(),
                 "true");

    test::click(localOnly);
    EXPECT_EQ(projectNames(table), QStringList({"Bravo", "Lakeside", "Alpha"}));
    EXPECT_STREQ(readXml(preferences)->document_element().child("only-show-local-projects").text().get(),
                 "false");
    test::clickButton(dialog, QStringLiteral("Cancel"));
}

TEST_F(OpenProjectTest, WithOnlyLocalProjectsShownTheRemoteOnesFoundAreKeptForLater)
{
    // Set before the dialog opens, so the box starts out checked and the filter applies from the
    // beginning.
    ImagePreferences::setOnlyLocalProjects(true);
    makeProject(QStringLiteral("Alpha"), 30);
    addRemoteHost();
    writeRemoteProject(
        QStringLiteral("studio-pc"), QStringLiteral("01022025030405"), QStringLiteral("Lakeside"), 15);
    writeRemoteProject(
        QStringLiteral("studio-pc"), QStringLiteral("01032025030405"), QStringLiteral("Hilltop"), 45);

    OpenProject *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    QTableView *table = projectTable(dialog);
    // Waits until the remote search has finished, so the missing remote rows below are due to the
    // filter and not to a search still running.
    ASSERT_TRUE(
        waitUntil([dialog] { return remoteBarText(dialog) == "1 out of 1 Remote Locations Loaded"; }));
    EXPECT_EQ(projectNames(table), QStringList({"Alpha"}));
    auto *localOnly = dialog->findChild<QCheckBox *>();
    ASSERT_TRUE(localOnly && localOnly->isChecked());
    test::click(localOnly);
    // Checked right after the click with no wait, so the rows must come from what the search
    // already found. Ages 15, 30 and 45 put the local project between the two remote ones.
    EXPECT_EQ(projectNames(table), QStringList({"Lakeside", "Alpha", "Hilltop"}));
    EXPECT_FALSE(ImagePreferences::getOnlyLocalProjects());
    test::clickButton(dialog, QStringLiteral("Cancel"));
}

TEST_F(OpenProjectTest, ARemoteProjectOpensOnItsComputerAndTouchesItsRegistryThere)
{
    const RemoteHost studio = addRemoteHost();
    const QString folder = writeRemoteProject(
        QStringLiteral("studio-pc"), QStringLiteral("01022025030405"), QStringLiteral("Lakeside"), 90);
    const QString registry = remoteRoot() + "/Projects/ProjectNameFiles/01022025030405";
    // Read before the dialog opens, so the later comparison shows whether the opening stamped the
    // registry file on the remote side.
    const QDateTime before = QFileInfo(registry).lastModified();

    OpenProject *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    QTableView *table = projectTable(dialog);
    ASSERT_TRUE(waitUntil([table] { return projectNames(table) == QStringList({"Lakeside"}); }));
    clickRow(table, 0);
    test::clickButton(dialog, QStringLiteral("Open"));
    ASSERT_TRUE(test::waitForWindowGone(test::welcomeTitle()));
    ASSERT_NE(ImageMain::getProject(), nullptr);
    EXPECT_EQ(ImageMain::getProject()->getProjectDir(), folder);
    // Opening a remote project also switches the current host, so data access afterwards goes to
    // that computer.
    EXPECT_EQ(DataHome::getCurrentHost(), studio);
    EXPECT_TRUE(FileDispatcher::getRemoteHost().has_value());
    EXPECT_GT(QFileInfo(registry).lastModified(), before.addSecs(3000));
}

// What cannot be opened leaves the dialog as it was, with one message that says why.
struct OpenProjectBadCase
{
    // Only labels the round in a failure message; the name shown in the table comes from arrange.
    const char *name;
    // Makes the project and breaks it; answers the name the table lists it by.
    std::function<QString()> arrange;
    const char *title;
    // Judges the message text, since some cases need an exact match and others only a telling part
    // of it.
    std::function<bool(const QString &text)> saysWhy;
};

// Keeps the lock holder and the folder as members, so that the arrange functions can set them
// through this and the test loop can read the folder and release the lock.
class OpenProjectBadInputTest : public OpenProjectTest
{
protected:
    // Another installation that holds the project, under that computer's name.
    QString holdElsewhere(const QString &name, const QByteArray &holder)
    {
        // The info file names the holder and the lock itself is held by m_holder, so the project
        // stays in use until that object is reset or replaced.
        const QString folder = makeProject(name);
        writeBytes(ProjectLock::infoFilePath(folder), holder + '\n');
        m_holder = std::make_unique<test::LockHolder>(ProjectLock::lockFilePath(folder));
        // An ASSERT macro returns without a value and so cannot be used in a function that returns
        // a string; the same goes for the arrange functions below.
        EXPECT_TRUE(m_holder->holds());
        m_folder = folder;
        return name;
    }

    std::unique_ptr<test::LockHolder> m_holder;
    QString m_folder;
};

TEST_F(OpenProjectBadInputTest, WhatCannotBeOpenedLeavesTheDialogUsableWithOneMessage)
{
    // The load error text with no detail filled in gives the fixed beginning, which the cases
    // compare against without repeating the wording.
    const QString failurePrefix = ProjectOpening::loadErrorText(QString());
    const OpenProjectBadCase cases[] = {
        {"held by another computer",
         [this] { return holdElsewhere("Held", "other-pc"); },
         "Error Loading Project",
         [](const QString &text) {
             return text
                    == "<html>This project file is already in use on the <p>following machine: "
                       "<center><p><p>other-pc"
                       "</center><p><p>In order to open the project, you need to close <p> the open instance "
                       "first.<p>";
         }},
        {"held by a computer whose name is markup",
         [this] { return holdElsewhere("<b>x", "<b>pc"); },
         "Error Loading Project",
         [](const QString &text) {
             // The holder's name goes into an HTML message, so its angle brackets must arrive
             // escaped and be shown as text, not act as markup.
             return text.contains("<p><p>&lt;b&gt;pc</center>");
         }},
        {"a damaged project.xml",
         [this] {
             m_folder = makeProject("Damaged");
             // The XML stops before its closing tags, so it cannot be parsed. The message must go
             // beyond the fixed beginning and name the file.
             writeBytes(m_folder + "/project.xml", "<orvella-project><project-name>Damaged");
             return QStringLiteral("Damaged");
         },
         "Error Loading Project",
         [failurePrefix](const QString &text) {
             return text.startsWith(failurePrefix) && text.contains("project.xml")
                    && text.size() > failurePrefix.size();
         }},
        {"an image record that cannot be read",
         [this] {
             m_folder = makeProject("Broken Records");
             // Here project.xml is left intact and one image record is cut short, which gives a
             // different title from a project file that fails to load.
             writeBytes(m_folder + "/ImageData/1001.xml", "<image-data><trash>");
             return QStringLiteral("Broken Records");
         },
         "Unable to open project",
         [](const QString &text) {
             return text.contains("1001.xml");
         }},
        {"a vanished folder",
         [this] {
             m_folder = makeProject("Vanished");
             // Only the folder is removed. The project is still listed, so the failure appears
             // when it is opened.
             EXPECT_TRUE(QDir(m_folder).removeRecursively());
             return QStringLiteral("Vanished");
         },
         "Error Loading Project",
         [failurePrefix](const QString &text) {
             return text.startsWith(failurePrefix) && text.contains("project.xml");
         }},
        {"a computer whose name does not resolve",
         [this] {
             addRemoteHost(QStringLiteral("dark-pc"));
             m_folder = writeRemoteProject(
                 QStringLiteral("dark-pc"), QStringLiteral("01022025030405"), QStringLiteral("Unreachable"));
             return QStringLiteral("Unreachable");
         },
         "Connect Error",
         [](const QString &text) {
             return text == "<html>Unable to find computer dark-pc. <p>";
         }},
    };
    for (const OpenProjectBadCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts a fresh record of messages, so the count of exactly one below belongs to this
        // round alone.
        ScriptedUser::install();
        // Releases the lock of the previous round before the next project is arranged.
        m_holder.reset();
        const QString name = c.arrange();
        // Taken after the damage is done, so the comparison below shows only what the attempt to
        // open changed.
        const auto before = folderContents(m_folder);

        OpenProject *dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        QTableView *table = projectTable(dialog);
        // A remote project appears only once its computer has been searched, so the row is
        // awaited. Its position is looked up by name because projects of earlier rounds may be
        // listed as well.
        ASSERT_TRUE(waitUntil([&] { return projectNames(table).contains(name); }));
        clickRow(table, int(projectNames(table).indexOf(name)));
        test::clickButton(dialog, QStringLiteral("Open"));
        // Both conditions are needed: the message can be recorded while the dialog is still busy,
        // and the dialog is also idle before the attempt begins.
        ASSERT_TRUE(waitUntil([&] { return ScriptedUser::current().shownCount() >= 1 && isIdle(dialog); }));
        // Gives a second message the chance to appear, so that the check for exactly one means
        // something.
        QCoreApplication::processEvents();

        const auto shown = ScriptedUser::current().shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown.front().message.title, QLatin1String(c.title));
        EXPECT_TRUE(c.saysWhy(shown.front().message.text)) << shown.front().message.text.toStdString();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(ImageMain::getProject(), nullptr);
        EXPECT_EQ(folderContents(m_folder), before);
        // A failed attempt must leave the local computer as the current host, which matters most
        // for the case with a remote project.
        EXPECT_EQ(DataHome::getCurrentHost(), DataHome::LOCAL_HOST());
        test::clickButton(dialog, QStringLiteral("Cancel"));
        ASSERT_TRUE(test::waitForWindowGone(test::welcomeTitle()));
    }
    // The failed opening must not have created the missing folder again.
    EXPECT_FALSE(QFileInfo::exists(pathInHome("Orvella/Projects/Vanished")));
}

TEST_F(OpenProjectTest, ClosingTheDialogWhileAProjectOpensIsIgnored)
{
    makeProject(QStringLiteral("Slow Lock"));
    // A file where the locks folder belongs: no lock, and the warning waits for the person.
    ASSERT_TRUE(QDir(pathInHome("Orvella/Projects/locks")).removeRecursively());
    writeFile("Orvella/Projects/locks", "not a folder");

    OpenProject *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // Becomes null if the dialog is deleted, so the callback below can tell whether it still
    // exists.
    QPointer<OpenProject> watched(dialog);
    bool stayed = false;
    bool buttonsOff = false;
    // Runs while the warning is up, which is a moment when the opening is certain to be half done.
    // The results are stored in locals and checked after the dialog has gone.
    ScriptedUser::current().setWhileShown([&](const UserDialogs::Message &message) {
        if (message.title != QLatin1String("Unable to Lock Project") || !watched)
            return;
        // The close request must be ignored at this point, so the dialog is expected to be visible
        // still.
        watched->close();
        stayed = watched->isVisible();
        const QAbstractButton *cancel = test::findButton(watched, QStringLiteral("Cancel"));
        buttonsOff = cancel && !cancel->isEnabled();
    });
    clickRow(projectTable(dialog), 0, true);
    ASSERT_TRUE(test::waitForWindowGone(test::welcomeTitle()));
    // A lock that cannot be taken only leads to a warning; the project opens all the same and the
    // dialog then closes by itself.
    EXPECT_NE(ImageMain::getProject(), nullptr);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(buttonsOff);
    EXPECT_EQ(lastShownText("Unable to Lock Project"), ProjectOpening::lockWarningText());
    // The callback refers to local variables of this test, so it is removed before they go out of
    // scope.
    ScriptedUser::current().setWhileShown({});
}

} // namespace
} // namespace orvella
