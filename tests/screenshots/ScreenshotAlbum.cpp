/*
 * Puts a temporary album on disk inside the open project, shows it in the album builder through
 * the program's own menus and takes it away again. Writing comes first and yields the path of the
 * record file, which opening needs; closing the builder comes before the files are deleted. The
 * main window is held by reference and must outlive the object. The album's id is also the name of
 * its folder under Albums in the project directory.
 */
#include "ScreenshotAlbum.h"

#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "album/AlbumFiling.h"
#include "albumbuilder/AlbumMain.h"
#include "base/FileUtils.h"
#include "base/settings/DataHome.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"

#include <QCoreApplication>

#include <utility>

namespace orvella::screenshots {

ScreenshotAlbum::ScreenshotAlbum(ImageMain &window, QString albumId, QString albumName)
    : m_window(window)
    , m_albumId(std::move(albumId))
    , m_albumName(std::move(albumName))
{}

std::shared_ptr<ImageData> ScreenshotAlbum::firstCroppedImage(ImageProject &project)
{
    // The project's own order decides which image wins when several hold crop sets.
    for (const std::shared_ptr<ImageData> &image : project.getList())
        if (!image->getCropSets().isEmpty())
            return image;
    return nullptr;
}

QString ScreenshotAlbum::write(const QList<AlbumPageFile::Content> &sides,
                               const test::AlbumCatalogueBuilder::Company &company,
                               const QMap<QString, QString> &fields) const
{
    ImageProject *project = ImageMain::getProject();
    if (!project)
        return QString();
    test::AlbumCatalogueBuilder(DataHome::getAlbumCompaniesProgramDirectory()).write(company);
    QMap<QString, QString> record = test::AlbumFixture::record(m_albumId);
    record.insert(QStringLiteral("AlbumNameID"), m_albumName);
    // Inserting a map replaces values under equal keys, so a caller's field beats the fixture's
    // value and even the album name above. The order number goes in afterwards and cannot be
    // overridden.
    record.insert(fields);
    record.insert(QStringLiteral("OrderNumber"), QString::number(project->getCurrentOrderNumber()));
    if (!AlbumFiling::saveAlbumPrefs(*project, record))
        return QString();
    const QString folder = project->getProjectDir() + QStringLiteral("/Albums/") + m_albumId;
    // Indexes start at 0 and file names at 1: three sides become 1.ap, 2.ap and 3.ap.
    for (qsizetype i = 0; i < sides.size(); ++i)
        if (!AlbumPageFile::writeAlbumPage(folder + QStringLiteral("/%1.ap").arg(i + 1), sides.at(i)).ok())
            return QString();
    return AlbumFiling::getAlbumRecordFile(folder);
}

bool ScreenshotAlbum::open(ScreenshotRun &run, const QStringList &shots, const QString &recordFile) const
{
    AlbumMain *album = m_window.getAlbumMain();
    test::chooseMenuItem(&m_window, {QStringLiteral("View"), QStringLiteral("Album Builder")});
    QWidget *column = album->getColumnPanel();
    album->openAlbumFile(recordFile);
    // The strip must exist as soon as openAlbumFile() returns; the column alone is given time,
    // until it is visible at its full 252 pixels.
    if (!album->getStripView()
        || !test::waitUntil([column] { return column->width() == 252 && column->isVisible(); },
                            ScreenshotRun::WINDOW_DEADLINE_MS)) {
        for (const QString &shot : shots)
            run.fail(shot, QStringLiteral("the album builder did not show the album in its column"));
        return false;
    }
    QCoreApplication::processEvents();
    return true;
}

bool ScreenshotAlbum::writeAndOpen(ScreenshotRun &run,
                                   const QStringList &shots,
                                   const QList<AlbumPageFile::Content> &sides) const
{
    // A null path stands for having no sides as well as for a failed write, so the one test below
    // covers both.
    const QString recordFile = sides.isEmpty() ? QString() : write(sides);
    if (!m_window.getAlbumMain() || recordFile.isNull()) {
        for (const QString &shot : shots)
            run.fail(shot, QStringLiteral("no album could be made in the open project"));
        return false;
    }
    if (open(run, shots, recordFile))
        return true;
    remove();
    return false;
}

void ScreenshotAlbum::remove() const
{
    AlbumMain *album = m_window.getAlbumMain();
    test::chooseMenuItem(album->getFrame(), {QStringLiteral("File"), QStringLiteral("Close Album Builder")});
    // Fetched after the builder has closed. An empty id would make the path below name the whole
    // Albums folder, so nothing is deleted then.
    ImageProject *project = ImageMain::getProject();
    if (!project || m_albumId.isEmpty())
        return;
    AlbumFiling::removeAlbum(project->getProjectDir(), m_albumId, m_albumName);
    FileUtils::deleteDir(project->getProjectDir() + QStringLiteral("/Albums/") + m_albumId);
}

} // namespace orvella::screenshots
