// Seconds the background generator takes to build the proxies of distinct 24-megapixel JPEGs,
// queued at once in a new project; scripts/bench times vipsthumbnail over all cores for the same
// two sizes beside it and prints the ratio.
//
//   orvella_proxy_pool_bench make <folder> <index>   writes photo-<index>.jpg, content seeded by index
//   orvella_proxy_pool_bench sizes                   prints the low-resolution and thumbnail sides
//   orvella_proxy_pool_bench run <folder> [--shared]  queues every photo-*.jpg and times the generator
//
// The generator runs only on cores that would otherwise be idle; with --shared it runs at the
// normal level, as vipsthumbnail does, for a comparison on a machine busy with other work.
//
// Run with HOME pointing at a scratch folder: the project is made in its data home.

#include "project/ImageProject.h"
#include "project/PassiveImageImporter.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "base/settings/ImagePreferences.h"
#include "base/ThreadScheduling.h"
#include "base/UiUtils.h"

#include "BenchEvents.h"
#include "BenchPairs.h"
#include "UnattendedUser.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QThread>

#include <iomanip>
#include <iostream>

namespace {

using namespace orvella;

constexpr int kPhotoWidth = 6000;
constexpr int kPhotoHeight = 4000;


// A gradient whose direction and hues follow the seed, under noise of the seed.
QImage seededPhoto(quint32 seed)
{
    QImage image(kPhotoWidth, kPhotoHeight, QImage::Format_RGB888);
    QRandomGenerator random(seed);
    const int shift = int(seed * 37 % 256);
    for (int y = 0; y < kPhotoHeight; ++y) {
        uchar *p = image.scanLine(y);
        for (int x = 0; x < kPhotoWidth; ++x, p += 3) {
            const int noise = int(random.bounded(32u));
            p[0] = uchar((x * 255 / kPhotoWidth + noise + shift) & 0xFF);
            p[1] = uchar((y * 255 / kPhotoHeight + noise + 2 * shift) & 0xFF);
            p[2] = uchar(((x + y + int(seed) * 97) * 128 / (kPhotoWidth + kPhotoHeight) + noise) & 0xFF);
        }
    }
    return image;
}

int makePhoto(const QDir &folder, int index)
{
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;
    const QString path = folder.filePath(QStringLiteral("photo-%1.jpg").arg(index, 4, 10, QLatin1Char('0')));
    if (!ImageUtils::saveJPEG(seededPhoto(quint32(index + 1)), path, 0.9f)) {
        std::cerr << "cannot write " << path.toStdString() << std::endl;
        return 1;
    }
    return 0;
}

int timeGenerator(const QDir &folder)
{
    const QStringList photos = folder.entryList({QStringLiteral("photo-*.jpg")}, QDir::Files, QDir::Name);
    if (photos.isEmpty()) {
        std::cerr << "no photos in " << folder.path().toStdString() << std::endl;
        return 1;
    }
    auto user = std::make_shared<bench::UnattendedUser>();
    UiUtils::setUserDialogs(user);
    std::unique_ptr<ImageProject> project = ImageProject::createProject(QStringLiteral("Proxy bench"));
    if (!project)
        return 1;
    PassiveImageImporter *generator = project->getImageImporter();
    generator->suspendImport();
    std::vector<std::shared_ptr<ImageData>> records;
    for (int i = 0; i < photos.size(); ++i) {
        auto record = std::make_shared<ImageData>(
            project->getProjectDir(), photos.at(i), folder.filePath(photos.at(i)), 1700000000000 + i, project.get());
        record->setImageID(ImageData::generateImageID());
        records.push_back(record);
        generator->add(record, record->getOriginalFile());
    }
    const double cpuBefore = bench::processCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    generator->resumeImport();
    if (!bench::waitWithoutSpinning([&] { return generator->isEmpty() && !generator->isLoading(); }, 3600000)) {
        std::cerr << "the generator did not finish within an hour" << std::endl;
        return 1;
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    const double busyCores = (bench::processCpuSeconds() - cpuBefore) / seconds;
    project->terminateImport();

    int built = 0;
    for (const auto &record : records)
        built += record->getLowResImageFile().isNull() ? 0 : 1;
    std::cout << std::fixed << std::setprecision(3);
    std::cout << "generator decoders:   " << PassiveImageImporter::defaultDecoderCount() << "\n";
    std::cout << "generator images:     " << built << " of " << photos.size() << "\n";
    std::cout << "generator seconds:    " << seconds << "\n";
    std::cout << "generator cores busy: " << busyCores << " of " << QThread::idealThreadCount()
              << " (user + system time over wall time; goal at least " << QThread::idealThreadCount() - 2
              << ")\n";
    std::cout << "messages shown:       " << user->shown << "\n";
    return built == photos.size() && user->shown == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("make"))
        return makePhoto(QDir(arguments.at(2)), arguments.at(3).toInt());
    if (arguments.size() == 2 && arguments.at(1) == QLatin1String("sizes")) {
        std::cout << ImagePreferences::getLowResSize() << " " << ImagePreferences::getThumbSize() << "\n";
        return 0;
    }
    if ((arguments.size() == 3 || (arguments.size() == 4 && arguments.at(3) == QLatin1String("--shared")))
        && arguments.at(1) == QLatin1String("run")) {
        if (arguments.size() == 4)
            ThreadScheduling::setPriorityFloor(ThreadScheduling::FASTEST);
        return timeGenerator(QDir(arguments.at(2)));
    }
    std::cerr << "usage: orvella_proxy_pool_bench make <folder> <index> | sizes | run <folder> [--shared]" << std::endl;
    return 2;
}
