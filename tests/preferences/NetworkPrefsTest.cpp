/*
 * Drives the Networking section from the chooser to the saved list of remote computers, with name
 * and address lookups replaced by fixed answers. addLocation picks a folder; one below the mount
 * root names its own computer, while another folder needs a name typed into the dialog that
 * answerRemoteComputer waits for. That answer must be set up before the folder is added. Tests
 * read the rows and the settings while the dialog is open, and again after it has closed with
 * Cancel or Save & Close.
 */
#include "preferences/NetworkPrefs.h"

#include "base/settings/RemoteHost.h"
#include "base/settings/PreferencesFile.h"
#include "base/settings/SystemPreferences.h"
#include "base/settings/DataHome.h"
#include "base/settings/StudioPreferences.h"
#include "framework/GuiThreadCheck.h"
#include "lan/FileDispatcher.h"

#include "preferences/PreferencesSectionDriver.h"
#include "project/ui/ProjectDialogsTestKit.h"
#include "support/ScriptedUser.h"
#include "support/TextFit.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace orvella {
namespace {

using test::ScriptedUser;

const QString kNetworking = QStringLiteral("Networking");
const QString kAddLocation = QStringLiteral("Add Remote Location...");
const QString kUnableToWrite = QStringLiteral("Unable to Write to Folder");

// The Networking section over the main window with a project open: shares mounted below a mount
// root in the test's home, "studio3" resolving to 10.0.0.3, whose full name is "studio3.lan", and
// this computer resolving to 192.168.1.5.
class NetworkPrefsTest : public test::ProjectDialogsTestKit
{
protected:
    void SetUp() override
    {
        ProjectDialogsTestKit::SetUp();
        FileDispatcher::setHostLookup([](const QString &name) {
            if (name == QLatin1String("studio3"))
                return QList<QHostAddress>{QHostAddress(QStringLiteral("10.0.0.3"))};
            if (name == QHostInfo::localHostName())
                return QList<QHostAddress>{QHostAddress(QStringLiteral("192.168.1.5"))};
            return QList<QHostAddress>();
        });
        FileDispatcher::setNameLookup([](const QHostAddress &address) {
            return address == QHostAddress(QStringLiteral("10.0.0.3")) ? QStringLiteral("studio3.lan")
                                                                       : QString();
        });
        mainWindow();
        // googletest skips the test body after a fatal failure here, so a test can count on the
        // project being open.
        ASSERT_EQ(openOnWorker(newProject(QStringLiteral("Networked"))), QString());
    }

    void TearDown() override
    {
        // The lookup was set through a static function and not on this fixture, so it would
        // otherwise stay in place after the test.
        FileDispatcher::setNameLookup({});
        ProjectDialogsTestKit::TearDown();
    }

    // With the default, Cancel, changes have to be checked inside drive, before the stored values
    // are put back; tests that look at what was kept pass Save & Close.
    bool driveNetworking(const std::function<void(QWidget *preferences)> &drive,
                         const QString &closeWith = QStringLiteral("Cancel"))
    {
        return test::drivePreferencesSection(mainWindow(), kNetworking, drive, closeWith);
    }

    static QStringList rows(const QWidget *preferences)
    {
        QStringList texts;
        if (const auto *list = preferences->findChild<QListWidget *>(QStringLiteral("remoteHosts"))) {
            for (int row = 0; row < list->count(); ++row)
                texts << list->item(row)->text();
        }
        return texts;
    }

    // The row must exist, as item() gives null beyond the end. A failed assertion leaves only this
    // function, and the calling test goes on.
    static void clickRow(QWidget *preferences, int row)
    {
        auto *list = preferences->findChild<QListWidget *>(QStringLiteral("remoteHosts"));
        ASSERT_NE(list, nullptr);
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
    }

