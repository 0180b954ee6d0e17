// The lab order file of an upload: the builder alone makes one part of many ordered originals of
// about 3 MB (500 unless told), beside zip -0 -r of the same originals (the parts store the JPEGs,
// which do not shrink, as zip -0 does; deflating them, as zip -6 would, saves a few tenths of a
// percent in eight times the time); then the part
// goes to a stand-in lab upload server on loopback, beside a plain copy of it over loopback with
// socat. The originals are one noise JPEG linked under every name, so making them costs little.
// Everything happens below a temporary home folder; zip and socat come from scripts/bench.
//
//   orvella_order_file_bench [images]

#include "base/AppState.h"
#include "labupload/BuildOrderFile.h"
#include "labupload/OrderBuildWindows.h"
#include "labupload/UploadOrder.h"
#include "order/OrderData.h"

#include "BenchLabOrder.h"
#include "BenchProject.h"
#include "BenchRate.h"
#include "support/EventWait.h"
#include "support/FakeWebServer.h"
#include "support/FileFixtures.h"
#include "support/OrderDataBuilder.h"
#include "support/OrderTestProject.h"
#include "support/ScriptedBuildWindows.h"
#include "support/ScriptedUser.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <iostream>

namespace {

constexpr qint64 kOriginalBytes = 3 * 1024 * 1024;

struct Timing
{
    qint64 ms = -1; // -1: failed
    qint64 bytes = 0;
};

double megabytesPerSecond(const Timing &timing)
{
    return orvella::bench::megabytesPerSecond(timing.bytes, timing.ms);
}

void print(const char *what, const Timing &timing)
{
    std::cout << what << ": " << timing.ms << " ms, " << double(timing.bytes) / (1024.0 * 1024.0) << " MB, "
              << megabytesPerSecond(timing) << " MB/s" << std::endl;
}

double ratio(const Timing &numerator, const Timing &denominator)
{
    return denominator.ms > 0 ? double(numerator.ms) / double(denominator.ms) : 0.0;
}

Timing timeZip(const QString &folder, const QString &level, const QString &archive)
{
    QProcess zip;
    zip.setWorkingDirectory(folder);
    QElapsedTimer timer;
    timer.start();
    zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), level, QStringLiteral("-r"), archive,
                                      QStringLiteral("originals")});
    if (!zip.waitForFinished(-1) || zip.exitStatus() != QProcess::NormalExit || zip.exitCode() != 0) {
        std::cerr << "zip " << level.toStdString() << " failed: " << zip.readAllStandardError().toStdString()
                  << std::endl;
        return {};
    }
    return {timer.elapsed(), QFileInfo(archive).size()};
}

// The part's bytes from one socat to another over loopback, the receiver writing them to a file.
Timing timeSocatCopy(const QString &file, const QString &copy)
{
    const quint16 port = orvella::test::FakeWebServer::closedPort();
    QProcess receiver;
    receiver.start(QStringLiteral("socat"), {QStringLiteral("-u"),
                                             QStringLiteral("TCP-LISTEN:%1,bind=127.0.0.1,reuseaddr").arg(port),
                                             QStringLiteral("CREATE:%1").arg(copy)});
    if (!receiver.waitForStarted())
        return {};
    QProcess sender;
    QElapsedTimer timer;
    timer.start();
    // The receiver may not listen yet: the sender retries its connection.
    sender.start(QStringLiteral("socat"), {QStringLiteral("-u"), QStringLiteral("OPEN:%1").arg(file),
                                           QStringLiteral("TCP:127.0.0.1:%1,retry=100,interval=0.01").arg(port)});
    const bool sent = sender.waitForFinished(-1) && sender.exitCode() == 0;
    const bool received = receiver.waitForFinished(-1) && receiver.exitCode() == 0;
    const qint64 ms = timer.elapsed();
    if (!sent || !received || QFileInfo(copy).size() != QFileInfo(file).size()) {
        std::cerr << "the socat copy failed: " << sender.readAllStandardError().toStdString()
                  << receiver.readAllStandardError().toStdString() << std::endl;
        return {};
    }
    return {ms, QFileInfo(copy).size()};
}

