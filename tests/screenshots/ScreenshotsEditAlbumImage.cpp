/*
 * Builds a one-side album around the project's first image, opens it in the full screen designer
 * and shoots that image's edit pane. The side's content names the image, an opening and a crop
 * set; after the album is opened, the side is looked up again by its ID and the crop set by the
 * opening, which proves the image was placed before the designer is asked for. The pane is shot
 * only once its picture has a size and is no longer scaling.
 */
#include "ScreenshotsEditAlbumImage.h"

#include "ScreenshotAlbum.h"
#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "album/AlbumMatPage.h"
#include "album/AlbumPageFile.h"
#include "album/BuildAlbum.h"
#include "albumbuilder/AlbumMain.h"
#include "albumdesigner/EditAlbumImage.h"
#include "albumdesigner/FullScreenAlbumDesigner.h"
#include "designer/ImageDisplay.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"

#include <QCoreApplication>
#include <QTest>

#include <memory>

namespace orvella::screenshots {

namespace {

const QString editImageAlbumId = QStringLiteral("1700000000044");
const QString editImageAlbumName = QStringLiteral("Edit Pane");
// Used twice: to place the image in editImageSides() and to ask the opened side for its crop set
// in shoot(). Both must name the same opening.
const QString editImageLocation = QStringLiteral("C1_M2_S3_7_1");

// One side holding the image in its first opening; none when the image has no crop set.
QList<AlbumPageFile::Content> editImageSides(const ImageData &image)
{
    if (image.getCropSets().isEmpty())
        return {};
    return {{QStringLiteral("e1"),
             QStringLiteral("C1_M2_S3_7"),
             {},
             {{image.getID(), editImageLocation, image.getCropSets().first()->getId(), {}}}}};
}

} // namespace

ScreenshotsEditAlbumImage::ScreenshotsEditAlbumImage(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsEditAlbumImage::windowNames()
{
    return {QStringLiteral("edit-album-image")};
}

void ScreenshotsEditAlbumImage::shoot()
{
    const QString name = QStringLiteral("edit-album-image");
    m_run.begin(name);
    AlbumMain *album = m_window->getAlbumMain();
    ImageProject *project = ImageMain::getProject();
    // Null when no project is open or it holds no image; the album is then given no sides.
    const std::shared_ptr<ImageData> image
        = project && !project->getList().empty() ? project->getList().front() : nullptr;
    const ScreenshotAlbum albumFiles(*m_window, editImageAlbumId, editImageAlbumName);
    const QList<AlbumPageFile::Content> sides = image ? editImageSides(*image) : QList<AlbumPageFile::Content>();
    if (!albumFiles.writeAndOpen(m_run, {name}, sides))
        return;
    std::shared_ptr<AlbumMatPage> side;
    // The cast skips pages of other kinds, and "e1" is the ID that editImageSides() gave the side.
    if (album->getBuildAlbum())
        for (const auto &page : album->getBuildAlbum()->getMatList())
            if (auto matPage = std::dynamic_pointer_cast<AlbumMatPage>(page);
                matPage && matPage->getMatID() == "e1")
                side = matPage;
    // Without a crop set the designer is not opened from the menu, and the run fails with the
    // reason nearest the cause.
    const std::shared_ptr<CropSet> crop = side ? side->getCropSet(editImageLocation) : nullptr;
    if (crop)
        test::chooseMenuItem(album->getFrame(), {QStringLiteral("View"), QStringLiteral("Full Screen Designer")});
    FullScreenAlbumDesigner *designer = album->getFullScreenAlbumDesigner();
    if (!crop) {
        m_run.fail(name, QStringLiteral("the album's side did not hold the image"));
    } else if (!designer) {
        m_run.fail(name, QStringLiteral("View > \"Full Screen Designer\" showed no designer"));
    } else {
        designer->showEditImage(*side, crop, image);
        EditAlbumImage &pane = designer->getEditPane();
        if (!test::waitUntil(
                [&pane] {
                    return pane.getImageDisplay()->getCurrentImageDim().has_value()
                           && !pane.getImageDisplay()->isScaling();
                },
                ScreenshotRun::WINDOW_DEADLINE_MS)) {
            m_run.fail(name, QStringLiteral("the edit pane did not show the image"));
        } else {
            QCoreApplication::processEvents();
            m_run.save(name, designer->grab());
        }
        // Done after a timeout as well as after a shot, so the pane is left before its designer
        // closes.
        pane.returnToDesigner();
        designer->close();
    }
    // Reached by each outcome once the album has been opened, including the failures above.
    albumFiles.remove();
}

} // namespace orvella::screenshots
