/*
 * Plays a person through the New Project dialog and checks its form, its messages, the project
 * left open and the files written. A test first sets the preferences, account and remote hosts
 * that shape the dialog, then passes runNewProject() a callback. The dialog's constructor runs on
 * a worker thread, while the callback types and clicks on the GUI thread from inside the dialog's
 * event loop. Checks on the outcome come after runNewProject() has returned, through the static
 * ImageMain::getProject() and the synchronizer kept in m_closed. Looping tests reset the settings
 * or the open project before each run.
 */
#include "project/ui/ImageProjectCreateProject.h"

#include "base/settings/PhotographerAccount.h"
#include "framework/CloseSynchronizer.h"
#include "framework/MainWindowRoles.h"
#include "project/ProjectPreferences.h"
#include "project/group/ImageGroup.h"

#include "project/ui/ProjectDialogsTestKit.h"
#include "support/EventWait.h"
#include "base/settings/SystemPreferences.h"
#include "base/settings/DataHome.h"
#include "base/settings/StudioPreferences.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace orvella {
namespace {

using test::ScriptedUser;

const QString kNewProjectTitle = QStringLiteral("New Project");

// The New Project dialog as its callers run it: on a worker, which it blocks until it has finished.
class ImageProjectCreateProjectTest : public test::ProjectDialogsTestKit
{
protected:
    // The account values are set through static functions and do not belong to the fixture, so
    // they are cleared before the base class takes its own setup down.
    void TearDown() override
    {
        PhotographerAccount::setPhotographerID(QString(""));
        PhotographerAccount::setBrantlowAccountIDs({});
        ProjectDialogsTestKit::TearDown();
    }

    // Runs the dialog on a worker and waits for the worker's end; the modal dialog holds the GUI
    // thread meanwhile, so the test's hands reach it from inside its own event loop. Whatever the
    // hands leave open is closed after them, so a failed case cannot hang. False when the dialog
    // never showed or the worker did not end.
    bool runNewProject(const std::function<void(QWidget *dialog)> &drive)
    {
        ImageMain *main = &mainWindow();
        std::shared_ptr<OrvellaHistory> history = OrvellaHistory::buildHistory();
        std::shared_ptr<CloseSynchronizer> closed;
        // Stored by the worker and polled on the test's thread, hence atomic. closed is assigned
        // before this is set, so whoever reads true here can also read closed.
        std::atomic<bool> ended = false;
        bool shown = false;
        // The watch must be in place before the worker starts, or the dialog could show without
        // anyone to drive it.
        const std::unique_ptr<test::WindowWatch> watch
            = test::whenWindowShows(kNewProjectTitle, [&](QWidget *dialog) {
                  shown = true;
                  drive(dialog);
                  if (auto *modal = qobject_cast<QDialog *>(dialog); modal && modal->isVisible())
                      modal->reject();
              });
        {
            // This block ends the Worker's lifetime before closed is copied to the member.
            test::Worker worker([&] {
                const MainWindowRoles roles = main->roles();
                // Constructing the object is the whole run: the dialog shows and finishes inside
                // the constructor, and the next line already collects its synchronizer.
                ImageProjectCreateProject dialog({roles.menus, roles.layout, roles.messages}, history);
                closed = dialog.getCloseSynchronizer();
                ended = true;
            });
            // A plain blocking wait would deadlock: the worker waits for the dialog, and the
            // dialog needs this thread to run its events.
            test::waitUntil([&] { return ended.load(); }, 120000);
        }
        m_closed = closed;
        return shown && ended;
    }

    // The forms word this tool tip in one of two ways, so both are tried. The result is null when
    // neither is found, as qobject_cast passes null through.
    static QLineEdit *nameField(const QWidget *dialog)
    {
        QWidget *field = test::findByToolTip(dialog, QStringLiteral("Name the project will be called"));
        if (!field)
            field = test::findByToolTip(dialog, QStringLiteral("The name that the project will be called"));
        return qobject_cast<QLineEdit *>(field);
    }

