// Milliseconds of the file server's path check over a data home of 50 projects of 5,000 image
// records each (the benchmarks' record generator): building the index, which reads every record
// and which the server does before it listens; the first check after it; a warm check of a
// recorded original, of a project file and of a refused file; and the check after one record was
// added to one project. Everything happens below a temporary home folder.
//
//   orvella_served_files_bench [projects] [images a project]

#include "lan/ServedFiles.h"

#include "BenchProject.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>
#include <iostream>

namespace {

using namespace orvella::bench;

// Puts the modification times of a project's records and record folder an hour back, as for a
// project that has been sitting there: the check trusts only time stamps that have settled.
void settleRecords(const QString &projectFolder)
{
    timespec times[2] = {};
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(QDateTime::currentSecsSinceEpoch() - 3600);
    QDirIterator records(projectFolder + QStringLiteral("/ImageData"), QDir::Files);
    while (records.hasNext())
        utimensat(AT_FDCWD, QFile::encodeName(records.next()).constData(), times, 0);
    utimensat(
        AT_FDCWD, QFile::encodeName(projectFolder + QStringLiteral("/ImageData")).constData(), times, 0);
}

// The best of a few runs of the check, in milliseconds; false when an answer was not the one expected.
bool timeCheck(const char *what, const std::function<bool()> &check)
{
    double best = -1;
    for (int run = 0; run < 20; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (!check()) {
            std::cerr << what << ": unexpected answer" << std::endl;
            return false;
        }
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        if (best < 0 || ms < best)
            best = ms;
    }
    std::cout << what << ": " << best << " ms" << std::endl;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!orvella::bench::startInTemporaryHome(home))
        return 1;
    QGuiApplication application(argc, argv);
    const int projects = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 50;
    const int images = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 5000;

    const QString dataHome = home.path() + QStringLiteral("/Orvella");
    const QString originals = home.path() + QStringLiteral("/originals");
    QElapsedTimer timer;
    timer.start();
    QStringList folders;
    for (int p = 0; p < projects; ++p) {
        const QString folder = dataHome + QStringLiteral("/Projects/%1").arg(20240101000000LL + p);
        const QString photos = originals + QStringLiteral("/%1").arg(p);
        if (!QDir().mkpath(photos) || !makeProject(folder, images, 0, photos))
            return 1;
        settleRecords(folder);
        folders << folder;
    }
    std::cout << "made " << projects << " projects of " << images << " records: " << timer.elapsed() << " ms"
              << std::endl;
    // One original of the last project exists, so that its check can succeed.
    const QString original = originals + QStringLiteral("/%1/IMG_00000.JPG").arg(projects - 1);
    if (!writeBytes(original, QByteArray("\xFF\xD8\xFF\xE0" "original", 12)))
        return 1;

    orvella::ServedFiles served(dataHome);
    timer.restart();
    served.refresh();
    std::cout << "index before serving, reading " << projects * images << " records: " << timer.elapsed()
              << " ms" << std::endl;
    QString reason;
    timer.restart();
    if (served.checkRead(original, &reason).isNull()) {
        std::cerr << "the original was refused: " << reason.toStdString() << std::endl;
        return 1;
    }
    std::cout << "first check after the index: " << static_cast<double>(timer.nsecsElapsed()) / 1e6 << " ms"
              << std::endl;

    const QString projectFile = folders.constLast() + QStringLiteral("/project.xml");
    const QString refused = home.path() + QStringLiteral("/elsewhere.txt");
    if (!writeBytes(refused, "not recorded"))
        return 1;
    const bool warm = timeCheck("warm read check of a recorded original",
                                [&] { return !served.checkRead(original, &reason).isNull(); })
                      && timeCheck("warm write check of a recorded original",
                                   [&] { return !served.checkWrite(original, &reason).isNull(); })
                      && timeCheck("warm read check of a project file",
                                   [&] { return !served.checkRead(projectFile, &reason).isNull(); })
                      && timeCheck("warm read check of a refused file",
                                   [&] { return served.checkRead(refused, &reason).isNull(); });
    if (!warm)
        return 1;

    // One more record in the first project: that project's folder is listed again and the one
    // record read.
    const QString added = originals + QStringLiteral("/0/IMG_ADDED.JPG");
    if (!writeBytes(added, QByteArray("\xFF\xD8\xFF\xE0" "added", 9))
        || !writeBytes(
            folders.constFirst() + QStringLiteral("/ImageData/added.xml"),
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<image-data><trash>false</trash>"
                           "<image-name>IMG_ADDED.JPG</image-name><image-id>added</image-id>"
                           "<image-original-file>%1</image-original-file><image-import-id>1</image-import-id>"
                           "<size>6000 4000</size><orig-size>6000 4000</orig-size></image-data>")
                .arg(added)
                .toUtf8()))
        return 1;
    timer.restart();
    if (served.checkRead(added, &reason).isNull()) {
        std::cerr << "the added original was refused: " << reason.toStdString() << std::endl;
        return 1;
    }
    std::cout << "check after one record was added to a project of " << images << ": "
              << static_cast<double>(timer.nsecsElapsed()) / 1e6 << " ms" << std::endl;
    return 0;
}
