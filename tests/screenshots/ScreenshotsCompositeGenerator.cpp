#include "ScreenshotsCompositeGenerator.h"

#include "ScreenshotAlbum.h"
#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/AlbumFixture.h"
#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "album/AlbumPageFile.h"
#include "albumbuilder/AlbumMain.h"
#include "base/settings/SystemPreferences.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "project/ui/ImageFiling.h"
#include "shell/ImageMain.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QTest>
#include <QTreeView>

namespace orvella::screenshots {

namespace {

const QString generatorAlbumId = QStringLiteral("1700000000052");
const QString generatorAlbumName = QStringLiteral("Wedding");

// A side of mat 10 (an ellipse, a turned and a plain opening) holding the project's first cropped
// images, then the panorama's two halves.
QList<AlbumPageFile::Content> generatorSides()
{
    QList<AlbumPageFile::Content> sides{
        {QStringLiteral("g1"), test::AlbumFixture::matKey("10"), {}, {}},
        {QStringLiteral("g2"), test::AlbumFixture::matKey("9"), QStringLiteral("g3"), {}},
        {QStringLiteral("g3"), test::AlbumFixture::matKey("9"), QStringLiteral("g2"), {}}};
    ImageProject *project = ImageMain::getProject();
    if (!project)
        return sides;
    int opening = 1;
    for (const std::shared_ptr<ImageData> &image : project->getList()) {
        if (opening > 3)
            break;
        if (image->getCropSetList().isEmpty() || image->isCompositeImage())
            continue;
        sides[0].images.append({image->getID(),
                                test::AlbumFixture::matKey("10") + QStringLiteral("_") + QString::number(opening++),
                                image->getCropSetList().first()->getId(),
                                {}});
    }
    return sides;
}

} // namespace

ScreenshotsCompositeGenerator::ScreenshotsCompositeGenerator(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsCompositeGenerator::windowNames()
{
    return {QStringLiteral("generate-composite-pages"), QStringLiteral("composite-images")};
}

void ScreenshotsCompositeGenerator::shoot()
{
    const QString name = QStringLiteral("generate-composite-pages");
    const QString title = QStringLiteral("Generate Composite Pages");
    m_run.begin(name);
    const ScreenshotAlbum albumFiles(*m_window, generatorAlbumId, generatorAlbumName);
    const QString recordFile = albumFiles.write(generatorSides(), test::AlbumFixture::compositeCompany());
    if (recordFile.isNull()) {
        m_run.fail(name, QStringLiteral("the album could not be written"));
        return;
    }
    if (!albumFiles.open(m_run, windowNames(), recordFile))
        return;
    SystemPreferences::setShowCompositeGeneratorInaccurateMessage(false);

    bool shown = false;
    bool told = false;
    const std::unique_ptr<test::WindowWatch> success
        = test::whenWindowShows(QStringLiteral("Success"), [&told](QWidget *message) {
              told = true;
              test::clickButton(message, QStringLiteral("OK"));
          });
    const std::unique_ptr<test::WindowWatch> watch = test::whenWindowShows(title, [&](QWidget *dialog) {
        shown = true;
        screenshotShootAndClose(m_run, name, dialog, [](QWidget *window) {
            test::clickButton(window, QStringLiteral("Generate Pages"));
        });
    });
    screenshotInLoop([this] {
        test::chooseMenuItem(m_window->getAlbumMain()->getFrame(),
                             {QStringLiteral("View"), QStringLiteral("Composite Generator")});
    });
    if (!test::waitUntil([&shown] { return shown; }, ScreenshotRun::WINDOW_DEADLINE_MS))
        m_run.fail(name, QStringLiteral("no window \"Generate Composite Pages\" from View > \"Composite Generator\""));
    else if (!test::waitUntil([&told] { return told; }, ScreenshotRun::WINDOW_DEADLINE_MS))
        m_run.fail(name, QStringLiteral("no \"Success\" after \"Generate Pages\""));
    else if (!test::waitForWindowGone(title, ScreenshotRun::WINDOW_DEADLINE_MS))
        m_run.fail(name, QStringLiteral("the window \"Generate Composite Pages\" did not close after the run"));
    m_run.collectFaults(name);
    albumFiles.remove();
    shootCompositeImages();
}

// View > "Filing / Grouping", then a press on "Composite Images" shows the group on the light table.
void ScreenshotsCompositeGenerator::shootCompositeImages()
{
    const QString name = QStringLiteral("composite-images");
    m_run.begin(name);
    ImageFiling *filing = m_window->getImageFiling();
    if (!filing->isVisible())
        screenshotInLoop([this] {
            test::chooseMenuItem(m_window, {QStringLiteral("View"), QStringLiteral("Filing / Grouping")});
        });
    QTreeView *tree = filing->getTree();
    QAbstractItemModel *model = tree->model();
    QModelIndex group;
    const auto findGroup = [&] {
        const QModelIndex root = model->index(0, 0);
        for (int row = 0; row < model->rowCount(root); ++row) {
            const QModelIndex child = model->index(row, 0, root);
            if (child.data().toString().startsWith(QStringLiteral("Composite Images")))
                group = child;
        }
        return group.isValid();
    };
    if (!test::waitUntil(findGroup, ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("no \"Composite Images\" in the filing column after the run"));
        return;
    }
    tree->scrollTo(group);
    screenshotInLoop([tree, &group] {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(group).center());
    });
    QCoreApplication::processEvents();
    m_run.save(name, ScreenshotRun::grabWithWindowsAbove(m_window, screenshotOtherWindows(m_window)));
    m_run.collectFaults(name);
}

} // namespace orvella::screenshots
