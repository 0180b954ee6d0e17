/*
 * Gives the open project two albums, photographs the two dialogs that list them, and puts the
 * project and the window back. shoot() brings up the album builder's frame when it is hidden,
 * because both shots choose their items from that frame's own menu bar. Each shot hands its menu
 * choice to a helper and handles the dialog from code that runs once the dialog is up. Cleanup
 * comes last, since the dialogs need the albums while they are on screen.
 */
#include "ScreenshotsAlbumLists.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "album/AlbumFiling.h"
#include "albumbuilder/AlbumMain.h"
#include "base/FileUtils.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"

#include <QAction>
#include <QCoreApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QMap>
#include <QMenuBar>
#include <QTest>

namespace orvella::screenshots {

namespace {

// Adding and removing in shoot() both walk this one list, so an album put here is also taken out
// again.
const QList<QPair<QString, QString>> &screenshotAlbums()
{
    static const QList<QPair<QString, QString>> albums{
        {QStringLiteral("1700000000001"), QStringLiteral("Smith Wedding")},
        {QStringLiteral("1700000000002"), QStringLiteral("Jones Family")}};
    return albums;
}

} // namespace

ScreenshotsAlbumLists::ScreenshotsAlbumLists(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsAlbumLists::windowNames()
{
    return {QStringLiteral("open-album"), QStringLiteral("manage-albums")};
}

void ScreenshotsAlbumLists::shoot()
{
    ImageProject *project = ImageMain::getProject();
    // Both picture names are failed here, so neither goes unreported when there is nothing to
    // shoot.
    if (!project || !m_window->getAlbumMain()) {
        for (const QString &name : windowNames())
            m_run.fail(name, QStringLiteral("no project is open beside an album builder"));
        return;
    }
    for (const auto &[albumId, name] : screenshotAlbums()) {
        AlbumFiling::saveAlbumPrefs(
            *project, {{QStringLiteral("AlbumID"), albumId}, {QStringLiteral("AlbumNameID"), name}});
        AlbumFiling::addAlbum(*project, albumId, name);
    }
    AlbumMain *builder = m_window->getAlbumMain();
    const QAction *columnItem = test::findMenuAction(
        m_window->menuBar(), {QStringLiteral("View"), QStringLiteral("Album Builder")});
    // Remembered before anything changes, because it also decides at the end whether to close the
    // column. A menu item that is not found counts as hidden.
    const bool columnShown = columnItem && columnItem->isChecked();
    // Begun here rather than in shootOpenAlbum(), so that showing the column already falls under
    // this picture; shootManageAlbums() begins its own.
    m_run.begin(QStringLiteral("open-album"));
    if (!columnShown) {
        test::chooseMenuItem(m_window, {QStringLiteral("View"), QStringLiteral("Album Builder")});
        QMainWindow *frame = builder->getFrame();
        // The menu bar must be visible as well as the frame, as the next steps choose from it.
        if (!test::waitUntil([frame] { return frame->isVisible() && frame->menuBar()->isVisible(); },
                             ScreenshotRun::WINDOW_DEADLINE_MS)) {
            for (const QString &name : windowNames())
                m_run.fail(name, QStringLiteral("View > \"Album Builder\" showed no album builder"));
            return;
        }
    }
    shootOpenAlbum();
    shootManageAlbums();
    if (!columnShown)
        test::chooseMenuItem(builder->getFrame(),
                             {QStringLiteral("File"), QStringLiteral("Close Album Builder")});
    // Undoes both halves of the setup: the album's directory under Albums, named by its id, and
    // its entry in the project.
    for (const auto &[albumId, name] : screenshotAlbums()) {
        FileUtils::deleteDir(project->getProjectDir() + QStringLiteral("/Albums/") + albumId);
        AlbumFiling::removeAlbum(project->getProjectDir(), albumId, name);
    }
}

void ScreenshotsAlbumLists::shootOpenAlbum()
{
    QMainWindow *frame = m_window->getAlbumMain()->getFrame();
    screenshotShootModalAndCancel(
        m_run,
        QStringLiteral("open-album"),
        QStringLiteral("Open Album"),
        QStringLiteral("the album builder's File > \"Open Album\""),
        [frame] {
            test::chooseMenuItem(frame, {QStringLiteral("File"), QStringLiteral("Open Album")});
        });
}

void ScreenshotsAlbumLists::shootManageAlbums()
{
    const QString name = QStringLiteral("manage-albums");
    m_run.begin(name);
    QMainWindow *frame = m_window->getAlbumMain()->getFrame();
    bool shown = false;
    // The watch has to be in place before the menu item is chosen below. It is declared after the
    // flag it writes by reference, so it is destroyed first.
    const auto watch = test::whenWindowShows(QStringLiteral("Manage Albums"), [&](QWidget *dialog) {
        shown = true;
        // The first album chosen, as before a deletion.
        if (auto *list = dialog->findChild<QListWidget *>(); list && list->count() > 0)
            QTest::mouseClick(
                list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        // Lets the new selection be painted before the picture is taken.
        QCoreApplication::processEvents();
        screenshotShootAndClose(m_run, name, dialog, [](QWidget *window) {
            test::clickButton(window, QStringLiteral("Close Window"));
        });
    });
    screenshotInLoop([frame] {
        test::chooseMenuItem(frame, {QStringLiteral("File"), QStringLiteral("Manage Albums")});
    });
    if (!shown)
        m_run.fail(name, QStringLiteral("the album builder's File > \"Manage Albums\" showed no window"));
}

} // namespace orvella::screenshots
