/*
 * Opens the composite designer, fills a composite with project images and shoots the window, three
 * menus and two questions. The free functions are the shared steps: one opens the window, one adds
 * a new composite, one fills it, one discards it and one shoots an open menu.
 * ScreenshotsDesignerTools builds on some of them as well. The opening and filling steps take the
 * names of the pictures that depend on them and fail each one themselves, so a caller only has to
 * return. shoot() runs its steps on a single composite, so their order matters.
 */
#include "ScreenshotsDesignerWindow.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "base/FileUtils.h"
#include "base/settings/DataHome.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/ui/DigitalCanvasView.h"
#include "designer/DesignerToolBars.h"
#include "designer/FullScreenDesignerWindow.h"
#include "designer/RulerPanel.h"
#include "designer/TemplateDesignerPanel.h"
#include "image/ImageData.h"
#include "labproducts/DesignerPreferences.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"
#include "shell/ImageMainTools.h"
#include "support/EventWait.h"
#include "support/UiDriver.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace orvella::screenshots {

// Returns null once a failure has been recorded for each of the names. The window belongs to the
// main window's tools, and the caller does not delete it.
FullScreenDesignerWindow *
screenshotOpenDesignerWindow(ScreenshotRun &run, ImageMain *main, const QStringList &names)
{
    screenshotInLoop([main] {
        test::chooseMenuItem(main, {QStringLiteral("View"), QStringLiteral("Composite Designer")});
    });
    FullScreenDesignerWindow *window = main->tools().designerWindow();
    // Waits until the window is really on screen, since the callers go on to click in it and grab
    // it.
    if (!window || !QTest::qWaitForWindowExposed(window)) {
        for (const QString &shot : names)
            run.fail(shot, QStringLiteral("View > Composite Designer opened no window"));
        return nullptr;
    }
    return window;
}

// Success means a window whose designer has a canvas, which callers rely on when they use
// getDigitalCanvas() unchecked.
FullScreenDesignerWindow *screenshotDesignerWithComposite(ScreenshotRun &run,
                                                          ImageMain *main,
                                                          const QString &composite,
                                                          const QStringList &names)
{
    FullScreenDesignerWindow *window = screenshotOpenDesignerWindow(run, main, names);
    if (!window)
        return nullptr;
    {
        // Armed before the menu item is chosen, because the dialog has to be filled in while that
        // call is still waiting on it.
        const std::unique_ptr<test::WindowWatch> watch
            = test::whenWindowShows(QStringLiteral("New Composite"), [composite](QWidget *dialog) {
                  // The fields are found by position: the first takes the name, the next two 10
                  // and 8. A line edit added ahead of them in the dialog would shift the values.
                  const QList<QLineEdit *> fields = dialog->findChildren<QLineEdit *>();
                  test::typeInto(fields.at(0), composite);
                  test::typeInto(fields.at(1), QStringLiteral("10"));
                  test::typeInto(fields.at(2), QStringLiteral("8"));
                  test::clickButton(dialog, QStringLiteral("Create Composite"));
                  // Still visible means the dialog did not accept the input. The queued reject
                  // runs after this handler returns and closes it, so the run does not hang; the
                  // missing canvas is then reported below.
                  if (dialog->isVisible())
                      QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
              });
        screenshotInLoop([window] { test::chooseMenuItem(window, {QStringLiteral("File"), QStringLiteral("New Composite")}); });
    }
    if (!window->designer().getDigitalCanvas()) {
        for (const QString &shot : names)
            run.fail(shot, QStringLiteral("File > New Composite made no composite"));
        window->hide();
        return nullptr;
    }
    return window;
}

