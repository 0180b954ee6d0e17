// The partner lab's orders: the order file 1234567.ini of an order of 50 composites of 12 image
// layers each (ms), then the upload of an order folder of 200 files of 5 MB (1 GB) to a stand-in
// partner upload server on loopback, one connection per file, beside socat sending the same bytes
// over loopback (MB/s). The files are one noise JPEG linked under every name. Everything happens
// below a temporary home folder; socat comes from scripts/bench.
//
//   orvella_partner_order_bench [files]

#include "base/AppState.h"
#include "base/settings/PhotographerAccount.h"
#include "base/settings/ServiceAddresses.h"
#include "labupload/UploadOrder.h"
#include "partnerlab/TarrowsIniFile.h"
#include "partnerlab/TarrowsOrderData.h"
#include "partnerlab/UploadTarrowsOrder.h"

#include "BenchProject.h"
#include "BenchRate.h"
#include "support/FakePartnerUploadServer.h"
#include "support/FakeWebServer.h"
#include "support/FileFixtures.h"
#include "support/OrderTestProject.h"
#include "support/ScriptedUser.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <iostream>

namespace {

using orvella::bench::megabytesPerSecond;

// The size asked of the noise JPEG. The rates use the sizes read back from the folder, so they
// hold even if the picture comes out a little different.
constexpr qint64 kFileBytes = 5 * 1024 * 1024;
constexpr int kComposites = 50;
constexpr int kLayers = 12;

// A saved composite of twelve image layers, each holding one of the project's images.
bool writeComposite(const QString &folder, const QString &id, const QString &imageId)
{
    QDir().mkpath(folder);
    // Two different images are named here: ImageDataID is the composite's own record, while the
    // Image element of each layer is the photo placed in it.
    QString xml = QStringLiteral("<DigitalTemplate><ID>1</ID><TemplateWidth>10.0</TemplateWidth>"
                                 "<TemplateHeight>8.0</TemplateHeight><Version>1.5</Version><ImageDataID>")
                  + id + QStringLiteral("</ImageDataID>");
    for (int layer = 0; layer < kLayers; ++layer) {
        // Four columns by three rows. Layer 7 is in column 3, row 1: x = 0.02 + 3 * 0.245 = 0.755
        // and y = 0.02 + 0.33 = 0.35. The steps exceed the layer's 0.2 by 0.3, so unrotated layers
        // do not overlap, and the last ends at 0.955 by 0.98.
        const double x = 0.02 + (layer % 4) * 0.245;
        const double y = 0.02 + (layer / 4) * 0.33;
        // Layers 0, 3, 6 and 9 are turned by 10, so the order file is built from rotated and
        // straight layers alike. The image ID is filled in last, so a percent sign in it could not
        // be taken for a placeholder.
        xml += QStringLiteral("<Layer><X>%1</X><Y>%2</Y><Width>0.2</Width><Height>0.3</Height><ColorR>255</ColorR>"
                              "<ColorG>255</ColorG><ColorB>255</ColorB><ColorA>0</ColorA><Opacity>1.0</Opacity>"
                              "<Sequence>%3</Sequence><LayerRotation>%4</LayerRotation><ImageArea><ImageX>0.0</ImageX>"
                              "<ImageY>0.0</ImageY><ImageWidth>1.0</ImageWidth><ImageHeight>1.0</ImageHeight>"
                              "<Image>%5</Image></ImageArea></Layer>")
                   .arg(x)
                   .arg(y)
                   .arg(layer)
                   .arg(layer % 3 == 0 ? 10.0 : 0.0)
                   .arg(imageId);
    }
    xml += QStringLiteral("</DigitalTemplate>");
    QFile file(folder + QStringLiteral("/template.xml"));
    if (!file.open(QIODevice::WriteOnly) || file.write(xml.toUtf8()) < 0)
        return false;
    file.close();
    // 100 x 80 keeps the 10 x 8 proportions of the template.
    QImage lowRes(100, 80, QImage::Format_RGB32);
    lowRes.fill(Qt::gray);
    return lowRes.save(folder + QStringLiteral("/lowRes.jpg"));
}

// Hard links, not copies: every name shares the one noise JPEG's blocks.
bool makeOrderFolder(const QString &work, const QString &folder, int count)
{
    // The source lies outside the order folder, so it is not uploaded itself, but on the same file
    // system, which hard links require.
    const QString source = work + QStringLiteral("/source.jpg");
    if (!orvella::test::writeNoiseJpeg(source, kFileBytes))
        return false;
    QDir().mkpath(folder);
    for (int index = 0; index < count; ++index) {
        const QString name = folder + QStringLiteral("/IMG_%1.jpg").arg(index, 4, 10, QLatin1Char('0'));
        // link() refuses a name that already exists, so the folder must be new for each run.
        if (::link(QFile::encodeName(source).constData(), QFile::encodeName(name).constData()) != 0)
            return false;
    }
    // A small file beside the linked images, 13 bytes long; it is why the upload counts one file
    // more than was asked for. The order file timed in main is a separate one, outside this
    // folder.
    QFile ini(folder + QStringLiteral("/1234567.ini"));
    return ini.open(QIODevice::WriteOnly) && ini.write("[OrderInfo]\r\n") > 0;
}

// The folder's files, in one stream, from one socat to another over loopback.
qint64 timeSocat(const QString &folder)
{
    const quint16 port = orvella::test::FakeWebServer::closedPort();
    QProcess receiver;
    // The receiver starts before the timer and throws the bytes away, so neither its launch nor
    // disk writes count against socat.
    receiver.start(QStringLiteral("socat"),
                   {QStringLiteral("-u"), QStringLiteral("TCP-LISTEN:%1,bind=127.0.0.1,reuseaddr").arg(port),
                    QStringLiteral("OPEN:/dev/null")});
    if (!receiver.waitForStarted())
        return -1;
    QProcess sender;
    sender.setWorkingDirectory(folder);
    QElapsedTimer timer;
    timer.start();
    // The shell that socat runs expands the asterisk in the working folder set above. A started
    // receiver may not be listening yet, so the sender tries again every 0.01 s, up to 100 times,
    // for about a second in all.
    sender.start(QStringLiteral("socat"), {QStringLiteral("-u"), QStringLiteral("SYSTEM:cat *"),
                                           QStringLiteral("TCP:127.0.0.1:%1,retry=100,interval=0.01").arg(port)});
    const bool sent = sender.waitForFinished(-1) && sender.exitCode() == 0;
    const bool received = receiver.waitForFinished(-1) && receiver.exitCode() == 0;
    // Taken after both processes have ended, so it covers the arrival of the last byte and not
    // just its sending.
    const qint64 ms = timer.elapsed();
    if (!sent || !received) {
        std::cerr << "the socat copy failed: " << sender.readAllStandardError().toStdString() << std::endl;
        return -1;
    }
    return ms;
}

} // namespace

