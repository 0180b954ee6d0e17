// The designer's mask library and shadow palette, in a home of its own: the mask dialog opened
// over a library of 500 masks whose low-resolution copies are present (median of 5 openings, ms);
// 100 masks of 6000 x 4000 imported by the add worker while the GUI thread's latency is sampled
// every 10 ms (seconds, and the median and worst lateness of the samples, ms); and one live
// change of the shadow radius typed with 20 layers selected (median of 20 changes, ms).
//
//   orvella_mask_library_bench

#include "canvas/DigitalCanvas.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/MaskSettings.h"
#include "canvas/TemplateDesigner.h"
#include "designer/MaskListModel.h"
#include "designer/MaskSettingsDialog.h"
#include "designer/ShadowSettings.h"
#include "image/ImageUtils.h"
#include "project/ImageProject.h"
#include "widgets/NumericField.h"

#include "BenchCompositeProject.h"
#include "BenchEvents.h"
#include "BenchProject.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace orvella;

// Fills the mask library, then measures the mask dialog and the shadow dialog on one canvas page.
// The library has to be written first, and the openings have to be timed before the import,
// because they expect exactly 500 masks while the import leaves 600. The shadow part does not
// depend on the masks; it adds its own layers to the page. Times are gathered in nanoseconds and
// converted only for the result. A wrong number of masks is reported on stderr but does not stop
// the run.
constexpr int kLibraryMasks = 500;
constexpr int kImports = 100;
constexpr int kShadowLayers = 20;

// A diagonal grey ramp, dark at the top left. As x + y stays below width + height, the value fits
// a byte: the last pixel of a 1200 x 900 picture gets 2098 * 255 / 2100, which is 254.
QImage ramp(const QSize &size)
{
    QImage picture(size, QImage::Format_Grayscale8);
    for (int y = 0; y < size.height(); ++y) {
        // Rows are fetched one by one because QImage pads them to a multiple of four bytes.
        uchar *line = picture.scanLine(y);
        for (int x = 0; x < size.width(); ++x)
            line[x] = uchar((x + y) * 255 / (size.width() + size.height()));
    }
    return picture;
}

// The library of masks of 1200 x 900 with their low-resolution copies.
bool writeLibrary()
{
    const QString library = MaskSettings::getDefaultDir();
    QDir().mkpath(library);
    const QString first = QDir(library).filePath(QStringLiteral("mask0000.jpg"));
    if (!ImageUtils::saveJPEG(ramp(QSize(1200, 900)), first, 0.9f))
        return false;
    if (!MaskSettings::generateLRMask(first, MaskSettings::getLowResMaskFile(first)))
        return false;
    // Only the first mask is encoded and scaled down; the other 499 are file copies of it and of
    // its low-resolution file, so both must exist by now. QFile::copy does not overwrite, so a
    // file already present under the new name also ends in false.
    for (int k = 1; k < kLibraryMasks; ++k) {
        const QString mask
            = QDir(library).filePath(QStringLiteral("mask%1.jpg").arg(k, 4, 10, QLatin1Char('0')));
        if (!QFile::copy(first, mask)
            || !QFile::copy(MaskSettings::getLowResMaskFile(first), MaskSettings::getLowResMaskFile(mask)))
            return false;
    }
    return true;
}

// Each run builds a new dialog and waits until it is visible. The time is taken before the count
// is checked and before the dialog is destroyed, so neither is part of it.
double openDialog(DigitalCanvas &page, QWidget &owner)
{
    std::vector<qint64> times;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        auto dialog = std::make_unique<MaskSettingsDialog>(page, 0, &owner, nullptr);
        bench::runUntil([&] { return dialog->isVisible(); });
        QCoreApplication::processEvents();
        times.push_back(timer.nsecsElapsed());
        if (dialog->model().getSize() != kLibraryMasks)
            std::fprintf(stderr, "the dialog lists %d masks\n", dialog->model().getSize());
    }
    return bench::median(times) / 1e6;
}

