/*
 * Builds a small photo project and then photographs the light table and the windows reached from
 * it. addCameraFolder() has to run first, from an open add-images dialog, because the later shots
 * need imported images with painted thumbnails. shoot() then goes through its steps in a fixed
 * order: the tab must be in front before cells are clicked, and the group added in one step is
 * there for the next to list. Each step reports failures under its own picture's name and returns,
 * so the following steps still run.
 */
#include "ScreenshotsLightTable.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "support/EventWait.h"
#include "support/OutsideTool.h"
#include "support/UiDriver.h"

#include "image/ImageData.h"
#include "image/ImageProxies.h"
#include "image/ImageUtils.h"
#include "lighttable/LightTable.h"
#include "lighttable/LightTablePanel.h"
#include "lighttable/ThumbnailCache.h"
#include "project/ImageProject.h"
#include "project/PassiveImageImporter.h"
#include "project/ui/ImageFiling.h"
#include "shell/ImageMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace orvella::screenshots {

namespace {

constexpr int lightTableShotDeadlineMs = ScreenshotRun::WINDOW_DEADLINE_MS;
// Both the number of files written and the exact number of images the project must hold after the
// import, so the import has to go into an empty project.
constexpr int lightTableShotPhotos = 12;
// The filing column's width while it shows.
constexpr int lightTableShotFilingWidth = 200;

const QString lightTableShotToolBoxTitle = QStringLiteral("Tool Box");
// Typed into the name question and afterwards looked up in the project, so both uses must match.
const QString lightTableShotNewGroup = QStringLiteral("Proofs");

// A landscape of the day's light: sky, sun and two hills, in a hue of its own for each index.
QImage lightTableShotPhoto(int index)
{
    QImage picture(900, 600, QImage::Format_RGB32);
    // Steps of 29 degrees keep the 12 hues apart, as 12 * 29 = 348 is less than a full circle.
    // Index 0 gives 190, and index 6 gives 364, which wraps to 4.
    const int hue = (index * 29 + 190) % 360;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, picture.height());
    sky.setColorAt(0, QColor::fromHsv(hue, 160, 250));
    sky.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 60, 255));
    painter.fillRect(picture.rect(), sky);
    painter.setPen(Qt::NoPen);
    // Saturation grows with the index and must stay within 255: index 11 gives 208, while index 17
    // would give 256. The sun also moves right by 50 each time, and at index 11 it ends at 730 +
    // 70 = 800 of 900 pixels.
    painter.setBrush(QColor::fromHsv(45, 120 + index * 8, 255));
    painter.drawEllipse(QPointF(180 + index * 50, 170 + (index % 4) * 30), 70, 70);
    // The far hill is drawn first and the near one over it, 90 pixels lower and darker. For index
    // 0 the tops are 330 and 420, with brightness 150 and 100.
    for (int hill = 0; hill < 2; ++hill) {
        QPainterPath path;
        const int top = 330 + hill * 90 + (index % 3) * 20;
        path.moveTo(0, picture.height());
        path.lineTo(0, top + 60);
        path.cubicTo(250, top - 80 + hill * 40, 600, top + 120, 900, top);
        path.lineTo(900, picture.height());
        painter.setBrush(QColor::fromHsv((hue + 120 + hill * 30) % 360, 150, 150 - hill * 50));
        painter.drawPath(path);
    }
    return picture;
}

// The visible, usable text field of the window; null when it has none.
QLineEdit *lightTableShotField(const QWidget *window)
{
    // Visibility depends on the window being on screen, so this finds nothing before the dialog is
    // shown.
    for (QLineEdit *field : window->findChildren<QLineEdit *>()) {
        if (field->isVisible() && field->isEnabled())
            return field;
    }
    return nullptr;
}

// Every image of the grid has its thumbnail painted from the cache.
bool lightTableShotThumbnailsShown(const LightTable &table)
{
    // An empty grid counts as not ready; otherwise the loop would have nothing to reject and a
    // wait would end before any image arrived.
    if (table.getImages().empty())
        return false;
    for (const LightTable::ImagePtr &image : table.getImages()) {
        // The cache is asked for the image's present proxy version, so a thumbnail stored under
        // another version does not count.
        const QPixmap *pixmap = table.thumbnailCache().find(ImageProxies(*image).version());
        if (!pixmap || pixmap->isNull())
            return false;
    }
    return true;
}

