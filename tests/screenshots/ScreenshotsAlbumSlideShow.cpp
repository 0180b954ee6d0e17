#include "ScreenshotsAlbumSlideShow.h"

#include "ScreenshotRun.h"

#include "support/AlbumCatalogueBuilder.h"
#include "support/AlbumFixture.h"
#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "album/AlbumFiling.h"
#include "album/AlbumPageFile.h"
#include "albumbuilder/AlbumMain.h"
#include "albumbuilder/AlbumSlideShow.h"
#include "base/FileUtils.h"
#include "base/settings/SystemPreferences.h"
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

// Writes the album; its record file, or null.
QString showAlbum(ImageProject &project)
{
    QList<std::shared_ptr<ImageData>> images;
    for (const std::shared_ptr<ImageData> &image : project.getList())
        if (!image->getCropSetList().isEmpty())
            images.append(image);
    if (images.isEmpty())
        return QString();
    test::AlbumCatalogueBuilder(SystemPreferences::getAlbumCompaniesProgramDirectory())
        .write(test::AlbumFixture::albumCompany());
    QMap<QString, QString> record = test::AlbumFixture::record(showAlbumId);
    record.insert(QStringLiteral("AlbumNameID"), showAlbumName);
    record.insert(QStringLiteral("OrderNumber"), QString::number(project.getCurrentOrderNumber()));
    if (!AlbumFiling::saveAlbumPrefs(project, record))
        return QString();
    const QString folder = project.getProjectDir() + QStringLiteral("/Albums/") + showAlbumId;
    const QString mat = QStringLiteral("C1_M2_S3_7");
    for (int side = 0; side < 4; ++side) {
        QList<AlbumPageFile::Image> placed;
        for (int opening = 1; opening <= 2; ++opening) {
            const std::shared_ptr<ImageData> &image = images.at((side * 2 + opening - 1) % images.size());
            placed.append({image->getID(),
                           mat + QLatin1Char('_') + QString::number(opening),
                           image->getCropSetList().first()->getId(),
                           {}});
        }
        if (!AlbumPageFile::writeAlbumPage(folder + QStringLiteral("/%1.ap").arg(side + 1),
                                           {QStringLiteral("s%1").arg(side + 1), mat, {}, placed})
                 .ok())
            return QString();
    }
    return AlbumFiling::getAlbumRecordFile(folder);
}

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
    const QString recordFile = project ? showAlbum(*project) : QString();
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
        test::chooseMenuItem(album->getFrame(), {QStringLiteral("View"), QStringLiteral("Album Slideshow")});
        QPointer<AlbumSlideShow> show = openShow();
        QWidget *controls = show ? show->getControlWindow() : nullptr;
        auto *pause = controls ? controls->findChild<QAbstractButton *>(QStringLiteral("Pause")) : nullptr;
        if (!pause) {
            m_run.fail(name, QStringLiteral("the slide show did not open with its control window"));
        } else {
            QTest::mouseClick(pause, Qt::LeftButton);
            QTest::keyClick(show.data(), Qt::Key_Right);
            if (!test::waitUntil([&] { return show && show->getShownIndex() == 1; },
                                 ScreenshotRun::WINDOW_DEADLINE_MS)) {
                m_run.fail(name, QStringLiteral("the slide show did not reach its second spread"));
            } else {
                QCoreApplication::processEvents();
                m_run.save(name, ScreenshotRun::grabWithWindowsAbove(show, {controls}));
                m_run.collectFaults(name);
            }
        }
        if (show)
            QTest::keyClick(show.data(), Qt::Key_Escape);
        test::waitUntil([&] { return !show; }, ScreenshotRun::WINDOW_DEADLINE_MS);
    }
    test::chooseMenuItem(album->getFrame(), {QStringLiteral("File"), QStringLiteral("Close Album Builder")});
    AlbumFiling::removeAlbum(project->getProjectDir(), showAlbumId, showAlbumName);
    FileUtils::deleteDir(project->getProjectDir() + QStringLiteral("/Albums/") + showAlbumId);
}

} // namespace orvella::screenshots