// Needs an open composite. On false the composite is already discarded and the window hidden, so
// the caller must neither go on with it nor discard it again.
bool screenshotFillComposite(ScreenshotRun &run, FullScreenDesignerWindow *window, const QStringList &names)
{
    ImageProject *project = ImageMain::getProject();
    const std::vector<std::shared_ptr<ImageData>> images
        = project ? project->getImagesInOrder() : std::vector<std::shared_ptr<ImageData>>();
    // One image is needed for each of the three openings. No open project gives an empty list and
    // ends here too.
    if (images.size() < 3) {
        for (const QString &shot : names)
            run.fail(shot, QStringLiteral("the project holds fewer than three images"));
        screenshotDiscardComposite(window);
        return false;
    }
    DigitalCanvas &canvas = *window->designer().getDigitalCanvas();
    canvas.getLayers().front()->setLayerColor(QColor(236, 232, 224));
    // Fractions of the canvas as left, top, width and height. The tall opening runs from 0.05 to
    // 0.47 across, the two on the right from 0.53 to 0.95, which leaves a gap of 0.06 between
    // them.
    const QRectF openings[] = {{0.05, 0.06, 0.42, 0.88}, {0.53, 0.06, 0.42, 0.41}, {0.53, 0.53, 0.42, 0.41}};
    for (int i = 0; i < 3; ++i) {
        Layer *layer = canvas.addLayer(openings[i], Qt::white);
        layer->getFirstImageArea()->setBorderSize(2.0f);
        layer->getFirstImageArea()->setImageData(images[static_cast<std::size_t>(i)]);
    }
    // Waits for the scaling threads of the image areas, so that a picture taken afterwards does
    // not depend on how far they had got.
    for (const std::unique_ptr<Layer> &layer : canvas.getLayers()) {
        for (const std::unique_ptr<ImageArea> &area : layer->getImageAreas())
            area->joinScaleThread();
    }
    return true;
}

void screenshotDiscardComposite(FullScreenDesignerWindow *window)
{
    TemplateDesigner &designer = window->designer();
    // The folder has to be read before closeCanvas(), as the canvas is no longer there to ask
    // afterwards. Without a canvas it stays empty and nothing is deleted.
    const QString folder
        = designer.getDigitalCanvas() ? designer.getDigitalCanvas()->getCanvasDir() : QString();
    designer.closeCanvas();
    window->hide();
    if (!folder.isEmpty())
        FileUtils::deleteDir(folder);
}

// For menus of a window's menu bar, which are popups and not dialogs with a button to close them.
// It works for the designer as well as for the main window.
void screenshotShootMenu(ScreenshotRun &run, const QString &shot, QMainWindow *window, const QString &title)
{
    run.begin(shot);
    QMenuBar *bar = window->menuBar();
    QAction *menuTitle = test::findMenuAction(bar, {title});
    QMenu *menu = menuTitle ? menuTitle->menu() : nullptr;
    if (!menu) {
        run.fail(shot, QStringLiteral("the window has no %1 menu").arg(title));
        return;
    }
    // Opens the menu by a real click on its title, at the centre of the area the bar gives to that
    // action.
    screenshotInLoop([bar, menuTitle] {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menuTitle).center());
    });
    if (!test::waitUntil([menu] { return menu->isVisible(); }, ScreenshotRun::WINDOW_DEADLINE_MS)) {
        run.fail(shot, QStringLiteral("a click on %1 opened no menu").arg(title));
        return;
    }
    QCoreApplication::processEvents();
    // The menu is a window of its own, so grabbing the main window alone would leave it out; the
    // two are put together here.
    run.save(shot, ScreenshotRun::grabWithWindowsAbove(window, {menu}));
    run.collectFaults(shot);
    // Closes the menu again, or it would still be open during the next shot.
    screenshotInLoop([menu] { menu->hide(); });
}

