/*
 * Writes a small album into the open project, opens it in the album builder and takes one picture
 * of the dialog behind a side's "Move To" item, then removes the album files. The clicks that open
 * the dialog are handed to the shared modal helper as a callback.
 */
#include "ScreenshotsMovePage.h"

#include "ScreenshotAlbum.h"
#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "album/AlbumPageFile.h"
#include "albumbuilder/AlbumMain.h"
#include "albumdesigner/AlbumMatPagePopUp.h"
#include "albumdesigner/AlbumStripView.h"
#include "shell/ImageMain.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace orvella::screenshots {

namespace {

const QString movePageAlbumId = QStringLiteral("1700000000043");
const QString movePageAlbumName = QStringLiteral("Moving Sides");

// Four empty sides, mats 8 and 7 in turn.
QList<AlbumPageFile::Content> movePageSides()
{
    QList<AlbumPageFile::Content> sides;
    // Counting from 1 gives s1 and s3 the mat ending in 8, s2 and s4 the one ending in 7.
    for (int i = 1; i <= 4; ++i)
        sides.append({QStringLiteral("s%1").arg(i),
                      i % 2 ? QStringLiteral("C1_M2_S3_8") : QStringLiteral("C1_M2_S3_7"),
                      {},
                      {}});
    return sides;
}

} // namespace

ScreenshotsMovePage::ScreenshotsMovePage(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

// shoot() spells the same name out again, so a rename has to touch both.
QStringList ScreenshotsMovePage::windowNames()
{
    return {QStringLiteral("move-page-to")};
}

void ScreenshotsMovePage::shoot()
{
    const QString name = QStringLiteral("move-page-to");
    m_run.begin(name);
    AlbumMain *album = m_window->getAlbumMain();
    const ScreenshotAlbum albumFiles(*m_window, movePageAlbumId, movePageAlbumName);
    if (!albumFiles.writeAndOpen(m_run, {name}, movePageSides()))
        return;
    AlbumStripView *strip = album->getStripView();
    screenshotShootModalAndCancel(
        m_run,
        name,
        QStringLiteral("Move Page To"),
        QStringLiteral("the side's pop-up item \"Move To\""),
        [strip] {
            // The click lands 3 pixels inside the side's corner, so it hits the side and not its
            // border.
            QTest::mouseClick(strip, Qt::RightButton, {}, strip->pageRect(2).topLeft() + QPoint(3, 3));
            QMenu *menu = strip->getPopUp().getMenu();
            if (!menu
                || !test::waitUntil([menu] { return menu->isVisible(); }, ScreenshotRun::WINDOW_DEADLINE_MS))
                return;
            // The text must match whole: an added ellipsis or ampersand would leave nothing
            // clicked.
            for (QAction *action : menu->actions())
                if (action->text() == QLatin1String("Move To"))
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        });
    albumFiles.remove();
}

} // namespace orvella::screenshots
