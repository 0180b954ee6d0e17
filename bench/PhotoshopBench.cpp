// Layered Photoshop files and TIFF backgrounds, off screen, in a home of its own:
//  - a 20 x 30 inch composite of 25 layers written at 250 ppi (5000 x 7500), beside ImageMagick's
//    convert writing the same layers (read from the file's pixels) and merged image into a layered
//    file: the medians of alternated runs of each and their ratio, the writer's peak memory growth
//    and convert's own process's peak memory; run it under taskset -c 0 for the figures of one
//    core;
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
#include "BenchPairs.h"
#include "BenchProject.h"
#include "support/PsdBuilder.h"
#include "support/PsdWalker.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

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

// The alternated runs of the writer and of convert.
constexpr int kPairs = 3;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Each layer of the written file as a PAM picture with its alpha, the merged image as a PPM, and
// the convert arguments that write them, placed where the file places them, into a layered file
// at 250 ppi with raw channels, as the writer writes them. Empty when the file cannot be read.
QStringList convertArguments(const QString &written, const QString &folder, const QString &target)
{
    QFile file(written);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const std::optional<test::PsdWalker> walked = test::PsdWalker::read(file.readAll());
    if (!walked)
        return {};
    const qsizetype plane = qsizetype(walked->rows) * walked->columns;
    QByteArray merged = QStringLiteral("P6\n%1 %2\n255\n").arg(walked->columns).arg(walked->rows).toLatin1();
    const qsizetype header = merged.size();
    merged.resize(header + 3 * plane);
    for (qsizetype i = 0; i < plane; ++i) {
        for (int c = 0; c < 3; ++c)
            merged[header + 3 * i + c] = walked->merged[c * plane + i];
    }
    QStringList arguments = {QStringLiteral("-units"), QStringLiteral("PixelsPerInch"), QStringLiteral("-density"),
                             QStringLiteral("250"), folder + QStringLiteral("/merged.ppm")};
    if (!writeFile(arguments.back(), merged))
        return {};
    merged = QByteArray();
    for (size_t n = 0; n < walked->records.size(); ++n) {
        const test::PsdWalker::Record &record = walked->records[n];
        const qsizetype pixels = qsizetype(record.rect.width()) * record.rect.height();
        QByteArray pam = QStringLiteral("P7\nWIDTH %1\nHEIGHT %2\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n")
                             .arg(record.rect.width())
                             .arg(record.rect.height())
                             .toLatin1();
        const qsizetype start = pam.size();
        pam.resize(start + 4 * pixels);
        // The file's channels are alpha, red, green, blue, then the mask.
        for (qsizetype i = 0; i < pixels; ++i) {
            for (int c = 0; c < 4; ++c)
                pam[start + 4 * i + c] = record.channelData[size_t((c + 1) % 4)][i];
        }
        const QString name = folder + QStringLiteral("/layer-%1.pam").arg(n);
        if (!writeFile(name, pam))
            return {};
        arguments << QStringLiteral("-page")
                  << QStringLiteral("+%1+%2").arg(record.rect.x()).arg(record.rect.y()) << name;
    }
    arguments << QStringLiteral("-compress") << QStringLiteral("None") << target;
    return arguments;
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
        const QString file = home.filePath(QStringLiteral("composite.psd"));
        const auto timeWriter = [&] {
            QElapsedTimer timer;
            timer.start();
            PSDWriter writer(file, &designer);
            const IoStatus written = writer.process();
            if (!written)
                std::printf("write failed: %s\n", qPrintable(written.errorMessage()));
            return written ? timer.nsecsElapsed() / 1e9 : -1.0;
        };
        const double before = bench::statusMegabytes("VmRSS");
        std::vector<double> writerSeconds = {timeWriter()};
        const double writerPeak = bench::statusMegabytes("VmHWM");
        const double writerGrowth = writerPeak - before;
        const QString anchorFolder = home.filePath(QStringLiteral("convert"));
        QDir().mkpath(anchorFolder);
        const QStringList arguments
            = convertArguments(file, anchorFolder, home.filePath(QStringLiteral("convert.psd")));
        std::vector<double> convertSeconds;
        double convertPeak = 0;
        for (int pair = 0; pair < kPairs && !arguments.isEmpty(); ++pair) {
            if (pair > 0)
                writerSeconds.push_back(timeWriter());
            const bench::CommandRun convert = bench::runCommand(bench::imageMagickConvert(), arguments);
            convertSeconds.push_back(convert.seconds);
            convertPeak = std::max(convertPeak, convert.peakMegabytes);
        }
        const double writer = bench::medianOf(writerSeconds);
        const double anchor = bench::medianOf(convertSeconds);
        const bool measured = !arguments.isEmpty()
                              && std::all_of(writerSeconds.begin(), writerSeconds.end(), [](double s) { return s > 0; })
                              && std::all_of(convertSeconds.begin(), convertSeconds.end(), [](double s) { return s > 0; });
        std::printf("cores this run may use:                    %d\n", QThread::idealThreadCount());
        std::printf("1-minute load average after the runs:      %s\n", bench::loadAverage().constData());
        std::printf("write 25 layers at 5000 x 7500 (s):        %.3f (median of %zu)\n", writer, writerSeconds.size());
        std::printf("convert writing the same layers (s):       %.3f (median of %zu)\n", anchor, convertSeconds.size());
        if (measured)
            std::printf("writer / convert:                          %.2f (goal at most 1.2 on one core, 0.8 on all)\n",
                        writer / anchor);
        else
            std::printf("writer / convert:                          not measured (a run failed)\n");
        // convert's peak is its own process's whole; the writer's growth leaves out what this
        // process held before (its libraries and the page), which the peak of the process shows.
        std::printf("write peak memory growth (MB):             %.1f (this process's peak %.1f)\n",
                    writerGrowth, writerPeak);
        std::printf("convert's own peak memory (MB):            %.1f\n", convertPeak);
        if (convertPeak > 0)
            std::printf("writer's growth / convert's peak:          %.2f\n", writerGrowth / convertPeak);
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
