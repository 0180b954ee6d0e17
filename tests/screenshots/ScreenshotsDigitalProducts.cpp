/*
 * Drives the lab template tab and the designers' preferences dialog with synthetic clicks and
 * keys, saving a picture at each stop. shoot() runs two passes: the first writes two templates
 * into the current lab's library, makes a composite from one of them and fills it; the second
 * writes two into the designer's library and walks through the preferences pages. The dialogs are
 * shot inside window watches that are set up before the input that opens them. In both passes the
 * template lists are reloaded after the folders are written and again after they are deleted, so
 * the order of those steps matters.
 */
#include "ScreenshotsDigitalProducts.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "base/AppState.h"
#include "base/FileUtils.h"
#include "base/settings/DataHome.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "designer/FullScreenDesignerWindow.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "image/ImageUtils.h"
#include "lab/OrvelLab.h"
#include "labproducts/AllLabTemplatesGroup.h"
#include "labproducts/ui/DesignerPreferencesWindow.h"
#include "labproducts/ui/LabDigitalTemplateThumbs.h"
#include "labproducts/ui/LabTemplateDesigner.h"
#include "labproducts/ui/LabTemplateDesignerContainer.h"
#include "lighttable/LightTablePanel.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"
#include "shell/ImageMainTools.h"
#include "support/EventWait.h"
#include "support/TemplateLayoutXml.h"
#include "support/UiDriver.h"
#include "templates/DigitalTemplateThumb.h"
#include "templates/ui/ThumbFlowPanel.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace orvella::screenshots {

namespace {

// The demo lab's shipped lab-only password, as the setting's shipped hash was made from it.
const QString kScreenshotLabPassword = QStringLiteral("quorbelix");

// A template of the page size with that many areas, its default size and a thumbnail, owned by
// the current lab.
void writeScreenshotLabTemplate(const QString &folder, const QString &name, double width, double height, int areas,
                                const QString &sizeId, const QColor &thumb)
{
    QDir().mkpath(folder);
    // The description is four lines: name, width divided by height, number of areas, lab ID. The
    // 10 x 8 board with three areas gives "Three Up Press Board", "1.25", "3" and the lab's ID;
    // the 16 x 20 wrap gives a ratio of "0.8".
    FileUtils::writeFile(QDir(folder).filePath(QStringLiteral("description.txt")),
                         (name + QLatin1Char('\n') + QString::number(width / height) + QLatin1Char('\n')
                          + QString::number(areas) + QLatin1Char('\n') + AppState::getLabID() + QLatin1Char('\n'))
                             .toUtf8());
    // The layout is built from the same width, height and area count as the description, so the
    // two files agree about the page.
    FileUtils::writeFile(QDir(folder).filePath(QStringLiteral("template.xml")),
                         test::templateLayoutXml(width, height, areas, sizeId));
    // The thumbnail is 100 x 125 whatever the page's proportions are. A QImage made from a size
    // starts with undefined pixels, so the fill has to come before the save.
    QImage picture(100, 125, QImage::Format_RGB32);
    picture.fill(thumb);
    ImageUtils::saveJPEG(picture, QDir(folder).filePath(QStringLiteral("thumb.jpg")), 0.9f);
}

} // namespace

