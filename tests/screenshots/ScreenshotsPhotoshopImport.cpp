/*
 * Writes a small JPEG into the open project's folder, opens the import dialog over a new
 * composite, locates that JPEG through the dialog, then has the dialog shot and cancelled. The
 * work on the dialog happens inside callbacks, so each watch has to be set before the click or
 * menu choice that opens its window. The composite is discarded before the JPEG is deleted.
 */
#include "ScreenshotsPhotoshopImport.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"
#include "ScreenshotsDesignerWindow.h"

#include "base/FileUtils.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "designer/FullScreenDesignerWindow.h"
#include "image/ImageUtils.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"
#include "support/EventWait.h"
#include "support/UiDriver.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <memory>

namespace orvella::screenshots {

ScreenshotsPhotoshopImport::ScreenshotsPhotoshopImport(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsPhotoshopImport::windowNames()
{
    return {QStringLiteral("import-template-files")};
}

void ScreenshotsPhotoshopImport::shoot()
{
    const QString name = QStringLiteral("import-template-files");
    m_run.begin(name);
    ImageProject *project = ImageMain::getProject();
    if (!project) {
        m_run.fail(name, QStringLiteral("no project is open"));
        return;
    }
    const QString picture = QDir(project->getProjectDir()).filePath(QStringLiteral("Beach Background.jpg"));
    QImage background(300, 200, QImage::Format_RGB32);
    background.fill(QColor(0x2e, 0x6f, 0x9e));
    ImageUtils::saveJPEG(background, picture, 0.9f);
    if (FullScreenDesignerWindow *window
        = screenshotDesignerWithComposite(m_run, m_window, QStringLiteral("Beach"), windowNames())) {
        // Set by the callback; still false after the menu step, it means the dialog never came,
        // and the failure is recorded under the shot's name.
        bool shown = false;
        {
            // Lives for this block only, so the watch has ended before the composite is discarded.
            const std::unique_ptr<test::WindowWatch> watch
                = test::whenWindowShows(QStringLiteral("Import Template Files"), [&](QWidget *dialog) {
                      shown = true;
                      {
                          // Set before the click that opens the chooser and ended with this block,
                          // before the dialog is shot.
                          const std::unique_ptr<test::WindowWatch> chooser = test::acceptNextFileChooser({picture});
                          test::clickButton(dialog, QStringLiteral("Locate..."));
                      }
                      screenshotShootAndClose(m_run, name, dialog, [](QWidget *shot) {
                          test::clickButton(shot, QStringLiteral("Cancel"));
                      });
                  });
            screenshotInLoop([window] {
                test::chooseMenuItem(
                    window, {QStringLiteral("Templates"), QStringLiteral("Import Background / PSD")});
            });
        }
        if (!shown)
            m_run.fail(name, QStringLiteral("no window \"Import Template Files\" showed"));
        screenshotDiscardComposite(window);
    }
    // Stands outside the branch, so the JPEG is also deleted when no designer window came.
    QFile::remove(picture);
}

} // namespace orvella::screenshots
