/*
 * Writes a small album into the open project, runs the composite generator over it, then shows the
 * generated composites on the light table. The run changes state that other shots share: the album
 * catalogue, the chosen tab, the selected group and the filing column. Each of these is recorded
 * or rebuilt here and put back. The second picture depends on the first, since it shows the group
 * that the generator's run fills.
 */
#include "ScreenshotsCompositeGenerator.h"

#include "ScreenshotAlbum.h"
#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/AlbumFixture.h"
#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "album/AlbumCompany.h"
#include "album/AlbumPageFile.h"
#include "albumbuilder/AlbumMain.h"
#include "base/settings/DataHome.h"
#include "base/settings/MessageSwitches.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "lighttable/LightTable.h"
#include "lighttable/LightTablePanel.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "project/ui/ImageFiling.h"
#include "shell/ImageMain.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <algorithm>

namespace orvella::screenshots {

namespace {

const QString generatorAlbumId = QStringLiteral("1700000000052");
const QString generatorAlbumName = QStringLiteral("Wedding");

// A side of mat 10 (an ellipse, a turned and a plain opening) holding the project's first cropped
// images, then the panorama's two halves.
QList<AlbumPageFile::Content> generatorSides()
{
    // The two mat 9 sides name each other by id, so renaming one means changing the other's
    // reference as well. The first side starts without images, and stays so when no project is
    // open.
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
        // An image without crop sets has to be skipped because first() below needs a non-empty
        // list. Composites are passed over too, so only ordinary images fill the openings.
        if (image->getCropSets().isEmpty() || image->isCompositeImage())
            continue;
        // The opening's key is the mat key with "_1", "_2" or "_3" added. The number goes up only
        // when an image is placed, so skipped images leave no gap, and a project with fewer than
        // three suitable images leaves the last openings empty.
        sides[0].images.append(
            {image->getID(),
             test::AlbumFixture::matKey("10") + QStringLiteral("_") + QString::number(opening++),
             image->getCropSets().first()->getId(),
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
    // The catalogue with mat 10 for this album only: the shots that follow find the standard one.
    const QString recordFile = albumFiles.write(generatorSides(), test::AlbumFixture::compositeCompany());
    AlbumCompany::getInstance().resetAllMats();
    // Writes the standard catalogue back and resets the mats again, as after the first write.
    // Every return from here on must call it first, or later shots would work with the catalogue
    // meant for this album.
    const auto restoreCatalogue = [] {
        test::AlbumCatalogueBuilder(DataHome::getAlbumCompaniesProgramDirectory()).write(test::AlbumFixture::albumCompany());
        AlbumCompany::getInstance().resetAllMats();
    };
    if (recordFile.isNull()) {
        m_run.fail(name, QStringLiteral("the album could not be written"));
        restoreCatalogue();
        return;
    }
    if (!albumFiles.open(m_run, windowNames(), recordFile)) {
        restoreCatalogue();
        return;
    }
    MessageSwitches::setShowCompositeGeneratorInaccurateMessage(false);

    // Both flags are set by the watches below and polled further down. They are locals captured by
    // reference, so the watches must not outlive this method.
    bool shown = false;
    bool told = false;
    // Registered before the generator is opened, since the message can appear as soon as the run
    // ends. Pressing "OK" dismisses it; the picture does not include it.
    const std::unique_ptr<test::WindowWatch> success
        = test::whenWindowShows(QStringLiteral("Success"), [&told](QWidget *message) {
              told = true;
              test::clickButton(message, QStringLiteral("OK"));
          });
    const std::unique_ptr<test::WindowWatch> watch = test::whenWindowShows(title, [&](QWidget *dialog) {
        shown = true;
        // "Generate Pages" is handed over as the closing action, so the press that ends the shot
        // is also the one that starts the run.
        screenshotShootAndClose(m_run, name, dialog, [](QWidget *window) {
            test::clickButton(window, QStringLiteral("Generate Pages"));
        });
    });
    screenshotInLoop([this] {
        test::chooseMenuItem(m_window->getAlbumMain()->getFrame(),
                             {QStringLiteral("View"), QStringLiteral("Composite Generator")});
    });
    // The three waits follow the order of events: dialog shown, success told, dialog gone. The
    // chain stops at the first that times out, so one cause yields one failure.
    if (!test::waitUntil([&shown] { return shown; }, ScreenshotRun::WINDOW_DEADLINE_MS))
        m_run.fail(name, QStringLiteral("no window \"Generate Composite Pages\" from View > \"Composite Generator\""));
    else if (!test::waitUntil([&told] { return told; }, ScreenshotRun::WINDOW_DEADLINE_MS))
        m_run.fail(name, QStringLiteral("no \"Success\" after \"Generate Pages\""));
    else if (!test::waitForWindowGone(title, ScreenshotRun::WINDOW_DEADLINE_MS))
        m_run.fail(name, QStringLiteral("the window \"Generate Composite Pages\" did not close after the run"));
    m_run.collectFaults(name);
    albumFiles.remove();
    restoreCatalogue();
    // Runs even when the generator failed; the missing group or its missing images then fail the
    // second picture under its own name.
    shootCompositeImages();
}

// View > "Filing / Grouping", then a press on "Composite Images" shows the group on the light table.
void ScreenshotsCompositeGenerator::shootCompositeImages()
{
    const QString name = QStringLiteral("composite-images");
    m_run.begin(name);
    QTabWidget *tabs = m_window->getTabbedPane();
    const int tabBefore = tabs->currentIndex();
    // indexOf() gives -1 when the panel is not one of the tabs, which is checked before any click.
    const int lightTableTab = tabs->indexOf(ImageMain::getLightTablePanel());
    // Clicks the tab itself and then waits for the index to change. If the tab is already current,
    // the wait succeeds at once.
    const auto clickTab = [tabs](int tab) {
        screenshotInLoop([tabs, tab] {
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tab).center());
        });
        return test::waitUntil([tabs, tab] { return tabs->currentIndex() == tab; }, ScreenshotRun::WINDOW_DEADLINE_MS);
    };
    if (lightTableTab < 0 || !clickTab(lightTableTab)) {
        m_run.fail(name, QStringLiteral("the Light Table tab could not be shown"));
        return;
    }
    const LightTable *table = ImageMain::getLightTablePanel()->getLightTable();
    // Remembered before the press on "Composite Images", because that press changes the light
    // table's group.
    ImageGroup *groupBefore = ImageMain::getLightTablePanel()->getSelectedGroup();
    // Whether the light table shows only composites (or, with false, begins with a photograph).
    const auto showsComposites = [table](bool composites) {
        const auto &images = table->getImages();
        // An empty table counts as neither state. Without this check all_of() would be true for no
        // images, and the wait for composites could end before any were loaded.
        if (images.empty())
            return false;
        if (!composites)
            return !images.front()->isCompositeImage();
        return std::all_of(images.begin(), images.end(), [](const auto &image) { return image->isCompositeImage(); });
    };
    ImageFiling *filing = m_window->getImageFiling();
    const QStringList column{QStringLiteral("View"), QStringLiteral("Filing / Grouping")};
    // The same menu entry is used to show the column and to hide it, so it is chosen only when the
    // column was hidden, and then once more at the end.
    const bool columnShown = filing->isVisible();
    if (!columnShown)
        screenshotInLoop([this, &column] { test::chooseMenuItem(m_window, column); });
    QTreeView *tree = filing->getTree();
    // A press on the project's group of that label, once the tree lists it.
    const auto pressGroup = [tree](const QString &label) {
        QAbstractItemModel *model = tree->model();
        QModelIndex group;
        const bool listed = test::waitUntil(
            [&] {
                // The root is fetched anew at each poll, so a model refilled in the meantime is
                // read as it stands.
                const QModelIndex root = model->index(0, 0);
                for (int row = 0; row < model->rowCount(root); ++row) {
                    const QModelIndex child = model->index(row, 0, root);
                    // Compares only the beginning of the text, so a label followed by more text
                    // still matches. If several rows match, the last one is taken.
                    if (child.data().toString().startsWith(label))
                        group = child;
                }
                return group.isValid();
            },
            ScreenshotRun::WINDOW_DEADLINE_MS);
        if (!listed)
            return false;
        tree->scrollTo(group);
        screenshotInLoop([tree, &group] {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(group).center());
        });
        QCoreApplication::processEvents();
        return true;
    };
    if (!pressGroup(QStringLiteral("Composite Images"))) {
        m_run.fail(name, QStringLiteral("no \"Composite Images\" in the filing column after the run"));
    } else if (!test::waitUntil([&] { return showsComposites(true); }, ScreenshotRun::WINDOW_DEADLINE_MS)) {
        m_run.fail(name, QStringLiteral("the light table did not show the composites after a press on their group"));
    } else {
        QCoreApplication::processEvents();
        m_run.save(name, ScreenshotRun::grabWithWindowsAbove(m_window, screenshotOtherWindows(m_window)));
    }
    m_run.collectFaults(name);
    // The shots that follow find the window as it was.
    ImageMain::getLightTablePanel()->setSelectedGroup(groupBefore);
    // Waits for the first image to be a photograph. This works because composites come after the
    // project's other images, so the earlier group must begin with one that is not a composite.
    if (!test::waitUntil([&] { return showsComposites(false); }, ScreenshotRun::WINDOW_DEADLINE_MS))
        m_run.fail(name, QStringLiteral("the light table did not show its group again"));
    if (!columnShown)
        screenshotInLoop([this, &column] { test::chooseMenuItem(m_window, column); });
    clickTab(tabBefore);
}

} // namespace orvella::screenshots
