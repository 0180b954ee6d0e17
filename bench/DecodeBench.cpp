// Time and peak memory of the proxy generator's refusal of a small file that declares 900
// megapixels, one file a run, so that the peak belongs to that file alone:
//
//   orvella_decode_bench jpeg|tiff <folder>   writes the hostile file into <folder> and builds its
//                                             proxies as the background generator does
//
// Both must be refused in under a second with a peak under 300 MB.

#include "image/ImageData.h"

#include "support/HostileImages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

#include <sys/resource.h>

#include <iomanip>
#include <iostream>

namespace {

constexpr double kSecondsAllowed = 1.0;
constexpr double kMegabytesAllowed = 300.0;

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    const QString kind = argc > 2 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (kind != QLatin1String("jpeg") && kind != QLatin1String("tiff")) {
        std::cerr << "usage: orvella_decode_bench jpeg|tiff <folder>" << std::endl;
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[2]));
    folder.mkpath(QStringLiteral("project"));
    const bool jpeg = kind == QLatin1String("jpeg");
    const QString name = jpeg ? QStringLiteral("hostile.jpg") : QStringLiteral("hostile.tif");
    const QString path = folder.filePath(name);
    const QByteArray bytes = jpeg ? orvella::test::hostileProgressiveJpeg() : orvella::test::hostileLzwTiff();
    QFile file(path);
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::cerr << "cannot write " << path.toStdString() << std::endl;
        return 1;
    }
    file.close();

    orvella::ImageData record(folder.filePath(QStringLiteral("project")), name, path, 0, nullptr);
    record.setImageID(orvella::ImageData::generateImageID());
    const double before = peakMegabytes();
    QElapsedTimer timer;
    timer.start();
    const orvella::ImageStatus built = record.updateImages();
    const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
    const double peak = peakMegabytes();

    const bool refused = !built.ok();
    const bool withinBounds = refused && milliseconds < kSecondsAllowed * 1000 && peak < kMegabytesAllowed;
    std::cout << std::left << std::setw(44)
              << (jpeg ? "Refusing a 30000 x 30000 progressive JPEG" : "Refusing a 30000 x 30000 LZW TIFF")
              << std::right << std::fixed << std::setprecision(1) << std::setw(8) << milliseconds
              << " ms, peak " << std::setw(7) << peak << " MB (" << before << " MB before), " << bytes.size()
              << " bytes: " << (refused ? built.errorMessage().toStdString() : std::string("NOT REFUSED"))
              << " - " << (withinBounds ? "within" : "OUTSIDE") << " 1 s and 300 MB" << std::endl;
    return withinBounds ? 0 : 1;
}
