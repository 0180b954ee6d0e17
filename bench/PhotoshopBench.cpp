// Layered Photoshop files and TIFF backgrounds, off screen, in a home of its own:
//  - a 20 x 30 inch composite of 25 layers written at 250 ppi (5000 x 7500): seconds and peak
//    memory growth;
//  - a layered file of 20 RLE layers of 6000 x 4000 read into a canvas: seconds and peak memory
//    growth;
//  - a 6000 x 4000 TIFF imported as one layer: seconds.
//
//   orvella_photoshop_bench

#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "image/DecodeBudget.h"
#include "image/ImageUtils.h"
#include "project/ImageProject.h"
#include "templates/PSDWriter.h"
#include "templates/PhotoshopReader.h"
#include "templates/TiffReader.h"

#include "BenchCompositeProject.h"
#include "BenchMemory.h"
#include "BenchProject.h"
#include "support/PsdBuilder.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

using namespace orvella;

// An RLE plane of one value: its compression field, row counts and rows.
QByteArray uniformPlane(int width, int height, char value)
{
    QByteArray row;
    for (int left = width; left > 0; left -= 128) {
        const int run = std::min(left, 128);
        row.append(char(1 - run));
        row.append(value);
    }
    QByteArray plane(2 + 2 * qsizetype(height), char(0));
    test::PsdBuilder::put16(plane, 0, 1);
    for (int y = 0; y < height; ++y)
        test::PsdBuilder::put16(plane, 2 + 2 * y, int(row.size()));
    plane.reserve(plane.size() + row.size() * height);
    for (int y = 0; y < height; ++y)
        plane.append(row);
    return plane;
}

std::unique_ptr<DigitalCanvas> newPage(ImageProject &project, TemplateDesigner &designer, double w, double h,
                                       const QSize &pixels)
{
    std::unique_ptr<DigitalCanvas> page = DigitalCanvas::newCanvas(&project, &designer).value();
    page->setCanvasWidth(w);
    page->setCanvasHeight(h);
    page->setSize(pixels);
    designer.setDigitalCanvas(page.get());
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
    ImageProject &project = benchProject.project();
    TemplateDesigner designer(nullptr, QSize(1000, 1000));

    {
        std::unique_ptr<DigitalCanvas> page = newPage(project, designer, 20.0, 30.0, QSize(5000, 7500));
        for (int i = 0; i < 25; ++i) {
            Layer *layer = page->addLayer(QRectF((i % 5) * 0.2 + 0.01, (i / 5) * 0.2 + 0.01, 0.18, 0.18),
                                          QColor::fromHsv((i * 53) % 360, 120, 220));
            if (i % 5 == 2)
                layer->getFirstImageArea()->setShapeType(QStringLiteral("ellipse"));
            if (i % 7 == 3)
                layer->setShadow(std::make_unique<ImageShadow>(layer));
        }
        const double before = bench::statusMegabytes("VmRSS");
        QElapsedTimer timer;
        timer.start();
        PSDWriter writer(home.filePath(QStringLiteral("composite.psd")), &designer);
        const IoStatus written = writer.process();
        std::printf("write 25 layers at 5000 x 7500 (s):        %.3f (%s)\n", timer.nsecsElapsed() / 1e9,
                    written ? "written" : qPrintable(written.errorMessage()));
        std::printf("write peak memory growth (MB):             %.1f\n", bench::statusMegabytes("VmHWM") - before);
        designer.setDigitalCanvas(nullptr);
        page->flush();
    }
    {
        test::PsdBuilder builder(QSize(6000, 4000));
        for (int i = 0; i < 20; ++i) {
            test::PsdLayer layer(QRect(0, 0, 6000, 4000));
            for (const char value : {char(255), char(i * 10), char(100), char(200 - i * 5)})
                layer.channelBytes.push_back(uniformPlane(6000, 4000, value));
            builder.addLayer(layer);
        }
        builder.setMergedImage(QImage(), false);
        const QString file = home.filePath(QStringLiteral("layers.psd"));
        builder.write(file);
        std::unique_ptr<DigitalCanvas> page = newPage(project, designer, 24.0, 16.0, QSize(900, 600));
        const double before = bench::statusMegabytes("VmRSS");
        QElapsedTimer timer;
        timer.start();
        PhotoshopReader reader(file, &designer, DecodeBudget::forMegapixels(100));
        const ImageStatus read = reader.process();
        std::printf("read 20 RLE layers of 6000 x 4000 (s):     %.3f (%s, %zu layers)\n", timer.nsecsElapsed() / 1e9,
                    read ? "read" : qPrintable(read.errorMessage()), page->getLayers().size() - 1);
        std::printf("read peak memory growth (MB):              %.1f\n", bench::statusMegabytes("VmHWM") - before);
        designer.setDigitalCanvas(nullptr);
        page->flush();
    }
    {
        QImage picture(6000, 4000, QImage::Format_RGB32);
        picture.fill(QColor(40, 120, 200));
        const QString file = home.filePath(QStringLiteral("background.tif"));
        ImageUtils::saveAsTIFF(picture, file);
        picture = QImage();
        std::unique_ptr<DigitalCanvas> page = newPage(project, designer, 24.0, 16.0, QSize(900, 600));
        QElapsedTimer timer;
        timer.start();
        ImageResult<QImage> loaded = ImageUtils::getImage(file);
        bool done = loaded.ok();
        if (done) {
            TiffReader reader(&designer, file, loaded.value());
            const IoResult<QString> base = reader.setLayerScaleSize().ok() ? reader.processPSDImageLayer(loaded.value())
                                                                           : IoResult<QString>(IoStatus::failure("scale"));
            done = base.ok() && reader.addFrameLayer(base.value()).ok();
        }
        std::printf("import a 6000 x 4000 TIFF as a layer (s):  %.3f (%s)\n", timer.nsecsElapsed() / 1e9,
                    done ? "imported" : "failed");
        designer.setDigitalCanvas(nullptr);
        page->flush();
    }
    return 0;
}
