// The composite canvas off screen, in a home of its own:
//  - a 24 x 16 inch page of 40 layers (photographs, colours, turned layers, ellipses, shadows,
//    borders) rendered at 250 pixels per inch (6000 x 4000): seconds and peak memory growth of
//    the first render in this process; then the whole work of a process of the program (the
//    composite read from its file, rendered and written to a PPM file) beside ImageMagick's
//    whole convert process drawing the same layers from their photographs' files (each
//    photograph resized into its place, the ellipses cut, the borders drawn, the turned layers
//    turned, the shadows blurred) into the same file, in alternated pairs with each process's
//    peak memory; the bench fails when the two pictures differ by more than its bounds; with
//    --load (or ORVELLA_BENCH_LOAD=1) both run again while stress-ng keeps every core busy at
//    normal priority;
//  - a template.xml of 200 layers read and written: ms each;
//  - the mask files of a 24 x 36 inch page with 12 turned and ellipse areas at 250 ppi: seconds;
//  - a 60-area canvas refitted to 20 sizes and rendered: ms per fit.
//
//   orvella_canvas_bench [--load]
//   orvella_canvas_bench render <home> <composite> <width>x<height> <target>   (the program's process)

#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"
#include "base/settings/DataHome.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageAreaShape.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "image/ImageData.h"
#include "image/ImageRecordFile.h"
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
#include <QtMath>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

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

// ImageMagick draws with its pixels' centres on whole numbers, the canvas with their edges there.
QString drawnAt(double x, double y)
{
    return QString::asprintf("%.3f,%.3f", x - 0.5, y - 0.5);
}