ScreenshotsDigitalProducts::ScreenshotsDigitalProducts(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsDigitalProducts::windowNames()
{
    // The order is a contract with shootPreferences(), which drops the first two names and reaches
    // the other four by position. A name inserted or moved here shifts which picture is saved
    // under which name.
    return {QStringLiteral("create-new-composite-product"), QStringLiteral("digital-products"),
            QStringLiteral("designer-preferences"), QStringLiteral("lab-only-login"),
            QStringLiteral("gallery-wrap-setup"), QStringLiteral("default-size-setup")};
}

void ScreenshotsDigitalProducts::shoot()
{
    // The first pass records its own failures and returns nothing, so the second runs even when
    // the first gave up early.
    shootDigitalProducts();
    shootPreferences();
}

void ScreenshotsDigitalProducts::shootDigitalProducts()
{
    const QString dialogName = QStringLiteral("create-new-composite-product");
    const QString tabName = QStringLiteral("digital-products");
    m_run.begin(dialogName);
    ImageProject *project = ImageMain::getProject();
    LabTemplateDesignerContainer *tab = m_window->panels().digitalProducts;
    const std::shared_ptr<OrvelLab> lab = ImageMain::getLab();
    const QString library = AllLabTemplatesGroup::getLabTemplateDir(AppState::getLabID());
    // Without a project the list stays empty instead of being read through a null pointer, and the
    // check below turns that into a failure.
    const std::vector<std::shared_ptr<ImageData>> images
        = project ? project->getImagesInOrder() : std::vector<std::shared_ptr<ImageData>>();
    // Everything the pass relies on is checked before a file is written: back() needs at least one
    // size, the board's three areas need three images, and an empty library path would make QDir
    // resolve the template folders against the working directory. Neither picture can be made
    // without these, so both names fail.
    if (!project || !tab || !lab || library.isEmpty() || lab->getAvailableSizes().empty() || images.size() < 3) {
        m_run.fail(dialogName, QStringLiteral("no project of a lab with sizes and three images is open"));
        m_run.fail(tabName, QStringLiteral("no project of a lab with sizes and three images is open"));
        return;
    }
    const std::shared_ptr<ImageSize> size = lab->getAvailableSizes().back();
    const QString boardFolder = QDir(library).filePath(QStringLiteral("screenshot-board"));
    writeScreenshotLabTemplate(boardFolder, QStringLiteral("Three Up Press Board"), 10, 8, 3, size->getID(project),
                               QColor(70, 110, 170));
    // The wrap gets an empty size ID, while the board carries the lab's last available size.
    writeScreenshotLabTemplate(QDir(library).filePath(QStringLiteral("screenshot-wrap")),
                               QStringLiteral("Gallery Wrap"), 16, 20, 1, QString(), QColor(160, 120, 80));
    // The tab read the library when the project opened; it reads it again for the new templates.
    tab->setProject(project);
    // The tab has to be in front before the thumbnail panel is asked for its cell and clicked.
    if (!screenshotSelectTab(m_window->getTabbedPane(), tab)) {
        m_run.fail(dialogName, QStringLiteral("the Digital Products tab did not show"));
        m_run.fail(tabName, QStringLiteral("the Digital Products tab did not show"));
        return;
    }
    LabDigitalTemplateThumbs *templates = tab->labTemplates();
    int cell = -1;
    // The template is looked up by name because its position depends on what else the library
    // holds. The index found here is also the cell number handed to the panel's cellRect() below;
    // -1 means it is not offered.
    for (std::size_t i = 0; i < templates->shownTemplates().size(); ++i) {
        if (templates->shownTemplates()[i]->getName() == QLatin1String("Three Up Press Board"))
            cell = int(i);
    }
    if (cell < 0) {
        m_run.fail(dialogName, QStringLiteral("the lab template is not offered"));
        m_run.fail(tabName, QStringLiteral("the lab template is not offered"));
        return;
    }
    {
        // Both watches must exist before the double click, and the enclosing braces end them
        // before the tab itself is shot. The reminder is only answered with OK: nothing checks
        // that it came, so a run without it does not fail.
        const std::unique_ptr<test::WindowWatch> reminder
            = test::whenWindowShows(QStringLiteral("Save when finished"),
                                    [](QWidget *message) { test::clickButton(message, QStringLiteral("OK")); });
        const std::unique_ptr<test::WindowWatch> watch
            = test::whenWindowShows(QStringLiteral("New Composite"), [this, &dialogName](QWidget *dialog) {
                  const QList<QLineEdit *> fields = dialog->findChildren<QLineEdit *>();
                  test::typeInto(fields.at(0), QStringLiteral("Press Board"));
                  // The typed name has to be painted before the grab, so pending events are
                  // handled first.
                  QCoreApplication::processEvents();
                  m_run.save(dialogName, dialog->grab());
                  m_run.collectFaults(dialogName);
                  test::clickButton(dialog, QStringLiteral("Create Composite"));
                  // If the button left the dialog open, it is rejected through the event queue,
                  // which lets this callback return before the dialog closes. Without it a dialog
                  // that refused its input would stay up and hold the run.
                  if (dialog->isVisible())
                      QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
              });
        ThumbFlowPanel *panel = templates->panel();
        const QPoint centre = panel->cellRect(cell).center();
        // The panel and the point are captured by value, so the input does not depend on locals of
        // this block. Both clicks land on the centre of the template's cell.
        screenshotInLoop([panel, centre] {
            QTest::mouseClick(panel, Qt::LeftButton, {}, centre);
            QTest::mouseDClick(panel, Qt::LeftButton, {}, centre);
        });
        // A missing dialog fails only its own picture. Whether the tab can be shot is decided
        // separately below, by whether the designer has a canvas.
        if (!watch->fired())
            m_run.fail(dialogName, QStringLiteral("a double click on the template opened no dialog"));
    }

    m_run.begin(tabName);
    LabTemplateDesigner *designer = tab->labDesigner();
    DigitalCanvas *canvas = designer->designer().getDigitalCanvas();
    if (!canvas) {
        m_run.fail(tabName, QStringLiteral("the template made no composite"));
    } else {
        const std::vector<ImageArea *> areas = canvas->getImageAreasList();
        // Area i takes project image i, and the loop stops at the shorter list. With the board's
        // three areas the first three images are used and later ones are ignored.
        for (std::size_t i = 0; i < areas.size() && i < images.size(); ++i) {
            areas[i]->setImageData(images[i]);
            // Waiting for each area's scaling here keeps the grab from depending on how fast the
            // pictures come in.
            areas[i]->joinScaleThread();
        }
        canvas->repaint();
        screenshotInLoop([designer] {
            // The old quantity is selected first so that the typed "1" replaces it; typed next to
            // an existing "2" it would read "12" or "21".
            designer->quantityField()->selectAll();
            test::typeInto(designer->quantityField(), QStringLiteral("1"));
        });
        QCoreApplication::processEvents();
        m_run.save(tabName, m_window->grab());
        m_run.collectFaults(tabName);
        // The folder's path is read while the canvas is still open, because the canvas pointer
        // must not be used after closeCanvas(). The folder goes only once the designer has let go
        // of it.
        const QString compositeDir = canvas->getCanvasDir();
        designer->designer().closeCanvas();
        FileUtils::deleteDir(compositeDir);
    }
    FileUtils::deleteDir(boardFolder);
    FileUtils::deleteDir(QDir(library).filePath(QStringLiteral("screenshot-wrap")));
    // Setting the same project again makes the tab reread the library, now without the two folders
    // just deleted.
    tab->setProject(project);
    screenshotSelectTab(m_window->getTabbedPane(), ImageMain::getLightTablePanel());
}

void ScreenshotsDigitalProducts::shootPreferences()
{
    // Leaves four names: 0 is the preferences dialog, 1 the login, 2 the gallery wrap page and 3
    // the default size page. The indexes below rely on this.
    const QStringList names = windowNames().mid(2);
    const QString preferencesName = names.at(0);
    m_run.begin(preferencesName);
    screenshotInLoop([this] { test::chooseMenuItem(m_window, {QStringLiteral("View"), QStringLiteral("Composite Designer")}); });
    FullScreenDesignerWindow *window = m_window->tools().designerWindow();
    // The null test comes first, so the wait is only made on an existing window. All four pictures
    // depend on it, so all four fail together.
    if (!window || !QTest::qWaitForWindowExposed(window)) {
        for (const QString &name : names)
            m_run.fail(name, QStringLiteral("View > Composite Designer opened no window"));
        return;
    }
    // The default-size page lists the designer's library: two templates of it, one with a size.
    const QDir library(FileUtils::makeDirExist(DataHome::getDigitalTemplateDir()));
    const std::shared_ptr<OrvelLab> lab = ImageMain::getLab();
    // Unlike the first pass, a missing lab, size or project is no failure here: the ID stays empty
    // and both templates are then written without a default size.
    const QString sizeId = lab && !lab->getAvailableSizes().empty() && ImageMain::getProject()
                               ? lab->getAvailableSizes().front()->getID(ImageMain::getProject())
                               : QString();
    const QStringList folders{library.filePath(QStringLiteral("screenshot-size-a")),
                              library.filePath(QStringLiteral("screenshot-size-b"))};
    writeScreenshotLabTemplate(folders.at(0), QStringLiteral("Family Portrait"), 10, 8, 2, sizeId, Qt::gray);
    writeScreenshotLabTemplate(folders.at(1), QStringLiteral("Square Collage"), 10, 10, 4, QString(), Qt::gray);
    // The designer's groups are reset before the dialog opens, so that it finds the two new
    // templates.
    window->designer().resetTemplateGroups();
    // Kept outside the block because the watch is gone by the time the result is checked.
    bool shown = false;
    {
        // All four pictures are taken inside this one callback, while the dialog is open. The
        // login comes before the two setup pages, which are reached once it has been accepted.
        const std::unique_ptr<test::WindowWatch> watch
            = test::whenWindowShows(QStringLiteral("Preferences"), [this, &names, &shown](QWidget *dialog) {
                  shown = true;
                  QCoreApplication::processEvents();
                  m_run.save(names.at(0), dialog->grab());
                  m_run.collectFaults(names.at(0));

                  m_run.begin(names.at(1));
                  auto *tree = dialog->findChild<QTreeWidget *>();
                  {
                      // This nested watch is set before the shortcut is sent and ends with its
                      // block, so it is gone before the pages are visited.
                      const std::unique_ptr<test::WindowWatch> login
                          = test::whenWindowShows(QStringLiteral("Lab-Only Login"), [this, &names](QWidget *shownLogin) {
                                QCoreApplication::processEvents();
                                m_run.save(names.at(1), shownLogin->grab());
                                m_run.collectFaults(names.at(1));
                                // findChildren() also returns hidden fields, so only the visible
                                // ones are typed into.
                                for (QLineEdit *field : shownLogin->findChildren<QLineEdit *>()) {
                                    if (field->isVisible())
                                        test::typeInto(field, kScreenshotLabPassword);
                                }
                                test::clickButton(shownLogin, QStringLiteral("OK"));
                            });
                      // The key goes to the tree when there is one, otherwise to the dialog
                      // itself.
                      test::pressKey(tree ? static_cast<QWidget *>(tree) : dialog, Qt::Key_L,
                                     Qt::ControlModifier | Qt::ShiftModifier);
                      if (!login->fired())
                          m_run.fail(names.at(1), QStringLiteral("Ctrl+Shift+L opened no login"));
                  }
                  // Page 2 is the gallery wrap row and page 3 the default size row. A row that
                  // cannot be clicked fails its own name and the loop goes on to the next.
                  for (int page = 2; page < 4; ++page) {
                      const QString name = names.at(page);
                      m_run.begin(name);
                      const QString row = page == 2 ? QStringLiteral("Gallery Wrap Setup")
                                                    : QStringLiteral("Default Size Setup");
                      if (!tree || !test::clickTreeRow(tree, row)) {
                          m_run.fail(name, QStringLiteral("the tree lists no page ") + row);
                          continue;
                      }
                      // The default sizes load on a worker; the progress window goes once they are in.
                      test::waitUntil([] { return !test::findWindow(QStringLiteral("Loading Default Sizes")); },
                                      ScreenshotRun::WINDOW_DEADLINE_MS);
                      QCoreApplication::processEvents();
                      m_run.save(name, dialog->grab());
                      m_run.collectFaults(name);
                  }
                  // Cancel closes the dialog without accepting it; the queued reject below covers
                  // the case where it is still visible afterwards.
                  test::clickButton(dialog, QStringLiteral("Cancel"));
                  if (dialog->isVisible())
                      QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
              });
        screenshotInLoop([window] { test::chooseMenuItem(window, {QStringLiteral("Setup"), QStringLiteral("Preferences")}); });
    }
    if (!shown) {
        for (const QString &name : names)
            m_run.fail(name, QStringLiteral("Setup > Preferences opened no dialog"));
    }
    window->hide();
    for (const QString &folder : folders)
        FileUtils::deleteDir(folder);
    // Reset once more after the folders are deleted, so the designer's groups stop listing them.
    window->designer().resetTemplateGroups();
}

} // namespace orvella::screenshots