ScreenshotsDesignerWindow::ScreenshotsDesignerWindow(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsDesignerWindow::windowNames()
{
    // The first is grabbed directly, the next three come from screenshotShootMenu() and the last
    // two are questions that are cancelled. The whole list is failed when the composite cannot be
    // made or filled.
    return {QStringLiteral("composite-designer"),
            QStringLiteral("composite-designer-menus"),
            QStringLiteral("composite-designer-file-menu"),
            QStringLiteral("main-menu-composites"),
            QStringLiteral("new-or-swap"),
            QStringLiteral("save-composite-question")};
}

void ScreenshotsDesignerWindow::shoot()
{
    const QString name = QStringLiteral("composite-designer");
    m_run.begin(name);
    FullScreenDesignerWindow *window
        = screenshotDesignerWithComposite(m_run, m_window, QStringLiteral("Family"), windowNames());
    if (!window)
        return;
    TemplateDesigner &designer = window->designer();
    DigitalCanvas *canvas = designer.getDigitalCanvas();
    // No clean-up is needed on this path, since screenshotFillComposite() has already discarded
    // the composite.
    if (!screenshotFillComposite(m_run, window, windowNames()))
        return;
    TemplateDesignerPanel *panel = window->getTemplateDesigner();
    // Clicked only when the full tool bar is not showing yet. The spaces around the label belong
    // to the text being looked for.
    if (!panel->toolBars().isFullToolBarShown())
        screenshotInLoop([panel] { test::clickButton(panel, QStringLiteral(" Show Tools ")); });
    // The grid tool shows the rulers and guides the designer preferences allow.
    screenshotInLoop(
        [panel] { test::click(panel->toolBars().toolButton(QStringLiteral("movegridoptions"))); });
    // Set before the default guide lines are added, and put back to 0.0 at the end of shoot().
    // Both early returns come before this line, so neither leaves the changed value behind.
    TemplateDesigner::getPreferences().setPreference(QStringLiteral("RulerPrefs"), QStringLiteral("Value"), 0.5);
    screenshotInLoop([window] {
        test::chooseMenuItem(window, {QStringLiteral("View"), QStringLiteral("Grid Options"),
                                      QStringLiteral("Add Default Guide Lines")});
    });
    QWidget *view = panel->ruler()->getCanvasView();
    // Index 2 is in range because filling added three layers to the one already at the front. The
    // click at its centre selects it for the picture.
    const QRect selected = canvas->getLayers().at(2)->getLayerPosition();
    screenshotInLoop([view, selected] { QTest::mouseClick(view, Qt::LeftButton, {}, selected.center()); });
    // The result is ignored on purpose: after 2000 ms the picture is taken even if the window has
    // not become active.
    test::waitUntil([window] { return window->isActiveWindow(); }, 2000);
    QCoreApplication::processEvents();
    m_run.save(name, window->grab());
    m_run.collectFaults(name);

    screenshotShootMenu(m_run, QStringLiteral("composite-designer-menus"), window, QStringLiteral("Edit"));
    // Save As PSD, enabled with the composite open: in the window's File menu and in the main
    // window's Composites menu.
    screenshotShootMenu(m_run, QStringLiteral("composite-designer-file-menu"), window, QStringLiteral("File"));
    // Taken on the main window, unlike the two before it, which is why the designer is activated
    // again afterwards.
    screenshotShootMenu(m_run, QStringLiteral("main-menu-composites"), m_window, QStringLiteral("Composites"));
    window->activateWindow();

    // A library template chosen for the composite of images asks first.
    const QDir library(FileUtils::makeDirExist(DataHome::getDigitalTemplateDir()));
    const QString swapFolder = library.filePath(QStringLiteral("screenshot-swap"));
    QDir().mkpath(swapFolder);
    // A minimal template holding nothing but its size, 10 by 8, the same as was typed for the
    // composite.
    FileUtils::writeFile(QDir(swapFolder).filePath(QStringLiteral("template.xml")),
                         "<DigitalTemplate><TemplateWidth>10.0</TemplateWidth><TemplateHeight>8.0</TemplateHeight>"
                         "</DigitalTemplate>");
    screenshotShootModalAndCancel(m_run, QStringLiteral("new-or-swap"), QStringLiteral("New or Swap?"),
                                  QStringLiteral("a library template chosen"), [&designer, swapFolder] {
                                      designer.swapCanvas(QDir(swapFolder).filePath(QStringLiteral("template.xml")));
                                  });
    // Removed only after the question has been cancelled, as swapCanvas() is given a path inside
    // this folder.
    FileUtils::deleteDir(swapFolder);

    // Cancelling keeps the composite open, so it is still there for screenshotDiscardComposite()
    // to find its folder and delete it.
    screenshotShootModalAndCancel(m_run, QStringLiteral("save-composite-question"), QStringLiteral("Save Composite?"),
                                  QStringLiteral("File > Close"), [window] {
                                      test::chooseMenuItem(window, {QStringLiteral("File"), QStringLiteral("Close")});
                                  });
    // The shots leave nothing behind: the composite goes unsaved with its folder.
    screenshotDiscardComposite(window);
    TemplateDesigner::getPreferences().setPreference(QStringLiteral("RulerPrefs"), QStringLiteral("Value"), 0.0);
}

} // namespace orvella::screenshots
