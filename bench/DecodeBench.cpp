// Time and peak memory of refusing each hostile file of the test kit, declaring a picture under
// the pixel limit and one over it, along the two ways the program reads an original: the proxy
// build of the background generator and the full decode of the viewers and the editor. Each
// refusal runs in a child process of its own, which measures the growth of its peak resident
// memory over the refusal alone:
//
//   orvella_decode_bench <folder>                               runs every refusal and prints a
//                                                               line each
//   orvella_decode_bench one <name> <side> proxies|full <folder>  one refusal (the child)
//
// Each must be refused in under a second with a growth under 300 MB, or the run fails.

#include "image/ImageData.h"
#include "image/ImageUtils.h"

#include "support/HostileImages.h"

#include "BenchMemory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>

#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>

namespace {

constexpr double kSecondsAllowed = 1.0;
constexpr double kMegabytesAllowed = 300.0;
// Under the default limit of 250 megapixels, and over it.
constexpr int kSides[] = {orvella::test::kHostileUnderLimitSize.width(), orvella::test::kHostileSize.width()};
const char *const kWays[] = {"proxies", "full"};

// Sets the peak resident memory back to the current one, so that the next peak is this
// refusal's; false where the kernel does not allow it.
bool resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

std::optional<QByteArray> hostileBytes(const QString &name, int side)
{
    for (const orvella::test::HostileImage &image : orvella::test::hostileImages(QSize(side, side))) {
        if (name == QLatin1String(image.name))
            return image.bytes;
    }
    return std::nullopt;
}

int refuseOne(const QString &name, int side, const QString &way, const QDir &folder)
{
    const std::optional<QByteArray> bytes = hostileBytes(name, side);
    const bool proxies = way == QLatin1String("proxies");
    if (!bytes || bytes->isEmpty() || (!proxies && way != QLatin1String("full"))) {
        std::cerr << "no hostile file " << name.toStdString() << " or no way " << way.toStdString()
                  << std::endl;
        return 2;
    }
    const QString project = folder.filePath(QStringLiteral("project"));
    const QString path = folder.filePath(QStringLiteral("%1-%2-%3").arg(way).arg(side).arg(name));
    QFile file(path);
    if (!folder.mkpath(project) || !file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size()) {
        std::cerr << "cannot write " << path.toStdString() << std::endl;
        return 1;
    }
    file.close();
    orvella::ImageData record(project, QFileInfo(path).fileName(), path, 0, nullptr);
    record.setImageID(orvella::ImageData::generateImageID());

    const bool fresh = resetPeakMemory();
    const double residentBefore = orvella::bench::statusMegabytes("VmRSS");
    const double peakBefore = orvella::bench::statusMegabytes("VmHWM");
    QElapsedTimer timer;
    timer.start();
    const orvella::ImageStatus refused = [&]() -> orvella::ImageStatus {
        if (proxies)
            return record.updateImages();
        return orvella::ImageUtils::getImage(path).status();
    }();
    const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
    const double peak = orvella::bench::statusMegabytes("VmHWM");
    const double growth = peak - (fresh ? residentBefore : peakBefore);

    const bool within = !refused.ok() && milliseconds < kSecondsAllowed * 1000 && growth < kMegabytesAllowed;
    std::ostringstream line;
    line << std::left << std::setw(16) << name.toStdString() << std::right << std::setw(6) << side << " x "
         << std::setw(5) << side << "  " << std::left << std::setw(8) << way.toStdString() << std::right
         << std::fixed << std::setprecision(1) << std::setw(8) << milliseconds << " ms, peak growth "
         << std::setw(6) << growth << " MB (peak " << peak << " MB), " << bytes->size()
         << " bytes: " << (refused.ok() ? std::string("NOT REFUSED") : refused.errorMessage().toStdString())
         << " - " << (within ? "within" : "OUTSIDE") << " 1 s and 300 MB";
    std::cout << line.str() << std::endl;
    return within ? 0 : 1;
}

// Every refusal in a child of its own; its last line of output is its result.
int refuseAll(const QDir &folder)
{
    int outside = 0;
    int runs = 0;
    for (const int side : kSides) {
        for (const orvella::test::HostileImage &image : orvella::test::hostileImages(QSize(side, side))) {
            for (const char *way : kWays) {
                QProcess child;
                child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                child.start(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("one"),
                             QLatin1String(image.name),
                             QString::number(side),
                             QLatin1String(way),
                             folder.path()});
                const bool ended = child.waitForFinished(-1);
                const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
                std::cout << lines.last().toStdString() << std::endl;
                ++runs;
                if (!ended || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
                    ++outside;
            }
        }
    }
    std::cout << "Hostile files refused within 1 s and 300 MB: " << runs - outside << " of " << runs
              << std::endl;
    return outside == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    if (argc == 2)
        return refuseAll(QDir(QString::fromLocal8Bit(argv[1])));
    if (argc == 6 && QByteArray(argv[1]) == "one")
        return refuseOne(QString::fromLocal8Bit(argv[2]),
                         QByteArray(argv[3]).toInt(),
                         QString::fromLocal8Bit(argv[4]),
                         QDir(QString::fromLocal8Bit(argv[5])));
    std::cerr << "usage: orvella_decode_bench <folder> | one <name> <side> proxies|full <folder>"
              << std::endl;
    return 2;
}
