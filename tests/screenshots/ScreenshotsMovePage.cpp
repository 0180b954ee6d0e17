#include "ScreenshotsMovePage.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/AlbumCatalogueBuilder.h"
#include "support/AlbumFixture.h"
#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "album/AlbumFiling.h"
#include "album/AlbumPageFile.h"
#include "albumbuilder/AlbumMain.h"
#include "albumdesigner/AlbumMatPagePopUp.h"
#include "albumdesigner/AlbumStripView.h"
#include "base/FileUtils.h"
#include "base/settings/SystemPreferences.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>

namespace orvella::screenshots {

namespace {

const QString movePageAlbumId = QStringLiteral("1700000000043");
const QString movePageAlbumName = QStringLiteral("Moving Sides");

// Writes the album of four empty sides; its record file, or null.
QString movePageAlbum(ImageProject &project)
{
    test::AlbumCatalogueBuilder(SystemPreferences::getAlbumCompaniesProgramDirectory())
        .write(test::AlbumFixture::albumCompany());
    QMap<QString, QString> record = test::AlbumFixture::record(movePageAlbumId);
    record.insert(QStringLiteral("AlbumNameID"), movePageAlbumName);
    record.insert(QStringLiteral("OrderNumber"), QString::number(project.getCurrentOrderNumber()));
    if (!AlbumFiling::saveAlbumPrefs(project, record))
        return QString();
    const QString folder = project.getProjectDir() + QStringLiteral("/Albums/") + movePageAlbumId;
    for (int i = 1; i <= 4; ++i) {
        const AlbumPageFile::Content side{QStringLiteral("s%1").arg(i),
                                          i % 2 ? QStringLiteral("C1_M2_S3_8") : QStringLiteral("C1_M2_S3_7"),
                                          {},
                                          {}};
        if (!AlbumPageFile::writeAlbumPage(folder + QStringLiteral("/%1.ap").arg(i), side).ok())
            return QString();
    }
    return AlbumFiling::getAlbumRecordFile(folder);
}

} // namespace

ScreenshotsMovePage::ScreenshotsMovePage(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsMovePage::windowNames()
{
    return {QStringLiteral("move-page-to")};
}

void ScreenshotsMovePage::shoot()
{
    const QString name = QStringLiteral("move-page-to");
    m_run.begin(name);
    AlbumMain *album = m_window->getAlbumMain();
    ImageProject *project = ImageMain::getProject();
    const QString recordFile = project ? movePageAlbum(*project) : QString();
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
    screenshotShootModalAndCancel(
        m_run,
        name,
        QStringLiteral("Move Page To"),
        QStringLiteral("the side's pop-up item \"Move To\""),
        [strip] {
            QTest::mouseClick(strip, Qt::RightButton, {}, strip->pageRect(2).topLeft() + QPoint(3, 3));
            QMenu *menu = strip->getPopUp().getMenu();
            if (!menu
                || !test::waitUntil([menu] { return menu->isVisible(); }, ScreenshotRun::WINDOW_DEADLINE_MS))
                return;
            for (QAction *action : menu->actions())
                if (action->text() == QLatin1String("Move To"))
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        });
    test::chooseMenuItem(album->getFrame(), {QStringLiteral("File"), QStringLiteral("Close Album Builder")});
    AlbumFiling::removeAlbum(project->getProjectDir(), movePageAlbumId, movePageAlbumName);
    FileUtils::deleteFile(project->getProjectDir() + QStringLiteral("/Albums/") + movePageAlbumId);
}

} // namespace orvella::screenshots
