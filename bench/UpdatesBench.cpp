// The updates' speed on loopback over verified TLS: a program file of the given size (200 MB
// unless told) downloaded from the update service, hashed against its published sha256 and put
// in place by replacement, beside sha256sum of the same file; then the template library's first
// run over 500 archives of 20 files each. Everything happens below a temporary home folder.
//
//   orvella_updates_bench [megabytes]

#include "base/AppState.h"
#include "base/settings/DataHome.h"
#include "lab/OrvelLab.h"
#include "update/FileReplacement.h"
#include "update/TemplateUpdateCompare.h"
#include "update/UpdateInstaller.h"

#include "BenchProject.h"

#include "support/HostileArchives.h"
#include "support/UpdateService.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <iostream>

namespace {

// A megabyte is 1024 * 1024 bytes here: 209,715,200 bytes in 500 ms give 200 / 0.5 = 400. A small
// file can take less than a whole millisecond, and the zero check then avoids a division by zero.
double updatesMegabytesPerSecond(qint64 bytes, qint64 ms)
{
    return ms > 0 ? double(bytes) / (1024.0 * 1024.0) / (double(ms) / 1000.0) : 0.0;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace orvella;
    QTemporaryDir home;
    if (!bench::startInTemporaryHome(home))
        return 1;
    QCoreApplication application(argc, argv);
    // toInt gives 0 for text that is not a number, and max raises that to 1 MB. The 200 applies
    // only when no argument is given.
    const int megabytes = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 200;

    QTemporaryDir installation;
    // Set before the installer exists, so that the program file is put into this temporary folder,
    // where sha256sum reads it afterwards.
    qputenv(DataHome::INSTALL_DIR_VARIABLE, QFile::encodeName(installation.path()));
    AppState::setLab(std::make_shared<OrvelLab>(QStringLiteral("12"), QStringLiteral("Lab")),
                     QStringLiteral("12"),
                     QStringLiteral("Lab"));
    test::UpdateService service;
    if (!service.isListening()) {
        std::cerr << "the update service did not start" << std::endl;
        return 1;
    }

    test::UpdateService::Offer program;
    program.fileName = QStringLiteral("liborvella.so");
    // The count is widened before the shift, because 2048 << 20 no longer fits an int. 200 becomes
    // 209,715,200 bytes.
    program.bytes.resize(qint64(megabytes) << 20);
    // The bytes follow from their index, so each run sends the same content: index 1 gives 131 >>
    // 7 = 1. At 200 MB the product passes 27 billion, which needs the 64-bit index.
    for (qsizetype index = 0; index < program.bytes.size(); ++index)
        program.bytes[index] = char((index * 131) >> 7);
    service.publish(QStringLiteral("/unused"), {program});
    // The offer repeats the published program's name, version and location, and its hash is taken
    // from the same bytes, so the download has to match it. Hashing here, before the timer starts,
    // keeps this extra pass out of the result.
    UpdateFile offered;
    offered.fileName = program.fileName;
    offered.version = program.version;
    offered.fileLocation = program.location;
    offered.downloadPath = service.downloadAddress(program);
    offered.sha256 = QString::fromLatin1(QCryptographicHash::hash(program.bytes, QCryptographicHash::Sha256).toHex());

    QElapsedTimer timer;
    timer.start();
    UpdateInstaller installer(false, nullptr);
    // The order matters: the replacement and version tables are read from the installer after
    // install() has run.
    const UpdateInstaller::Outcome outcome = installer.install({offered});
    const FileReplacement::Result replaced
        = FileReplacement::replaceFiles(installer.replacementTable(), installer.versionTable());
    const qint64 updateMs = timer.elapsed();
    // Either failure ends the run, so no speed is printed for a file that was not put in place.
    if (outcome.downloadError || replaced != FileReplacement::Result::Replaced) {
        std::cerr << "the program file was not installed" << std::endl;
        return 1;
    }

    timer.restart();
    QProcess sha256sum;
    sha256sum.start(QStringLiteral("sha256sum"), {installation.filePath(program.fileName)});
    // -1 removes the default limit of 30 seconds, which a large file could exceed. The time
    // includes starting the process.
    sha256sum.waitForFinished(-1);
    const qint64 sumMs = timer.elapsed();
    std::cout << "program file of " << megabytes << " MB downloaded, hashed and replaced: " << updateMs << " ms, "
              << updatesMegabytesPerSecond(program.bytes.size(), updateMs) << " MB/s (sha256sum alone: " << sumMs
              << " ms, " << updatesMegabytesPerSecond(program.bytes.size(), sumMs) << " MB/s)" << std::endl;

    constexpr int kArchives = 500;
    constexpr int kFilesPerArchive = 20;
    QByteArray serverList = "<?xml version=\"1.0\"?><DigitalTemplateVersion>";
    // Each id appears in the server list and in the address of its archive, so the two must agree.
    // Item 3 is listed as 10003 and served at /orvella/updates/10003.
    for (int item = 0; item < kArchives; ++item) {
        const QByteArray id = QByteArray::number(10000 + item);
        serverList += "<TEMPLATE><ID>" + id + "</ID><VER>1</VER></TEMPLATE>";
        std::vector<test::RawZipEntry> entries;
        // Each file holds 4096 bytes of its own number, so 10003/layer7.png is filled with 7. All
        // archives together carry 10,000 files and 40,960,000 bytes.
        for (int file = 0; file < kFilesPerArchive; ++file)
            entries.push_back(test::storedZipEntry(id + "/layer" + QByteArray::number(file) + ".png", QByteArray(4096, char(file))));
        service.server().setReply(QStringLiteral("/orvella/updates/") + QString::fromLatin1(id), test::rawZip(entries));
    }
    // The list is closed and published after the last archive, and the timer restarts only then,
    // so building the replies is not measured.
    service.server().setReply(QStringLiteral("/orvella/updates/serverFile.xml"), serverList + "</DigitalTemplateVersion>");
    timer.restart();
    const bool ran = TemplateUpdateCompare().run(false);
    const qint64 libraryMs = timer.elapsed();
    if (!ran) {
        std::cerr << "the template library run failed" << std::endl;
        return 1;
    }
    std::cout << "template library first run, " << kArchives << " archives of " << kFilesPerArchive
              << " files: " << double(libraryMs) / 1000.0 << " s" << std::endl;
    return 0;
}
