#include "ScreenshotsAlbumFullScreen.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/AlbumCatalogueBuilder.h"
#include "support/AlbumFixture.h"
#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "album/AlbumFiling.h"
#include "album/AlbumPageFile.h"
#include "albumbuilder/AlbumMain.h"
#include "albumdesigner/AlbumStripView.h"
#include "base/FileUtils.h"
#include "base/settings/SystemPreferences.h"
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

// Writes the album; its record file, or null.
QString fullScreenAlbum(ImageProject &project)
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
    QMap<QString, QString> record = test::AlbumFixture::record(fullScreenAlbumId);
    record.insert(QStringLiteral("AlbumNameID"), fullScreenAlbumName);
    record.insert(QStringLiteral("OrderNumber"), QString::number(project.getCurrentOrderNumber()));
    if (!AlbumFiling::saveAlbumPrefs(project, record))
        return QString();
    const QString folder = project.getProjectDir() + QStringLiteral("/Albums/") + fullScreenAlbumId;
    const auto crop = first->getCropSetList().first()->getId();
    const AlbumPageFile::Content pages[] = {
        {QStringLiteral("p1"),
         QStringLiteral("C1_M2_S3_8"),
         {},
         {{first->getID(), QStringLiteral("C1_M2_S3_8_1"), crop, {}}}},
        {QStringLiteral("p2"),
         QStringLiteral("C1_M2_S3_7"),
         {},
         {{first->getID(), QStringLiteral("C1_M2_S3_7_1"), crop, {}}}},
        {QStringLiteral("p3"),
         QStringLiteral("C1_M2_S3_7"),
         {},
         {{first->getID(), QStringLiteral("C1_M2_S3_7_1"), crop, {}}}},
    };
    int number = 0;
    for (const AlbumPageFile::Content &page : pages)
        if (!AlbumPageFile::writeAlbumPage(folder + QStringLiteral("/%1.ap").arg(++number), page).ok())
            return QString();
    return AlbumFiling::getAlbumRecordFile(folder);
}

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
    const QString recordFile = project ? fullScreenAlbum(*project) : QString();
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
    const QPoint side2 = strip->pageRect(2).center();
    screenshotInLoop([strip, side2] { QTest::mouseClick(strip, Qt::LeftButton, Qt::ShiftModifier, side2); });
    QPointer<QWidget> window = fullScreenWindow();
    if (!window || !QTest::qWaitForWindowExposed(window)) {
        m_run.fail(name, QStringLiteral("Shift and click on a side opened no Album Full Screen window"));
    } else {
        QTest::qWait(300);
        m_run.save(name, ScreenshotRun::grabWithWindowsAbove(window, {}));
        m_run.collectFaults(name);
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            m_run.fail(name, QStringLiteral("the Album Full Screen window did not become active"));
        screenshotInLoop([window] { QTest::keyClick(window, Qt::Key_Escape); });
        if (!test::waitUntil([window] { return window.isNull() || window->isHidden(); },
                             ScreenshotRun::WINDOW_DEADLINE_MS))
            m_run.fail(name, QStringLiteral("Escape left the Album Full Screen window open"));
    }
    test::chooseMenuItem(album->getFrame(), {QStringLiteral("File"), QStringLiteral("Close Album Builder")});
    AlbumFiling::removeAlbum(project->getProjectDir(), fullScreenAlbumId, fullScreenAlbumName);
    FileUtils::deleteFile(project->getProjectDir() + QStringLiteral("/Albums/") + fullScreenAlbumId);
}

} // namespace orvella::screenshots