// The centre of a cell of the grid, in its viewport.
QPoint lightTableShotCell(const LightTable &table, int listIndex)
{
    // Cells fill row by row: with 5 columns index 7 is row 1, column 2. The column count must be
    // at least 1, which callers check first, and the point is only valid for events sent to the
    // viewport.
    const int columns = table.getColumnCount();
    return table.visualRect(table.model()->index(listIndex / columns, listIndex % columns)).center();
}

QAction *lightTableShotMenuItem(const QMenu &menu, const QString &text)
{
    // Compares the whole text, so a shortcut marker or dots in the item's text would prevent a
    // match.
    for (QAction *action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

ScreenshotsLightTable::ScreenshotsLightTable(ScreenshotRun &run,
                                             ScreenshotProgram &program,
                                             ImageMain *window)
    : m_run(run)
    , m_program(program)
    , m_window(window)
{}

QStringList ScreenshotsLightTable::windowNames()
{
    // Follows the order of the steps in shoot(). The tool box names must equal "tool-box-" plus
    // the tab's text in lower case, as that is how shootToolBox() builds them.
    return {QStringLiteral("light-table"),
            QStringLiteral("tool-box-sort"),
            QStringLiteral("tool-box-rename"),
            QStringLiteral("tool-box-relink"),
            QStringLiteral("tool-box-print"),
            QStringLiteral("rename-images"),
            QStringLiteral("export-image-group"),
            QStringLiteral("filing-column"),
            QStringLiteral("group-name"),
            QStringLiteral("remove-group")};
}

// Failures are reported under the picture name passed in, since this import serves a shot that
// another class takes. addImages must be the dialog that has the "Locate Folder..." button.
void ScreenshotsLightTable::addCameraFolder(ScreenshotRun &run, const QString &name, QWidget *addImages)
{
    const QString camera = QDir::home().filePath(QStringLiteral("camera"));
    if (!QDir().mkpath(camera)) {
        run.fail(name, QStringLiteral("no camera folder ") + camera);
        return;
    }
    // The numbers run from IMG_2041.jpg to IMG_2052.jpg, so the files sort in the order they were
    // drawn.
    for (int index = 0; index < lightTableShotPhotos; ++index) {
        const QString file
            = QDir(camera).filePath(QStringLiteral("IMG_%1.jpg").arg(2041 + index, 4, 10, QLatin1Char('0')));
        const ImageStatus written = ImageUtils::saveJPEG(lightTableShotPhoto(index), file, 0.9f);
        if (!written) {
            run.fail(name, QStringLiteral("could not write %1: %2").arg(file, written.errorMessage()));
            return;
        }
    }
    // What a camera writes into its files, for the windows that show it.
    const test::OutsideToolRun tagged = test::runOutsideTool(
        QStringLiteral("exiftool"),
        {QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-Make=Canon"),
         QStringLiteral("-Model=Canon EOS 5D Mark IV"), QStringLiteral("-DateTimeOriginal=2024:06:15 14:32:10"),
         QStringLiteral("-ExposureTime=1/250"), QStringLiteral("-FNumber=5.6"), QStringLiteral("-ISO=200"),
         QStringLiteral("-FocalLength=85"), QStringLiteral("-LensModel=EF85mm f/1.8 USM"), camera});
    // The tool was given the folder, so one run tags all the photos alike. That has to be done
    // before the import reads them, and a failure ends the import here.
    if (tagged.exitCode != 0) {
        run.fail(name, QStringLiteral("exiftool could not tag the camera files: ") + tagged.output);
        return;
    }
    // Both watches are set up before the button is clicked and stay in locals until the wait is
    // over, so neither the chooser nor the closing note can be missed.
    const std::unique_ptr<test::WindowWatch> chooser = test::acceptNextFileChooser({camera});
    // The import ends with its "Success!" note, which the person reads and closes.
    const std::unique_ptr<test::WindowWatch> note = test::whenWindowShows(
        QStringLiteral("Success!"), [](QWidget *shown) { test::clickButton(shown, QStringLiteral("OK")); });
    test::clickButton(addImages, QStringLiteral("Locate Folder..."));
    // Done once the generator has put in every proxy and the grid below the dialog paints them all.
    const LightTable *table = ImageMain::getLightTablePanel()->getLightTable();
    // The conditions go from the import as a whole down to the single image, and the costlier file
    // checks are reached only when the earlier ones hold.
    const bool imported = test::waitUntil(
        [table, &note] {
            // Until the note has been seen the import is not over, even if the project already
            // lists all images.
            if (!note->fired())
                return false;
            const ImageProject *project = ImageMain::getProject();
            if (!project || project->isImporting() || int(project->getList().size()) != lightTableShotPhotos)
                return false;
            // A generator that has gone and one with an empty queue both pass. Neither proves that
            // the files were written, so they are checked one by one next.
            if (const PassiveImageImporter *generator = project->getRunningImageImporter();
                generator && !generator->isEmpty())
                return false;
            for (const std::shared_ptr<ImageData> &image : project->getList()) {
                if (!QFileInfo::exists(image->getThumbFile())
                    || !QFileInfo::exists(image->getLowResImageFile()))
                    return false;
            }
            return lightTableShotThumbnailsShown(*table);
        },
        lightTableShotDeadlineMs);
    // The wait has a single result for all its conditions, so the message names every one of them.
    if (!imported)
        run.fail(name,
                 QStringLiteral("the %1 photos of %2 were not all imported, the import's \"Success!\" note "
                                "closed and the photos shown with their thumbnails within %3 s")
                     .arg(lightTableShotPhotos)
                     .arg(camera)
                     .arg(lightTableShotDeadlineMs / 1000));
}

void ScreenshotsLightTable::shoot()
{
    // Brings the tab to the front, which the clicks on grid cells in shootRenameImages() need.
    shootLightTable();
    shootToolBox();
    shootRenameImages();
    shootExportImageGroup();
    shootFilingColumn();
}

// The Light Table tab clicked, shot once every thumbnail of the project is painted.
void ScreenshotsLightTable::shootLightTable()
{
    const QString name = QStringLiteral("light-table");
    m_run.begin(name);
    QTabWidget *tabs = m_window->getTabbedPane();
    const int tab = tabs->indexOf(ImageMain::getLightTablePanel());
    // indexOf gives -1 for a panel that is not among the tabs, and that has no rectangle to click.
    if (tab < 0) {
        m_run.fail(name, QStringLiteral("the main window has no Light Table tab"));
        return;
    }
    screenshotInLoop([tabs, tab] {
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tab).center());
    });
    const LightTable *table = ImageMain::getLightTablePanel()->getLightTable();
    // The tab can be in front long before its images are painted, so the picture waits for the
    // thumbnails and not for the tab change.
    if (!test::waitUntil([table] { return lightTableShotThumbnailsShown(*table); },
                         lightTableShotDeadlineMs)) {
        m_run.fail(name,
                   QStringLiteral("the grid showed %1 images, not every one with its thumbnail, within %2 s")
                       .arg(table->getImages().size())
                       .arg(lightTableShotDeadlineMs / 1000));
        return;
    }
    // Gives the last thumbnails a chance to be drawn on screen before the grab.
    QCoreApplication::processEvents();
    m_run.save(name, ScreenshotRun::grabWithWindowsAbove(m_window, screenshotOtherWindows(m_window)));
}

