#include "ScreenshotsAlbumPrint.h"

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
#include "framework/PrintPreview.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTest>

namespace orvella::screenshots {

namespace {

const QString printAlbumId = QStringLiteral("1700000000044");
const QString printAlbumName = QStringLiteral("Printed Sides");

// Writes the album of four laid-out sides; its record file, or null.
QString printAlbum(ImageProject &project)
{
    test::AlbumCatalogueBuilder(SystemPreferences::getAlbumCompaniesProgramDirectory())
        .write(test::AlbumFixture::albumCompany());
    QMap<QString, QString> record = test::AlbumFixture::record(printAlbumId);
    record.insert(QStringLiteral("AlbumNameID"), printAlbumName);
    record.insert(QStringLiteral("OrderNumber"), QString::number(project.getCurrentOrderNumber()));
    if (!AlbumFiling::saveAlbumPrefs(project, record))
        return QString();
    const QString folder = project.getProjectDir() + QStringLiteral("/Albums/") + printAlbumId;
    for (int i = 1; i <= 4; ++i) {
        const AlbumPageFile::Content side{QStringLiteral("p%1").arg(i),
                                          i % 2 ? QStringLiteral("C1_M2_S3_8") : QStringLiteral("C1_M2_S3_7"),
                                          {},
                                          {}};
        if (!AlbumPageFile::writeAlbumPage(folder + QStringLiteral("/%1.ap").arg(i), side).ok())
            return QString();
    }
    return AlbumFiling::getAlbumRecordFile(folder);
}

} // namespace

ScreenshotsAlbumPrint::ScreenshotsAlbumPrint(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsAlbumPrint::windowNames()
{
    return {QStringLiteral("print-album"), QStringLiteral("print-preview")};
}

void ScreenshotsAlbumPrint::shoot()
{
    const QString name = QStringLiteral("print-album");
    const QString previewName = QStringLiteral("print-preview");
    m_run.begin(name);
    AlbumMain *album = m_window->getAlbumMain();
    ImageProject *project = ImageMain::getProject();
    const QString recordFile = project ? printAlbum(*project) : QString();
    if (!album || recordFile.isNull()) {
        m_run.fail(name, QStringLiteral("no album could be made in the open project"));
        return;
    }
    test::chooseMenuItem(m_window, {QStringLiteral("View"), QStringLiteral("Album Builder")});
    QWidget *column = album->getColumnPanel();
    album->openAlbumFile(recordFile);
    if (!test::waitUntil([column] { return column->width() == 252 && column->isVisible(); },
                         ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("the album builder did not show the album in its column"));
        return;
    }
    QCoreApplication::processEvents();

    bool shown = false;
    const std::unique_ptr<test::WindowWatch> watch
        = test::whenWindowShows(QStringLiteral("Print Album"), [&](QWidget *dialog) {
              shown = true;
              screenshotShootAndClose(m_run, name, dialog, [this, &previewName](QWidget *window) {
                  auto *kinds = window->findChild<QComboBox *>(QStringLiteral("print"));
                  if (kinds)
                      QTest::keyClick(kinds, Qt::Key_Down);
                  m_run.begin(previewName);
                  test::clickButton(window, QStringLiteral("Print Preview"));
                  auto *preview = window->findChild<PrintPreview *>();
                  if (!preview || !test::waitUntil([preview] { return preview->isVisible(); },
                                                   ScreenshotRun::WINDOW_DEADLINE_MS))
                      m_run.fail(previewName, QStringLiteral("no \"Print Preview\" after its button"));
                  else
                      screenshotShootAndClose(m_run, previewName, preview, [](QWidget *shot) { shot->close(); });
                  test::clickButton(window, QStringLiteral("Close"));
              });
          });
    screenshotInLoop([this] {
        test::chooseMenuItem(m_window->getAlbumMain()->getFrame(), {QStringLiteral("File"), QStringLiteral("Print Album")});
    });
    if (!test::waitUntil([&shown] { return shown; }, ScreenshotRun::WINDOW_DEADLINE_MS))
        m_run.fail(name, QStringLiteral("no window \"Print Album\" from File > \"Print Album\""));
    else if (!test::waitForWindowGone(QStringLiteral("Print Album"), ScreenshotRun::WINDOW_DEADLINE_MS))
        m_run.fail(name, QStringLiteral("the window \"Print Album\" did not close by \"Close\""));
    test::chooseMenuItem(album->getFrame(), {QStringLiteral("File"), QStringLiteral("Close Album Builder")});
    AlbumFiling::removeAlbum(project->getProjectDir(), printAlbumId, printAlbumName);
    FileUtils::deleteFile(project->getProjectDir() + QStringLiteral("/Albums/") + printAlbumId);
}

} // namespace orvella::screenshots
