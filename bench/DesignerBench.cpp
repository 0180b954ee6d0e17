// The composite designer window over a 200-layer composite, in a home of its own: the save step
// of an edit (template.xml and the undo snapshot), the whole save behind the "Saving" message
// (masks, preview, project image, backup), one undo, the fit of the canvas to the window, and the
// layer list rebuilt for a 500-layer composite. Reports ms per operation.
//
//   orvella_designer_bench

#include "base/AppState.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "designer/FullScreenDesignerWindow.h"
#include "designer/LayerPanel.h"
#include "designer/TemplateDesignerPanel.h"
#include "project/ImageProject.h"

#include "BenchProject.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

using namespace orvella;

std::unique_ptr<DigitalCanvas> benchComposite(ImageProject &project, TemplateDesigner &designer, int layers)
{
    std::unique_ptr<DigitalCanvas> page = DigitalCanvas::newCanvas(&project, &designer).value();
    page->setCanvasWidth(10.0);
    page->setCanvasHeight(8.0);
    page->setDescription(QStringLiteral("Bench"));
    for (int i = 0; i < layers; ++i) {
        const QRectF place(0.02 + (i % 20) * 0.048, 0.02 + (i / 20 % 10) * 0.096, 0.04, 0.08);
        page->addLayer(std::make_unique<Layer>(page.get(), page->getNextLayerSequenceNum(), place, &project,
                                               QColor::fromHsv((i * 37) % 360, 160, 200), 1.0f, false),
                       false, false);
    }
    return page;
}

// The mean of the runs, in ms.
double timed(int runs, const std::function<void()> &operation)
{
    QElapsedTimer timer;
    timer.start();
    for (int run = 0; run < runs; ++run)
        operation();
    return timer.nsecsElapsed() / 1e6 / runs;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!bench::startInTemporaryHome(home))
        return 1;
    QApplication application(argc, argv);
    // A project of the data home, with its groups, as the window's browsers need.
    const std::unique_ptr<ImageProject> made = ImageProject::createProject(QStringLiteral("Bench"));
    if (!made)
        return 1;
    ImageProject &project = *made;
    AppState::setProject(&project);
    FullScreenDesignerWindow window(nullptr, project);
    TemplateDesigner &designer = window.designer();
    designer.setCanvas(benchComposite(project, designer, 200));
    DigitalCanvas &canvas = *designer.getDigitalCanvas();
    QCoreApplication::processEvents();

    const double saveStep = timed(20, [&] { designer.saveCanvas(); });
    const double save = timed(3, [&] {
        canvas.setCanvasModified(true);
        designer.saveComposite(false);
    });
    for (int k = 0; k < TemplateDesigner::MAX_UNDO; ++k)
        designer.saveCanvas();
    const double undo = timed(TemplateDesigner::MAX_UNDO - 1, [&] { designer.undo(); });
    const double fit = timed(20, [&] { window.getTemplateDesigner()->revalidateCanvasSize(); });

    LayerPanel list;
    std::unique_ptr<DigitalCanvas> large = benchComposite(project, designer, 500);
    const double rebuild = timed(5, [&] {
        list.setCanvas(nullptr);
        list.setCanvas(large.get());
    });
    list.setCanvas(nullptr);
    large->flush();

    std::printf("200-layer composite, the save step of an edit (ms):          %.2f\n", saveStep);
    std::printf("200-layer composite, Save Composite behind Saving (ms):       %.2f\n", save);
    std::printf("200-layer composite, one undo (ms):                           %.2f\n", undo);
    std::printf("200-layer composite, fitted to the window (ms):               %.2f\n", fit);
    std::printf("500-layer composite, the layer list rebuilt (ms):             %.2f\n", rebuild);
    designer.closeCanvas();
    AppState::setProject(nullptr);
    return 0;
}