// The "Tools" toggle on the light table's bar opens the box; each tab is clicked and the box shot
// with it, and the toggle closes the box again.
void ScreenshotsLightTable::shootToolBox()
{
    // Each text serves twice, as the tab to look for and, in lower case, as the end of the
    // picture's name.
    const QStringList tabNames{
        QStringLiteral("Sort"), QStringLiteral("Rename"), QStringLiteral("Relink"), QStringLiteral("Print")};
    const QString first = QStringLiteral("tool-box-sort");
    m_run.begin(first);
    LightTablePanel *panel = ImageMain::getLightTablePanel();
    // Found by its tooltip; the cast also gives null when the tooltip belongs to some other kind
    // of widget.
    auto *toggle = qobject_cast<QToolButton *>(test::findByToolTip(panel, QStringLiteral("Tools")));
    if (!toggle || !toggle->isEnabled()) {
        // The box is needed for all four pictures, so each of them gets its own failure.
        for (const QString &tab : tabNames)
            m_run.fail(QStringLiteral("tool-box-") + tab.toLower(),
                       QStringLiteral("the light table has no usable \"Tools\" toggle"));
        return;
    }
    screenshotInLoop([toggle] { test::click(toggle); });
    QWidget *box = test::waitForWindow(lightTableShotToolBoxTitle, lightTableShotDeadlineMs);
    // Null both when the box never came and when it has no tabs; the message covers the two.
    auto *tabs = box ? box->findChild<QTabWidget *>() : nullptr;
    if (!tabs) {
        for (const QString &tab : tabNames)
            m_run.fail(QStringLiteral("tool-box-") + tab.toLower(),
                       QStringLiteral("no window \"%1\" with tabs within %2 s of \"Tools\"")
                           .arg(lightTableShotToolBoxTitle)
                           .arg(lightTableShotDeadlineMs / 1000));
        return;
    }
    for (const QString &tabName : tabNames) {
        const QString name = QStringLiteral("tool-box-") + tabName.toLower();
        m_run.begin(name);
        int index = -1;
        // Searched by text, so the tabs may stand in any order within the box.
        for (int at = 0; at < tabs->count(); ++at) {
            if (tabs->tabText(at) == tabName)
                index = at;
        }
        // Goes on with the next tab and does not return, because the box is open by now and the
        // toggle below has to close it.
        if (index < 0) {
            m_run.fail(name, QStringLiteral("the box has no tab \"%1\"").arg(tabName));
            continue;
        }
        screenshotInLoop([tabs, index] {
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
        });
        // The page must really have changed, or the previous tab would be saved under this name.
        if (!test::waitUntil([tabs, index] { return tabs->currentIndex() == index; },
                             lightTableShotDeadlineMs)) {
            m_run.fail(name, QStringLiteral("a click on the tab \"%1\" did not show it").arg(tabName));
            continue;
        }
        QCoreApplication::processEvents();
        // Only the box is grabbed here, not the main window behind it.
        m_run.save(name, box->grab());
        m_run.collectFaults(name);
    }
    // The same toggle opens and closes the box, so it must be pressed exactly once more. A box
    // left open would lie over the later pictures.
    screenshotInLoop([toggle] { test::click(toggle); });
    if (!test::waitForWindowGone(lightTableShotToolBoxTitle, lightTableShotDeadlineMs))
        m_run.fail(m_run.current(), QStringLiteral("the box did not close by the \"Tools\" toggle"));
}