// One large picture is encoded and copied 99 times, so the worker gets 100 separate files with the
// same content. All of them exist before the clock starts.
void importMasks(DigitalCanvas &page, QWidget &owner, const QString &sources)
{
    QDir().mkpath(sources);
    const QString first = QDir(sources).filePath(QStringLiteral("import000.jpg"));
    QImage large(6000, 4000, QImage::Format_RGB32);
    large.fill(QColor(90, 140, 200));
    ImageUtils::saveJPEG(large, first, 0.9f);
    QStringList files{first};
    for (int k = 1; k < kImports; ++k) {
        const QString copy
            = QDir(sources).filePath(QStringLiteral("import%1.jpg").arg(k, 3, 10, QLatin1Char('0')));
        QFile::copy(first, copy);
        files.append(copy);
    }
    MaskSettingsDialog dialog(page, 0, &owner, nullptr);
    std::vector<qint64> lateness;
    QElapsedTimer since;
    QTimer sampler;
    sampler.setTimerType(Qt::PreciseTimer);
    // The timer fires on the GUI thread, so whatever holds up that thread delays the tick. A gap
    // of 34 ms between two ticks counts as 24 ms late, and one of 9.6 ms as 0. Restarting at each
    // tick keeps one delay from being added to the following samples.
    QObject::connect(&sampler, &QTimer::timeout, &dialog, [&] {
        lateness.push_back(std::max<qint64>(0, since.nsecsElapsed() - 10'000'000));
        since.restart();
    });
    QElapsedTimer timer;
    timer.start();
    dialog.addMasks(files, false);
    // Started after addMasks has returned: time spent inside that call is part of the seconds but
    // not of the latency. It has to run before the sampler, whose first tick reads it.
    since.start();
    sampler.start(10);
    bench::waitWithoutSpinning([&] { return !dialog.isAdding(); }, 600000);
    const double seconds = timer.nsecsElapsed() / 1e9;
    sampler.stop();
    // max_element on an empty vector returns its end, which must not be dereferenced; this happens
    // when the import is over before the first tick.
    const qint64 worst = lateness.empty() ? 0 : *std::max_element(lateness.begin(), lateness.end());
    std::printf("%d masks of 6000 x 4000 imported on the worker (s):             %.2f\n", kImports, seconds);
    std::printf("GUI latency while importing, median / worst of %zu samples (ms): %.1f / %.1f\n",
                lateness.size(),
                bench::median(lateness) / 1e6,
                worst / 1e6);
    // The dialog lists the library together with the new masks, so 600 are expected.
    if (dialog.model().getSize() != kLibraryMasks + kImports)
        std::fprintf(stderr, "the dialog lists %d masks\n", dialog.model().getSize());
}

// The shadows and the selection are in place before the dialog is made, and only the changes of
// the field are timed.
double liveShadowChange(DigitalCanvas &page, ImageProject &project, QWidget &owner)
{
    std::vector<Layer *> layers;
    for (int k = 0; k < kShadowLayers; ++k) {
        // Five columns and four rows without overlap; k / 5 is an integer division. Layer 7 stands
        // in column 2 of row 1, at 0.40 and 0.26, and the last one ends at 0.95 and 0.94. The hues
        // go up in steps of 17 to 323, below the limit of 359.
        Layer *layer = page.addLayer(QRectF(0.02 + (k % 5) * 0.19, 0.02 + (k / 5) * 0.24, 0.17, 0.2),
                                     QColor::fromHsv(k * 17, 150, 200));
        layer->setShadow(std::make_unique<ImageShadow>(layer));
        layer->getShadow()->updateDropShadow();
        layers.push_back(layer);
    }
    page.setSelectedLayers(layers);
    ShadowSettings dialog(&project, page, 0, &owner, nullptr);
    NumericField *radius = dialog.radiusField();
    std::vector<qint64> times;
    // The values run from 10 to 29, so no round repeats the value of the one before. No events are
    // processed in between: what counts is the work done inside setValue, not a paint queued for
    // later.
    for (int change = 0; change < 20; ++change) {
        QElapsedTimer timer;
        timer.start();
        // Through the field's document, as a typed number goes.
        radius->setValue(10 + change);
        times.push_back(timer.nsecsElapsed());
    }
    return bench::median(times) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!bench::startInTemporaryHome(home))
        return 1;
    QApplication application(argc, argv);
    bench::BenchCompositeProject benchProject(home);
    ImageProject &project = benchProject.project();
    TemplateDesigner designer(nullptr, QSize(1000, 800));
    // Declared after the project and the designer it was given, so it is destroyed before them.
    std::unique_ptr<DigitalCanvas> page = DigitalCanvas::newCanvas(&project, &designer).value();
    // 10 by 8 shown on 1000 by 800 pixels keeps the proportions, with 100 pixels to the unit in
    // both directions.
    page->setCanvasWidth(10.0);
    page->setCanvasHeight(8.0);
    page->setSize(QSize(1000, 800));
    QWidget owner;
    owner.resize(1000, 700);
    owner.show();

    if (!writeLibrary()) {
        std::fprintf(stderr, "the mask library could not be written\n");
        return 1;
    }
    // The measurement runs while the arguments are evaluated, so the line appears once all five
    // openings are done.
    std::printf("the mask dialog opened over %d masks with their copies (ms):   %.1f\n",
                kLibraryMasks,
                openDialog(*page, owner));
    importMasks(*page, owner, home.filePath(QStringLiteral("imports")));
    std::printf("one live shadow change entered with %d layers selected (ms):     %.1f\n",
                kShadowLayers,
                liveShadowChange(*page, project, owner));
    page->flush();
    return 0;
}
