// The event post of the storefront upload: updateAlbum of an event of 5,000 images in 20 groups
// against a stand-in service on loopback that names all 5,000 as missing, so every reply line is
// translated back to an image id. The local work (the parameter text and the translation) is the
// whole call less the same exchange made with a prepared body and no translation; medians of 9 runs.
//
//   orvella_storefront_requests_bench [images]

#include "base/net/URLConnector.h"
#include "image/ImageData.h"
#include "project/group/ImageGroup.h"
#include "storefront/WebAlbumUtils.h"

#include "BenchProject.h"
#include "support/FakeWebServer.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <iostream>
#include <memory>
#include <vector>

namespace {

// Also the smallest image count accepted below, so that no group is left empty.
constexpr int kGroups = 20;
constexpr int kRuns = 9;

} // namespace

int main(int argc, char **argv)
{
    using namespace orvella;
    QTemporaryDir home;
    if (!bench::startInTemporaryHome(home))
        return 1;
    QGuiApplication application(argc, argv);
    const int count = argc > 1 ? std::max(kGroups, QString::fromLocal8Bit(argv[1]).toInt()) : 5000;

    test::FakeWebServer web;
    if (!web.isListening()) {
        std::cerr << "the stand-in service could not start" << std::endl;
        return 1;
    }
    web.serveMakerServices();

    // The groups are owned here and the list beside them holds plain pointers. Each group sits in
    // its own allocation, so those pointers stay valid while the vector grows, and the vector
    // outlives the calls that use them.
    std::vector<std::unique_ptr<ImageGroup>> groups;
    QList<const ImageGroup *> sent;
    QByteArray reply;
    QStringList expected;
    const QString folder = home.filePath(QStringLiteral("project"));
    for (int g = 0; g < kGroups; ++g) {
        // The spaces and the ampersand in the name have to be escaped in a form-encoded body, so
        // the parameter text cannot be a plain copy of the names.
        groups.push_back(std::make_unique<ImageGroup>(QStringLiteral("Group %1 & more").arg(g + 1), nullptr));
        sent.append(groups.back().get());
    }
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("IMG_%1.JPG").arg(i, 5, 10, QLatin1Char('0'));
        auto image = std::make_shared<ImageData>(folder, name, QStringLiteral("/photos/") + name, 5, nullptr);
        image->setImageID(bench::imageId(i));
        // Images are dealt out in turn: group 0 gets 0, 20, 40 and so on, 250 images each at
        // 5,000. The reply keeps the overall order, so neighbouring lines name images of different
        // groups.
        groups.at(std::size_t(i % kGroups))->addImage(image);
        reply += name.toUtf8() + "\r\n";
        // In the order of the reply lines, since the lists are later compared element by element.
        expected.append(bench::imageId(i));
    }
    // The same bytes are served at both addresses, so receiving the reply weighs equally on both
    // sides and drops out of the difference.
    web.setFunctionReply(QStringLiteral("/phov_api.php"), QStringLiteral("update_album"), reply);
    web.setReply(QStringLiteral("/plain"), reply);

    std::vector<qint64> whole;
    std::vector<qint64> exchange;
    QByteArray preparedBody;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer clock;
        clock.start();
        const IoResult<WebAlbumUtils::Lines> missing
            = WebAlbumUtils::updateAlbum(QStringLiteral("ev1"), sent);
        // Read before the answer is checked, so comparing thousands of ids is not counted as local
        // work.
        whole.push_back(clock.nsecsElapsed() / 1000);
        // The call must have succeeded, must carry a list at all, and the list must match in
        // content and order. The tests run in that order, so the value is not looked into when it
        // is absent.
        if (!missing.ok() || !missing.value() || *missing.value() != expected) {
            std::cerr << "the event post did not answer every image id: "
                      << missing.errorMessage().toStdString() << std::endl;
            return 1;
        }
        // Taken in the first run, while the event post is still the last request recorded; after
        // the plain exchange below, the last one would be that. Later runs send the same bytes
        // again, as the groups do not change.
        if (preparedBody.isEmpty())
            preparedBody = web.requests().constLast().body;

        URLConnector connector;
        connector.setMethod(QStringLiteral("POST"));
        connector.setUrl(web.url(QStringLiteral("/plain")));
        connector.setContentType(QStringLiteral("application/x-www-form-urlencoded"));
        connector.setContent(preparedBody);
        // The connector is already set up here, so this side counts the exchange itself and the
        // splitting of the reply into lines.
        clock.restart();
        if (!connector.connect() || connector.getReplyLines().size() != count) {
            std::cerr << "the plain exchange failed" << std::endl;
            return 1;
        }
        exchange.push_back(clock.nsecsElapsed() / 1000);
    }
    // Each median is taken over its own nine runs, so the two may come from different runs.
    const qint64 wholeMicroseconds = bench::median(whole);
    const qint64 exchangeMicroseconds = bench::median(exchange);
    std::cout << "updateAlbum of " << count << " images in " << kGroups << " groups, all named in the reply"
              << std::endl;
    std::cout << "  whole call:     " << double(wholeMicroseconds) / 1000.0 << " ms" << std::endl;
    std::cout << "  plain exchange: " << double(exchangeMicroseconds) / 1000.0 << " ms" << std::endl;
    // With medians of 42,500 and 12,300 microseconds this prints 30.2 ms. The floor of 0 covers a
    // small count, where noise can make the plain exchange the slower of the two.
    std::cout << "  local work:     "
              << double(std::max<qint64>(0, wholeMicroseconds - exchangeMicroseconds)) / 1000.0
              << " ms (parameter text " << preparedBody.size() << " bytes, " << count << " lines translated)"
              << std::endl;
    return 0;
}
