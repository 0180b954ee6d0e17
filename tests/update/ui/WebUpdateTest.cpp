/*
 * Drives the web update of a running main window against a local update service, from the check
 * through the offer and download to the replaced files and the restart. Tests publish a manifest
 * on the service, choose the menu item or start the program, and then wait for windows, messages,
 * requests or files, since the work goes on in the event loop. Most begin with startUpdated(),
 * whose own check is the first manifest request, so later counts go on from one. Messages are
 * answered and recorded by the scripted user, and a restart shows as a file in the installation
 * folder.
 */
#include "update/ui/WebUpdate.h"
#include "update/ui/WebUpdateOffer.h"

#include "shell/MainWindowFixture.h"
#include "support/FileFixtures.h"
#include "support/HostileArchives.h"
#include "support/OutsideTool.h"
#include "support/QtThreadWarnings.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"
#include "support/UpdateService.h"

#include "framework/MainWindowRoles.h"

#include "base/FileUtils.h"
#include "base/settings/DataHome.h"
#include "base/settings/ServiceAddresses.h"
#include "update/FileReplacement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMainWindow>
#include <QProgressBar>
#include <QTimer>

namespace orvella {
namespace {

using test::ScriptedUser;
using test::UpdateService;
using Offer = UpdateService::Offer;

// The installation folder holds a stand-in restart program that writes down its arguments.
class WebUpdateTest : public test::MainWindowFixture
{
protected:
    // The service must be listening before its address is handed to the probes, and the folder
    // must be filled before it is made the installation folder.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        service = std::make_unique<UpdateService>();
        ASSERT_TRUE(service->isListening()) << service->server().errorString().toStdString();
        service->server().setReply("/", "connected");
        // The three probes ask the local server, so the network counts as present without a
        // request leaving the machine.
        ServiceAddresses::setInternetProbeSearchAddress(service->server().url("/"));
        ServiceAddresses::setInternetProbeNewsAddress(service->server().url("/"));
        ServiceAddresses::setInternetProbeTechAddress(service->server().url("/"));
        install = emptyInstallFolder();
        ASSERT_TRUE(test::BuiltInstallation::copyInto(install, {test::BuiltInstallation::labArchive()}).ok());
        QFile::copy(test::BuiltInstallation::builtFolder() + "/liborvella.so", install + "/liborvella.so");
        QFile restarter(install + "/Kestlow");
        ASSERT_TRUE(restarter.open(QIODevice::WriteOnly));
        // The script appends a line to restarted.txt in its own folder, so a missing file means no
        // restart and a second start would show as a second line.
        restarter.write("#!/bin/sh\necho \"$1|$2\" >> \"$(dirname \"$0\")/restarted.txt\"\n");
        // Closing writes the script out, and Linux refuses to run a file that is still open for
        // writing.
        restarter.close();
        restarter.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setInstallFolder(install);
    }

    void TearDown() override
    {
        // Without this reset the service would live until the fixture object is destroyed, which
        // is after the base class has torn down.
        service.reset();
        MainWindowFixture::TearDown();
    }

    // Tests look for these bytes in the installed library to tell whether it was replaced, and
    // change single fields of the offer for their own case.
    static Offer programFile()
    {
        Offer offer;
        offer.fileName = "liborvella.so";
        offer.bytes = "the new library";
        return offer;
    }

    // Starts the program as an installation whose first-run update is done, and waits until the
    // automatic check of its start-up has found nothing.
    void startUpdated()
    {
        // Both settings must stand before start(): without the flag the program takes the path of
        // a first start, and without the empty manifest its check could find something to offer.
        ServiceAddresses::setHasUserRunForcedHotFix(true);
        service->publish(UpdateService::programManifestPath(), {});
        start();
        // This request is the base of later counts: a further check makes it two, and a count that
        // stays at one means the service was not asked again.
        ASSERT_TRUE(test::waitUntil(
            [this] { return service->server().requests(UpdateService::programManifestPath()).size() == 1; }));
    }

    void chooseCheckForUpdates() { test::chooseMenuItem(&window(), {"Tools", "Check for Updates"}); }

    // Runs the event loop until the program ends it (its status) or the guard's time is up (99).
    static int runUntilTheProgramEnds()
    {
        // The timer is local and goes with this call, so it cannot end a later event loop. Its
        // status differs from the 0 that tests expect, so a program that hangs fails the test
        // instead of blocking the run.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(60000);
        return QApplication::exec();
    }

