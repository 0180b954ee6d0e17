// Adds the demo lab's proofing catalogues to the lab.zip the build has made of its catalogue:
//     demo-lab-catalogue <lab.zip> <work folder>
// The work folder keeps the files that went into the archive.

#include "DemoProofCatalogue.h"

#include "base/ZipWriter.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    using namespace orvella;
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <lab.zip> <work folder>\n", argv[0]);
        return 2;
    }
    const QString labZip = QFile::decodeName(argv[1]);
    const QString work = QDir(QFile::decodeName(argv[2])).absolutePath();
    // The program's stores find their data home through HOME: a folder of the build's, never the
    // home of whoever builds.
    const QString home = work + QStringLiteral(".home");
    const QString runtime = home + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    const auto fail = [](const QString &message) {
        std::fprintf(stderr, "demo-lab-catalogue: %s\n", message.toLocal8Bit().constData());
        return 1;
    };
    const IoResult<std::vector<DemoProofCatalogue::Entry>> entries = DemoProofCatalogue::write(work);
    if (!entries)
        return fail(entries.errorMessage());
    IoResult<std::unique_ptr<ZipWriter>> archive = ZipWriter::extend(labZip);
    if (!archive)
        return fail(archive.errorMessage());
    for (const auto &[entry, file] : entries.value()) {
        const IoStatus added = archive.value()->addFile(file, entry);
        if (!added)
            return fail(added.errorMessage());
    }
    const IoStatus closed = archive.value()->close();
    return closed ? 0 : fail(closed.errorMessage());
}