// Two measurements run one after the other and share one order data object: it is handed to the
// order file builder, then given the upload's host and port. The composites ordered in the first
// part are not what is uploaded; the second part makes its own folder of linked files. The upload
// goes before the socat run, which sends the same folder and therefore needs it left in place.
// Results are printed only after every step has succeeded.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!orvella::bench::startInTemporaryHome(home))
        return 1;
    QApplication application(argc, argv);
    // Zero, a negative number or text that is no number (toInt gives 0) becomes one file.
    const int count = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 200;
    // Stands in for the user and keeps the messages shown; the check after the upload looks for
    // its completion message here.
    const std::shared_ptr<orvella::test::ScriptedUser> user = orvella::test::ScriptedUser::install();

    // The order file of the composites.
    orvella::test::TestLabOptions options;
    options.labId = QStringLiteral("5");
    orvella::test::OrderTestProject kit(home.filePath(QStringLiteral("Orvella/Projects/bench")), options);
    orvella::AppState::setProject(kit.project.get());
    orvella::AppState::setLab(kit.lab, kit.lab->getLabID(), QStringLiteral("Tarrow's"));
    const auto photo = kit.addImage(QStringLiteral("IMG_0001.jpg"));
    for (int index = 0; index < kComposites; ++index) {
        const QString name = QStringLiteral("Comp%1").arg(index);
        const auto record = kit.addImage(name);
        record->setIsCompositeImage(true);
        // The folder lies below the same project path the kit was given. Each composite gets its
        // own, from 1700 to 1749, so no template overwrites another.
        if (!writeComposite(home.filePath(QStringLiteral("Orvella/Projects/bench/Templates/%1").arg(1700 + index)),
                            record->getID(), photo->getID()))
            return 1;
        kit.orderPrint(record, QStringLiteral("8x10"));
    }
    auto orderData = std::make_shared<orvella::TarrowsOrderData>();
    const QString ini = home.filePath(QStringLiteral("work/1234567.ini"));
    // Also creates the work folder that later holds the noise JPEG and the order folder.
    QDir().mkpath(QFileInfo(ini).absolutePath());
    QElapsedTimer timer;
    timer.start();
    const bool written = orvella::TarrowsIniFile(&kit.order(), ini, orderData, kit.project.get()).buildINI();
    const qint64 iniMs = timer.elapsed();
    if (!written) {
        std::cerr << "the order file was not written" << std::endl;
        return 1;
    }

    // The upload of the order folder.
    orvella::test::FakeWebServer web;
    orvella::test::FakePartnerUploadServer partner(false);
    if (!web.isListening() || !partner.isListening())
        return 1;
    web.serveMakerServices();
    web.setReply(QStringLiteral("/phov_stats_api.php"), QByteArray("bench\n"));
    web.setReply(QStringLiteral("/support/orvellacomplete.aspx"), QByteArray("OK\n"));
    // Sends requests for the partner lab's web address to the local server, whose replies are set
    // above, before the upload can ask for them.
    orvella::ServiceAddresses::setPartnerLabAddress(web.url(QStringLiteral("")));
    const QString folder = home.filePath(QStringLiteral("work/order"));
    if (!makeOrderFolder(home.filePath(QStringLiteral("work")), folder, count))
        return 1;
    // Each link counts with its full size although the disk holds the blocks once, because the
    // upload sends the bytes of every name: 200 files of 5 MB make about 1,000 MB.
    qint64 bytes = 0;
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files))
        bytes += file.size();
    orderData->setPartnerOrderId(QStringLiteral("bench"));
    orderData->setIdentityId(QStringLiteral("bench"));
    orderData->setUploadHost(QStringLiteral("127.0.0.1"));
    orderData->setUploadPort(QString::number(partner.port()));
    timer.restart();
    // Called directly on this thread; the time and the partner's byte counts are read as soon as
    // it returns. The temporary pointer keeps the upload alive until then.
    std::make_shared<orvella::UploadTarrowsOrder>(kit.lab, nullptr, folder, orderData, nullptr)->run();
    const qint64 uploadMs = timer.elapsed();
    qint64 received = 0;
    for (const orvella::test::FakePartnerUploadServer::Received &file : partner.received())
        received += file.byteCount;
    // Both signs are needed: the byte total shows what reached the partner, the message that the
    // program itself considered the upload finished.
    if (received != bytes || user->shownTitled(QStringLiteral("Upload Complete")).empty()) {
        std::cerr << "the upload failed" << std::endl;
        return 1;
    }
    const qint64 socatMs = timeSocat(folder);
    if (socatMs < 0)
        return 1;

    std::cout << "order file of " << kComposites << " composites of " << kLayers << " layers: " << iniMs << " ms"
              << std::endl;
    std::cout << "upload of " << count + 1 << " files, " << double(bytes) / (1024.0 * 1024.0)
              << " MB: " << uploadMs << " ms, " << megabytesPerSecond(bytes, uploadMs) << " MB/s" << std::endl;
    std::cout << "socat over loopback: " << socatMs << " ms, " << megabytesPerSecond(bytes, socatMs) << " MB/s"
              << std::endl;
    // Both rates divide the same byte count, so the quotient is socat's time over the upload's:
    // 1,000 ms against 2,000 ms gives 0.5. A rate of zero prints 0 instead of dividing by it.
    const double socatRate = megabytesPerSecond(bytes, socatMs);
    std::cout << "upload / socat, bytes per second: "
              << (socatRate > 0 ? megabytesPerSecond(bytes, uploadMs) / socatRate : 0.0) << std::endl;
    // Clears the global state while the kit still exists; setProject was given a bare pointer to
    // the kit's project, which goes away when main returns.
    orvella::AppState::resetForTests();
    return 0;
}