    // "Add Remote Location..." answered with the folder; the folder the chooser opened at is kept.
    void addLocation(QWidget *preferences, const QString &folder)
    {
        // Declared before the timer, so it stays alive as long as the timer's slot can write to
        // it.
        QString openedAt;
        QTimer look;
        // The click below does not return until the chooser has been answered, so a timer running
        // meanwhile has to look for it. The first folder seen is kept, because a later tick could
        // find the chooser already moved to the chosen one.
        QObject::connect(&look, &QTimer::timeout, [&openedAt] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (auto *chooser = qobject_cast<QFileDialog *>(window);
                    chooser && chooser->isVisible() && openedAt.isNull())
                    openedAt = chooser->directory().absolutePath();
            }
        });
        look.start(5);
        const auto chooser = test::acceptNextFileChooser({folder});
        test::clickButton(preferences, kAddLocation);
        EXPECT_TRUE(chooser->fired());
        m_chooserOpenedAt = openedAt;
    }

    // The next "Add Remote Computer" gets the name typed and OK, or its Cancel when the name is null.
    static std::unique_ptr<test::WindowWatch> answerRemoteComputer(const QString &name)
    {
        // Has to be set up before the action that opens the dialog; the caller keeps the returned
        // watch to ask whether the dialog came up.
        return test::whenWindowShows(QStringLiteral("Add Remote Computer"), [name](QWidget *dialog) {
            EXPECT_EQ(dialog->size(), QSize(360, 345));
            if (name.isNull()) {
                test::clickButton(dialog, QStringLiteral("Cancel"));
                return;
            }
            auto *field = qobject_cast<QLineEdit *>(
                test::findByToolTip(dialog, QStringLiteral("Remote computer name")));
            ASSERT_NE(field, nullptr);
            test::typeInto(field, name);
            test::clickButton(dialog, QStringLiteral("OK"));
        });
    }

    QString m_chooserOpenedAt;
};

TEST_F(NetworkPrefsTest, ThisComputerShowsItsNameAndAddressAndTheServerSwitchIsStoredAtOnce)
{
    // Only calls made from the wrong thread during this test matter, so the count is compared with
    // the one at its start.
    const int wrongThreadCalls = GuiThreadCheck::violationCount();
    ASSERT_TRUE(driveNetworking([](QWidget *preferences) {
        const auto labelWith = [preferences](const QString &start) {
            for (const QLabel *label : preferences->findChildren<QLabel *>()) {
                if (label->isVisible() && label->text().startsWith(start))
                    return label->text();
            }
            return QString();
        };
        EXPECT_EQ(labelWith(QStringLiteral("Local Computer Name: ")),
                  QStringLiteral("Local Computer Name: ") + QHostInfo::localHostName());
        // The address may come in after the section is shown, so it is waited for, while the name
        // has to be there at once.
        EXPECT_TRUE(test::waitUntil([&] {
            return labelWith(QStringLiteral("IP Address: ")) == "IP Address: 192.168.1.5";
        })) << labelWith(QStringLiteral("IP Address: ")).toStdString();
        QAbstractButton *server = test::findButton(
            preferences, QStringLiteral("Allow my computer to be used as a Orvella server"));
        ASSERT_NE(server, nullptr);
        EXPECT_FALSE(server->isChecked());
        test::click(server);
        // Read while the dialog is open, because the switch is stored at the click and not at
        // closing. The second click turns it off again.
        EXPECT_TRUE(StudioPreferences::isServerEnabled());
        test::click(server);
        EXPECT_FALSE(StudioPreferences::isServerEnabled());
    }));
    EXPECT_EQ(GuiThreadCheck::violationCount(), wrongThreadCalls);
}