    static bool shownTitled(const QString &title)
    {
        return !ScriptedUser::current().shownTitled(title).empty();
    }

    QString install;
    std::unique_ptr<UpdateService> service;
};

TEST_F(WebUpdateTest, TheManualCheckTellsWhatItFound)
{
    ServiceAddresses::setHasUserRunForcedHotFix(true);
    start();
    struct Case
    {
        const char *name;
        std::optional<int> status;
        QString title;
    };
    // A 404 is treated like an empty manifest, as no update, while a 500 is reported as an error.
    // A case without a status keeps the reply's default one.
    const Case cases[] = {{"no manifest for this build", 404, "No update necessary"},
                          {"nothing new", std::nullopt, "No update necessary"},
                          {"a failing service", 500, "Error Checking For Updates"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new scripted user for each case lets the count of one message below cover that case
        // alone.
        ScriptedUser::install();
        test::FakeWebServer::Reply reply;
        reply.body = service->manifest({});
        if (c.status)
            reply.status = *c.status;
        service->server().setReply(UpdateService::programManifestPath(), reply);
        chooseCheckForUpdates();
        ASSERT_TRUE(test::waitUntil([&] { return shownTitled(c.title); }));
        EXPECT_EQ(ScriptedUser::current().shownCount(), 1u);
        // The next case opens this window again, so the old one must be gone before the loop goes
        // on.
        EXPECT_TRUE(test::waitForWindowGone("Connecting..."));
    }
}

TEST_F(WebUpdateTest, WithoutANetworkTheCheckAsksForOneUntilCancel)
{
    // The start-up's own check has asked the service once before the network goes.
    startUpdated();
    // Nothing listens on this port, so the connection fails without any real network being
    // involved. The probes are all pointed at it, so none of them can report a network.
    const QString closed = QStringLiteral("https://127.0.0.1:%1/").arg(test::FakeWebServer::closedPort());
    ServiceAddresses::setInternetProbeSearchAddress(closed);
    ServiceAddresses::setInternetProbeNewsAddress(closed);
    ServiceAddresses::setInternetProbeTechAddress(closed);
    // An option is a position in the button list checked below, {"Cancel", "OK"}: 1 is OK and 0 is
    // Cancel.
    ScriptedUser::Reply ok;
    ok.option = 1;
    ScriptedUser::Reply cancel;
    cancel.option = 0;
    // Each OK makes the program probe again and, still without a network, ask again; the third
    // answer cancels, which gives three questions in all.
    ScriptedUser::current().answerInTurn("Connect to Internet", {ok, ok, cancel});
    chooseCheckForUpdates();
    ASSERT_TRUE(test::waitUntil([] { return ScriptedUser::current().shownTitled("Connect to Internet").size() == 3; }));
    const auto asked = ScriptedUser::current().shownTitled("Connect to Internet");
    EXPECT_EQ(asked[0].buttons, QStringList({"Cancel", "OK"}));
    EXPECT_EQ(asked[0].message.initialButton, 1);
    // Still the one request of the start-up: the cancelled check did not get as far as the
    // service.
    EXPECT_EQ(service->server().requests(UpdateService::programManifestPath()).size(), 1);
    // The three questions are the only messages, so the cancel is not followed by an error.
    EXPECT_EQ(ScriptedUser::current().shownCount(), 3u);
}

TEST_F(WebUpdateTest, AcceptedProgramUpdateIsReplacedLoggedAndRestarted)
{
    // Created before the program starts, so that it watches the whole run; its count is read at
    // the very end.
    test::QtThreadWarnings threadWarnings;
    startUpdated();
    // Kept to show that the library differed beforehand; otherwise finding the new bytes at the
    // end would prove nothing.
    const QByteArray running = test::contentsOf(install + "/liborvella.so");
    // The pack goes to another place than the program file and is a zip that is unpacked there, so
    // both ways of installing are met in one run.
    Offer pack;
    pack.fileName = "Fine Books";
    pack.location = "album-co-dir";
    pack.bytes = test::rawZip({test::storedZipEntry("Fine Books/catalog.xml", "<albums/>")});
    service->publish(UpdateService::programManifestPath(), {programFile(), pack}, "<urgency>urgent</urgency>");
    const QString makers = DataHome::getSystemLocation("album-co-dir");
    bool packFirst = false;
    // This runs while a message is up, the one moment at which the pack must already be unpacked
    // and the library must still be the old one. It writes to a local variable, so the run has to
    // end within this test.
    ScriptedUser::current().setWhileShown([&](const UserDialogs::Message &message) {
        if (message.title == "Download Complete!")
            packFirst = QFile::exists(makers + "/Fine Books/catalog.xml")
                        && test::contentsOf(install + "/liborvella.so") != "the new library";
    });
    chooseCheckForUpdates();

    QWidget *offer = test::waitForWindow("Web Update");
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->size(), QSize(400, 450));
    EXPECT_EQ(offer->minimumSize(), offer->maximumSize());
    bool urgent = false;
    // The title is found by its text among the labels of the dialog, so the test does not depend
    // on their order.
    for (const QLabel *label : offer->findChildren<QLabel *>())
        urgent |= label->text().contains("URGENT UPDATE:");
    EXPECT_TRUE(urgent);
    test::clickButton(offer, "Update");

    // The click only starts the update; the download, the messages and the replacement happen in
    // this event loop, which ends when the program quits.
    EXPECT_EQ(runUntilTheProgramEnds(), 0);
    // The restart program is a process of its own and may write its file after the event loop has
    // ended, hence the wait.
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(install + "/restarted.txt"); }));
    const auto complete = ScriptedUser::current().shownTitled("Download Complete!");
    ASSERT_EQ(complete.size(), 1u);
    EXPECT_TRUE(complete[0].message.text.contains("Download of the new files was Successful!"));
    EXPECT_EQ(test::contentsOf(install + "/liborvella.so"), "the new library");
    // Each installed item gets its own log beside it, named after the item with ".log" added; the
    // pack's is checked below.
    EXPECT_EQ(test::contentsOf(install + "/liborvella.so.log"), "5.7.5");
    // The exact match also proves a single start, since a second one would have added a line.
    EXPECT_EQ(test::contentsOf(install + "/restarted.txt"),
              "cleanup_and_restart|" + QDir(install).absoluteFilePath("Photaria v5").toUtf8() + "\n");
    // The old library is kept under this name during the replacement and must be gone once that
    // has succeeded.
    EXPECT_FALSE(QFile::exists(install + "/liborvella.so.tmp2"));
    EXPECT_NE(running, "the new library");
    EXPECT_TRUE(packFirst) << "the pack is in place at once, the program file only after the message";
    EXPECT_EQ(test::contentsOf(makers + "/Fine Books.log"), "5.7.5");
    EXPECT_EQ(threadWarnings.seen(), 0);
}

