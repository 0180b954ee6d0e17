/*
 * Writes an album of four sides into the open project, opens it in the album builder and from
 * there in the full screen designer, which is shot on its own. The picture waits for the designer
 * to show and then for the first thumbnail of its light table. Once the album has opened, it is
 * removed at the end whether or not the designer appeared.
 */
#include "ScreenshotsAlbumDesigner.h"

#include "ScreenshotAlbum.h"
#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "album/AlbumPageFile.h"
#include "albumbuilder/AlbumMain.h"
#include "albumdesigner/AlbumLightTable.h"
#include "albumdesigner/AlbumLightTablePanel.h"
#include "albumdesigner/FullScreenAlbumDesigner.h"
#include "image/ImageData.h"
#include "image/ImageProxies.h"
#include "lighttable/ThumbnailCache.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "shell/ImageMain.h"

#include <QCoreApplication>
#include <QMainWindow>

namespace orvella::screenshots {

namespace {

// An ID of its own keeps this album apart from the one the full screen shot writes into the
// project.
const QString designerAlbumId = QStringLiteral("1700000000044");
const QString designerAlbumName = QStringLiteral("Harbour Wedding");

// The album of four sides, the first two holding the project's first images.
QList<AlbumPageFile::Content> designerSides(ImageProject &project)
{
    std::vector<std::shared_ptr<ImageData>> images;
    // Null entries and images without a crop set are left out, because each placed image needs the
    // ID of its first crop.
    for (const std::shared_ptr<ImageData> &image : project.getAllGroup().getImageDataList())
        if (image && !image->getCropSets().isEmpty())
            images.push_back(image);
    QList<AlbumPageFile::Content> sides;
    // Sides count from 1 to give the names s1 to s4, so side i takes image i - 1. With a single
    // usable image, s1 is filled and s2 to s4 stay empty.
    for (int i = 1; i <= 4; ++i) {
        AlbumPageFile::Content side{QStringLiteral("s%1").arg(i), QStringLiteral("C1_M2_S3_7"), {}, {}};
        if (i <= 2 && std::size_t(i) <= images.size()) {
            const std::shared_ptr<ImageData> &image = images.at(std::size_t(i - 1));
            side.images.push_back(
                {image->getID(), QStringLiteral("C1_M2_S3_7_1"), image->getCropSets().first()->getId(), {}});
        }
        sides.append(side);
    }
    return sides;
}

} // namespace

ScreenshotsAlbumDesigner::ScreenshotsAlbumDesigner(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsAlbumDesigner::windowNames()
{
    return {QStringLiteral("album-designer")};
}

void ScreenshotsAlbumDesigner::shoot()
{
    const QString name = QStringLiteral("album-designer");
    m_run.begin(name);
    AlbumMain *album = m_window->getAlbumMain();
    ImageProject *project = ImageMain::getProject();
    const ScreenshotAlbum albumFiles(*m_window, designerAlbumId, designerAlbumName);
    if (!albumFiles.writeAndOpen(m_run, {name}, project ? designerSides(*project) : QList<AlbumPageFile::Content>()))
        return;
    test::chooseMenuItem(album->getFrame(), {QStringLiteral("View"), QStringLiteral("Full Screen Designer")});
    FullScreenAlbumDesigner *designer = album->getFullScreenAlbumDesigner();
    if (!designer
        || !test::waitUntil([designer] { return designer->isVisible(); },
                            ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("View > \"Full Screen Designer\" showed no designer"));
    } else {
        // The light table's thumbnails arrive from their loader; the picture waits for the first.
        const AlbumLightTable &strip = *designer->getLightTablePanel()->getLightTable();
        // An empty strip counts as not ready, as its first image is what gets looked up in the
        // cache. The result is not tested: after the deadline the picture is taken with whatever
        // thumbnails are there.
        test::waitUntil(
            [&strip] {
                return !strip.getImages().empty()
                       && strip.thumbnailCache().find(ImageProxies(*strip.getImages().front()).version());
            },
            ScreenshotRun::WINDOW_DEADLINE_MS);
        // Lets a thumbnail that has just arrived be painted before the grab.
        QCoreApplication::processEvents();
        m_run.save(name, designer->grab());
        // The designer is showing the album, so it closes before the album is removed.
        designer->close();
    }
    albumFiles.remove();
}

} // namespace orvella::screenshots