// Three images selected by a click and a Shift-click; a right press on one of them, "Tools",
// "Rename": the series dialog, shot and closed by Escape, which renames nothing.
void ScreenshotsLightTable::shootRenameImages()
{
    const QString name = QStringLiteral("rename-images");
    const QString title = QStringLiteral("Rename Images");
    m_run.begin(name);
    LightTable *table = ImageMain::getLightTablePanel()->getLightTable();
    // Cells 0 to 2 are clicked below, and the column count is used as a divisor when their places
    // are worked out.
    if (table->getImages().size() < 3 || table->getColumnCount() < 1) {
        m_run.fail(name, QStringLiteral("the grid shows fewer than 3 images to rename"));
        return;
    }
    QWidget *cells = table->viewport();
    // The plain click sets the start of the range and the Shift-click extends it to cell 2, which
    // makes cells 0, 1 and 2.
    screenshotInLoop([table, cells] {
        QTest::mouseClick(cells, Qt::LeftButton, {}, lightTableShotCell(*table, 0));
        QTest::mouseClick(cells, Qt::LeftButton, Qt::ShiftModifier, lightTableShotCell(*table, 2));
    });
    // Checked exactly, because any other selection would open the dialog on a different set of
    // images.
    if (table->getSelectedImages().size() != 3) {
        m_run.fail(name,
                   QStringLiteral("a click and a Shift-click selected %1 images, not 3")
                       .arg(table->getSelectedImages().size()));
        return;
    }
    // The middle one of the three is pressed, so the menu opens on an image that belongs to the
    // selection.
    screenshotInLoop(
        [table, cells] { QTest::mouseClick(cells, Qt::RightButton, {}, lightTableShotCell(*table, 1)); });
    QMenu *menu = nullptr;
    // The active popup is asked for again on each poll. One that is not a menu becomes null and
    // the wait goes on; after the deadline a null menu is handled below.
    test::waitUntil(
        [&menu] {
            menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            return menu && menu->isVisible();
        },
        lightTableShotDeadlineMs);
    // Null at any stage, whether no menu, no "Tools" item or an item without a submenu, leads to
    // the same failure.
    QAction *tools = menu ? lightTableShotMenuItem(*menu, QStringLiteral("Tools")) : nullptr;
    QMenu *toolsMenu = tools ? tools->menu() : nullptr;
    if (!toolsMenu) {
        m_run.fail(name, QStringLiteral("a right click on a selected image opened no menu with \"Tools\""));
        // An open popup would take the clicks of the following steps, so it is closed before
        // leaving.
        if (menu)
            screenshotInLoop([menu] { QTest::keyClick(menu, Qt::Key_Escape); });
        return;
    }
    // A menu item is no widget of its own, so the click goes to the menu at the centre of the
    // item's rectangle.
    screenshotInLoop(
        [menu, tools] { QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(tools).center()); });
    QAction *rename = lightTableShotMenuItem(*toolsMenu, QStringLiteral("Rename"));
    // The submenu must be on screen before the place of "Rename" in it is used for a click.
    if (!rename
        || !test::waitUntil([toolsMenu] { return toolsMenu->isVisible(); }, lightTableShotDeadlineMs)) {
        m_run.fail(name, QStringLiteral("the menu's \"Tools\" opened no \"Rename\""));
        // Closes the outer menu for the same reason as above, this time without a key press.
        screenshotInLoop([menu] { menu->close(); });
        return;
    }
    screenshotInLoop([toolsMenu, rename] {
        QTest::mouseClick(toolsMenu, Qt::LeftButton, {}, toolsMenu->actionGeometry(rename).center());
    });
    screenshotShootAndEscape(m_run, name, title, QStringLiteral("Tools > Rename"));
}

