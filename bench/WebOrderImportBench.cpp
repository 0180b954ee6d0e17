// The web-order import of one storefront order: 300 images with 3 sizes each and 2 albums of 40
// pages, in a project of 20,000 images, against the stand-in service at 20 ms a reply. The whole
// import (s, bound by its requests), the number of requests, and the longest time the GUI thread
// was busy meanwhile (ms): the writing phase, which is what the photographer waits for.
//
//   orvella_web_order_import_bench [project images]

#include "image/ImageData.h"
#include "lab/LabCatalogueReader.h"
#include "lab/OrvelLab.h"
#include "order/Order.h"
#include "project/ImageProject.h"
#include "storefront/WebAlbumUtils.h"
#include "storefront/WebOrder.h"

#include "BenchProject.h"
#include "support/FakeStorefront.h"

#include <QElapsedTimer>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <memory>
#include <thread>

#include <pugixml.hpp>

namespace {

// This is also the smallest project size, because the ordered images are the first ones of the
// project.
constexpr int kOrderedImages = 300;
constexpr int kAlbums = 2;
constexpr int kAlbumPages = 40;

// The id fills both the description and the id element. The order lines further down name the
// sizes by these same texts, such as 4x6, so a changed id has to change there too. The
// three-argument arg() replaces all places in one pass.
QString print(const char *width, const char *height, const char *id)
{
    return QStringLiteral("<print><width>%1</width><height>%2</height><price>1.0</price><description>%3</description>"
                          "<id>%3</id><order-multiple>1</order-multiple>"
                          "<is-standard-print-size>true</is-standard-print-size></print>")
        .arg(QString::fromLatin1(width), QString::fromLatin1(height), QString::fromLatin1(id));
}

} // namespace

