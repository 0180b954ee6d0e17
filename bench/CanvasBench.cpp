// The composite canvas off screen, in a home of its own:
//  - a 24 x 16 inch page of 40 layers (photographs, colours, turned layers, ellipses, shadows)
//    rendered at 250 pixels per inch (6000 x 4000): seconds and peak memory growth, and beside
//    ImageMagick's convert composing the same layers (each photograph resized into its place,
//    the ellipses cut, the turned layers turned, the shadows blurred) in one -composite chain,
//    in alternated pairs; with --load (or ORVELLA_BENCH_LOAD=1) both run while stress-ng keeps
//    every core busy at normal priority;
//  - a template.xml of 200 layers read and written: ms each;
//  - the mask files of a 24 x 36 inch page with 12 turned and ellipse areas at 250 ppi: seconds;
//  - a 60-area canvas refitted to 20 sizes and rendered: ms per fit.
//
//   orvella_canvas_bench [--load]

#include "base/XmlDocumentWriter.h"
#include "base/settings/DataHome.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "project/ImageProject.h"

#include "BenchCompositeProject.h"
#include "BenchMemory.h"
#include "BenchPairs.h"
#include "BenchProject.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <iostream>
#include <memory>

namespace {

using namespace orvella;

std::shared_ptr<ImageData> benchImage(ImageProject &project, int index)
{
    const QString id = QStringLiteral("img%1").arg(index);
    auto record = std::make_shared<ImageData>(
        project.getProjectDir(), id + QStringLiteral(".jpg"), QString(), 1, &project);
    record->setImageID(id);
    record->setHighResSize(QSize(6000, 4000));
    QImage proxy(750, 500, QImage::Format_RGB32);
    proxy.fill(QColor::fromHsv((index * 37) % 360, 160, 200));
    const QString lowRes = DataHome::getLowResDir(project.getProjectDir());
    QDir().mkpath(lowRes);
    ImageUtils::saveJPEG(proxy, QDir(lowRes).filePath(id), 0.9f);
    project.addImage(record, false);
    return record;
}

// A grid of layers over the page: every third holds a photograph, every fourth is turned, every
// fifth an ellipse, every seventh casts a shadow.
void fillPage(DigitalCanvas &page, ImageProject &project, int layers, bool images)
{
    const int columns = 8;
    const int rows = (layers + columns - 1) / columns;
    for (int i = 0; i < layers; ++i) {
        const QRectF place((i % columns) / double(columns) + 0.01,
                           (i / columns) / double(rows) + 0.01,
                           0.8 / columns,
                           0.8 / rows);
        Layer *layer = page.addLayer(place, QColor::fromHsv((i * 53) % 360, 120, 220));
        if (images && i % 3 == 0)
            layer->getFirstImageArea()->setImageData(benchImage(project, i));
        if (i % 4 == 1)
            layer->setLayerRotation(8.0f);
        if (i % 5 == 2)
            layer->getFirstImageArea()->setShapeType(QStringLiteral("ellipse"));
        if (i % 7 == 3)
            layer->setShadow(std::make_unique<ImageShadow>(layer));
    }
}

// ImageMagick's arguments that compose the page's layers as fillPage made them, onto white,
// into nothing (the picture stays in memory, as the render's does).
QStringList imageMagickPage(DigitalCanvas &page, ImageProject &project)
{
    const QString lowRes = DataHome::getLowResDir(project.getProjectDir());
    const auto at = [](int x, int y) {
        return QString::asprintf("%+d%+d", x, y);
    };
    QStringList arguments{QStringLiteral("-size"),
                          QStringLiteral("%1x%2").arg(page.getWidth()).arg(page.getHeight()),
                          QStringLiteral("xc:white")};
    for (size_t i = 0; i < page.getLayers().size(); ++i) {
        const Layer &layer = *page.getLayers()[i];
        const QRect box = layer.getLayerPosition();
        const QString size = QStringLiteral("%1x%2").arg(box.width()).arg(box.height());
        if (ImageShadow *shadow = layer.getShadow()) {
            // The same Gaussian as the shadow's: its radius, sigma a third of it, on a box grown
            // by twice the radius.
            const int r = shadow->getShadowRadius();
            arguments << QStringLiteral("(") << QStringLiteral("-size") << size << QStringLiteral("xc:black")
                      << QStringLiteral("-alpha") << QStringLiteral("set") << QStringLiteral("-channel")
                      << QStringLiteral("A") << QStringLiteral("-evaluate") << QStringLiteral("set")
                      << QStringLiteral("70%") << QStringLiteral("+channel") << QStringLiteral("-bordercolor")
                      << QStringLiteral("none") << QStringLiteral("-border") << QString::number(2 * r)
                      << QStringLiteral("-blur") << QStringLiteral("%1x%2").arg(r).arg(r / 3.0)
                      << QStringLiteral(")") << QStringLiteral("-geometry")
                      << at(box.x() + shadow->getShadowOffsetX() - 2 * r,
                            box.y() + shadow->getShadowOffsetY() - 2 * r)
                      << QStringLiteral("-composite");
        }
        arguments << QStringLiteral("(") << QStringLiteral("-size") << size
                  << QStringLiteral("xc:") + layer.getColor().name();
        if (i % 3 == 0) {
            arguments << QStringLiteral("(")
                      << QStringLiteral("jpg:") + QDir(lowRes).filePath(QStringLiteral("img%1").arg(i))
                      << QStringLiteral("-resize") << size + QStringLiteral("^") << QStringLiteral("-gravity")
                      << QStringLiteral("center") << QStringLiteral("-extent") << size << QStringLiteral(")")
                      << QStringLiteral("-composite");
        }
        if (i % 5 == 2) {
            arguments
                << QStringLiteral("(") << QStringLiteral("-size") << size << QStringLiteral("xc:black")
                << QStringLiteral("-fill") << QStringLiteral("white") << QStringLiteral("-draw")
                << QStringLiteral("ellipse %1,%2 %1,%2 0,360").arg(box.width() / 2).arg(box.height() / 2)
                << QStringLiteral(")") << QStringLiteral("-alpha") << QStringLiteral("off")
                << QStringLiteral("-compose") << QStringLiteral("CopyOpacity") << QStringLiteral("-composite")
                << QStringLiteral("-compose") << QStringLiteral("over");
        }
        if (i % 4 == 1) {
            arguments << QStringLiteral("-alpha") << QStringLiteral("set") << QStringLiteral("-virtual-pixel")
                      << QStringLiteral("none") << QStringLiteral("-distort") << QStringLiteral("SRT")
                      << QStringLiteral("8");
        }
        arguments << QStringLiteral(")") << QStringLiteral("-gravity") << QStringLiteral("northwest")
                  << QStringLiteral("-geometry") << at(box.x(), box.y()) << QStringLiteral("-composite");
    }
    arguments << QStringLiteral("null:");
    return arguments;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!bench::startInTemporaryHome(home))
        return 1;
    const bool loaded = bench::loadAsked(argc, argv);
    QGuiApplication application(argc, argv);
    bench::BenchCompositeProject benchProject(home);
    ImageProject &project = benchProject.project();
    const auto designer = TemplateDesigner::getRenderingInstance(nullptr, QSize(1000, 1000));