TEST_F(NetworkPrefsTest, AFolderBelowTheMountRootNamesItsComputerAndItsFolder)
{
    const QString share = pathInHome(QStringLiteral("mnt/studio2/Orvella"));
    ASSERT_TRUE(QDir().mkpath(share));
    ASSERT_TRUE(driveNetworking(
        [&](QWidget *preferences) {
            // No answer to the computer name dialog is set up here: mnt is the mount root, so
            // studio2 is the computer and Orvella the folder.
            addLocation(preferences, share);
            EXPECT_EQ(m_chooserOpenedAt, pathInHome(QStringLiteral("mnt")));
            EXPECT_EQ(rows(preferences), QStringList({"studio2: Orvella"}));
        },
        QStringLiteral("Save & Close")));
    EXPECT_EQ(SystemPreferences::getRemoteHosts(), QList<RemoteHost>({RemoteHost("studio2", "Orvella")}));
    // Adding a folder includes a try at writing to it, and nothing of that may remain.
    EXPECT_EQ(QDir(share).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    PreferencesFile::reloadPrefs();
    EXPECT_EQ(SystemPreferences::getRemoteHosts(), QList<RemoteHost>({RemoteHost("studio2", "Orvella")}));
    EXPECT_TRUE(ScriptedUser::current().shownTitled(kUnableToWrite).empty());
}

TEST_F(NetworkPrefsTest, AFolderMountedElsewhereIsNamedByThePersonAndItsProjectsAreListed)
{
    const QString share = pathInHome(QStringLiteral("elsewhere/studio3-share"));
    const QString project = share + QStringLiteral("/Projects/02022025030405");
    // The share holds one project, Harbour, so that the opener has something to list for this
    // computer. The name file below goes by the name of the project's folder.
    writeBytes(
        project + QStringLiteral("/project.xml"),
        (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<orvella-project>")
         + projectAttributes(
             QStringLiteral("Harbour"), QStringLiteral("78"), QStringLiteral("1"), QStringLiteral("1.3"))
         + QStringLiteral("</orvella-project>"))
            .toUtf8());
    writeBytes(share + QStringLiteral("/Projects/ProjectNameFiles/02022025030405"),
               "Harbour|-|-|1|-|-|1.3|-|-|");

    const auto asked = answerRemoteComputer(QStringLiteral("studio3"));
    ASSERT_TRUE(driveNetworking(
        [&](QWidget *preferences) {
            addLocation(preferences, share);
            EXPECT_TRUE(asked->fired());
            EXPECT_EQ(rows(preferences), QStringList({"studio3.lan: studio3-share"}));
        },
        QStringLiteral("Save & Close")));
    // Outside the mount root the whole path is stored as the folder, though the row shows only its
    // last part. Below the mount root just the part after the computer's name is kept.
    EXPECT_EQ(SystemPreferences::getRemoteHosts(), QList<RemoteHost>({RemoteHost("studio3.lan", share)}));

    test::chooseMenuItem(&mainWindow(), {QStringLiteral("File"), QStringLiteral("Open Project")});
    QWidget *opener = test::waitForWindow(test::welcomeTitle(), 20000);
    ASSERT_NE(opener, nullptr);
    auto *table = opener->findChild<QTableView *>();
    ASSERT_NE(table, nullptr);
    // Remote rows may be added after the window opens, so the table is read again until the
    // project and the computer stand in the same row.
    EXPECT_TRUE(test::waitUntil([table] {
        for (const QStringList &row : rowTexts(table)) {
            if (row.value(0) == QLatin1String("Harbour") && row.value(1) == QLatin1String("studio3.lan"))
                return true;
        }
        return false;
    })) << rowTexts(table).size();
    test::clickButton(opener, QStringLiteral("Cancel"));
}

// What adds nothing: the chooser or the name dialog cancelled, a folder that cannot be written.
struct NetworkPrefsRefusedCase
{
    const char *name;
    std::function<QString(const test::TempHomeTest &)> folder; // null: the chooser is cancelled
    QString typedName;                                         // null: the name dialog is cancelled
    bool warned;
};

class NetworkPrefsRefusedTest : public NetworkPrefsTest,
                                public ::testing::WithParamInterface<NetworkPrefsRefusedCase>
{
};

TEST_P(NetworkPrefsRefusedTest, NothingIsAdded)
{
    const NetworkPrefsRefusedCase &c = GetParam();
    // Set up even where no name dialog is expected, so that the check further down can tell that
    // it stayed away: it must fire exactly when a folder was chosen.
    const auto asked = answerRemoteComputer(c.typedName);
    ASSERT_TRUE(driveNetworking([&](QWidget *preferences) {
        if (c.folder) {
            addLocation(preferences, c.folder(*this));
        } else {
            // No answer for the chooser is set up on this path; the timer runs while the click
            // waits and rejects the chooser once it is visible.
            QTimer look;
            QObject::connect(&look, &QTimer::timeout, [] {
                for (QWidget *window : QApplication::topLevelWidgets()) {
                    if (auto *chooser = qobject_cast<QFileDialog *>(window); chooser && chooser->isVisible())
                        chooser->reject();
                }
            });
            look.start(5);
            test::clickButton(preferences, kAddLocation);
        }
        EXPECT_TRUE(rows(preferences).isEmpty());
    }));
    EXPECT_TRUE(SystemPreferences::getRemoteHosts().isEmpty());
    EXPECT_EQ(asked->fired(), bool(c.folder));
    // The warning is queued behind the dialog's events.
    if (c.warned) {
        EXPECT_TRUE(
            test::waitUntil([] { return !ScriptedUser::current().shownTitled(kUnableToWrite).empty(); }));
    }
    // Handles what is still queued, so that a warning which should not come would be counted too.
    QCoreApplication::processEvents();
    const auto warnings = ScriptedUser::current().shownTitled(kUnableToWrite);
    ASSERT_EQ(warnings.size(), c.warned ? 1u : 0u);
    if (c.warned) {
        EXPECT_EQ(warnings.front().message.messageKind, UserDialogs::WARNING_MESSAGE);
        EXPECT_TRUE(warnings.front().message.text.startsWith(
            "<html>The directory you selected does not have the appropriate share <p>settings in place."));
    }
}

// Both folders lie outside the mount root, so both bring up the name dialog. /tmp is given up when
// that is cancelled; /proc/sys/kernel gets a name but cannot be written to, which raises the
// warning.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    NetworkPrefsRefusedTest,
    ::testing::Values(
        NetworkPrefsRefusedCase{"chooser cancelled", {}, QStringLiteral("studio3"), false},
        NetworkPrefsRefusedCase{"name dialog cancelled",
                                [](const test::TempHomeTest &) { return QStringLiteral("/tmp"); },
                                QString(),
                                false},
        NetworkPrefsRefusedCase{"not even root can write there",
                                [](const test::TempHomeTest &) { return QStringLiteral("/proc/sys/kernel"); },
                                QStringLiteral("studio3"),
                                true}),
    [](const auto &row) {
        // googletest allows only letters, digits and underscores in these names, so "chooser
        // cancelled" becomes chooser_cancelled.
        std::string name = row.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(NetworkPrefsTest, TheWriteTestUsesAFreeNameAndLeavesTheFolderAsItWas)
{
    const QString share = pathInHome(QStringLiteral("mnt/studio2/Orvella"));
    // The two files differ in content, so the comparison at the end would show either one
    // overwritten or removed, as well as a new file left behind.
    writeBytes(share + QStringLiteral("/test.txt"), "kept");
    writeBytes(share + QStringLiteral("/test1.txt"), "kept too");
    const std::map<QString, QByteArray> before = folderContents(share);
    ASSERT_TRUE(driveNetworking([&](QWidget *preferences) {
        addLocation(preferences, share);
        EXPECT_EQ(rows(preferences), QStringList({"studio2: Orvella"}));
    }));
    EXPECT_EQ(folderContents(share), before);
}

TEST_F(NetworkPrefsTest, RemoveTakesTheFirstEqualEntryAndNothingWithoutASelection)
{
    const QString shared = pathInHome(QStringLiteral("mnt/studio2/Orvella"));
    const QString other = pathInHome(QStringLiteral("mnt/attic/Data"));
    ASSERT_TRUE(QDir().mkpath(shared) && QDir().mkpath(other));
    ASSERT_TRUE(driveNetworking([&](QWidget *preferences) {
        test::clickButton(preferences, QStringLiteral("Remove Selected Location"));
        addLocation(preferences, shared);
        addLocation(preferences, other);
        addLocation(preferences, shared);
        ASSERT_EQ(rows(preferences), QStringList({"studio2: Orvella", "attic: Data", "studio2: Orvella"}));
        clickRow(preferences, 2);
        test::clickButton(preferences, QStringLiteral("Remove Selected Location"));
        // The third row was selected, yet of the two equal entries the first one goes: removing
        // the third would have left studio2 before attic.
        EXPECT_EQ(rows(preferences), QStringList({"attic: Data", "studio2: Orvella"}));
        // Checked here because the dialog is closed with Cancel, which puts the stored list back.
        EXPECT_EQ(SystemPreferences::getRemoteHosts(),
                  QList<RemoteHost>({RemoteHost("attic", "Data"), RemoteHost("studio2", "Orvella")}));
    }));
}

TEST_F(NetworkPrefsTest, TheHelpButtonShowsTheInformationWindowOncePerDialog)
{
    const QString title = QStringLiteral("Info: Network Configuration");
    const auto countShown = [&title] {
        int count = 0;
        for (const QWidget *window : QApplication::topLevelWidgets())
            count += window->isVisible() && window->windowTitle() == title ? 1 : 0;
        return count;
    };
    // The second dialog must show the window again, so the limit belongs to a dialog and not to
    // the program's run.
    for (int dialog = 0; dialog < 2; ++dialog) {
        SCOPED_TRACE(dialog);
        ASSERT_TRUE(driveNetworking([&](QWidget *preferences) {
            QWidget *help = test::findByToolTip(preferences, QStringLiteral("Networking Help"));
            ASSERT_NE(help, nullptr);
            test::click(help);
            QWidget *info = test::waitForWindow(title, 10000);
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(info->size(), QSize(500, 240));
            // Pending layouts are carried out first, so that the text is measured against its
            // final space.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const QStringList cut = test::TextFit::overflowing(info);
            EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
            EXPECT_TRUE(preferences->isVisible());
            test::clickButton(info, QStringLiteral("OK"));
            // The first window has to be gone before the second click, or it would be counted as
            // if that click had opened it.
            ASSERT_TRUE(test::waitForWindowGone(title, 10000));
            test::click(help);
            QTest::qWait(0);
            EXPECT_EQ(countShown(), 0);
        }));
    }
}

// Cancel drops what the section changed: the stored values come back from the file.
struct NetworkPrefsCancelCase
{
    const char *name;
    // Takes the base fixture because NetworkPrefsCancelTest is declared later and itself needs
    // this type as its parameter.
    std::function<void(NetworkPrefsTest &, QWidget *preferences)> change;
};

class NetworkPrefsCancelTest : public NetworkPrefsTest,
                               public ::testing::WithParamInterface<NetworkPrefsCancelCase>
{
public:
    // Public so that the lambdas outside the class can reach addLocation, which is protected.
    void addShare(QWidget *preferences)
    {
        addLocation(preferences, pathInHome(QStringLiteral("mnt/attic/Data")));
    }
};

TEST_P(NetworkPrefsCancelTest, RestoresTheStoredValues)
{
    // Starts on, so that a click turns it off. The switch and the host are saved to the file below
    // because Cancel reads the values back from there.
    StudioPreferences::setServerEnabled(true);
    SystemPreferences::addRemoteHost(RemoteHost("studio2", "Orvella"));
    PreferencesFile::saveSystemPreferences();
    ASSERT_TRUE(QDir().mkpath(pathInHome(QStringLiteral("mnt/attic/Data"))));
    // Each change checks its own effect while the dialog is open, so the equal values afterwards
    // mean restored and not untouched.
    ASSERT_TRUE(driveNetworking([&](QWidget *preferences) { GetParam().change(*this, preferences); }));
    EXPECT_TRUE(StudioPreferences::isServerEnabled());
    EXPECT_EQ(SystemPreferences::getRemoteHosts(), QList<RemoteHost>({RemoteHost("studio2", "Orvella")}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    NetworkPrefsCancelTest,
    ::testing::Values(
        NetworkPrefsCancelCase{"enable_server",
                               [](NetworkPrefsTest &, QWidget *preferences) {
                                   test::clickButton(
                                       preferences,
                                       QStringLiteral("Allow my computer to be used as a Orvella server"));
                                   EXPECT_FALSE(StudioPreferences::isServerEnabled());
                               }},
        NetworkPrefsCancelCase{"remote_computer_added",
                               [](NetworkPrefsTest &test, QWidget *preferences) {
                                   // The cast holds because the one caller of change passes a
                                   // NetworkPrefsCancelTest. The count of 2 is made up of the
                                   // saved studio2 and the new attic.
                                   static_cast<NetworkPrefsCancelTest &>(test).addShare(preferences);
                                   EXPECT_EQ(SystemPreferences::getRemoteHosts().size(), 2);
                               }},
        NetworkPrefsCancelCase{"remote_computer_removed",
                               [](NetworkPrefsTest &, QWidget *preferences) {
                                   auto *list = preferences->findChild<QListWidget *>(QStringLiteral("remoteHosts"));
                                   ASSERT_NE(list, nullptr);
                                   QTest::mouseClick(list->viewport(),
                                                     Qt::LeftButton,
                                                     Qt::NoModifier,
                                                     list->visualItemRect(list->item(0)).center());
                                   test::clickButton(preferences, QStringLiteral("Remove Selected Location"));
                                   EXPECT_TRUE(SystemPreferences::getRemoteHosts().isEmpty());
                               }}),
    [](const auto &row) { return std::string(row.param.name); });

// Which chosen folders stand for a computer below the mount root, and where each computer's data
// home is then reached.
TEST(NetworkPrefsFolderTest, BelowTheMountRootTheFirstFolderIsTheComputerAndTheRestItsFolder)
{
    // A computer and at least one folder below it are needed, so /mnt/studio2 gives no host. The
    // root is matched as a whole path part, which rules out /mntx, and a .. is resolved:
    // /mnt/../etc/studio is /etc/studio and lies outside.
    const struct
    {
        const char *folder;
        std::optional<RemoteHost> host;
    } cases[] = {
        {"/mnt/studio2/Orvella", RemoteHost("studio2", "Orvella")},
        {"/mnt/studio2/Shared/Orvella/", RemoteHost("studio2", "Shared/Orvella")},
        {"/mnt/studio2", std::nullopt},
        {"/mnt", std::nullopt},
        {"/mntx/studio2/Orvella", std::nullopt},
        {"/media/studio3/Orvella", std::nullopt},
        {"/mnt/../etc/studio", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        const std::optional<RemoteHost> host
            = NetworkPrefs::remoteHostBelowMountRoot(QStringLiteral("/mnt"), c.folder);
        EXPECT_EQ(host, c.host);
        if (host) {
            // Root, computer and folder joined must lead back to the chosen folder. cleanPath
            // drops the trailing slash of the second case, which the host's folder does not have.
            EXPECT_EQ(DataHome::getRemoteShareRoot(QStringLiteral("/mnt"), *host),
                      QDir::cleanPath(c.folder));
        }
    }
    // A host whose folder is an absolute path is reached there directly, without the mount root or
    // the computer's name, and the trailing slash is cut.
    EXPECT_EQ(DataHome::getRemoteShareRoot(QStringLiteral("/mnt"),
                                                    RemoteHost("studio3.lan", "/media/share/")),
              QStringLiteral("/media/share"));
}

} // namespace
} // namespace orvella