TEST_F(WebUpdateTest, TheAutomaticOfferWaitsUntilTheMainWindowIsShown)
{
    startUpdated();
    // The window must be hidden before the check begins, or the offer could appear at once.
    window().hide();
    service->publish(UpdateService::programManifestPath(), {programFile()});
    WebUpdate::runAutoUpdate(&window(), window().roles().lab);
    // The first request was the start-up's, so the second one shows that this check has reached
    // the service.
    ASSERT_TRUE(test::waitUntil(
        [this] { return service->server().requests(UpdateService::programManifestPath()).size() == 2; }));
    // The check has found the offer; while the window stays hidden nothing is offered.
    EXPECT_FALSE(test::waitUntil([] { return test::findWindow("Web Update") != nullptr; }, 3000));
    // Nothing new is asked of the service here: showing the window is enough to bring up the offer
    // that was found before.
    window().show();
    QWidget *offer = test::waitForWindow("Web Update");
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->parentWidget(), &window());
    offer->close();
}

// The target cannot be moved aside, whoever runs the program: its backup's name is one byte too
// long for the file system.
TEST_F(WebUpdateTest, ATargetThatCannotBeMovedAsideIsLeftAndTheProgramEnds)
{
    startUpdated();
    Offer longNamed = programFile();
    // File names may have 255 bytes on common Linux file systems. 251 letters with ".tmp" or
    // ".log" make 255 and fit, but with ".tmp2" they make 256, so the download can be stored while
    // moving the old file aside fails.
    longNamed.fileName = QString(251, QLatin1Char('l'));
    const QString target = install + "/" + longNamed.fileName;
    QFile old(target);
    // The target has to exist, as only an existing file needs to be moved aside.
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    service->publish(UpdateService::programManifestPath(), {longNamed});
    chooseCheckForUpdates();
    QWidget *offer = test::waitForWindow("Web Update");
    ASSERT_NE(offer, nullptr);
    test::clickButton(offer, "Update");

    EXPECT_EQ(runUntilTheProgramEnds(), 0);
    // Spelled with a small "i", unlike the "Update Incomplete" shown when a download fails its
    // check.
    EXPECT_TRUE(shownTitled("Update incomplete"));
    EXPECT_FALSE(shownTitled("Error Updating"));
    EXPECT_EQ(test::contentsOf(target), "old");
    // The download was stored under this name and must be cleared away, and no version may be
    // logged for a file that was not replaced.
    EXPECT_FALSE(QFile::exists(target + ".tmp"));
    EXPECT_FALSE(QFile::exists(target + ".log"));
    EXPECT_FALSE(QFile::exists(install + "/restarted.txt"));
}

