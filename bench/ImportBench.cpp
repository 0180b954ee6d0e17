// Milliseconds per image of the import's quick pass (metadata, embedded thumbnail, header size,
// the small JPEG) and of proxy generation from a large JPEG (thumbnail and low-resolution proxy
// through a DCT-scaled decode, beside a full decode for comparison).
//
//   orvella_bench make <folder> <count>   writes <count> camera-sized JPEGs and one 24-megapixel JPEG
//   orvella_bench run <folder>            times the passes over what "make" wrote

#include "image/ImageDimensions.h"
#include "image/ImageMetadata.h"
#include "image/ImageUtils.h"
#include "image/JpegCodec.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdlib>
#include <iomanip>
#include <iostream>

namespace {

constexpr int kImportThumbSide = 125;
constexpr int kThumbSide = 125;
// The length of the longer side: the scale factor divides by the larger of width and height, so a
// 6000 x 4000 picture becomes about 1000 x 667.
constexpr int kLowResSide = 1000;
constexpr float kQuality = 0.9f;
// Shared by make() and proxies(). It does not match IMG_*.JPG, so the quick pass leaves this file
// out of its count.
const char *const kLargeName = "large-24mp.jpg";

// A photograph-like picture: smooth gradients with noise, so the JPEG is of a realistic size.
QImage scene(int width, int height, quint32 seed)
{
    // Three bytes per pixel, matching the step of p below. Each row is fetched with scanLine()
    // because QImage pads rows to a multiple of four bytes, so rows need not follow each other
    // directly.
    QImage image(width, height, QImage::Format_RGB888);
    // The same seed gives the same picture, so repeated calls of make() encode identical pixels.
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        uchar *p = image.scanLine(y);
        for (int x = 0; x < width; ++x, p += 3) {
            // One value from 0 to 23 is added to all three channels, so the noise changes
            // brightness more than hue.
            const int noise = int(random.bounded(24u));
            // The sum can pass 255 near the right edge and then wraps: at x = 3999 of 4000 the
            // gradient is 254, and with noise 23 the result 277 is stored as 21. The third channel
            // stays at 150 or below and does not wrap.
            p[0] = uchar((x * 255 / width + noise) & 0xFF);
            p[1] = uchar((y * 255 / height + noise) & 0xFF);
            p[2] = uchar(((x + y) * 128 / (width + height) + noise) & 0xFF);
        }
    }
    return image;
}

// Returns false in every case, so that a caller can print the reason and leave in one statement.
bool fail(const QString &what)
{
    std::cerr << what.toStdString() << std::endl;
    return false;
}