struct PartListener : orvella::OrderFileReadyForUpload
{
    void orderFileReadyForUpload(const QString &orderFile, const std::shared_ptr<orvella::OrderData> &) override
    {
        part = orderFile;
    }
    QString part;
};

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!orvella::bench::startInTemporaryHome(home))
        return 1;
    QApplication application(argc, argv);
    const int count = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 500;

    const QString work = home.filePath(QStringLiteral("work"));
    orvella::bench::BenchOrderProject orderProject(home);
    const orvella::test::OrderTestProject &kit = orderProject.kit;
    const auto images = orderProject.addLinkedOriginals(work, count, kOriginalBytes);
    if (images.empty())
        return 1;

    orvella::bench::BenchLabUpload servers;
    if (!servers.serve())
        return 1;
    orvella::test::FakeLabUploadServer &labServer = servers.labServer;

    const std::shared_ptr<orvella::test::ScriptedUser> user = orvella::test::ScriptedUser::install();
    orvella::test::ScriptedBuildWindows::install();
    for (const auto &image : images)
        kit.order().updateQty(image, kit.firstCrop(*image), kit.size(QStringLiteral("4x6")), 1, false);

    auto orderData = std::make_shared<orvella::OrderData>(
        orvella::test::OrderDataBuilder(kit.lab, kit.order()).build());
    PartListener listener;
    QElapsedTimer timer;
    timer.start();
    {
        auto builder = std::make_shared<orvella::BuildOrderFile>(true, orderData, nullptr, &kit.order());
        builder->addUploadListener(&listener);
        builder->run();
    }
    const Timing built{timer.elapsed(), QFileInfo(listener.part).size()};
    if (listener.part.isEmpty() || built.bytes <= 0) {
        std::cerr << "the builder made no part" << std::endl;
        return 1;
    }

    const Timing stored = timeZip(work, QStringLiteral("-0"), work + QStringLiteral("/stored.zip"));
    if (stored.ms < 0)
        return 1;
    QFile::remove(work + QStringLiteral("/stored.zip"));

    // The plain copy first: the upload deletes the part's folder once it is done.
    const Timing copied = timeSocatCopy(listener.part, work + QStringLiteral("/socat-copy.zip"));
    if (copied.ms < 0)
        return 1;
    QFile::remove(work + QStringLiteral("/socat-copy.zip"));

    const QString partFolder = QFileInfo(listener.part).absolutePath();
    timer.restart();
    auto upload = std::make_shared<orvella::UploadOrder>(kit.lab, nullptr, listener.part);
    upload->start();
    const bool ended = orvella::test::waitUntil(
        [&] { return !QFileInfo::exists(partFolder) && labServer.isIdle(); }, 30 * 60 * 1000);
    const Timing uploaded{timer.elapsed(), labServer.assembledFile().size()};
    if (!ended || uploaded.bytes != built.bytes || user->shownTitled(QStringLiteral("Upload Terminated")).size() > 0) {
        std::cerr << "the upload failed" << std::endl;
        return 1;
    }

    std::cout << count << " ordered originals of " << kOriginalBytes / (1024 * 1024) << " MB" << std::endl;
    print("builder, one part", built);
    print("zip -0 -r", stored);
    print("upload to the stand-in lab server", uploaded);
    print("socat copy over loopback", copied);
    std::cout << "builder / zip -0: " << ratio(built, stored) << " (goal at most 1.1)" << std::endl;
    const double copiedRate = megabytesPerSecond(copied);
    std::cout << "upload / socat, bytes per second: "
              << (copiedRate > 0 ? megabytesPerSecond(uploaded) / copiedRate : 0.0) << " (goal at least 0.9)"
              << std::endl;
    orvella::OrderBuildWindows::install(nullptr);
    orvella::AppState::resetForTests();
    return 0;
}
