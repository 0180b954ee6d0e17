/*
 * Opens an album with one filled side, right-clicks the image on it in the strip and photographs
 * the main window with the menu that appears. The click position is not fixed but searched for on
 * the laid-out page, so it follows the page's size and place in the strip. The menu is closed
 * before the album is removed.
 */
#include "ScreenshotsAlbumSidePopUp.h"

#include "ScreenshotAlbum.h"
#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "album/AlbumMatPage.h"
#include "album/AlbumPageFile.h"
#include "album/BuildAlbum.h"
#include "albumbuilder/AlbumMain.h"
#include "albumdesigner/AlbumMatPagePopUp.h"
#include "albumdesigner/AlbumStripView.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"

#include <QCoreApplication>
#include <QMenu>
#include <QTest>

namespace orvella::screenshots {

namespace {

const QString sidePopUpAlbumId = QStringLiteral("1700000000042");
const QString sidePopUpAlbumName = QStringLiteral("Smith & Sons Portraits");
// Used both to place the image and to find where to click, so the two cannot drift apart. It must
// stay an opening of the mat named in sidePopUpSides().
const QString sidePopUpOpening = QStringLiteral("C1_M2_S3_8_1");

// A side holding the image in its opening, then a blank side; none without an image.
QList<AlbumPageFile::Content> sidePopUpSides(const std::shared_ptr<ImageData> &image)
{
    if (!image)
        return {};
    return {{QStringLiteral("p1"),
             QStringLiteral("C1_M2_S3_8"),
             {},
             {{image->getID(), sidePopUpOpening, image->getCropSets().first()->getId(), {}}}},
            {QStringLiteral("p2"), QString(), {}, {}}};
}

// A point of the strip over the side's opening.
std::optional<QPoint> sidePopUpPoint(const AlbumStripView &strip, int index, const QString &location)
{
    // The cast gives null for a page of another type, and then there is no point to return.
    const auto side = std::dynamic_pointer_cast<AlbumMatPage>(strip.getBuildAlbum().getAlbumPage(index));
    const QRect page = strip.pageRect(index);
    if (!side)
        return std::nullopt;
    // Tries the page pixel by pixel, row by row, and takes the first one in the opening, which is
    // the leftmost in its topmost row. overShape() is asked in page coordinates, and the page's
    // corner is added for the strip: with the page at (40, 10), a hit at (5, 7) gives (45, 17).
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (side->overShape(QPointF(x, y)) == location)
                return page.topLeft() + QPoint(x, y);
    return std::nullopt;
}

} // namespace

ScreenshotsAlbumSidePopUp::ScreenshotsAlbumSidePopUp(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsAlbumSidePopUp::windowNames()
{
    return {QStringLiteral("album-side-popup")};
}

void ScreenshotsAlbumSidePopUp::shoot()
{
    const QString name = QStringLiteral("album-side-popup");
    m_run.begin(name);
    AlbumMain *album = m_window->getAlbumMain();
    ImageProject *project = ImageMain::getProject();
    const ScreenshotAlbum albumFiles(*m_window, sidePopUpAlbumId, sidePopUpAlbumName);
    const QList<AlbumPageFile::Content> sides
        = project ? sidePopUpSides(ScreenshotAlbum::firstCroppedImage(*project)) : QList<AlbumPageFile::Content>();
    if (!albumFiles.writeAndOpen(m_run, {name}, sides))
        return;
    AlbumStripView *strip = album->getStripView();
    // Page 1 of the strip is the filled side; the blank one after it has no opening to hit.
    const std::optional<QPoint> point = sidePopUpPoint(*strip, 1, sidePopUpOpening);
    QMenu *menu = nullptr;
    if (point) {
        screenshotInLoop([strip, point] { QTest::mouseClick(strip, Qt::RightButton, {}, *point); });
        // Fetched only after the click, and left null when no point was found, so the one test
        // below covers both failures.
        menu = strip->getPopUp().getMenu();
    }
    if (!menu || !test::waitUntil([menu] { return menu->isVisible(); }, ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("a right click on the side's image opened no menu"));
    } else {
        // Lets the menu finish painting before the grab.
        QCoreApplication::processEvents();
        // A menu is a window of its own and would be missing from a grab of the main window alone,
        // so it is added last to the windows laid over it.
        m_run.save(name,
                   ScreenshotRun::grabWithWindowsAbove(m_window, screenshotOtherWindows(m_window) << menu));
        m_run.collectFaults(name);
        screenshotInLoop([menu] { QTest::keyClick(menu, Qt::Key_Escape); });
    }
    albumFiles.remove();
}

} // namespace orvella::screenshots
