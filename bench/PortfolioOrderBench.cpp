// The portfolio order and its upload: the order of many images of about 8 MB (1,000 unless told)
// into parts of 700 MiB (MB/s), then its first part sent to a stand-in lab upload server on
// loopback with the connection cut at half, resumed from the server's offset (MB/s, and where it
// resumed). The originals are one noise JPEG linked under every name, so making them costs
// little; the parts are real files, so the disk needs room for the whole order. Everything happens
// below a temporary home folder.
//
//   orvella_portfolio_order_bench [images]

#include "base/AppState.h"
#include "labupload/UploadOrder.h"
#include "proofing/DigitalUpload.h"
#include "proofing/FolioOrder.h"
#include "proofing/ProofDesign.h"
#include "proofing/ProofLayout.h"
#include "proofing/StudioProject.h"

#include "BenchLabOrder.h"
#include "BenchProject.h"
#include "BenchRate.h"
#include "support/EventWait.h"
#include "support/FileFixtures.h"
#include "support/OrderTestProject.h"
#include "support/RecordingTaskbarListener.h"
#include "support/ScriptedUser.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <iostream>

namespace {

using orvella::bench::megabytesPerSecond;

constexpr qint64 kOriginalBytes = 8 * 1000 * 1000;

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!orvella::bench::startInTemporaryHome(home))
        return 1;
    QApplication application(argc, argv);
    const int count = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 1000;

    orvella::bench::BenchOrderProject orderProject(home);
    const orvella::test::OrderTestProject &kit = orderProject.kit;
    const auto images
        = orderProject.addLinkedOriginals(home.filePath(QStringLiteral("work")), count, kOriginalBytes);
    if (images.empty())
        return 1;

    orvella::bench::BenchLabUpload servers;
    if (!servers.serve())
        return 1;
    orvella::test::FakeLabUploadServer &labServer = servers.labServer;
    const std::shared_ptr<orvella::test::ScriptedUser> user = orvella::test::ScriptedUser::install();

    orvella::StudioProject studio(*kit.project);
    auto design = std::make_shared<orvella::ProofDesign>(QStringLiteral("Design"), nullptr);
    design->setProductSize(QStringLiteral("10x8"), 10, 8);
    orvella::ProofLayout layout(kit.project.get(), design, QStringLiteral("Bench"));
    layout.setOrderMethod(orvella::DigitalLayout::ORDER_METHOD_SEND);
    layout.setMaxOrderPartSize(orvella::DigitalLayout::DEFAULT_ORDER_PART_SIZE);
    for (const auto &image : images)
        layout.addComponentImage(image->getID(), image);

    // The order, step by step as the generator drives it.
    orvella::test::RecordingTaskbarListener listener;
    QElapsedTimer timer;
    timer.start();
    orvella::FolioOrder order(0, layout.getLayoutName(), layout.getOrderMethod(), &studio);
    bool sealed = order.populateMaximumImageLayerSizesMap(listener, layout, *design)
                  && order.loadOrderArchive(layout);
    for (const auto &image : images) {
        if (!sealed)
            break;
        sealed = order.copyComponentToOrder(listener, layout, image);
    }
    sealed = sealed && order.sealOrderArchive(listener, layout, *design);
    const qint64 orderMs = timer.elapsed();
    qint64 orderBytes = 0;
    for (const QString &part : order.getPartFiles())
        orderBytes += QFileInfo(part).size();
    if (!sealed || orderBytes < qint64(count) * kOriginalBytes) {
        std::cerr << "the order was not sealed" << std::endl;
        return 1;
    }

    // The first part alone, cut at half and resumed.
    const QString part = order.getPartFiles().constFirst();
    const qint64 partBytes = QFileInfo(part).size();
    for (qsizetype index = 1; index < order.getPartFiles().size(); ++index)
        QFile::remove(order.getPartFiles().at(index));
    orvella::UploadOrder::setTimeouts({std::chrono::milliseconds(30000),
                                       std::chrono::milliseconds(30000),
                                       std::chrono::milliseconds(30000),
                                       std::chrono::milliseconds(100)});
    labServer.cutAfter(partBytes / 2);
    orvella::test::RecordingTaskbarListener uploadListener;
    auto upload = std::make_shared<orvella::DigitalUpload>(kit.lab, QStringList({part}), &uploadListener);
    std::atomic<int> uploaded{-1};
    timer.restart();
    orvella::test::Worker worker([&] { uploaded = upload->run() ? 1 : 0; });
    const bool ended = orvella::test::waitUntil([&] { return worker.isFinished(); }, 60 * 60 * 1000)
                       && orvella::test::waitUntil([&] { return labServer.isIdle(); });
    const qint64 uploadMs = timer.elapsed();
    if (!ended || uploaded != 1 || labServer.assembledFile().size() != partBytes) {
        std::cerr << "the upload failed" << std::endl;
        return 1;
    }
    std::cout << count << " images of " << kOriginalBytes / 1000000 << " MB" << std::endl;
    std::cout << "order into " << order.getPartFiles().size() << " parts of at most 700 MiB: " << orderMs
              << " ms, " << megabytesPerSecond(orderBytes, orderMs) << " MB/s" << std::endl;
    // The server keeps the bytes up to the cut and the client resumes there: what goes twice is only
    // what was in flight when the line broke, which the client cannot see.
    std::cout << "part of " << double(partBytes) / (1024.0 * 1024.0)
              << " MiB uploaded, cut at half and resumed at byte " << partBytes / 2 << ": " << uploadMs
              << " ms, " << megabytesPerSecond(partBytes, uploadMs) << " MB/s, "
              << labServer.connectionCount() << " connections" << std::endl;
    orvella::AppState::resetForTests();
    return 0;
}
