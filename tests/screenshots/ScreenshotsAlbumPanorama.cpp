/*
 * Writes a three-sided album whose last two sides form one spread, opens it and saves a picture of
 * the main window with its other windows on top. The sides are built from the project's first
 * cropped image. Without a project or such an image the list of sides is empty, and writeAndOpen()
 * decides whether the shot goes on.
 */
#include "ScreenshotsAlbumPanorama.h"

#include "ScreenshotAlbum.h"
#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "album/AlbumPageFile.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"

namespace orvella::screenshots {

namespace {

const QString panoramaAlbumId = QStringLiteral("1700000000043");
const QString panoramaAlbumName = QStringLiteral("Harbour Panoramas");

// A blank first side, then a panorama spread across the second and third sides holding the image;
// none without an image.
QList<AlbumPageFile::Content> panoramaSides(const std::shared_ptr<ImageData> &image)
{
    if (!image)
        return {};
    const QString mat = QStringLiteral("C1_M2_S3_9");
    // Both halves carry this same list, so the one image sits in opening 1 of the mat on either
    // side. first() needs at least one crop set, which the caller sees to by passing a cropped
    // image.
    const QList<AlbumPageFile::Image> images{
        {image->getID(), mat + QStringLiteral("_1"), image->getCropSets().first()->getId(), {}}};
    // The two halves name each other: p2 gives p3 as its partner and p3 gives p2. Changing one id
    // means changing it in both places.
    return {{QStringLiteral("p1"), QString(), {}, {}},
            {QStringLiteral("p2"), mat, QStringLiteral("p3"), images},
            {QStringLiteral("p3"), mat, QStringLiteral("p2"), images}};
}

} // namespace

ScreenshotsAlbumPanorama::ScreenshotsAlbumPanorama(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsAlbumPanorama::windowNames()
{
    return {QStringLiteral("album-panorama-spread")};
}

void ScreenshotsAlbumPanorama::shoot()
{
    const QString name = QStringLiteral("album-panorama-spread");
    m_run.begin(name);
    ImageProject *project = ImageMain::getProject();
    const ScreenshotAlbum albumFiles(*m_window, panoramaAlbumId, panoramaAlbumName);
    const QList<AlbumPageFile::Content> sides
        = project ? panoramaSides(ScreenshotAlbum::firstCroppedImage(*project)) : QList<AlbumPageFile::Content>();
    if (!albumFiles.writeAndOpen(m_run, {name}, sides))
        return;
    m_run.save(name, ScreenshotRun::grabWithWindowsAbove(m_window, screenshotOtherWindows(m_window)));
    m_run.collectFaults(name);
    albumFiles.remove();
}

} // namespace orvella::screenshots
