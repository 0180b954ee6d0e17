#include "ScreenshotsAlbumPanorama.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/AlbumCatalogueBuilder.h"
#include "support/AlbumFixture.h"
#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "album/AlbumFiling.h"
#include "album/AlbumPageFile.h"
#include "albumbuilder/AlbumMain.h"
#include "base/FileUtils.h"
#include "base/settings/SystemPreferences.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"

#include <QCoreApplication>

namespace orvella::screenshots {

namespace {

const QString panoramaAlbumId = QStringLiteral("1700000000043");
const QString panoramaAlbumName = QStringLiteral("Harbour Panoramas");

// Writes the album; its record file, or null.
QString panoramaAlbum(ImageProject &project)
{
    std::shared_ptr<ImageData> first;
    for (const std::shared_ptr<ImageData> &image : project.getList())
        if (!image->getCropSetList().isEmpty()) {
            first = image;
            break;
        }
    if (!first)
        return QString();
    test::AlbumCatalogueBuilder(SystemPreferences::getAlbumCompaniesProgramDirectory())
        .write(test::AlbumFixture::albumCompany());
    QMap<QString, QString> record = test::AlbumFixture::record(panoramaAlbumId);
    record.insert(QStringLiteral("AlbumNameID"), panoramaAlbumName);
    record.insert(QStringLiteral("OrderNumber"), QString::number(project.getCurrentOrderNumber()));
    if (!AlbumFiling::saveAlbumPrefs(project, record))
        return QString();
    const QString folder = project.getProjectDir() + QStringLiteral("/Albums/") + panoramaAlbumId;
    const QString mat = QStringLiteral("C1_M2_S3_9");
    const QList<AlbumPageFile::Image> images{
        {first->getID(), mat + QStringLiteral("_1"), first->getCropSetList().first()->getId(), {}}};
    const bool written
        = AlbumPageFile::writeAlbumPage(folder + QStringLiteral("/1.ap"),
                                        {QStringLiteral("p1"), QString(), {}, {}})
              .ok()
          && AlbumPageFile::writeAlbumPage(folder + QStringLiteral("/2.ap"),
                                           {QStringLiteral("p2"), mat, QStringLiteral("p3"), images})
                 .ok()
          && AlbumPageFile::writeAlbumPage(folder + QStringLiteral("/3.ap"),
                                           {QStringLiteral("p3"), mat, QStringLiteral("p2"), images})
                 .ok();
    return written ? AlbumFiling::getAlbumRecordFile(folder) : QString();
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
    AlbumMain *album = m_window->getAlbumMain();
    ImageProject *project = ImageMain::getProject();
    const QString recordFile = project ? panoramaAlbum(*project) : QString();
    if (!album || recordFile.isNull()) {
        m_run.fail(name, QStringLiteral("no album could be made in the open project"));
        return;
    }
    test::chooseMenuItem(m_window, {QStringLiteral("View"), QStringLiteral("Album Builder")});
    QWidget *column = album->getColumnPanel();
    album->openAlbumFile(recordFile);
    if (!album->getStripView()
        || !test::waitUntil([column] { return column->width() == 252 && column->isVisible(); },
                            ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("the album builder did not show the album in its column"));
    } else {
        QCoreApplication::processEvents();
        m_run.save(name, ScreenshotRun::grabWithWindowsAbove(m_window, screenshotOtherWindows(m_window)));
        m_run.collectFaults(name);
    }
    test::chooseMenuItem(album->getFrame(), {QStringLiteral("File"), QStringLiteral("Close Album Builder")});
    AlbumFiling::removeAlbum(project->getProjectDir(), panoramaAlbumId, panoramaAlbumName);
    FileUtils::deleteDir(project->getProjectDir() + QStringLiteral("/Albums/") + panoramaAlbumId);
}

} // namespace orvella::screenshots