    // Types the name and presses the next button; Add Images, when it follows, is closed by its
    // Close button.
    void nameAndGoOn(QWidget *dialog, const QString &name)
    {
        test::typeInto(nameField(dialog), name);
        // Watched for before the click, since the click is what leads to Add Images.
        closeAddImagesWhenShown();
        test::clickButton(dialog, QStringLiteral("Add Images >"));
    }

    // The watch is kept in a member because Add Images shows after this function has returned. A
    // second call replaces the earlier watch.
    void closeAddImagesWhenShown()
    {
        m_addImages = test::whenWindowShows(QStringLiteral("Add Images"), [](QWidget *addImages) {
            test::clickButton(addImages, QStringLiteral("Close"));
        });
    }

    static QStringList comboTexts(const QComboBox *box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }

    // Gives a null string when no project is open, so comparing it with a name fails the check
    // without touching a null project.
    QString openProjectName() const
    {
        const ImageProject *project = ImageMain::getProject();
        return project ? project->getProjectName() : QString();
    }

    // Outlives the dialog object, which is gone when the worker's function ends, so tests can
    // still ask whether it was closed. Null if the constructor did not return.
    std::shared_ptr<CloseSynchronizer> m_closed;
    std::unique_ptr<test::WindowWatch> m_addImages;
};

struct ImageProjectCreateProjectFormCase
{
    // Names the form and also picks the settings that bring it up.
    const char *form;
    bool remoteHosts;
    QSize size;
};

// The host row makes the dialog taller: the plain form grows from 245 to 285, the other two from
// 235 to 285. The customer form also widens, from 435 to 465.
TEST_F(ImageProjectCreateProjectTest, EachFormHasItsSizeAndTheHostRowComesWithNetworkedComputers)
{
    const ImageProjectCreateProjectFormCase cases[] = {
        {"plain", false, {360, 245}},
        {"plain", true, {360, 285}},
        {"customer", false, {435, 235}},
        {"customer", true, {465, 285}},
        {"job type", false, {435, 235}},
        {"job type", true, {435, 285}},
    };
    for (const ImageProjectCreateProjectFormCase &c : cases) {
        SCOPED_TRACE(std::string(c.form) + (c.remoteHosts ? " with networked computers" : ""));
        const QString form = QLatin1String(c.form);
        // Both switches are set in every case, so no form carries over. The job type form needs
        // the photographer's ID to be one of the listed account IDs, here B-17; the other forms
        // get an empty ID.
        StudioPreferences::setOutputToQuillEx(form == QLatin1String("customer"));
        PhotographerAccount::setBrantlowAccountIDs({QStringLiteral("B-17")});
        PhotographerAccount::setPhotographerID(form == QLatin1String("job type") ? QStringLiteral("B-17")
                                                                                 : QString(""));
        for (const RemoteHost &host : SystemPreferences::getRemoteHosts())
            SystemPreferences::removeRemoteHost(host);
        if (c.remoteHosts)
            addRemoteHost();

        ASSERT_TRUE(runNewProject([&](QWidget *dialog) {
            EXPECT_EQ(dialog->size(), c.size);
            EXPECT_NE(test::findButton(dialog, QStringLiteral("Cancel")), nullptr);
            const auto *customer
                = test::findByToolTip(dialog, QStringLiteral("The customer id or phone number:"));
            EXPECT_EQ(customer != nullptr, form == QLatin1String("customer"));
            QComboBox *jobType = nullptr;
            QComboBox *hosts = nullptr;
            // The boxes are told apart by content: the one that offers Seniors is the job type,
            // any other is taken for the host list.
            for (QComboBox *box : dialog->findChildren<QComboBox *>()) {
                if (box->findText(QStringLiteral("Seniors")) >= 0)
                    jobType = box;
                else
                    hosts = box;
            }
            EXPECT_EQ(jobType != nullptr, form == QLatin1String("job type"));
            if (jobType) {
                EXPECT_EQ(comboTexts(jobType),
                          QStringList(
                              {"Seniors", "Family", "Sports", "Dance", "Panoramas", "Underclass", "Other"}));
            }
            // A failed ASSERT leaves the callback and not the test; runNewProject() then rejects
            // the open dialog, so the worker can still end.
            ASSERT_EQ(hosts != nullptr, c.remoteHosts);
            if (hosts) {
                EXPECT_EQ(comboTexts(hosts), QStringList({"Local Computer", "studio-pc: Orvella"}));
            }
            test::clickButton(dialog, QStringLiteral("Cancel"));
        }));
        EXPECT_TRUE(m_closed && m_closed->isClosed());
        EXPECT_EQ(ImageMain::getProject(), nullptr);
    }
}

struct ImageProjectCreateProjectNameCase
{
    const char *typed;
    const char *title; // the message, or null when the name is taken
};

TEST_F(ImageProjectCreateProjectTest, NamesAreRefusedWhenBlankOrTakenInTheSameLetterCase)
{
    makeProject(QStringLiteral("Smith"));
    const ImageProjectCreateProjectNameCase cases[] = {
        {"", "Enter Name"},
        {"    ", "Enter Name"},
        {"Smith", "Already Exists!"},
        {"  Smith ", "Already Exists!"},
        {"smith", nullptr},
    };
    for (const ImageProjectCreateProjectNameCase &c : cases) {
        SCOPED_TRACE(c.typed);
        // A new user starts with no recorded messages, so a shownCount() of 1 speaks for this case
        // alone.
        ScriptedUser::install();
        // No project may be open at the start, or a refused name could not be told by getProject()
        // being null.
        ImageMain::closeProject();
        ASSERT_TRUE(runNewProject([&](QWidget *dialog) {
            if (!c.title) {
                nameAndGoOn(dialog, QLatin1String(c.typed));
                return;
            }
            test::typeInto(nameField(dialog), QLatin1String(c.typed));
            test::clickButton(dialog, QStringLiteral("Add Images >"));
            EXPECT_TRUE(waitUntil([&] { return shownWithTitle(QLatin1String(c.title)) == 1; }));
            EXPECT_EQ(ScriptedUser::current().shownCount(), 1u);
            EXPECT_TRUE(dialog->isVisible()) << "the dialog stays for another try";
            test::clickButton(dialog, QStringLiteral("Cancel"));
        }));
        if (c.title) {
            EXPECT_EQ(ImageMain::getProject(), nullptr);
            EXPECT_EQ(lastShownText(QLatin1String(c.title)),
                      QLatin1String(c.title) == QLatin1String("Enter Name")
                          ? QStringLiteral(
                              "<html>Please enter a name for the new <p>project in the text field provided")
                          : QStringLiteral(
                              "<html>A project with this name already exists. <p>Please choose a different "
                              "name.</p></html>"));
        } else {
            EXPECT_EQ(openProjectName(), QStringLiteral("smith"));
        }
    }
    // One file for Smith and one for smith: the four refused attempts added none.
    EXPECT_EQ(QDir(pathInHome("Orvella/Projects/ProjectNameFiles")).entryList(QDir::Files).size(), 2);
}

TEST_F(ImageProjectCreateProjectTest, TheCustomerNumberIsKeptAndTheDefaultGroupsAreAddedLastToFirst)
{
    StudioPreferences::setOutputToQuillEx(true);
    // The last two share one group file: the group added last is the one whose name it keeps.
    SystemPreferences::setDefaultGroupNames(
        {QStringLiteral("Proofs"), QStringLiteral("Keepers"), QStringLiteral("Proofs~")});
    ASSERT_TRUE(runNewProject([this](QWidget *dialog) {
        test::typeInto(nameField(dialog), QStringLiteral("Jones Wedding"));
        QWidget *customer = test::findByToolTip(dialog, QStringLiteral("The customer id or phone number:"));
        test::typeInto(customer, QStringLiteral("555-0142"));
        closeAddImagesWhenShown();
        // Return in the customer field goes on just as the Add Images button does, so the watch
        // has to be set first.
        test::pressKey(customer, Qt::Key_Return);
    }));
    ASSERT_EQ(openProjectName(), QStringLiteral("Jones Wedding"));
    const QString folder = ImageMain::getProject()->getProjectDir();

    const auto preferences = readXml(QDir(folder).filePath(QLatin1String(ProjectPreferences::FILE_NAME)));
    EXPECT_STREQ(preferences->document_element().child("customer-phone-numer").text().get(), "555-0142");
    // pugixml gives an empty string for a missing element too, so this holds whether job-type is
    // empty or absent.
    EXPECT_STREQ(preferences->document_element().child("job-type").text().get(), "");

    EXPECT_EQ(QDir(folder + "/groups").entryList({"Proofs", "Keepers"}, QDir::Files, QDir::Name),
              QStringList({"Keepers", "Proofs"}));
    // Going last to first, Proofs~ is added, then Keepers, then Proofs, which takes over the file
    // Proofs~ was using. In the other order the file would hold Proofs~.
    const auto shared = readXml(folder + "/groups/Proofs");
    EXPECT_STREQ(shared->document_element().child("image-group-name").text().get(), "Proofs");
    EXPECT_TRUE(m_closed && m_closed->isClosed());
}

TEST_F(ImageProjectCreateProjectTest, ThePartnerFirmsPhotographerChoosesAJobType)
{
    PhotographerAccount::setBrantlowAccountIDs({QStringLiteral("B-17")});
    PhotographerAccount::setPhotographerID(QStringLiteral("B-17"));
    ASSERT_TRUE(runNewProject([this](QWidget *dialog) {
        QComboBox *jobType = dialog->findChild<QComboBox *>();
        ASSERT_NE(jobType, nullptr);
        EXPECT_EQ(jobType->currentText(), QStringLiteral("Seniors"));
        jobType->setFocus(Qt::OtherFocusReason);
        // Two steps down from Seniors: Family, then Sports.
        test::pressKey(jobType, Qt::Key_Down);
        test::pressKey(jobType, Qt::Key_Down);
        nameAndGoOn(dialog, QStringLiteral("Eastside Track"));
    }));
    ASSERT_EQ(openProjectName(), QStringLiteral("Eastside Track"));
    const auto preferences = readXml(QDir(ImageMain::getProject()->getProjectDir())
                                         .filePath(QLatin1String(ProjectPreferences::FILE_NAME)));
    EXPECT_STREQ(preferences->document_element().child("job-type").text().get(), "Sports");
    EXPECT_STREQ(preferences->document_element().child("customer-phone-numer").text().get(), "");
}

TEST_F(ImageProjectCreateProjectTest, ClosingTheWindowIsCancel)
{
    ASSERT_TRUE(runNewProject([](QWidget *dialog) {
        test::typeInto(nameField(dialog), QStringLiteral("Left Behind"));
        dialog->close();
    }));
    EXPECT_TRUE(m_closed && m_closed->isClosed());
    EXPECT_EQ(ImageMain::getProject(), nullptr);
    // The typed name is dropped without a question.
    EXPECT_EQ(ScriptedUser::current().shownCount(), 0u);
}

// Creating on a networked computer: its projects folder below its share under the mount root.
TEST_F(ImageProjectCreateProjectTest, OnANetworkedComputerItsProjectsFolderIsMadeWhenItsShareIsThere)
{
    addRemoteHost();
    // The folder must be missing beforehand, or finding the project in it would not show that the
    // dialog made it.
    ASSERT_FALSE(QFileInfo::exists(remoteRoot() + "/Projects"));
    ASSERT_TRUE(runNewProject([this](QWidget *dialog) {
        QComboBox *hosts = dialog->findChild<QComboBox *>();
        ASSERT_NE(hosts, nullptr);
        hosts->setFocus(Qt::OtherFocusReason);
        test::pressKey(hosts, Qt::Key_Down);
        ASSERT_EQ(hosts->currentText(), QStringLiteral("studio-pc: Orvella"));
        nameAndGoOn(dialog, QStringLiteral("Studio Share"));
    }));
    EXPECT_EQ(shownWithTitle("Invalid Orvella Directory"), 1) << "asked once, answered Yes";
    ASSERT_EQ(openProjectName(), QStringLiteral("Studio Share"));
    // absolutePath() of a project folder is its parent, so this compares the folder that holds the
    // project.
    EXPECT_EQ(QFileInfo(ImageMain::getProject()->getProjectDir()).absolutePath(),
              QFileInfo(remoteRoot() + "/Projects").absoluteFilePath());
    EXPECT_EQ(QDir(remoteRoot() + "/Projects/ProjectNameFiles").entryList(QDir::Files).size(), 1);
}

struct ImageProjectCreateProjectRemoteCase
{
    const char *name;
    const char *host;
    bool mounted;
    const char *title;
    const char *text;
};

TEST_F(ImageProjectCreateProjectTest, ANetworkedComputerThatCannotTakeTheProjectKeepsTheDialogOpen)
{
    // The share is mounted in the last two cases, so that the computer's name is what fails there.
    // The messages are HTML, so a name that is markup has to come out escaped.
    const ImageProjectCreateProjectRemoteCase cases[] = {
        {"share not mounted",
         "studio-pc",
         false,
         "Invalid Orvella Directory",
         "<html>The selected location could not be converted to a <p>Orvella directory. Please make sure "
         "that the "
         "folder <p>has the appropriate share settings and try again. <p>"},
        {"name does not resolve",
         "dark-pc",
         true,
         "Connect Error",
         "<html>Unable to find computer dark-pc. <p>"},
        {"a name that is markup",
         "<b>x",
         true,
         "Connect Error",
         "<html>Unable to find computer &lt;b&gt;x. <p>"},
    };
    for (const ImageProjectCreateProjectRemoteCase &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUser::install();
        DataHome::setCurrentHost(DataHome::LOCAL_HOST());
        for (const RemoteHost &host : SystemPreferences::getRemoteHosts())
            SystemPreferences::removeRemoteHost(host);
        addRemoteHost(QLatin1String(c.host), c.mounted);
        ASSERT_TRUE(runNewProject([&](QWidget *dialog) {
            QComboBox *hosts = dialog->findChild<QComboBox *>();
            ASSERT_NE(hosts, nullptr);
            hosts->setFocus(Qt::OtherFocusReason);
            test::pressKey(hosts, Qt::Key_Down);
            test::typeInto(nameField(dialog), QStringLiteral("Nowhere"));
            test::clickButton(dialog, QStringLiteral("Add Images >"));
            // Waits for the text and not for a count, because the same title also heads the
            // question about a missing projects folder.
            EXPECT_TRUE(
                waitUntil([&] { return lastShownText(QLatin1String(c.title)) == QLatin1String(c.text); }));
            EXPECT_TRUE(dialog->isVisible());
            test::clickButton(dialog, QStringLiteral("Cancel"));
        }));
        EXPECT_EQ(ImageMain::getProject(), nullptr);
        // Neither place gets a project: nothing is made on the share, and the dialog does not fall
        // back to the local computer.
        EXPECT_FALSE(QFileInfo::exists(remoteRoot(QLatin1String(c.host)) + "/Projects"));
        EXPECT_FALSE(QFileInfo::exists(pathInHome("Orvella/Projects/ProjectNameFiles")));
    }
}

} // namespace
} // namespace orvella