int main(int argc, char **argv)
{
    using namespace orvella;
    QTemporaryDir home;
    if (!bench::startInTemporaryHome(home))
        return 1;
    QGuiApplication application(argc, argv);
    // A smaller number, or text that toInt turns into 0, is raised to 300, so that every ordered
    // image exists: "100" gives 300.
    const int count = argc > 1 ? std::max(kOrderedImages, QString::fromLocal8Bit(argv[1]).toInt()) : 20000;

    test::FakeStorefront store;
    if (!store.server.isListening()) {
        std::cerr << "the stand-in service could not start" << std::endl;
        return 1;
    }
    const QByteArray catalogue
        = (QStringLiteral("<catalogue><lab-id>42</lab-id><lab-name>Bench Lab</lab-name>"
                          "<allow-print-level-services>true</allow-print-level-services><prints>")
           + print("4.0", "6.0", "4x6") + print("5.0", "7.0", "5x7") + print("8.0", "10.0", "8x10")
           + QStringLiteral("</prints></catalogue>"))
              .toUtf8();
    pugi::xml_document document;
    document.load_buffer(catalogue.constData(), static_cast<std::size_t>(catalogue.size()));
    // The lab goes through the catalogue reader instead of being put together by hand, so the
    // project gets the three print sizes from the XML above.
    const IoResult<std::shared_ptr<OrvelLab>> lab
        = LabCatalogueReader::read(document, QStringLiteral("bench.lab"));
    if (!lab) {
        std::cerr << "the lab could not be read: " << lab.errorMessage().toStdString() << std::endl;
        return 1;
    }
    const QString folder = home.filePath(QStringLiteral("Orvella/Projects/bench"));
    QDir().mkpath(folder);
    ImageProject project(folder);
    project.setLab(lab.value());
    project.addOrder(std::make_unique<Order>(1, QStringLiteral("Order1"), &project));

    test::WebOrderReplies::StoreOrder order;
    order.id = QStringLiteral("12");
    // Names are padded to five digits, so i = 7 gives IMG_00007.JPG. The album lines below build
    // their names with the same pattern and must stay in step with it.
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("IMG_%1.JPG").arg(i, 5, 10, QLatin1Char('0'));
        auto image = std::make_shared<ImageData>(folder, name, QStringLiteral("/photos/") + name, 1, &project);
        image->setImageID(bench::imageId(i));
        image->setHighResSize(QSize(3000, 2000));
        project.addImage(image, false);
        if (i < kOrderedImages) {
            // Only ordered images get a crop set. It is saved under "ev1", the same event id that
            // importOrders is given below, and before the clock starts.
            if (!WebAlbumUtils::saveWebCropSet(QStringLiteral("ev1"), *image,
                                               QStringLiteral("55 0.2 0.2 0.6 0.6 1 4 0.0 -1 -1"), folder)) {
                std::cerr << "a published mask could not be written" << std::endl;
                return 1;
            }
            // Three lines for each of the 300 images make 900 lines in the order.
            order.images.append({name, {QStringLiteral("4x6=1"), QStringLiteral("5x7=2"), QStringLiteral("8x10=1")}});
        }
    }
    for (int album = 1; album <= kAlbums; ++album) {
        test::WebOrderReplies::Album pages{QString::number(album), {}};
        // Page 1 shows IMG_00007.JPG and page 40 shows IMG_00280.JPG. As count is at least 300,
        // the remainder does not wrap here, the pages of an album all differ, and each picture is
        // also among the ordered images. Both albums use the same pictures.
        for (int page = 1; page <= kAlbumPages; ++page)
            pages.lines.append(QStringLiteral("IMG_%1.JPG|*|%2").arg(page * 7 % count, 5, 10, QLatin1Char('0')).arg(page));
        order.albums.append(pages);
    }
    store.serveWebOrders({order}, test::FakeStorefront::orderShippingBillingLines({}), test::FakeStorefront::kWebOrderDelay);

    // done is atomic because the GUI thread polls it while the import runs. imported can be a
    // plain bool: it is read only after join(), which makes the other thread's write visible.
    std::atomic<bool> done{false};
    bool imported = false;
    QElapsedTimer clock;
    clock.start();
    // The import has its own thread so that the GUI thread can stay in its event loop and take on
    // the writing. The lambda refers to local variables, which must outlive the thread; join()
    // sees to that.
    std::thread page([&] {
        imported = WebOrder::importOrders(project, order.id, QStringLiteral("Bench order"), QStringLiteral("ev1")).ok();
        done = true;
    });
    // The GUI thread ticks every millisecond; its longest gap is the writing phase.
    qint64 longestBusyMs = 0;
    QElapsedTimer sinceTick;
    sinceTick.start();
    QEventLoop loop;
    QTimer tick;
    // Each tick measures the time since the one before: ticks at 1 ms and 251 ms record a gap of
    // 250. The gap is noted before done is checked, so a long block just before the import ends
    // still counts.
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        longestBusyMs = std::max(longestBusyMs, sinceTick.elapsed());
        sinceTick.restart();
        if (done.load())
            loop.quit();
    });
    tick.start(1);
    loop.exec();
    // The thread has to be joined before any return, since destroying a joinable std::thread ends
    // the program. The total is read afterwards and can include the short wait for the last tick.
    page.join();
    const double totalSeconds = double(clock.elapsed()) / 1000.0;
    if (!imported) {
        std::cerr << "the import failed" << std::endl;
        return 1;
    }
    std::cout << "web-order import of " << kOrderedImages << " images x 3 sizes and " << kAlbums << " albums of "
              << kAlbumPages << " pages, project of " << count << " images, 20 ms a reply" << std::endl;
    std::cout << "  total:             " << totalSeconds << " s" << std::endl;
    // Counts only the requests the server received for the event script.
    std::cout << "  requests:          " << store.server.requests(test::FakeStorefront::kEventScript).size()
              << std::endl;
    std::cout << "  GUI writing phase: " << longestBusyMs << " ms" << std::endl;
    return 0;
}