QString sizeText(const QSize &size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

QString placedAt(int x, int y)
{
    return QString::asprintf("%+d%+d", x, y);
}

// The outline of an area's shape over the box as an ImageMagick drawing primitive.
QString outlinePrimitive(const QString &shape, const QRectF &box)
{
    if (shape == QLatin1String(ImageAreaShape::ELLIPSE))
        return QStringLiteral("ellipse %1 %2,%3 0,360")
            .arg(drawnAt(box.center().x(), box.center().y()))
            .arg(box.width() / 2, 0, 'f', 3)
            .arg(box.height() / 2, 0, 'f', 3);
    return QStringLiteral("rectangle %1 %2")
        .arg(drawnAt(box.left(), box.top()), drawnAt(box.right(), box.bottom()));
}

// ImageMagick's arguments that draw one layer as the canvas paints it, from what the layer holds:
// on a transparent picture around its box, its shadow (the same Gaussian: its radius, sigma a
// third of it, over the silhouette grown by twice the radius), its colour, its photograph filling
// the box (resized to cover it, cut about the centre), the ellipse cutting both, its border
// centred on the outline, all turned about the box's centre, then laid over the page.
QStringList imageMagickLayer(const DigitalCanvas &page, Layer &layer)
{
    const QRect box = layer.getLayerPosition();
    ImageArea &area = *layer.getFirstImageArea();
    const QString shape = area.getShapeObject().getShapeType();
    const double stroke = area.getBorderSize() > 0.5f ? page.getPixelStrokeSize(area.getBorderSize()) : 0.0;
    ImageShadow *shadow = layer.getShadow();
    const int radius = shadow ? shadow->getShadowRadius() : 0;
    const QPoint offset = shadow ? QPoint(shadow->getShadowOffsetX(), shadow->getShadowOffsetY()) : QPoint();
    // Room on every side for half the border and the shadow, then for the corners a turn moves out.
    const double reachX = std::ceil(stroke / 2) + (shadow ? 2 * radius + std::abs(offset.x()) : 0) + 2;
    const double reachY = std::ceil(stroke / 2) + (shadow ? 2 * radius + std::abs(offset.y()) : 0) + 2;
    const double turn = qDegreesToRadians(std::abs(double(layer.getLayerRotation())));
    const double halfWidth = box.width() / 2.0 + reachX;
    const double halfHeight = box.height() / 2.0 + reachY;
    const int mx
        = int(std::ceil(halfWidth * std::cos(turn) + halfHeight * std::sin(turn) - box.width() / 2.0));
    const int my
        = int(std::ceil(halfWidth * std::sin(turn) + halfHeight * std::cos(turn) - box.height() / 2.0));
    const QString size = sizeText(box.size());

    QStringList arguments{QStringLiteral("("),
                          QStringLiteral("-size"),
                          sizeText(box.size() + QSize(2 * mx, 2 * my)),
                          QStringLiteral("xc:none")};
    if (shadow) {
        const QColor colour = shadow->getShadowColor();
        arguments << QStringLiteral("(") << QStringLiteral("-size")
                  << sizeText(box.size() + QSize(4 * radius, 4 * radius)) << QStringLiteral("xc:none")
                  << QStringLiteral("-fill")
                  << QString::asprintf("rgba(%d,%d,%d,%.3f)",
                                       colour.red(),
                                       colour.green(),
                                       colour.blue(),
                                       double(shadow->getShadowOpacity()))
                  << QStringLiteral("-draw")
                  << outlinePrimitive(shadow->getShapeObject().getShapeType(),
                                      QRectF(2 * radius, 2 * radius, box.width(), box.height()))
                  << QStringLiteral("-channel") << QStringLiteral("RGBA") << QStringLiteral("-blur")
                  << QStringLiteral("%1x%2").arg(radius).arg(radius / 3.0) << QStringLiteral("+channel")
                  << QStringLiteral(")") << QStringLiteral("-geometry")
                  << placedAt(mx + offset.x() - 2 * radius, my + offset.y() - 2 * radius)
                  << QStringLiteral("-composite");
    }
    arguments << QStringLiteral("(") << QStringLiteral("-size") << size
              << QStringLiteral("xc:") + layer.getColor().name();
    if (const std::shared_ptr<ImageData> &photograph = area.getImageData()) {
        arguments << QStringLiteral("(") << QStringLiteral("jpg:") + photograph->getLowResImageFile()
                  << QStringLiteral("-resize") << size + QStringLiteral("^") << QStringLiteral("-gravity")
                  << QStringLiteral("center") << QStringLiteral("-extent") << size
                  << QStringLiteral("+gravity") << QStringLiteral(")") << QStringLiteral("-composite");
    }
    if (shape == QLatin1String(ImageAreaShape::ELLIPSE)) {
        arguments << QStringLiteral("(") << QStringLiteral("-size") << size << QStringLiteral("xc:black")
                  << QStringLiteral("-fill") << QStringLiteral("white") << QStringLiteral("-draw")
                  << outlinePrimitive(shape, QRectF(0, 0, box.width(), box.height())) << QStringLiteral(")")
                  << QStringLiteral("-alpha") << QStringLiteral("off") << QStringLiteral("-compose")
                  << QStringLiteral("CopyOpacity") << QStringLiteral("-composite")
                  << QStringLiteral("-compose") << QStringLiteral("over");
    }
    arguments << QStringLiteral(")") << QStringLiteral("-geometry") << placedAt(mx, my)
              << QStringLiteral("-composite");
    if (stroke > 0) {
        // ImageMagick's strokes come out half a pixel wider than their width, and its fills reach
        // half the stroke width out, stroked or not: the width goes back to its own default after.
        arguments << QStringLiteral("-fill") << QStringLiteral("none") << QStringLiteral("-stroke")
                  << area.getBorderColor().name() << QStringLiteral("-strokewidth")
                  << QString::number(stroke - 0.5, 'f', 3) << QStringLiteral("-draw")
                  << outlinePrimitive(shape, QRectF(mx, my, box.width(), box.height()))
                  << QStringLiteral("-stroke") << QStringLiteral("none") << QStringLiteral("-strokewidth")
                  << QStringLiteral("1");
    }
    if (layer.getLayerRotation() != 0.0f) {
        arguments << QStringLiteral("-virtual-pixel") << QStringLiteral("transparent")
                  << QStringLiteral("-distort") << QStringLiteral("SRT")
                  << QString::number(double(layer.getLayerRotation()));
    }
    arguments << QStringLiteral(")") << QStringLiteral("-geometry") << placedAt(box.x() - mx, box.y() - my)
              << QStringLiteral("-composite");
    return arguments;
}

// ImageMagick's arguments that draw every layer of the page, the page's own full-page layer
// first, onto white, into a PPM file of 8 bits a sample: the same file the program writes.
QStringList imageMagickPage(const DigitalCanvas &page, const QString &target)
{
    QStringList arguments{QStringLiteral("-size"), sizeText(page.getSize()), QStringLiteral("xc:white")};
    for (const std::unique_ptr<Layer> &layer : page.getLayers())
        arguments << imageMagickLayer(page, *layer);
    arguments << QStringLiteral("-depth") << QStringLiteral("8") << QStringLiteral("ppm:") + target;
    return arguments;
}

// The project's image records, read from their files; false, with the failure shown, when one
// cannot be read.
bool readImageRecords(ImageProject &project)
{
    const QDir records(DataHome::getImageDataDir(project.getProjectDir()));
    for (const QString &name : records.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
        const auto failed = [&name](const QString &message) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(message));
            return false;
        };
        IoResult<std::unique_ptr<pugi::xml_document>> document
            = XmlUtils::getDocument(records.filePath(name));
        if (!document)
            return failed(document.errorMessage());
        IoResult<std::unique_ptr<ImageData>> record = ImageRecordFile::fromXml(
            project.getProjectDir(), document.value()->document_element(), &project);
        if (!record)
            return failed(record.errorMessage());
        project.addImage(std::shared_ptr<ImageData>(std::move(record).value()), false);
    }
    return true;
}

