/*
 * Makes a new composite with one layer, puts the project's first image and its first crop set into
 * the layer's image area, and shoots the edit panel laid over the host window. The host, its
 * canvas and the panel live in nested blocks, so they are torn down from the inside out before the
 * composite's folder is deleted.
 */
#include "ScreenshotsEditImage.h"

#include "ScreenshotRun.h"

#include "base/FileUtils.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "designer/EditImage.h"
#include "designer/ImageDisplay.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"
#include "support/DesignerHost.h"
#include "support/EventWait.h"

#include <QCoreApplication>

#include <memory>

namespace orvella::screenshots {

ScreenshotsEditImage::ScreenshotsEditImage(ScreenshotRun &run, ImageMain *window)
    : m_run(run)
    , m_window(window)
{}

QStringList ScreenshotsEditImage::windowNames()
{
    return {QStringLiteral("edit-image")};
}

void ScreenshotsEditImage::shoot()
{
    const QString name = QStringLiteral("edit-image");
    m_run.begin(name);
    ImageProject *project = ImageMain::getProject();
    const std::shared_ptr<ImageData> image
        = project && !project->getList().empty() ? project->getList().front() : nullptr;
    // The short-circuit keeps a null image from being asked for its crop sets, and first() below
    // needs a list that is not empty.
    if (!image || image->getCropSets().isEmpty()) {
        m_run.fail(name, QStringLiteral("the project has no image with a crop mask"));
        return;
    }
    // Declared outside the block so the path outlives the host and its canvas, whose folder is
    // deleted last.
    QString canvasDir;
    {
        test::DesignerHost host(*project);
        host.move(m_window->geometry().center() - QPoint(test::DesignerHost::WIDTH, test::DesignerHost::HEIGHT) / 2);
        host.show();
        DigitalCanvas::Result made = DigitalCanvas::newCanvas(project, &host.designer());
        if (!made) {
            m_run.fail(name, made.errorMessage());
            return;
        }
        canvasDir = made.value()->getCanvasDir();
        // The result is moved into the designer, so the canvas is fetched from there afterwards
        // and "made" is not read again.
        host.designer().setCanvas(std::move(made).value());
        DigitalCanvas *canvas = host.designer().getDigitalCanvas();
        // The layer's rectangle starts at 0.1, 0.1 and is 0.6 wide and high, so it ends at 0.7
        // both ways.
        Layer *layer = canvas->addLayer(std::make_unique<Layer>(canvas, canvas->getNextLayerSequenceNum(),
                                                                QRectF(0.1, 0.1, 0.6, 0.6), project, QColor(Qt::white),
                                                                1.0f, false),
                                        false, false);
        ImageArea *area = layer->getFirstImageArea();
        const std::shared_ptr<CropSet> crop = image->getCropSets().first();
        area->setImageData(image);
        area->setCropSet(crop);
        {
            auto *panel = new EditImage(&host, host.designer(), nullptr, image, crop, area);
            panel->setGeometry(host.rect());
            panel->show();
            ImageDisplay *display = panel->getImageDisplay();
            // The picture comes in after show() returns; grabbing at once could catch an empty or
            // half-scaled panel.
            if (!test::waitUntil([display] { return display->getCurrentImageDim().has_value() && !display->isScaling(); },
                                 ScreenshotRun::WINDOW_DEADLINE_MS)) {
                m_run.fail(name, QStringLiteral("the edit panel did not show the image"));
            } else {
                QCoreApplication::processEvents();
                m_run.save(name, host.grab());
            }
            // Deleted by hand while the host, the designer and the image area it was given still
            // exist.
            delete panel;
        }
    }
    FileUtils::deleteDir(canvasDir);
}

} // namespace orvella::screenshots