    {
        DigitalCanvas::Result page
            = DigitalCanvas::getRenderingInstance(&project, designer.get(), 24.0, 16.0, 250);
        fillPage(*page.value(), project, 40, true);
        const double before = bench::statusMegabytes("VmRSS");
        QElapsedTimer timer;
        timer.start();
        const QImage rendered = page.value()->generateImage();
        const double seconds = timer.nsecsElapsed() / 1e9;
        std::printf("render 40 layers at 6000 x 4000 (s):        %.3f (%dx%d)\n",
                    seconds,
                    rendered.width(),
                    rendered.height());
        std::printf("render peak memory growth (MB):              %.1f\n",
                    bench::statusMegabytes("VmHWM") - before);
        const QString convert = bench::imageMagickConvert();
        const QStringList composite = imageMagickPage(*page.value(), project);
        const auto pairs = [&] {
            return bench::alternate(
                5,
                [&] {
                    QElapsedTimer clock;
                    clock.start();
                    return page.value()->generateImage().isNull() ? -1.0 : clock.nsecsElapsed() / 1e9;
                },
                [&] { return bench::commandSeconds(convert, composite); });
        };
        pairs().print("40-layer composite, quiet", "ImageMagick -composite", "at most 0.8x");
        if (loaded) {
            const bench::MachineLoad load;
            pairs().print("40-layer composite, every core busy", "ImageMagick -composite", "at most 1.0x");
        }
    }
    {
        DigitalCanvas::Result page
            = DigitalCanvas::getRenderingInstance(&project, designer.get(), 20.0, 30.0, 20);
        fillPage(*page.value(), project, 200, false);
        const QString file = page.value()->getCanvasXmlFile();
        QElapsedTimer timer;
        timer.start();
        XmlDocumentWriter::write(*page.value()->toXML(true, true), file);
        const double writeMs = timer.nsecsElapsed() / 1e6;
        timer.restart();
        DigitalCanvas::Result read = DigitalCanvas::open(designer.get(), &project, file);
        const double readMs = timer.nsecsElapsed() / 1e6;
        std::printf("template.xml of 200 layers write / read (ms): %.1f / %.1f (%s)\n",
                    writeMs,
                    readMs,
                    read ? "opened" : qPrintable(read.errorMessage()));
    }
    {
        DigitalCanvas::Result page
            = DigitalCanvas::getRenderingInstance(&project, designer.get(), 24.0, 36.0, 20);
        for (int i = 0; i < 12; ++i) {
            Layer *layer = page.value()->addLayer(
                QRectF((i % 3) * 0.32 + 0.05, (i / 3) * 0.24 + 0.04, 0.22, 0.16), QColor(30, 90, 160));
            if (i % 2 == 0)
                layer->setLayerRotation(12.0f);
            else
                layer->getFirstImageArea()->setShapeType(QStringLiteral("ellipse"));
        }
        QElapsedTimer timer;
        timer.start();
        const IoStatus written = designer->generateImageMasks(*page.value());
        std::printf("mask files of 12 areas on 24 x 36 at 250 (s): %.3f (%d files%s)\n",
                    timer.nsecsElapsed() / 1e9,
                    designer->getNumMaskFiles(*page.value()),
                    written ? "" : ", failed");
    }
    {
        DigitalCanvas::Result page
            = DigitalCanvas::getRenderingInstance(&project, designer.get(), 10.0, 8.0, 100);
        fillPage(*page.value(), project, 60, true);
        QElapsedTimer timer;
        timer.start();
        for (int fit = 0; fit < 20; ++fit) {
            page.value()->setSize(QSize(400 + fit * 40, 320 + fit * 32));
            page.value()->generateImage();
        }
        std::printf("60 areas refitted and rendered (ms per fit): %.1f\n", timer.nsecsElapsed() / 1e6 / 20);
    }
    return 0;
}