TEST_F(WebUpdateTest, ABackupThatCannotBePutBackGivesOnlyErrorUpdating)
{
    startUpdated();
    const QString target = install + "/liborvella.so";
    // Nothing may be renamed onto the target once it is moved aside: neither the download nor its backup.
    FileReplacement::setRenameForTests([target](const QString &from, const QString &to) {
        // Only moves onto the target are refused. Moving the target to its backup has another
        // destination and goes through the real rename, so the failure comes after the old file
        // has left its place.
        if (to == target)
            return IoStatus::failure(to, QStringLiteral("refused by the test"));
        return FileUtils::replaceFile(from, to);
    });
    service->publish(UpdateService::programManifestPath(), {programFile()});
    chooseCheckForUpdates();
    QWidget *offer = test::waitForWindow("Web Update");
    ASSERT_NE(offer, nullptr);
    test::clickButton(offer, "Update");

    const int status = runUntilTheProgramEnds();
    // The hook is set by a static function and does not go away with the fixture, so it is taken
    // back as soon as the program has ended, before the results are checked.
    FileReplacement::setRenameForTests({});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ScriptedUser::current().shownTitled("Error Updating").size(), 1u);
    EXPECT_FALSE(shownTitled("Update incomplete"));
    // With both moves refused the target is missing, and the backup is the one remaining copy of
    // the old library, so it must not be cleaned up.
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(QFile::exists(target + ".tmp2"));
    EXPECT_FALSE(QFile::exists(install + "/restarted.txt"));
}

TEST_F(WebUpdateTest, ACancelDuringTheDownloadRemovesItAndRestartsNothing)
{
    startUpdated();
    const QString download = "/orvella/updates/files/liborvella.so";
    service->publish(UpdateService::programManifestPath(), {programFile()});
    chooseCheckForUpdates();
    QWidget *offer = test::waitForWindow("Web Update");
    ASSERT_NE(offer, nullptr);
    // The download takes its time: the person cancels it meanwhile.
    service->server().setSilent(download);
    test::clickButton(offer, "Update");
    QWidget *progress = test::waitForWindow("Connecting...");
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->size(), QSize(WebUpdate::CONNECTING_WIDTH, 100));
    // The cancel must meet a download that is already waiting on the service, so the test first
    // waits until the request has arrived there.
    ASSERT_TRUE(test::waitUntil([&] { return service->server().requests(download).size() == 2; }));
    test::clickButton(progress, "Cancel");
    ASSERT_TRUE(test::waitUntil([] { return shownTitled("Update terminated"); }));
    ASSERT_TRUE(test::waitForWindowGone("Connecting..."));
    // The cancel itself ends the download that waits on the service, long before its stall limit.
    EXPECT_TRUE(test::waitUntil([this] { return !QFile::exists(install + "/liborvella.so.tmp"); }, 20000));
    EXPECT_FALSE(QFile::exists(install + "/restarted.txt"));
    // A cancel has its own message and counts neither as a finished download nor as a failed one.
    EXPECT_FALSE(shownTitled("Download Complete!"));
    EXPECT_FALSE(shownTitled("Update Incomplete"));
}

