// The designer's tools on large composites, in a home of its own: the alignment verifier's
// detection over 300 layers of a 1000 x 800 canvas whose grid of layers lies a few pixels off
// true, and Fix All applying 500 of the options found (rows built, every preferred and unpaired
// option joined, then every option withdrawn again). Reports ms, the median of the runs.
//
//   orvella_designer_tools_bench

#include "canvas/AlignmentModel.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "project/ImageProject.h"

#include "BenchCompositeProject.h"
#include "BenchProject.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace orvella;

constexpr int benchColumns = 20;
constexpr int benchRows = 15;
constexpr int benchOptions = 500;
constexpr int benchRuns = 5;

// 20 columns of 15 layers of 40 x 40 pixels, each up to 3 pixels off its column and row.
std::unique_ptr<DigitalCanvas> benchAlignmentCanvas(ImageProject &project, TemplateDesigner &designer)
{
    std::unique_ptr<DigitalCanvas> page = DigitalCanvas::newCanvas(&project, &designer).value();
    page->setCanvasWidth(10.0);
    page->setCanvasHeight(8.0);
    page->setSize(QSize(1000, 800));
    page->removeLayer(page->getLayers().front().get());
    for (int i = 0; i < benchColumns * benchRows; ++i) {
        const int column = i % benchColumns;
        const int row = i / benchColumns;
        const double left = 5 + column * 50 + (i * 7) % 4;
        const double top = 5 + row * 53 + (i * 11) % 4;
        Layer *layer = page->addLayer(QRectF(0, 0, 0.04, 0.05), Qt::white);
        layer->setLayerPercentages(QRectF(left / 1000, top / 800, (left + 40) / 1000, (top + 40) / 800));
    }
    return page;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!bench::startInTemporaryHome(home))
        return 1;
    QGuiApplication application(argc, argv);
    bench::BenchCompositeProject benchProject(home);
    TemplateDesigner designer(nullptr, QSize(1000, 800));
    std::unique_ptr<DigitalCanvas> page = benchAlignmentCanvas(benchProject.project(), designer);

    std::vector<qint64> detecting;
    std::vector<AlignmentModel::LayerModOption> problems;
    for (int run = 0; run < benchRuns; ++run) {
        AlignmentModel model(*page);
        QElapsedTimer timer;
        timer.start();
        problems = model.locateProblems();
        detecting.push_back(timer.nsecsElapsed());
    }
    std::printf("alignment detection, %d layers, %zu options found (ms):   %.2f\n",
                benchColumns * benchRows,
                problems.size(),
                bench::median(detecting) / 1e6);

    if (problems.size() > static_cast<std::size_t>(benchOptions))
        problems.resize(benchOptions);
    std::vector<qint64> fixing;
    std::vector<qint64> reverting;
    for (int run = 0; run < benchRuns; ++run) {
        AlignmentModel model(*page);
        QElapsedTimer timer;
        timer.start();
        model.buildRows(problems);
        model.fixAll();
        fixing.push_back(timer.nsecsElapsed());
        timer.restart();
        model.clearAll();
        reverting.push_back(timer.nsecsElapsed());
    }
    std::printf("Fix All on %zu options, rows built and applied (ms):        %.2f\n",
                problems.size(),
                bench::median(fixing) / 1e6);
    std::printf("the same options withdrawn again (ms):                      %.2f\n",
                bench::median(reverting) / 1e6);
    page->flush();
    return 0;
}
