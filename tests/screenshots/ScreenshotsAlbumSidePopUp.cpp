#include "ScreenshotsAlbumSidePopUp.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/AlbumCatalogueBuilder.h"
#include "support/AlbumFixture.h"
#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "album/AlbumFiling.h"
#include "album/AlbumMatPage.h"
#include "album/AlbumPageFile.h"
#include "album/BuildAlbum.h"
#include "albumbuilder/AlbumMain.h"
#include "albumdesigner/AlbumMatPagePopUp.h"
#include "albumdesigner/AlbumStripView.h"
#include "base/FileUtils.h"
#include "base/settings/SystemPreferences.h"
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
const QString sidePopUpOpening = QStringLiteral("C1_M2_S3_8_1");

// Writes the album; its record file, or null.
QString sidePopUpAlbum(ImageProject &project)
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
    QMap<QString, QString> record = test::AlbumFixture::record(sidePopUpAlbumId);
    record.insert(QStringLiteral("AlbumNameID"), sidePopUpAlbumName);
    record.insert(QStringLiteral("OrderNumber"), QString::number(project.getCurrentOrderNumber()));
    if (!AlbumFiling::saveAlbumPrefs(project, record))
        return QString();
    const QString folder = project.getProjectDir() + QStringLiteral("/Albums/") + sidePopUpAlbumId;
    const AlbumPageFile::Content filled{
        QStringLiteral("p1"),
        QStringLiteral("C1_M2_S3_8"),
        {},
        {{first->getID(), sidePopUpOpening, first->getCropSetList().first()->getId(), {}}}};
    if (!AlbumPageFile::writeAlbumPage(folder + QStringLiteral("/1.ap"), filled).ok()
        || !AlbumPageFile::writeAlbumPage(folder + QStringLiteral("/2.ap"),
                                          {QStringLiteral("p2"), QString(), {}, {}})
                .ok())
        return QString();
    return AlbumFiling::getAlbumRecordFile(folder);
}

// A point of the strip over the side's opening.
std::optional<QPoint> sidePopUpPoint(const AlbumStripView &strip, int index, const QString &location)
{
    const auto side = std::dynamic_pointer_cast<AlbumMatPage>(strip.getBuildAlbum().getAlbumPage(index));
    const QRect page = strip.pageRect(index);
    if (!side)
        return std::nullopt;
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
    const QString recordFile = project ? sidePopUpAlbum(*project) : QString();
    if (!album || recordFile.isNull()) {
        m_run.fail(name, QStringLiteral("no album could be made in the open project"));
        return;
    }
    test::chooseMenuItem(m_window, {QStringLiteral("View"), QStringLiteral("Album Builder")});
    QWidget *column = album->getColumnPanel();
    album->openAlbumFile(recordFile);
    AlbumStripView *strip = album->getStripView();
    if (!strip
        || !test::waitUntil([column] { return column->width() == 252 && column->isVisible(); },
                            ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("the album builder did not show the album in its column"));
        return;
    }
    QCoreApplication::processEvents();
    const std::optional<QPoint> point = sidePopUpPoint(*strip, 1, sidePopUpOpening);
    QMenu *menu = nullptr;
    if (point) {
        screenshotInLoop([strip, point] { QTest::mouseClick(strip, Qt::RightButton, {}, *point); });
        menu = strip->getPopUp().getMenu();
    }
    if (!menu || !test::waitUntil([menu] { return menu->isVisible(); }, ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("a right click on the side's image opened no menu"));
    } else {
        QCoreApplication::processEvents();
        m_run.save(name,
                   ScreenshotRun::grabWithWindowsAbove(m_window, screenshotOtherWindows(m_window) << menu));
        m_run.collectFaults(name);
        screenshotInLoop([menu] { QTest::keyClick(menu, Qt::Key_Escape); });
    }
    test::chooseMenuItem(album->getFrame(), {QStringLiteral("File"), QStringLiteral("Close Album Builder")});
    AlbumFiling::removeAlbum(project->getProjectDir(), sidePopUpAlbumId, sidePopUpAlbumName);
    FileUtils::deleteFile(project->getProjectDir() + QStringLiteral("/Albums/") + sidePopUpAlbumId);
}

} // namespace orvella::screenshots
