#include "ScreenshotsCanvasEditing.h"

#include "ScreenshotProgram.h"
#include "ScreenshotRun.h"

#include "base/FileUtils.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/ui/DigitalCanvasView.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"
#include "support/CanvasViewWindow.h"
#include "support/EventWait.h"

#include <QCoreApplication>
#include <QMenu>
#include <QTest>

#include <memory>

namespace orvella::screenshots {

ScreenshotsCanvasEditing::ScreenshotsCanvasEditing(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsCanvasEditing::windowNames()
{
    return {QStringLiteral("canvas-editing")};
}

void ScreenshotsCanvasEditing::shoot()
{
    const QString name = QStringLiteral("canvas-editing");
    m_run.begin(name);
    ImageProject *project = ImageMain::getProject();
    const std::vector<std::shared_ptr<ImageData>> images
        = project ? project->getImagesInOrder() : std::vector<std::shared_ptr<ImageData>>();
    if (images.size() < 3) {
        m_run.fail(name, QStringLiteral("the project holds fewer than three images"));
        return;
    }
    TemplateDesigner designer(m_window, QSize(720, 480));
    DigitalCanvas::Result made = DigitalCanvas::newCanvas(project, &designer);
    if (!made) {
        m_run.fail(name, made.errorMessage());
        return;
    }
    std::unique_ptr<DigitalCanvas> page = std::move(made).value();
    page->setDescription(QStringLiteral("Composite"));
    page->setCanvasWidth(15.0);
    page->setCanvasHeight(10.0);
    page->setSize(QSize(720, 480));
    page->getLayers().front()->setLayerColor(QColor(236, 232, 224));
    const QRect openings[] = {{40, 40, 300, 400}, {380, 40, 300, 190}, {380, 250, 300, 190}};
    for (int i = 0; i < 3; ++i) {
        Layer *layer = page->addLayer(QRectF(0, 0, 0.1, 0.1), Qt::white);
        layer->setLayerLocation(openings[i]);
        layer->getFirstImageArea()->setBorderSize(2.0f);
        layer->getFirstImageArea()->setImageData(images[static_cast<std::size_t>(i)]);
    }
    for (const std::unique_ptr<Layer> &layer : page->getLayers()) {
        for (const std::unique_ptr<ImageArea> &area : layer->getImageAreas())
            area->joinScaleThread();
    }
    {
        test::CanvasViewWindow window(designer, *page, QStringLiteral("Composite"));
        window.setParent(m_window, Qt::Window);
        window.move(m_window->geometry().center() - QPoint(380, 260));
        window.show();
        DigitalCanvasView *view = window.view();
        QMenu *menu = nullptr;
        if (QTest::qWaitForWindowExposed(&window)) {
            screenshotInLoop([view] {
                QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(530, 130));
                QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, QPoint(530, 340));
                QTest::mouseClick(view, Qt::RightButton, {}, QPoint(190, 240));
            });
            menu = view->getPopUpMenu();
        }
        if (!menu
            || !test::waitUntil([menu] { return menu->isVisible(); }, ScreenshotRun::WINDOW_DEADLINE_MS)) {
            m_run.fail(name, QStringLiteral("a right click on a filled area opened no menu"));
        } else {
            QCoreApplication::processEvents();
            m_run.save(name, ScreenshotRun::grabWithWindowsAbove(&window, {menu}));
            m_run.collectFaults(name);
            screenshotInLoop([menu] { QTest::keyClick(menu, Qt::Key_Escape); });
        }
    }
    const QString folder = page->getCanvasDir();
    page->flush();
    page.reset();
    FileUtils::deleteDir(folder);
}

} // namespace orvella::screenshots
