// Editing a composite with the mouse, in a home of its own: 60 selected layers of a 1000 x 750
// canvas with 10 guide lines dragged together with snapping on for 200 mouse moves, through the
// calls the canvas's view makes. Reports ms per move for the moves alone and with the canvas
// painted after each, as the view does.
//
//   orvella_canvas_editing_bench

#include "canvas/DigitalCanvas.h"
#include "canvas/GuideLine.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "labproducts/DesignerPreferences.h"
#include "project/ImageProject.h"

#include "BenchCompositeProject.h"
#include "BenchProject.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

using namespace orvella;

constexpr int benchLayers = 60;
constexpr int benchMoves = 200;

std::unique_ptr<DigitalCanvas> benchCanvas(ImageProject &project, TemplateDesigner &designer)
{
    std::unique_ptr<DigitalCanvas> page = DigitalCanvas::newCanvas(&project, &designer).value();
    page->setCanvasWidth(8.0);
    page->setCanvasHeight(6.0);
    page->setSize(QSize(1000, 750));
    for (int i = 0; i < benchLayers; ++i) {
        Layer *layer = page->addLayer(QRectF(0, 0, 0.05, 0.05), QColor::fromHsv((i * 37) % 360, 160, 200));
        layer->setLayerLocation(QRect(20 + (i % 10) * 95, 20 + (i / 10) * 115, 80, 100));
    }
    for (int i = 0; i < 10; ++i)
        page->addGuideLine(std::make_unique<GuideLine>(page.get(),
                                                       i % 2 ? GuideLine::HORIZONTAL : GuideLine::VERTICAL,
                                                       73 * (i + 1),
                                                       GuideLine::TYPE_USER_DEFINED));
    return page;
}

// Presses on the first layer over the background, drags everything selected back and forth, releases; ms per
// move.
double dragAll(DigitalCanvas &page, bool paint)
{
    page.selectAllLayers();
    page.removeSelectedLayer(page.getLayers().front().get());
    QImage screen(page.getSize(), QImage::Format_RGB32);
    const QPoint start(60, 70);
    page.mouseEntered();
    page.mousePressed(start, Qt::NoModifier);
    QElapsedTimer timer;
    timer.start();
    for (int move = 1; move <= benchMoves; ++move) {
        const int step = move <= benchMoves / 2 ? move : benchMoves - move;
        page.mouseDragged(start + QPoint(step, step / 2), Qt::NoModifier);
        if (paint) {
            QPainter g(&screen);
            page.paint(g);
        }
    }
    const double ms = timer.nsecsElapsed() / 1e6 / benchMoves;
    page.mouseReleased(start);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!bench::startInTemporaryHome(home))
        return 1;
    QGuiApplication application(argc, argv);
    bench::BenchCompositeProject benchProject(home);
    ImageProject &project = benchProject.project();
    TemplateDesigner designer(nullptr, QSize(1000, 750));
    designer.setSnapToGridEnabled(true);
    TemplateDesigner::getPreferences().setSnapToGridDefaultValue(20);

    std::unique_ptr<DigitalCanvas> page = benchCanvas(project, designer);
    const double moving = dragAll(*page, false);
    const double painted = dragAll(*page, true);
    std::printf("%d layers dragged and snapped, %d moves (ms per move):        %.3f\n",
                benchLayers,
                benchMoves,
                moving);
    std::printf("the same with the canvas painted after each move (ms per move): %.3f\n", painted);
    page->flush();
    return 0;
}
