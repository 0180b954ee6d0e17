/*
 * Shows the album builder, starts its "New Album" wizard from the builder's own menu and saves one
 * picture for each of three wizard steps. shoot() sets up window watches first and then chooses
 * the menu item; when the wizard appears, its watch calls shootSteps(), which fills in the pages,
 * saves them and cancels. Afterwards shoot() checks that the wizard came and went, and toggles the
 * album builder off again.
 */
#include "ScreenshotsNewAlbum.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "album/ui/AlbumSetupDriver.h"
#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "album/ui/AlbumSetup.h"
#include "albumbuilder/AlbumMain.h"
#include "shell/ImageMain.h"

#include <QMainWindow>
#include <QWidget>

#include <memory>

namespace orvella::screenshots {

namespace {

// Shared by windowNames() and the shots, so the announced names and the saved ones cannot drift
// apart.
const QString kNewAlbumStep1 = QStringLiteral("new-album-step1");
const QString kNewAlbumStep2 = QStringLiteral("new-album-step2");
const QString kNewAlbumStep3 = QStringLiteral("new-album-step3");

} // namespace

ScreenshotsNewAlbum::ScreenshotsNewAlbum(ScreenshotRun &run, ScreenshotProgram &program, ImageMain *window)
    : m_run(run)
    , m_program(program)
    , m_window(window)
{}

QStringList ScreenshotsNewAlbum::windowNames()
{
    return {kNewAlbumStep1, kNewAlbumStep2, kNewAlbumStep3};
}

void ScreenshotsNewAlbum::shoot()
{
    m_run.begin(kNewAlbumStep1);
    // A toggle: the same path shows the album builder here and hides it at the end.
    const QStringList toggle{QStringLiteral("View"), QStringLiteral("Album Builder")};
    if (!m_program.menuItemUsable(kNewAlbumStep1, toggle))
        return;
    screenshotInLoop([this, &toggle] { test::chooseMenuItem(m_window, toggle); });
    AlbumMain *albums = m_window->getAlbumMain();
    if (!albums
        || !test::waitUntil([albums] { return albums->getColumnPanel()->isVisible(); },
                            ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(kNewAlbumStep1, QStringLiteral("View > Album Builder did not show the album builder"));
        return;
    }

    // The order of the main pass has prints: the reminder about them comes first.
    const std::unique_ptr<test::WindowWatch> reminder = test::whenWindowShows(
        QStringLiteral("Adding Album Prints to an Order with Prints in it"),
        [](QWidget *question) { test::clickButton(question, QStringLiteral("Continue")); });
    // Declared before the watch that captures it by reference, so it outlives that watch.
    bool shown = false;
    const std::unique_ptr<test::WindowWatch> watch
        = test::whenWindowShows(QStringLiteral("New Album"), [this, &shown](QWidget *wizard) {
              // Set before the steps run, so even a window of the wrong type counts as shown and
              // gets its own message from shootSteps().
              shown = true;
              shootSteps(wizard);
          });
    screenshotInLoop([albums] {
        test::chooseMenuItem(albums->getFrame(), {QStringLiteral("File"), QStringLiteral("New Album")});
    });
    // A wizard that never came is booked on step 1, one that stays open after "Cancel" on step 3.
    if (!shown && !test::waitUntil([&shown] { return shown; }, ScreenshotRun::WINDOW_DEADLINE_MS))
        m_run.fail(kNewAlbumStep1, QStringLiteral("File > New Album did not show \"New Album\""));
    else if (!test::waitForWindowGone(QStringLiteral("New Album"), ScreenshotRun::WINDOW_DEADLINE_MS))
        m_run.fail(kNewAlbumStep3, QStringLiteral("\"Cancel\" did not close \"New Album\""));
    // shootSteps() leaves step 3 without collecting its faults; doing it here also takes in what
    // cancelling raised.
    m_run.collectFaults(m_run.current());

    // The later shots expect the main window without the album builder.
    screenshotInLoop([this, &toggle] { test::chooseMenuItem(m_window, toggle); });
}

void ScreenshotsNewAlbum::shootSteps(QWidget *wizard)
{
    // The watch matches by title alone, so the type is checked before the driver touches any
    // field.
    auto *dialog = qobject_cast<AlbumSetup *>(wizard);
    if (!dialog) {
        m_run.fail(kNewAlbumStep1, QStringLiteral("\"New Album\" is not the wizard"));
        return;
    }
    using Driver = test::AlbumSetupDriver;
    Driver::type(*dialog, "AlbumNameID", QStringLiteral("Smith Wedding"));
    Driver::type(*dialog, "AlbumNotesID", QStringLiteral("Ceremony first, then the reception."));
    Driver::choose(*dialog, "albumcompanyselect", QStringLiteral("Halloway Bindery"));
    Driver::choose(*dialog, "albumdesignselected", QStringLiteral("Heritage Mat"));
    Driver::choose(*dialog, "albumsizeselected", QStringLiteral("10x10 Square"));
    m_run.save(kNewAlbumStep1, dialog->grab());
    m_run.collectFaults(kNewAlbumStep1);

    // Begun before "next" is clicked, so faults raised by turning the page count for step 2, as
    // those of step 1 are already collected.
    m_run.begin(kNewAlbumStep2);
    Driver::click(*dialog, "next");
    Driver::choose(*dialog, "albumcoverselected", QStringLiteral("Leather"));
    Driver::choose(*dialog, "albumcovercolorselected", QStringLiteral("Burgundy"));
    Driver::choose(*dialog, "albumimprintingcolorselected", QStringLiteral("Gold"));
    Driver::choose(*dialog, "settitles", QStringLiteral("Our Wedding"));
    Driver::type(*dialog, "CoverText1ID", QStringLiteral("Anna & James"));
    m_run.save(kNewAlbumStep2, dialog->grab());
    m_run.collectFaults(kNewAlbumStep2);

    m_run.begin(kNewAlbumStep3);
    Driver::click(*dialog, "next");
    m_run.save(kNewAlbumStep3, dialog->grab());
    // Cancelling rather than finishing ends the wizard without an album, and shoot() waits for the
    // window to go.
    Driver::click(*dialog, "cancel");
}

} // namespace orvella::screenshots
