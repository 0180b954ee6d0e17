// Milliseconds and archive throughput of backing up a project of 10,000 image records (the record
// generator of the project benchmark) into one .backup archive, and of restoring it: extracting the
// archive into a new project folder and opening the project from there. Everything happens below
// a temporary home folder.
//
//   orvella_backup_bench [images]

#include "project/ImageProject.h"
#include "project/ProjectBackup.h"
#include "project/ProjectFolderName.h"
#include "shell/ImageMain.h"

#include "BenchProject.h"
#include "BenchRate.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <iostream>

// Backs up, then restores from the archive just written, so a failed step ends the program with
// status 1 before the next one relies on it.
int main(int argc, char **argv)
{
    using namespace orvella::bench;
    QTemporaryDir home;
    // The temporary home is set up before the application object and before any project path is
    // used. Declared first, it is also removed last.
    if (!orvella::bench::startInTemporaryHome(home))
        return 1;
    QApplication application(argc, argv);
    // Text that is no number gives 0, raised here to a project of one image.
    const int images = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10000;

    const QString folder = home.path() + QStringLiteral("/Orvella/Projects/") + kFolderName;
    if (!makeProject(folder, images))
        return 1;
    const QString media = home.path() + QStringLiteral("/media");
    QDir().mkpath(media);

    QElapsedTimer timer;
    timer.start();
    // Finding a free archive name counts towards the backup time.
    const QString archive = orvella::ProjectBackup::freeBackupPath(media, QStringLiteral("Bench"));
    const orvella::IoStatus written = orvella::ProjectBackup::writeBackup(folder, archive);
    const qint64 backupMs = timer.elapsed();
    if (!written) {
        std::cerr << "the backup failed: " << written.errorMessage().toStdString() << std::endl;
        return 1;
    }
    const qint64 archiveBytes = QFileInfo(archive).size();
    std::cout << "backup " << images << " images: " << backupMs << " ms, archive "
              << double(archiveBytes) / (1024.0 * 1024.0) << " MB, " << megabytesPerSecond(archiveBytes, backupMs)
              << " MB/s" << std::endl;

    // Starts again from zero, so the restore time includes making the new project folder.
    timer.restart();
    const QString folderName = orvella::ProjectFolderName::makeFreeFolder(QDateTime::currentDateTime());
    if (folderName.isNull())
        return 1;
    const QString target = home.path() + QStringLiteral("/Orvella/Projects/") + folderName;
    const orvella::IoResult<QStringList> extracted = orvella::ProjectBackup::extractBackup(archive, target);
    // Read without stopping the clock: restoreMs below is cumulative. With 800 ms here and 1100 ms
    // there, opening took 300 ms.
    const qint64 extractMs = timer.elapsed();
    if (!extracted) {
        std::cerr << "the restore failed: " << extracted.errorMessage().toStdString() << std::endl;
        return 1;
    }
    orvella::ImageProject::OpenResult opened = orvella::ImageProject::getProject(target, nullptr, false);
    const qint64 restoreMs = timer.elapsed();
    if (!opened) {
        std::cerr << "the restored project did not open: " << opened.message.toStdString() << std::endl;
        return 1;
    }
    // The rate divides the archive's size, not that of the extracted files, by the extraction
    // time, which makes it comparable with the backup's rate.
    std::cout << "restore " << extracted->size() << " files: extract " << extractMs << " ms ("
              << megabytesPerSecond(archiveBytes, extractMs) << " MB/s of archive), with opening " << restoreMs
              << " ms, " << opened.project->getList().size() << " images" << std::endl;
    // Saves still pending must finish before the return, which removes the home folder they write
    // to.
    opened.project->waitForSaves();
    return 0;
}
