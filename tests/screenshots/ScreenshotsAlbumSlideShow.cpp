/*
 * Fills a four-sided album with the project's images, starts its slide show from the album
 * builder's menu and photographs the second spread with the control window on top. The show is
 * paused before it is stepped, so the picture does not depend on timing. Whatever the outcome,
 * once the album is open the show is ended with Escape and waited for before the album is removed.
 */
#include "ScreenshotsAlbumSlideShow.h"

#include "ScreenshotAlbum.h"
#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "album/AlbumPageFile.h"
#include "albumbuilder/AlbumMain.h"
#include "albumbuilder/AlbumSlideShow.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>

namespace orvella::screenshots {

namespace {

const QString showAlbumId = QStringLiteral("1700000000046");
const QString showAlbumName = QStringLiteral("Lakeside Wedding");

// Four sides of two openings, filled with the project's images in turn; none without an image.
QList<AlbumPageFile::Content> showSides(ImageProject &project)
{
    QList<std::shared_ptr<ImageData>> images;
    // Images without a crop set are left out, because each placed image needs the id of its first
    // one.
    for (const std::shared_ptr<ImageData> &image : project.getList())
        if (!image->getCropSets().isEmpty())
            images.append(image);
    if (images.isEmpty())
        return {};
    const QString mat = QStringLiteral("C1_M2_S3_7");
    QList<AlbumPageFile::Content> sides;
    for (int side = 0; side < 4; ++side) {
        QList<AlbumPageFile::Image> placed;
        for (int opening = 1; opening <= 2; ++opening) {
            // Numbers the eight openings 0 to 7 and wraps round the images. With three images the
            // sides get 0 and 1, 2 and 0, 1 and 2, then 0 and 1; a single image fills them all.
            const std::shared_ptr<ImageData> &image = images.at((side * 2 + opening - 1) % images.size());
            placed.append({image->getID(),
                           mat + QLatin1Char('_') + QString::number(opening),
                           image->getCropSets().first()->getId(),
                           {}});
        }
        sides.append({QStringLiteral("s%1").arg(side + 1), mat, {}, placed});
    }
    return sides;
}

// Finds the show among the application's top-level windows, skipping hidden ones, and returns null
// when none is up.
AlbumSlideShow *openShow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *show = dynamic_cast<AlbumSlideShow *>(widget); show && show->isVisible())
            return show;
    return nullptr;
}

} // namespace

ScreenshotsAlbumSlideShow::ScreenshotsAlbumSlideShow(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsAlbumSlideShow::windowNames()
{
    return {QStringLiteral("album-slideshow")};
}

void ScreenshotsAlbumSlideShow::shoot()
{
    const QString name = QStringLiteral("album-slideshow");
    m_run.begin(name);
    AlbumMain *album = m_window->getAlbumMain();
    ImageProject *project = ImageMain::getProject();
    const ScreenshotAlbum albumFiles(*m_window, showAlbumId, showAlbumName);
    const QList<AlbumPageFile::Content> sides = project ? showSides(*project) : QList<AlbumPageFile::Content>();
    if (!albumFiles.writeAndOpen(m_run, {name}, sides))
        return;
    test::chooseMenuItem(album->getFrame(), {QStringLiteral("View"), QStringLiteral("Album Slideshow")});
    // A guarded pointer, as the show may be deleted while events run; it then turns null, which
    // the later tests and the final wait rely on.
    QPointer<AlbumSlideShow> show = openShow();
    QWidget *controls = show ? show->getControlWindow() : nullptr;
    auto *pause = controls ? controls->findChild<QAbstractButton *>(QStringLiteral("Pause")) : nullptr;
    // Null here can mean no show, no control window or no button named "Pause"; all three end in
    // the same failure.
    if (!pause) {
        m_run.fail(name, QStringLiteral("the slide show did not open with its control window"));
    } else {
        // Pausing comes first, or the show could move on by itself and pass the spread being
        // waited for.
        QTest::mouseClick(pause, Qt::LeftButton);
        QTest::keyClick(show.data(), Qt::Key_Right);
        // The index counts from zero, so 1 is the second spread. The pointer is tested on each try
        // in case the show has gone.
        if (!test::waitUntil([&] { return show && show->getShownIndex() == 1; },
                             ScreenshotRun::WINDOW_DEADLINE_MS)) {
            m_run.fail(name, QStringLiteral("the slide show did not reach its second spread"));
        } else {
            QCoreApplication::processEvents();
            m_run.save(name, ScreenshotRun::grabWithWindowsAbove(show, {controls}));
            m_run.collectFaults(name);
        }
    }
    // Also reached after a failure, so a show that opened does not stay over the window for later
    // shots.
    if (show)
        QTest::keyClick(show.data(), Qt::Key_Escape);
    // Waits for the show to be deleted, not just hidden, before its album's files go.
    test::waitUntil([&] { return !show; }, ScreenshotRun::WINDOW_DEADLINE_MS);
    albumFiles.remove();
}

} // namespace orvella::screenshots