TEST_F(WebUpdateTest, ClosingTheConnectingDialogEndsTheRunAndItsRequestWithoutAnOffer)
{
    startUpdated();
    const QString manifest = UpdateService::programManifestPath();
    // Silenced only after the start-up's check has been answered, so that the manual check alone
    // is left waiting.
    service->server().setSilent(manifest);
    chooseCheckForUpdates();
    QWidget *connecting = test::waitForWindow("Connecting...");
    ASSERT_NE(connecting, nullptr);
    ASSERT_TRUE(test::waitUntil([this, &manifest] { return service->server().requests(manifest).size() == 2; }));
    // The close event stands for closing the window itself rather than pressing its Cancel button;
    // both must end the run with the same message.
    QCloseEvent close;
    QApplication::sendEvent(connecting, &close);
    ASSERT_TRUE(test::waitUntil([] { return shownTitled("Update terminated"); }));
    // The service that holds its answer sees the program go long before the request's own
    // minute has passed.
    EXPECT_TRUE(test::waitUntil(
        [this] { return service->server().endedConnectionCount() == service->server().connectionCount(); }, 20000))
        << service->server().connectionCount() - service->server().endedConnectionCount()
        << " connection(s) still open";
    // Still two: the request that was broken off is not sent again.
    EXPECT_EQ(service->server().requests(manifest).size(), 2);
    EXPECT_EQ(test::findWindow("Web Update"), nullptr);
    EXPECT_FALSE(shownTitled("Error Checking For Updates"));
}

// A service that never answers: nothing listens where it is said to be, as when its host cannot be
// found. A name that no DNS holds would send its question to the machine's name server, which
// tests never reach; both end the same way, without an answer from the service.
TEST_F(WebUpdateTest, AServiceThatNeverAnswersIsSaidToBeUnreachable)
{
    startUpdated();
    // Only the update service moves; the probes still reach the running server, so the network
    // counts as present and the failure belongs to the service. It has to come after the start-up,
    // whose own check needs an answer.
    ServiceAddresses::setUpdateServiceAddress(
        QStringLiteral("https://127.0.0.1:%1/orvella/updates/").arg(test::FakeWebServer::closedPort()));
    chooseCheckForUpdates();
    ASSERT_TRUE(test::waitUntil([] { return shownTitled("Error Checking For Updates"); }));
    const auto shown = ScriptedUser::current().shownTitled("Error Checking For Updates");
    ASSERT_EQ(shown.size(), 1u);
    const QString text = shown[0].message.text;
    EXPECT_TRUE(text.contains("The update service could not be reached")) << text.toStdString();
    EXPECT_FALSE(text.contains("permissions")) << text.toStdString();
    EXPECT_TRUE(text.contains("update_log.php")) << "the error names the address: " << text.toStdString();
    EXPECT_TRUE(test::waitForWindowGone("Connecting..."));
}

TEST_F(WebUpdateTest, TheFirstStartsCheckLeavesTheMenusAnsweringWhileTheServiceHoldsItsAnswer)
{
    const QString manifest = UpdateService::programManifestPath();
    // The first-run flag is left unset here, so start() takes the path of a first start and this
    // offer is installed without a question.
    service->publish(manifest, {programFile()});
    // Held replies are sent once released, unlike those of a silenced path, because this test
    // needs the answer to arrive late.
    service->server().holdReplies(manifest);
    // Once the start-up's check waits on the service, the person opens a menu of the main window
    // that is shown meanwhile; then the service answers.
    bool asked = false;
    bool stillWaiting = false;
    bool menuOpened = false;
    QTimer person;
    person.setInterval(20);
    QObject::connect(&person, &QTimer::timeout, [&] {
        // The timer also fires before the main window exists or the request has arrived; those
        // rounds do nothing and the next one looks again.
        auto *main = qobject_cast<QMainWindow *>(ImageMain::mainWindow());
        if (asked || !main || !main->isVisible() || service->server().requests(manifest).isEmpty())
            return;
        // The wait below lets further events through, so the flag and the stopped timer keep these
        // steps from running a second time.
        asked = true;
        person.stop();
        test::chooseMenuItem(main, {"Help"});
        QAction *help = test::findMenuAction(main->menuBar(), {"Help"});
        menuOpened = help && test::waitUntil([help] { return help->menu()->isVisible(); });
        // Read before the release: a connection that has not ended means the check was still
        // waiting while the menu was open.
        stillWaiting = service->server().endedConnectionCount() < service->server().connectionCount();
        if (help)
            help->menu()->close();
        // Released even if the menu was not found, so that a failure there does not leave the
        // check waiting.
        service->server().releaseHeld(manifest);
    });
    // The timer must be running before start(), because the check is already waiting on the
    // service while start() is at work.
    person.start();
    bool welcomed = false;
    // An accepted first update ends in a restart, so this handler should not be reached; if it is,
    // it closes the welcome and lets the test fail at its last line.
    start([&welcomed](QWidget *welcome) {
        welcomed = true;
        test::clickButton(welcome, "Cancel");
    });
    EXPECT_TRUE(menuOpened);
    EXPECT_TRUE(stillWaiting) << "the menu opened only once the check had given up";
    // The answer that came late is the offer of a first start, as it is when it comes at once.
    EXPECT_NE(test::findWindow("Updating..."), nullptr);
    EXPECT_EQ(runUntilTheProgramEnds(), 0);
    EXPECT_TRUE(test::waitUntil([&] { return QFile::exists(install + "/restarted.txt"); }));
    EXPECT_EQ(test::contentsOf(install + "/liborvella.so"), "the new library");
    EXPECT_EQ(service->server().requests(manifest).size(), 1);
    EXPECT_FALSE(welcomed);
}