void ScreenshotsLightTable::shootExportImageGroup()
{
    const QString name = QStringLiteral("export-image-group");
    // The menu path and the wait for the window are left to the program object; the callback only
    // shoots the dialog and leaves it by "Close", so nothing is exported.
    m_program.shootByMenu(name,
                          {QStringLiteral("Project"), QStringLiteral("Export Image Group")},
                          QStringLiteral("Export Image Group"),
                          [this, name](QWidget *dialog) {
                              screenshotShootAndClose(m_run, name, dialog, [](QWidget *window) {
                                  test::clickButton(window, QStringLiteral("Close"));
                              });
                          });
}

// View > Filing / Grouping shows the column beside the light table; the main window is shot with
// it, then its buttons' windows, and the same item hides it again.
void ScreenshotsLightTable::shootFilingColumn()
{
    const QString name = QStringLiteral("filing-column");
    m_run.begin(name);
    // Without the column its two buttons cannot be reached, so both dependent pictures are failed
    // here along with this one.
    if (!toggleFilingColumn(name, lightTableShotFilingWidth)) {
        m_run.fail(QStringLiteral("group-name"), QStringLiteral("no filing column to add a group from"));
        m_run.fail(QStringLiteral("remove-group"), QStringLiteral("no filing column to remove a group from"));
        return;
    }
    QCoreApplication::processEvents();
    m_run.save(name, ScreenshotRun::grabWithWindowsAbove(m_window, screenshotOtherWindows(m_window)));
    m_run.collectFaults(name);
    // The order matters: this adds the group that the "Remove Group" window is then shown with.
    shootGroupName();
    shootRemoveGroup();
    // Makes the column's picture current again, so that trouble while hiding it is counted there
    // and not against "remove-group".
    m_run.begin(name);
    toggleFilingColumn(name, 0);
}

