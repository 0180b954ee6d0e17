// A whole folder import into a new project: the quick pass over distinct camera-like 24-megapixel
// JPEGs (embedded thumbnail, EXIF date and orientation) beside `exiv2 -f -et` extracting the same
// files' thumbnails in one batch, the same pass over ten times as many names (hard links to those
// files) in a second project, and the background generator's work per image over a sample of 50.
//
//   orvella_import_bench run <folder>   imports every photo-*.jpg of the folder (scripts/bench makes
//                                       them and embeds their thumbnails and tags)
//
// The quick pass is timed from the start of the import until its project is saved and the
// generator resumed, less the fixed pauses of its end (twice half a second around the save, and a
// quarter of a second as the generator resumes). The save runs on its own thread during the pause
// that follows it, so only what it takes beyond that half second counts. Run with HOME pointing at
// a scratch folder: the projects are made in its data home.

#include "project/ImageProject.h"
#include "project/ImportDirectory.h"
#include "project/PassiveImageImporter.h"
#include "base/UiUtils.h"

#include "BenchEvents.h"
#include "UnattendedUser.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <iomanip>
#include <iostream>
#include <unistd.h>

namespace {

using namespace orvella;

constexpr int kSample = 50;
constexpr int kScale = 10;
// The import's end pauses twice for half a second (around its save), and resuming the generator
// a quarter of a second.
constexpr double kEndPausesSeconds = 1.25;
constexpr int kHour = 3600000;

struct Pass
{
    bool ok = false;
    std::size_t added = 0;
    double seconds = 0;
};

// A folder import of every file of the folder into the project, until it is saved.
Pass quickPass(ImageProject &project, const QString &folder, std::size_t count)
{
    Pass pass;
    QElapsedTimer clock;
    clock.start();
    std::shared_ptr<ImportDirectory> import
        = ImportDirectory::importFolder(folder, &project, nullptr, false, nullptr);
    if (!bench::waitWithoutSpinning(
            [&] { return import->addedImages().size() >= count || !import->isContinuing(); }, kHour))
        return pass;
    // The end of the pass: sort, save (the records and groups, made durable), then the generator
    // resumes.
    import->join();
    pass.seconds = double(clock.nsecsElapsed()) / 1e9 - kEndPausesSeconds;
    pass.added = import->addedImages().size();
    pass.ok = pass.added == count;
    return pass;
}

// Seconds of one `exiv2 -f -et` over the files, extracting into the folder; negative without exiv2.
double exiv2Seconds(const QStringList &files, const QString &into)
{
    const QString exiv2 = QStandardPaths::findExecutable(QStringLiteral("exiv2"));
    if (exiv2.isEmpty())
        return -1;
    QDir().mkpath(into);
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(exiv2, QStringList{QStringLiteral("-f"), QStringLiteral("-et"), QStringLiteral("-l"), into} + files);
    // exiv2 exits with a non-zero code for warnings too: what counts is that every thumbnail came out.
    const bool finished = process.waitForFinished(kHour) && process.exitStatus() == QProcess::NormalExit;
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (!finished || QDir(into).entryList(QDir::Files).size() < files.size()) {
        std::cerr << "exiv2 failed: " << process.readAllStandardError().toStdString() << std::endl;
        return -1;
    }
    return seconds;
}

int run(const QDir &folder)
{
    const QStringList names = folder.entryList({QStringLiteral("photo-*.jpg")}, QDir::Files, QDir::Name);
    if (names.isEmpty()) {
        std::cerr << "no photo-*.jpg in " << folder.path().toStdString() << std::endl;
        return 1;
    }
    QStringList files;
    for (const QString &name : names)
        files << folder.filePath(name);
    const std::size_t distinct = std::size_t(files.size());

    QDir camera(folder.filePath(QStringLiteral("../DCIM")));
    camera.removeRecursively();
    camera.mkpath(QStringLiteral("."));
    for (int i = 0; i < kScale * files.size(); ++i) {
        const QByteArray from = files.at(i % files.size()).toLocal8Bit();
        const QByteArray to
            = camera.filePath(QStringLiteral("IMG_%1.JPG").arg(i + 1, 5, 10, QLatin1Char('0'))).toLocal8Bit();
        if (::link(from.constData(), to.constData()) != 0
            && !QFile::copy(QString::fromLocal8Bit(from), QString::fromLocal8Bit(to))) {
            std::cerr << "cannot link " << to.constData() << std::endl;
            return 1;
        }
    }

    // The first run of exiv2 reads the files into the cache for both.
    const QString extracted = folder.filePath(QStringLiteral("../exiv2-thumbnails"));
    exiv2Seconds(files, extracted);
    const double exiv2 = exiv2Seconds(files, extracted);

    auto user = std::make_shared<bench::UnattendedUser>();
    UiUtils::setUserDialogs(user);
    std::unique_ptr<ImageProject> small = ImageProject::createProject(QStringLiteral("Import bench"));
    if (!small)
        return 1;
    small->saveProjectNow();
    const Pass first = quickPass(*small, folder.path(), distinct);
    small->terminateImport();
    small.reset();

    std::unique_ptr<ImageProject> large = ImageProject::createProject(QStringLiteral("Import bench x10"));
    if (!large)
        return 1;
    large->saveProjectNow();
    const Pass scaled = quickPass(*large, camera.path(), kScale * distinct);

    PassiveImageImporter *generator = large->getImageImporter();
    const int queued = generator->size();
    QElapsedTimer slow;
    slow.start();
    const bool sampled = bench::waitWithoutSpinning([&] { return generator->size() <= queued - kSample; }, kHour);
    const double slowMs = double(slow.nsecsElapsed()) / 1e6;
    large->terminateImport();

    std::cout << std::fixed << std::setprecision(3);
    std::cout << "quick pass, " << distinct << " distinct 24 MP JPEGs: " << first.added << " imported in "
              << first.seconds << " s (" << first.seconds * 1000 / double(std::max<std::size_t>(first.added, 1))
              << " ms per image)\n";
    if (exiv2 > 0) {
        std::cout << "exiv2 -f -et over the same files:   " << exiv2 << " s\n";
        std::cout << "quick pass / exiv2 -f -et:          " << first.seconds / exiv2 << " (goal at most 3)\n";
    } else {
        std::cout << "exiv2 -f -et: not run (exiv2 is not installed)\n";
    }
    std::cout << "quick pass, " << kScale * distinct << " names:   " << scaled.added << " imported in "
              << scaled.seconds << " s\n";
    std::cout << "quick pass " << kScale * distinct << " / " << distinct << ":            "
              << scaled.seconds / first.seconds << " (goal at most " << kScale + 1 << ")\n";
    if (sampled)
        std::cout << "generator, ms per image (sample " << kSample << "): " << slowMs / kSample << "\n";
    else
        std::cout << "generator: the sample did not finish\n";
    std::cout << "messages shown:                     " << user->shown << "\n";
    return first.ok && scaled.ok && sampled && user->shown == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("run"))
        return run(QDir(arguments.at(2)));
    std::cerr << "usage: orvella_import_bench run <folder>" << std::endl;
    return 2;
}