// The program's whole work in a process of its own: started in the run's home, its project's
// image records read, the composite read from its file as the designer opens it, rendered at the
// pixel size and written as a PPM file.
//
//   orvella_canvas_bench render <home> <composite> <width>x<height> <target>
int renderComposite(int argc, char **argv)
{
    if (argc != 6)
        return 2;
    const QString home = QString::fromLocal8Bit(argv[2]);
    const QString composite = QString::fromLocal8Bit(argv[3]);
    const QStringList pixels = QString::fromLocal8Bit(argv[4]).split(QLatin1Char('x'));
    const QString target = QString::fromLocal8Bit(argv[5]);
    bench::startInHome(home);
    QGuiApplication application(argc, argv);
    bench::BenchCompositeProject benchProject(home);
    if (!readImageRecords(benchProject.project()))
        return 1;
    const auto designer = TemplateDesigner::getRenderingInstance(nullptr, QSize(1000, 1000));
    DigitalCanvas::Result page
        = DigitalCanvas::open(designer.get(), &benchProject.project(), composite, false);
    if (!page || pixels.size() != 2) {
        std::fprintf(stderr, "%s\n", page ? "no pixel size" : qPrintable(page.errorMessage()));
        return 1;
    }
    page.value()->setSize(QSize(pixels[0].toInt(), pixels[1].toInt()));
    const QImage rendered = page.value()->generateImage();
    return !rendered.isNull() && rendered.save(target, "PPM") ? 0 : 1;
}

// How far two pictures of the page lie apart: the root mean square of the differences of every
// colour sample as a fraction of the range (ImageMagick's compare -metric RMSE), and the share of
// pixels off by more than a quarter of the range in a colour. Null when either cannot be read or
// their sizes differ.
struct PageDifference
{
    double rmse = 0;
    double farShare = 0;
};

std::optional<PageDifference> differenceOf(const QString &first, const QString &second)
{
    const QImage a = QImage(first).convertToFormat(QImage::Format_RGB32);
    const QImage b = QImage(second).convertToFormat(QImage::Format_RGB32);
    if (a.isNull() || a.size() != b.size()) {
        std::printf("the two pictures: %dx%d and %dx%d\n", a.width(), a.height(), b.width(), b.height());
        return std::nullopt;
    }
    double squares = 0;
    qint64 far = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d[3]
                = {qRed(p[x]) - qRed(q[x]), qGreen(p[x]) - qGreen(q[x]), qBlue(p[x]) - qBlue(q[x])};
            squares += double(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            far += std::abs(d[0]) > 64 || std::abs(d[1]) > 64 || std::abs(d[2]) > 64;
        }
    }
    const double pixels = double(a.width()) * a.height();
    return PageDifference{std::sqrt(squares / (3 * pixels)) / 255.0, double(far) / pixels};
}

