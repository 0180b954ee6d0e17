#include "ScreenshotsPhotoshopImport.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "base/FileUtils.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "image/ImageUtils.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"
#include "support/DesignerHost.h"
#include "support/EventWait.h"
#include "support/UiDriver.h"
#include "templates/ui/SavedCompositeThumbs.h"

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
    QString canvasDir;
    {
        test::DesignerHost host(*project);
        host.move(m_window->geometry().center() - QPoint(test::DesignerHost::WIDTH, test::DesignerHost::HEIGHT) / 2);
        host.show();
        test::waitUntil([&host] { return host.isVisible(); }, ScreenshotRun::WINDOW_DEADLINE_MS);
        DigitalCanvas::Result made = DigitalCanvas::newCanvas(project, &host.designer());
        if (!made) {
            m_run.fail(name, made.errorMessage());
            QFile::remove(picture);
            return;
        }
        canvasDir = made.value()->getCanvasDir();
        host.designer().setCanvas(std::move(made).value());

        bool shown = false;
        {
            const std::unique_ptr<test::WindowWatch> watch
                = test::whenWindowShows(QStringLiteral("Import Template Files"), [&](QWidget *dialog) {
                      shown = true;
                      {
                          const std::unique_ptr<test::WindowWatch> chooser = test::acceptNextFileChooser({picture});
                          test::clickButton(dialog, QStringLiteral("Locate..."));
                      }
                      screenshotShootAndClose(m_run, name, dialog, [](QWidget *window) {
                          test::clickButton(window, QStringLiteral("Cancel"));
                      });
                  });
            SavedCompositeThumbs *composites = host.composites();
            screenshotInLoop([composites] {
                test::clickButton(composites, QStringLiteral("Import Photoshop(TM) File"));
            });
        }
        if (!shown)
            m_run.fail(name, QStringLiteral("no window \"Import Template Files\" showed"));
    }
    QFile::remove(picture);
    FileUtils::deleteDir(canvasDir);
}

} // namespace orvella::screenshots