TEST_F(WebUpdateTest, AFirstStartWithNothingNewGoesOnToTheWelcome)
{
    // The first-run flag is unset here too, but the empty manifest leaves nothing to install, so
    // the welcome must follow after a single request.
    service->publish(UpdateService::programManifestPath(), {});
    bool welcomed = false;
    start([&welcomed](QWidget *welcome) {
        welcomed = true;
        test::clickButton(welcome, "Cancel");
    });
    EXPECT_TRUE(welcomed);
    EXPECT_EQ(test::findWindow("Updating..."), nullptr);
    EXPECT_EQ(service->server().requests(UpdateService::programManifestPath()).size(), 1);
}

TEST_F(WebUpdateTest, AFirstStartWhoseDownloadFailsItsCheckTriesAgainNextTime)
{
    Offer damaged = programFile();
    // 64 hexadecimal digits have the length of a SHA-256 sum but do not match the bytes, so the
    // download completes and then fails its check.
    damaged.sha256 = QString(64, QLatin1Char('a'));
    service->publish(UpdateService::programManifestPath(), {damaged});
    start();
    ASSERT_TRUE(test::waitUntil([] { return shownTitled("Update Incomplete"); }));
    // The flag must stay unset, since it is what makes the next start run the forced update again.
    EXPECT_FALSE(ServiceAddresses::getHasUserRunForcedHotFix());
    EXPECT_FALSE(QFile::exists(install + "/restarted.txt"));
    EXPECT_FALSE(QFile::exists(install + "/liborvella.so.tmp"));
    EXPECT_NE(test::contentsOf(install + "/liborvella.so"), "the new library");
}

TEST_F(WebUpdateTest, TheOrdinaryTitleUnlessTheUrgencyIsExactlyUrgent)
{
    // The comparison is case-sensitive: a capital "U" is enough to get the ordinary title.
    EXPECT_TRUE(WebUpdateOffer::titleText("Urgent").startsWith("<html><font size=+1>Web Update Available"));
    EXPECT_TRUE(WebUpdateOffer::titleText("urgent").startsWith("<html><font size=4>URGENT UPDATE:"));
}

TEST_F(WebUpdateTest, ReturnInTheOfferUpdatesAndEscapeLeavesIt)
{
    struct Case
    {
        const char *name;
        Qt::Key key;
        int updates;
    };
    for (const Case &c : {Case{"Return", Qt::Key_Return, 1}, Case{"Escape", Qt::Key_Escape, 0}}) {
        SCOPED_TRACE(c.name);
        int updates = 0;
        // Built directly with no parent, so this test needs neither a started program nor the
        // service; the callback counts how often the update is accepted.
        WebUpdateOffer offer(nullptr, QString(), "Fixes", "2 MB", [&updates] { ++updates; });
        offer.show();
        ASSERT_TRUE(test::waitUntil([&offer] { return offer.isVisible(); }));
        // Had Cancel the focus, Return would press it and leave the offer instead of updating.
        EXPECT_NE(offer.focusWidget(), test::findButton(&offer, "Cancel"));
        // The key goes where a person's would, to the focused widget, or to the dialog itself when
        // nothing has the focus.
        test::pressKey(offer.focusWidget() ? offer.focusWidget() : &offer, c.key);
        EXPECT_TRUE(test::waitUntil([&offer] { return !offer.isVisible(); }));
        EXPECT_EQ(updates, c.updates);
    }
}

} // namespace
} // namespace orvella
