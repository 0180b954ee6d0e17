// Milliseconds per image of a whole folder import into a new project: the quick pass over 2,000
// camera-like 24-megapixel JPEGs (embedded thumbnail, orientation tag; distinct names whose
// content repeats a few originals, as hard links), and the background generator's work per
// image over a sample of 50, beside one full decode of an original for comparison.
//
//   orvella_import_bench make <folder> [originals]   writes the 24-megapixel originals orig-<n>.jpg
//                                                   (the script then embeds thumbnails and tags)
//   orvella_import_bench run <folder> [count]        links <count> camera names to them and imports
//
// Run with HOME pointing at a scratch folder: the project is made in its data home.

#include "project/ImageProject.h"
#include "project/ImportDirectory.h"
#include "project/PassiveImageImporter.h"
#include "image/ImageUtils.h"
#include "base/UiUtils.h"

#include "UnattendedUser.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QThread>

#include <iomanip>
#include <iostream>
#include <unistd.h>

namespace {

using namespace orvella;

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kSample = 50;


QImage scene(quint32 seed)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB888);
    QRandomGenerator random(seed);
    for (int y = 0; y < kHeight; ++y) {
        uchar *p = image.scanLine(y);
        for (int x = 0; x < kWidth; ++x, p += 3) {
            const int noise = int(random.bounded(24u));
            p[0] = uchar((x * 255 / kWidth + noise + int(seed) * 40) & 0xFF);
            p[1] = uchar((y * 255 / kHeight + noise) & 0xFF);
            p[2] = uchar(((x + y) * 128 / (kWidth + kHeight) + noise) & 0xFF);
        }
    }
    return image;
}

int make(const QDir &folder, int originals)
{
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;
    for (int i = 0; i < originals; ++i) {
        const QString path = folder.filePath(QStringLiteral("orig-%1.jpg").arg(i));
        if (!ImageUtils::saveJPEG(scene(quint32(i + 1)), path, 0.9f)) {
            std::cerr << "cannot write " << path.toStdString() << std::endl;
            return 1;
        }
    }
    return 0;
}

// Polls with the GUI thread's events running.
template<typename Condition> bool waitFor(Condition condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

int run(const QDir &folder, int count)
{
    const QStringList originals = folder.entryList({QStringLiteral("orig-*.jpg")}, QDir::Files, QDir::Name);
    if (originals.isEmpty()) {
        std::cerr << "no originals in " << folder.path().toStdString() << std::endl;
        return 1;
    }
    QDir camera(folder.filePath(QStringLiteral("DCIM")));
    camera.removeRecursively();
    camera.mkpath(QStringLiteral("."));
    for (int i = 0; i < count; ++i) {
        const QByteArray from = folder.filePath(originals.at(i % originals.size())).toLocal8Bit();
        const QByteArray to
            = camera.filePath(QStringLiteral("IMG_%1.JPG").arg(i + 1, 4, 10, QLatin1Char('0'))).toLocal8Bit();
        if (::link(from.constData(), to.constData()) != 0
            && !QFile::copy(QString::fromLocal8Bit(from), QString::fromLocal8Bit(to))) {
            std::cerr << "cannot link " << to.constData() << std::endl;
            return 1;
        }
    }

    QElapsedTimer decode;
    decode.start();
    const ImageResult<QImage> full = ImageUtils::getImage(folder.filePath(originals.first()));
    const double fullDecodeMs = double(decode.nsecsElapsed()) / 1e6;
    if (!full)
        return 1;

    auto user = std::make_shared<bench::UnattendedUser>();
    UiUtils::setUserDialogs(user);
    std::unique_ptr<ImageProject> project = ImageProject::createProject(QStringLiteral("Import bench"));
    if (!project)
        return 1;
    project->saveProjectNow();

    QElapsedTimer quick;
    quick.start();
    std::shared_ptr<ImportDirectory> import
        = ImportDirectory::importFolder(camera.path(), project.get(), nullptr, false, nullptr);
    if (!waitFor(
            [&] { return import->addedImages().size() >= std::size_t(count) || !import->isContinuing(); },
            3600000))
        return 1;
    const double quickMs = double(quick.nsecsElapsed()) / 1e6;
    const std::size_t added = import->addedImages().size();
    // The finishing steps: sort, save, then the generator resumes.
    import->join();

    PassiveImageImporter *generator = project->getImageImporter();
    const int queued = generator->size();
    QElapsedTimer slow;
    slow.start();
    const bool sampled = waitFor([&] { return generator->size() <= queued - kSample; }, 3600000);
    const double slowMs = double(slow.nsecsElapsed()) / 1e6;
    project->terminateImport();

    std::cout << std::fixed << std::setprecision(2);
    std::cout << "images imported:                     " << added << " of " << count << " ("
              << originals.size() << " distinct originals of " << kWidth << " x " << kHeight << ")\n";
    std::cout << "quick pass, ms per image:            " << quickMs / double(std::max<std::size_t>(added, 1))
              << "\n";
    if (sampled)
        std::cout << "generator, ms per image (sample " << kSample << "): " << slowMs / kSample << "\n";
    else
        std::cout << "generator: the sample did not finish\n";
    std::cout << "one full decode of an original, ms:  " << fullDecodeMs << "\n";
    std::cout << "messages shown:                      " << user->shown << "\n";
    return added == std::size_t(count) && sampled && user->shown == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() >= 3 && arguments.at(1) == QLatin1String("make"))
        return make(QDir(arguments.at(2)), arguments.size() > 3 ? arguments.at(3).toInt() : 4);
    if (arguments.size() >= 3 && arguments.at(1) == QLatin1String("run"))
        return run(QDir(arguments.at(2)), arguments.size() > 3 ? arguments.at(3).toInt() : 2000);
    std::cerr << "usage: orvella_import_bench make <folder> [originals] | run <folder> [count]" << std::endl;
    return 2;
}