// The bounds of the two pictures' difference. Both draw the same outlines in the same colours,
// but anti-aliased by two rasterisers, the turned layers resampled by ImageMagick where the canvas
// paints them turned, and the shadows blurred in other precisions: they differ along the edges
// only, a pixel or so wide, by an RMSE of about 0.0065 of the range with under 0.01 % of the
// pixels off by more than a quarter of it. One layer drawn in its neighbour's colour gives 0.023
// and 1.6 %; a layer left out, in another's place or with a photograph stretched over the page
// (as the chain once drew them: 0.42) gives more. The bounds sit between the two.
constexpr double kMostRmse = 0.012;
constexpr double kMostFarShare = 0.001;

// The program's whole process and ImageMagick's, each reading its description of the page and
// the photographs' files and writing the page's picture to a PPM file: their arguments.
struct WholeWork
{
    QStringList program;
    QString programPicture;
    QStringList anchor;
    QString anchorPicture;
};

// Both whole processes in alternated pairs, their peaks, and whether the two pictures agree
// within the bounds; false, with the difference, when they do not or a run failed.
bool compareWholeWork(const WholeWork &work, const char *load, const char *goal)
{
    const QString self = QCoreApplication::applicationFilePath();
    const QString convert = bench::imageMagickConvert();
    double programPeak = 0;
    double anchorPeak = 0;
    const auto timed = [](const QString &command, const QStringList &arguments, double &peak) {
        const bench::CommandRun run = bench::runCommand(command, arguments);
        peak = std::max(peak, run.peakMegabytes);
        return run.seconds;
    };
    const bench::AlternatedPairs pairs = bench::alternate(
        5,
        [&] { return timed(self, work.program, programPeak); },
        [&] { return timed(convert, work.anchor, anchorPeak); });
    const QString label
        = QStringLiteral("40-layer composite read, rendered and written, whole processes, ") + load;
    pairs.print(qPrintable(label), "ImageMagick's convert", goal);
    std::printf("  peak memory of each process (MB): %.0f against convert's %.0f\n", programPeak, anchorPeak);
    if (pairs.program.size() != 5)
        return false;
    const std::optional<PageDifference> difference = differenceOf(work.programPicture, work.anchorPicture);
    if (!difference) {
        std::printf("  the two pictures cannot be compared: the bench fails\n");
        return false;
    }
    const bool agreed = difference->rmse <= kMostRmse && difference->farShare <= kMostFarShare;
    std::printf(
        "  the two pictures differ by RMSE %.4f of the range (bound %.3f), %.3f %% of the pixels by over a "
        "quarter of it (bound %.1f %%)%s\n",
        difference->rmse,
        kMostRmse,
        100 * difference->farShare,
        100 * kMostFarShare,
        agreed ? "" : ": they do not draw the same page, the bench fails");
    std::fflush(stdout);
    return agreed;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "render")
        return renderComposite(argc, argv);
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
        const QString composite = home.filePath(QStringLiteral("composite.xml"));
        if (!XmlDocumentWriter::write(*page.value()->toXML(true, true), composite)) {
            std::printf("the composite could not be written\n");
            return 1;
        }
        const QString ours = home.filePath(QStringLiteral("program.ppm"));
        const QString theirs = home.filePath(QStringLiteral("imagemagick.ppm"));
        const WholeWork work{
            {QStringLiteral("render"), home.path(), composite, sizeText(page.value()->getSize()), ours},
            ours,
            imageMagickPage(*page.value(), theirs),
            theirs};
        if (!compareWholeWork(work, "quiet", "at most 0.8x"))
            return 1;
        if (loaded) {
            const bench::MachineLoad load;
            if (!compareWholeWork(work, "every core busy", "at most 1.0x"))
                return 1;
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
