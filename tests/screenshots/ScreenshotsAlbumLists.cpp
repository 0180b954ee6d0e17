#include "ScreenshotsAlbumLists.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/UiDriver.h"

#include "album/AlbumFiling.h"
#include "albumbuilder/AlbumMain.h"
#include "albumbuilder/AlbumOpen.h"
#include "albumbuilder/ManageAlbums.h"
#include "base/FileUtils.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QMap>
#include <QTest>

namespace orvella::screenshots {

namespace {

const QList<QPair<QString, QString>> &screenshotAlbums()
{
    static const QList<QPair<QString, QString>> albums{{QStringLiteral("1700000000001"), QStringLiteral("Smith Wedding")},
                                                       {QStringLiteral("1700000000002"), QStringLiteral("Jones Family")}};
    return albums;
}

} // namespace

ScreenshotsAlbumLists::ScreenshotsAlbumLists(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsAlbumLists::windowNames()
{
    return {QStringLiteral("open-album"), QStringLiteral("manage-albums")};
}

void ScreenshotsAlbumLists::shoot()
{
    ImageProject *project = ImageMain::getProject();
    if (!project || !m_window->getAlbumMain()) {
        for (const QString &name : windowNames())
            m_run.fail(name, QStringLiteral("no project is open beside an album builder"));
        return;
    }
    for (const auto &[albumId, name] : screenshotAlbums()) {
        AlbumFiling::saveAlbumPrefs(
            *project, {{QStringLiteral("AlbumID"), albumId}, {QStringLiteral("AlbumNameID"), name}});
        AlbumFiling::addAlbum(*project, albumId, name);
    }
    shootOpenAlbum();
    shootManageAlbums();
    for (const auto &[albumId, name] : screenshotAlbums()) {
        FileUtils::deleteDir(project->getProjectDir() + QStringLiteral("/Albums/") + albumId);
        AlbumFiling::removeAlbum(project->getProjectDir(), albumId, name);
    }
}

void ScreenshotsAlbumLists::shootOpenAlbum()
{
    AlbumMain *builder = m_window->getAlbumMain();
    screenshotShootModalAndCancel(m_run,
                                  QStringLiteral("open-album"),
                                  QStringLiteral("Open Album"),
                                  QStringLiteral("the album builder's \"Open Album\""),
                                  [builder] { AlbumOpen::open(*builder); });
}

void ScreenshotsAlbumLists::shootManageAlbums()
{
    const QString name = QStringLiteral("manage-albums");
    m_run.begin(name);
    AlbumMain *builder = m_window->getAlbumMain();
    bool shown = false;
    const auto watch = test::whenWindowShows(QStringLiteral("Manage Albums"), [&](QWidget *dialog) {
        shown = true;
        // The first album chosen, as before a deletion.
        if (auto *list = dialog->findChild<QListWidget *>(); list && list->count() > 0)
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCoreApplication::processEvents();
        screenshotShootAndClose(m_run, name, dialog, [](QWidget *window) {
            test::clickButton(window, QStringLiteral("Close Window"));
        });
    });
    screenshotInLoop([builder] { ManageAlbums::open(*builder); });
    if (!shown)
        m_run.fail(name, QStringLiteral("the album builder's \"Manage Albums\" showed no window"));
}

} // namespace orvella::screenshots