// The index of a file is also its seed, so the pictures differ from one another. A count of 0,
// which is also what text that is no number converts to, writes only the large picture, and
// quickPass() then finds nothing to time.
bool make(const QDir &folder, int count)
{
    if (!folder.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("cannot make ") + folder.path());
    for (int i = 0; i < count; ++i) {
        const QString path = folder.filePath(QStringLiteral("IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')));
        const orvella::ImageStatus saved
            = orvella::ImageUtils::saveJPEG(scene(4000, 3000, quint32(i)), path, kQuality);
        if (!saved)
            return fail(saved.errorMessage());
    }
    const orvella::ImageStatus large = orvella::ImageUtils::saveJPEG(
        scene(6000, 4000, 99), folder.filePath(QLatin1String(kLargeName)), kQuality);
    return large ? true : fail(large.errorMessage());
}

// Turns a total into a mean: 600000000 ns over 3 images print as 200.00 ms. The divisor is at
// least 1, so a count of zero cannot divide by zero.
void report(const char *what, qint64 nanoseconds, int images)
{
    std::cout << std::left << std::setw(48) << what << std::right << std::fixed << std::setprecision(2)
              << std::setw(10) << double(nanoseconds) / 1e6 / std::max(1, images) << " ms per image ("
              << images << " images)" << std::endl;
}

// Each file goes through four stages, each with its own total, so the report can show them apart
// and summed. The first file that fails ends the pass without a report.
bool quickPass(const QDir &folder)
{
    const QStringList names = folder.entryList({QStringLiteral("IMG_*.JPG")}, QDir::Files, QDir::Name);
    if (names.isEmpty())
        return fail(QStringLiteral("no IMG_*.JPG in ") + folder.path() + QStringLiteral(": run make first"));
    QDir thumbs(folder.filePath(QStringLiteral("thumbs")));
    thumbs.mkpath(QStringLiteral("."));
    qint64 metadata = 0, embedded = 0, header = 0, small = 0;
    int withThumb = 0;
    QElapsedTimer timer;
    for (const QString &name : names) {
        const QString path = folder.filePath(name);
        timer.start();
        const auto exif = orvella::ImageMetadata::readExif(path);
        metadata += timer.nsecsElapsed();
        timer.start();
        const orvella::ImageResult<QImage> thumb = orvella::ImageUtils::getEmbeddedThumb(path);
        embedded += timer.nsecsElapsed();
        timer.start();
        const std::optional<QSize> size = orvella::ImageDimensions::getImageDimensions(path);
        header += timer.nsecsElapsed();
        // Checked after the third total is taken and before the timer starts again, so the checks
        // cost no measured time.
        if (!exif || !thumb || !size)
            return fail(QStringLiteral("cannot read ") + path);
        timer.start();
        // A result can succeed and still hold a null picture, meaning no embedded thumbnail. A
        // gray 160 x 120 picture then takes its place, so scaling and saving are timed for every
        // file.
        QImage picture = thumb->isNull() ? QImage(160, 120, QImage::Format_RGB32) : thumb.value();
        if (thumb->isNull())
            picture.fill(Qt::gray);
        else
            ++withThumb;
        // The longer side becomes 125: for 160 x 120 the factor is 125 / 160 = 0.78125, which
        // makes the shorter side about 94.
        const double factor = double(kImportThumbSide) / std::max(picture.width(), picture.height());
        const QImage scaled
            = orvella::ImageUtils::imageToBufferedImage(orvella::ImageUtils::scaleImage(picture, factor));
        const orvella::ImageStatus saved
            = orvella::ImageUtils::saveJPEG(scaled, thumbs.filePath(name), kQuality);
        small += timer.nsecsElapsed();
        if (!saved)
            return fail(saved.errorMessage());
    }
    const int count = int(names.size());
    std::cout << "Quick import pass, " << count << " JPEGs of 4000 x 3000, " << withThumb
              << " with an embedded thumbnail" << std::endl;
    report("  EXIF metadata", metadata, count);
    report("  embedded thumbnail", embedded, count);
    report("  header size", header, count);
    report("  import thumbnail (scale + JPEG file)", small, count);
    report("  total", metadata + embedded + header + small, count);
    return true;
}

// Both ways run in every round and differ only in the decode size; reading, scaling and saving are
// the same and count in both totals.
bool proxies(const QDir &folder)
{
    const QString path = folder.filePath(QLatin1String(kLargeName));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("no ") + path + QStringLiteral(": run make first"));
    constexpr int kRounds = 3;
    qint64 scaledTotal = 0, fullTotal = 0;
    QSize decodedSize;
    QElapsedTimer timer;
    for (int round = 0; round < kRounds; ++round) {
        for (const bool dctScaled : {true, false}) {
            timer.start();
            // readAll() leaves the position at the end of the file, so without this every pass
            // after the first would get no bytes.
            file.seek(0);
            const QByteArray bytes = file.readAll();
            const orvella::ImageResult<QSize> full = orvella::JpegCodec::readSize(bytes);
            if (!full)
                return fail(full.errorMessage());
            // Eight eighths is the full size. The scaled way passes twice the low-resolution side
            // as its target, so the decode is meant to stay larger than the proxy made from it.
            const int eighths
                = dctScaled ? orvella::JpegCodec::scaleEighthsFor(full.value(), 2 * kLowResSide) : 8;
            const orvella::ImageResult<QImage> original = orvella::JpegCodec::decode(bytes, eighths);
            if (!original)
                return fail(original.errorMessage());
            // The factor comes from the decoded size, not the size in the header, so both ways end
            // at a longer side of 1000: a full 6000 x 4000 decode is scaled by 1/6, a smaller one
            // by less.
            const QImage low = orvella::ImageUtils::scaleImageHQ(
                original.value(), double(kLowResSide) / std::max(original->width(), original->height()));
            // Made from the low-resolution picture, not the decoded one, so the thumbnail step
            // handles few pixels: 125 / 1000 is a factor of 0.125.
            const QImage thumb = orvella::ImageUtils::scaleImageHQ(
                low, double(kThumbSide) / std::max(low.width(), low.height()));
            // Both ways and all rounds overwrite the same two files, whose names do not match the
            // filter of the quick pass.
            const orvella::ImageStatus lowSaved = orvella::ImageUtils::saveJPEG(
                low, folder.filePath(QStringLiteral("lowres-proxy")), kQuality);
            const orvella::ImageStatus thumbSaved = orvella::ImageUtils::saveJPEG(
                thumb, folder.filePath(QStringLiteral("thumb-proxy")), kQuality);
            if (!lowSaved || !thumbSaved)
                return fail(QStringLiteral("cannot write the proxies"));
            (dctScaled ? scaledTotal : fullTotal) += timer.nsecsElapsed();
            if (dctScaled)
                decodedSize = original->size();
        }
    }
    std::cout << "Proxy generation from a 6000 x 4000 JPEG (low-resolution " << kLowResSide << ", thumbnail "
              << kThumbSide << "), DCT-scaled decode at " << decodedSize.width() << " x "
              << decodedSize.height() << std::endl;
    // The rounds stand in for the image count, so the figure is the mean of one round.
    report("  DCT-scaled decode + proxies", scaledTotal, kRounds);
    report("  full decode + proxies (for comparison)", fullTotal, kRounds);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt reads this while the application object is constructed, so it must be set first. It lets
    // the program run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() >= 4 && arguments.at(1) == QLatin1String("make"))
        return make(QDir(arguments.at(2)), arguments.at(3).toInt()) ? EXIT_SUCCESS : EXIT_FAILURE;
    if (arguments.size() >= 3 && arguments.at(1) == QLatin1String("run")) {
        const QDir folder(arguments.at(2));
        // The proxy timing runs only if the quick pass succeeded.
        return quickPass(folder) && proxies(folder) ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    std::cerr << "usage: orvella_bench make <folder> <count> | run <folder>" << std::endl;
    return EXIT_FAILURE;
}
