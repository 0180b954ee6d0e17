/*
 * Opens a three-side album in the album builder, Shift-clicks a side in its strip to bring up the
 * Album Full Screen window, shoots that window and closes it with Escape. The window is found by
 * its title among the top-level ones. A failure to open, become active or close is charged to the
 * one picture, and the album is removed in each of these cases.
 */
#include "ScreenshotsAlbumFullScreen.h"

#include "ScreenshotAlbum.h"
#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "album/AlbumPageFile.h"
#include "albumbuilder/AlbumMain.h"
#include "albumdesigner/AlbumStripView.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

namespace orvella::screenshots {

namespace {

const QString fullScreenAlbumId = QStringLiteral("1700000000043");
const QString fullScreenAlbumName = QStringLiteral("Garden Wedding");

// Three sides, each holding the image in its first opening; none without an image.
QList<AlbumPageFile::Content> fullScreenSides(const std::shared_ptr<ImageData> &image)
{
    if (!image)
        return {};
    // The image must have at least one crop set, since first() needs a non-empty list; the caller
    // passes what firstCroppedImage found. All three sides share this image and crop.
    const auto crop = image->getCropSets().first()->getId();
    return {{QStringLiteral("p1"),
             QStringLiteral("C1_M2_S3_8"),
             {},
             {{image->getID(), QStringLiteral("C1_M2_S3_8_1"), crop, {}}}},
            {QStringLiteral("p2"),
             QStringLiteral("C1_M2_S3_7"),
             {},
             {{image->getID(), QStringLiteral("C1_M2_S3_7_1"), crop, {}}}},
            {QStringLiteral("p3"),
             QStringLiteral("C1_M2_S3_7"),
             {},
             {{image->getID(), QStringLiteral("C1_M2_S3_7_1"), crop, {}}}}};
}

// A closed window can remain among the top-level widgets until it is deleted, so the title alone
// is not enough and the window must also be visible.
QWidget *fullScreenWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->windowTitle() == QStringLiteral("Album Full Screen") && window->isVisible())
            return window;
    return nullptr;
}

} // namespace

ScreenshotsAlbumFullScreen::ScreenshotsAlbumFullScreen(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsAlbumFullScreen::windowNames()
{
    return {QStringLiteral("album-full-screen")};
}

void ScreenshotsAlbumFullScreen::shoot()
{
    const QString name = QStringLiteral("album-full-screen");
    m_run.begin(name);
    AlbumMain *album = m_window->getAlbumMain();
    ImageProject *project = ImageMain::getProject();
    const ScreenshotAlbum albumFiles(*m_window, fullScreenAlbumId, fullScreenAlbumName);
    const QList<AlbumPageFile::Content> sides
        = project ? fullScreenSides(ScreenshotAlbum::firstCroppedImage(*project)) : QList<AlbumPageFile::Content>();
    if (!albumFiles.writeAndOpen(m_run, {name}, sides))
        return;
    AlbumStripView *strip = album->getStripView();
    const QPoint side2 = strip->pageRect(2).center();
    screenshotInLoop([strip, side2] { QTest::mouseClick(strip, Qt::LeftButton, Qt::ShiftModifier, side2); });
    // A QPointer turns null when the window is deleted, which lets the check after Escape tell a
    // deleted window from one still open without touching freed memory.
    QPointer<QWidget> window = fullScreenWindow();
    if (!window || !QTest::qWaitForWindowExposed(window)) {
        m_run.fail(name, QStringLiteral("Shift and click on a side opened no Album Full Screen window"));
    } else {
        // Being exposed does not mean that the content is complete; events run for another 300 ms
        // before the grab.
        QTest::qWait(300);
        m_run.save(name, ScreenshotRun::grabWithWindowsAbove(window, {}));
        m_run.collectFaults(name);
        window->activateWindow();
        // Key handling through shortcuts depends on the active window. A window that stays
        // inactive is reported, but Escape is still sent so that it gets its chance to close.
        if (!QTest::qWaitForWindowActive(window))
            m_run.fail(name, QStringLiteral("the Album Full Screen window did not become active"));
        screenshotInLoop([window] { QTest::keyClick(window, Qt::Key_Escape); });
        // Deleted or hidden both count as closed, and null is tested first because isHidden()
        // needs a living window.
        if (!test::waitUntil([window] { return window.isNull() || window->isHidden(); },
                             ScreenshotRun::WINDOW_DEADLINE_MS))
            m_run.fail(name, QStringLiteral("Escape left the Album Full Screen window open"));
    }
    albumFiles.remove();
}

} // namespace orvella::screenshots