// One menu item both shows and hides the column, so the width passed in must be that of the
// opposite state: 200 while it is hidden, 0 while it shows. Called in the wrong state, it would
// wait for a width that does not come.
bool ScreenshotsLightTable::toggleFilingColumn(const QString &name, int width)
{
    const QStringList item{QStringLiteral("View"), QStringLiteral("Filing / Grouping")};
    if (!m_program.menuItemUsable(name, item))
        return false;
    screenshotInLoop([this, &item] { test::chooseMenuItem(m_window, item); });
    const ImageFiling *filing = m_window->getImageFiling();
    // The width is compared exactly, so a column that is only partly open is not accepted.
    if (!test::waitUntil([filing, width] { return filing->width() == width; }, lightTableShotDeadlineMs)) {
        m_run.fail(name,
                   QStringLiteral("View > Filing / Grouping left the column %1 pixels wide, not %2")
                       .arg(filing->width())
                       .arg(width));
        return false;
    }
    return true;
}

// "Add Group" asks the name; one typed and "OK" adds the group that "Remove Group" then lists.
void ScreenshotsLightTable::shootGroupName()
{
    const QString name = QStringLiteral("group-name");
    const QString title = QStringLiteral("Group Name?");
    m_run.begin(name);
    bool shown = false;
    // Set up before "Add Group" is pressed, because the question is answered from within this
    // callback while the method below waits.
    const std::unique_ptr<test::WindowWatch> watch = test::whenWindowShows(title, [&](QWidget *dialog) {
        shown = true;
        QLineEdit *field = lightTableShotField(dialog);
        // Even without a field the question is shot and left by "Cancel", so that it does not stay
        // open and block the rest.
        if (!field) {
            m_run.fail(name, QStringLiteral("the question has no field for the name"));
            screenshotShootAndClose(m_run, name, dialog, [](QWidget *window) {
                test::clickButton(window, QStringLiteral("Cancel"));
            });
            return;
        }
        // Typed before the shot, so the picture shows the question with a name filled in.
        test::typeInto(field, lightTableShotNewGroup);
        screenshotShootAndClose(
            m_run, name, dialog, [](QWidget *window) { test::clickButton(window, QStringLiteral("OK")); });
    });
    screenshotInLoop([this] { test::clickButton(m_window->getImageFiling(), QStringLiteral("Add Group")); });
    if (!test::waitUntil([&shown] { return shown; }, lightTableShotDeadlineMs)) {
        m_run.fail(name,
                   QStringLiteral("no window \"%1\" within %2 s of \"Add Group\"")
                       .arg(title)
                       .arg(lightTableShotDeadlineMs / 1000));
        return;
    }
    // The group is looked up only after the question has gone, since "OK" may not have taken
    // effect earlier.
    if (!test::waitForWindowGone(title, lightTableShotDeadlineMs)) {
        m_run.fail(name, QStringLiteral("the window \"%1\" did not close by \"OK\"").arg(title));
        return;
    }
    const ImageProject *project = ImageMain::getProject();
    // A closed window does not prove that the name was accepted, so the project itself is asked
    // for the group.
    if (!project || !project->getGroupObjectByName(lightTableShotNewGroup))
        m_run.fail(name, QStringLiteral("\"OK\" added no group \"%1\"").arg(lightTableShotNewGroup));
}

void ScreenshotsLightTable::shootRemoveGroup()
{
    const QString name = QStringLiteral("remove-group");
    m_run.begin(name);
    // The dialog is cancelled after the shot, so the group added before stays in the project.
    screenshotShootModalAndCancel(
        m_run, name, QStringLiteral("Remove Group"), QStringLiteral("\"Remove Group\""), [this] {
            test::clickButton(m_window->getImageFiling(), QStringLiteral("Remove Group"));
        });
}

} // namespace orvella::screenshots
