// Throughput of the file transfer between installations on loopback: the dispatcher reads a
// recorded original of the given size (100 MB unless told) from a file server in this process,
// then writes it back in place of the original. Everything happens below a temporary home folder.
//
//   orvella_transfer_bench [megabytes]

#include "image/ImageData.h"
#include "lan/FileDispatcher.h"
#include "lan/FileServer.h"
#include "project/ImageProject.h"

#include "BenchProject.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QTemporaryDir>

#include <algorithm>
#include <iostream>

namespace {

// A megabyte here is 1024 * 1024 bytes: 104857600 bytes in 250 ms give 100 / 0.25 = 400 MB/s. A
// transfer too short for the millisecond clock reports 0 instead of dividing by zero.
double transferMegabytesPerSecond(qint64 bytes, qint64 ms)
{
    return ms > 0 ? double(bytes) / (1024.0 * 1024.0) / (double(ms) / 1000.0) : 0.0;
}

// Writes exactly megabytes * 1024 * 1024 bytes, the size main() later expects of both the copy and
// the original. A short write counts as failure.
bool writeOriginal(const QString &path, int megabytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1024 * 1024, '\0');
    // The pattern repeats every 256 bytes, and the largest product, 1048575 * 13, still fits an
    // int.
    for (int index = 0; index < block.size(); ++index)
        block[index] = char((index * 13) & 0xFF);
    for (int done = 0; done < megabytes; ++done) {
        // The server lets out only images as originals: the file begins as a JPEG does.
        const QByteArray bytes = done == 0 ? QByteArray("\xFF\xD8\xFF\xE0", 4) + block.mid(4) : block;
        if (file.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!orvella::bench::startInTemporaryHome(home))
        return 1;
    QGuiApplication application(argc, argv);
    // Host names resolve to no address through this lookup, and it is in place before the first
    // transfer.
    orvella::FileDispatcher::setHostLookup([](const QString &) { return QList<QHostAddress>(); });
    // Text that is not a number converts to 0, which is raised to 1 MB.
    const int megabytes = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 100;

    // One project whose only record names an original outside the data home.
    const QString folder = home.path() + QStringLiteral("/Orvella/Projects/") + orvella::bench::kFolderName;
    const QString original = home.path() + QStringLiteral("/outside/IMG_0001.JPG");
    if (!orvella::bench::makeProject(folder, 0) || !writeOriginal(original, megabytes))
        return 1;
    {
        // The record goes to disk through saveData(), and both objects are gone at the end of this
        // block, before the server is created.
        orvella::ImageProject project(folder);
        orvella::ImageData record(folder, QStringLiteral("IMG_0001.JPG"), original, 1700000000000, &project);
        record.setImageID(orvella::bench::imageId(0));
        record.setHighResSize(QSize(6000, 4000));
        record.setHighResOriginalSize(QSize(6000, 4000));
        if (!record.saveData(false))
            return 1;
    }

    orvella::FileServer::Settings settings;
    settings.address = QHostAddress::LocalHost;
    // Port 0 lets the system choose a free port, so the dispatcher is given serverPort() further
    // down, after the wait for the server.
    settings.port = 0;
    orvella::FileServer::StartError error;
    QPointer<orvella::FileServer> server = orvella::FileServer::create(settings, &error);
    if (!server) {
        std::cerr << "the server could not start: " << error.text.toStdString() << std::endl;
        return 1;
    }
    bool serving = false;
    // Connected before start(), so the signal cannot be missed. The flag changes only while this
    // thread processes events, hence the loop below, which waits 60 seconds at most.
    QObject::connect(server, &orvella::FileServer::serving, &application, [&serving] { serving = true; });
    server->start();
    const QDeadlineTimer listening(60000);
    while (!serving && !listening.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    orvella::FileDispatcher::setRemoteHost(QHostAddress(QHostAddress::LocalHost), server->serverPort());

    // Widened before multiplying: 2048 MB is already 2^31 bytes, one more than an int holds.
    const qint64 bytes = qint64(megabytes) * 1024 * 1024;
    const QString copy = home.path() + QStringLiteral("/copy.jpg");
    QElapsedTimer timer;
    timer.start();
    const bool read = orvella::FileDispatcher::readRemoteFile(original, copy);
    const qint64 readMs = timer.elapsed();
    timer.restart();
    // The write sends back what the read fetched, so a failed read skips it. The time taken then
    // means nothing, but the checks below return before it is printed.
    const bool written = read && orvella::FileDispatcher::writeRemoteFile(copy, original);
    const qint64 writeMs = timer.elapsed();

    server->stopServer();
    const QDeadlineTimer deadline(30000);
    // The QPointer turns null once the server object is destroyed. Events must keep running for
    // that to happen, and the wait ends after 30 seconds.
    while (server && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    if (!read || QFileInfo(copy).size() != bytes) {
        std::cerr << "the read failed" << std::endl;
        return 1;
    }
    if (!written || QFileInfo(original).size() != bytes) {
        std::cerr << "the write failed" << std::endl;
        return 1;
    }
    std::cout << "read " << megabytes << " MB: " << readMs << " ms, " << transferMegabytesPerSecond(bytes, readMs)
              << " MB/s" << std::endl;
    std::cout << "write " << megabytes << " MB: " << writeMs << " ms, " << transferMegabytesPerSecond(bytes, writeMs)
              << " MB/s" << std::endl;
    return 0;
}
