// The storefront upload run against a stand-in service on loopback that names every image: 500
// images at "good" from their 1000-pixel proxies, crop and watermark on (ms per image: rendered,
// encoded and sent in three sizes, charged, crop mask kept), then 50 originals of 6000 x 4000 at
// "better" with crop, watermark and sharpening (s per image), with the peak resident memory after
// the first 10 and after all 50 of them: a few images' rasters at a time keep it flat. The run's
// own rendering of the three sizes of the 500 proxies at "good" (to the bytes it would send), and
// then the whole run with its requests, are each timed beside vipsthumbnail making the same three
// sizes (700, 420 and 125 pixels) of the same proxies under xargs -P with a call a core, each
// call given 50 files, in alternated pairs, with the cores each kept busy; the bench fails when
// vipsthumbnail's pictures are not of the run's sizes; with --load (or ORVELLA_BENCH_LOAD=1) once
// more while stress-ng keeps every core busy at normal priority.
//
//   orvella_storefront_upload_bench [proxy images] [originals] [--load]

#include "base/AppState.h"
#include "base/settings/ImagePreferences.h"
#include "base/settings/PhotographerAccount.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "project/ImageProject.h"
#include "storefront/ActiveUploads.h"
#include "storefront/StorefrontImageSizes.h"
#include "storefront/StorefrontRenderAhead.h"
#include "storefront/UploadStorefrontImages.h"
#include "storefront/WebAlbumPreferences.h"

#include "BenchMemory.h"
#include "BenchPairs.h"
#include "BenchPicture.h"
#include "BenchProject.h"
#include "support/FakeWebServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>

namespace {

using namespace orvella;

// The records of one original each pointing at the file, their proxies built; their names.
QStringList addImages(ImageProject &project,
                      const QString &original,
                      const QString &prefix,
                      int count,
                      QList<std::shared_ptr<ImageData>> *added = nullptr)
{
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const QString name = prefix + QString::number(i) + QStringLiteral(".jpg");
        auto image = std::make_shared<ImageData>(project.getProjectDir(), name, original, 5, &project);
        image->setImageID(QStringLiteral("id-") + name);
        project.addImage(image);
        if (!image->updateImages().ok())
            return {};
        names.append(name);
        if (added)
            added->append(image);
    }
    return names;
}

QByteArray lines(const QStringList &names)
{
    QByteArray text;
    for (const QString &name : names)
        text += name.toUtf8() + "\r\n";
    return text;
}

void serve(test::FakeWebServer &web, const QStringList &names)
{
    const QString script = QStringLiteral("/phov_api.php");
    web.setFunctionReply(script, QStringLiteral("get_max_album_images"), QByteArray("100000\r\n"));
    web.setFunctionReply(script, QStringLiteral("update_album"), lines(names));
    web.setFunctionReply(script,
                         QStringLiteral("get_upload_location"),
                         web.url(QStringLiteral("/upload_image.php")).toUtf8() + "\r\n");
    for (const char *function :
         {"set_project_id", "set_album_upload_status", "document_individual_upload_charge"})
        web.setFunctionReply(script, QString::fromLatin1(function), QByteArray("success\r\n"));
    web.setReply(QStringLiteral("/upload_image.php"), QByteArray("success"));
}

// Seconds of one run over the names, on a thread of its own as the program runs it: its requests
// are never the GUI thread's.
double run(ImageProject &project, const QString &quality, const QString &sharpening)
{
    const auto upload = std::make_shared<UploadStorefrontImages>(&project,
                                                                 QStringLiteral("All Images"),
                                                                 QStringLiteral("ev1"),
                                                                 QStringLiteral("77"),
                                                                 nullptr,
                                                                 std::make_shared<ActiveUploads>(),
                                                                 quality,
                                                                 sharpening);
    QElapsedTimer clock;
    clock.start();
    std::thread worker([&upload] { upload->runEventUpload(false, true, true); });
    worker.join();
    return double(clock.nsecsElapsed()) / 1e9;
}

// The files vipsthumbnail is given in one call: a process a file would time starting it more
// than its work.
constexpr int kVipsFilesPerCall = 50;

// The shell command that makes the three sizes of every listed proxy with vipsthumbnail, each
// call given many files, as many calls at once as there are cores; its pictures go to the
// folder, named by the proxy and the size.
QStringList vipsThreeSizes(const QString &list, const QString &folder)
{
    return {QStringLiteral("-c"),
            QStringLiteral("xargs -0 -r -P \"$(nproc)\" -n %6 sh -c 'for side in %1 %2 %3; do "
                           "vipsthumbnail \"$@\" -s $side -o \"%4/%s-$side.jpg\" || exit 1; done' _ < \"%5\"")
                .arg(UploadStorefrontImages::ZOOM_SIDE)
                .arg(UploadStorefrontImages::LOW_RES_SIDE)
                .arg(UploadStorefrontImages::THUMB_SIDE)
                .arg(folder, list)
                .arg(kVipsFilesPerCall)};
}

// The proxies of the images, NUL-separated, in a file of the home; its path.
QString proxyList(const QList<std::shared_ptr<ImageData>> &images, const QTemporaryDir &home)
{
    const QString path = home.filePath(QStringLiteral("proxies.list"));
    QFile list(path);
    if (!list.open(QIODevice::WriteOnly))
        return QString();
    for (const std::shared_ptr<ImageData> &image : images) {
        const QString proxy = image->getLowResImageFile();
        if (proxy.isEmpty()) {
            std::fprintf(stderr, "no proxy of %s\n", qPrintable(image->getName()));
            return QString();
        }
        list.write(QFile::encodeName(proxy));
        list.write("", 1);
    }
    return path;
}

// The zoom, low-resolution and thumbnail sizes of each image.
using ThreeSizes = std::vector<std::array<QSize, 3>>;

// Seconds of the run's own rendering of the three sizes of the images at "good", as the run
// renders them ahead of its uploads, to the JPEG bytes it would send, which are dropped; their
// sizes are kept when asked.
double renderSeconds(ImageProject &project,
                     const QList<std::shared_ptr<ImageData>> &images,
                     ThreeSizes *sizes = nullptr)
{
    const UploadStorefrontImages upload(&project,
                                        QStringLiteral("All Images"),
                                        QStringLiteral("ev1"),
                                        QStringLiteral("77"),
                                        nullptr,
                                        std::make_shared<ActiveUploads>(),
                                        QStringLiteral("good"),
                                        QStringLiteral("donotsharpen"));
    QElapsedTimer clock;
    clock.start();
    const std::unique_ptr<StorefrontRenderAhead> ahead = upload.renderAhead(images);
    for (qsizetype index = 0; index < images.size(); ++index) {
        const StorefrontImageSizes taken = ahead->take(index);
        if (!taken.rendered()) {
            std::fprintf(stderr, "%s could not be rendered\n", qPrintable(images[index]->getName()));
            return -1;
        }
        if (sizes)
            sizes->push_back({taken.zoom.size(), taken.lowRes.size(), taken.thumb.size()});
    }
    return double(clock.nsecsElapsed()) / 1e9;
}

// Whether vipsthumbnail's three pictures of every proxy in the folder have the sizes the run
// renders: both sides make the same pictures. The first that differs is shown.
bool sameSizesAsVips(ImageProject &project,
                     const QList<std::shared_ptr<ImageData>> &images,
                     const QString &folder)
{
    ThreeSizes ours;
    if (renderSeconds(project, images, &ours) < 0)
        return false;
    const int sides[3] = {UploadStorefrontImages::ZOOM_SIDE,
                          UploadStorefrontImages::LOW_RES_SIDE,
                          UploadStorefrontImages::THUMB_SIDE};
    for (qsizetype index = 0; index < images.size(); ++index) {
        const QString name = QFileInfo(images[index]->getLowResImageFile()).completeBaseName();
        for (int size = 0; size < 3; ++size) {
            const QString file
                = QDir(folder).filePath(QStringLiteral("%1-%2.jpg").arg(name).arg(sides[size]));
            const QSize theirs = QImageReader(file).size();
            if (theirs != ours[size_t(index)][size_t(size)]) {
                std::printf(
                    "  %s: vipsthumbnail %dx%d, the run %dx%d: not the same pictures, the bench fails\n",
                    qPrintable(file),
                    theirs.width(),
                    theirs.height(),
                    ours[size_t(index)][size_t(size)].width(),
                    ours[size_t(index)][size_t(size)].height());
                return false;
            }
        }
    }
    std::printf("  vipsthumbnail's %lld pictures have the run's sizes\n", 3 * qlonglong(images.size()));
    return true;
}

// The program's side beside vipsthumbnail making the same three sizes, in alternated pairs, with
// the cores each side kept busy (its processor time over its wall time): on a machine shared with
// other work the anchor's figure shows how many cores there were to be had.
void compareWithVips(const QString &list,
                     const QString &out,
                     const std::function<double()> &program,
                     const char *label,
                     const char *goal)
{
    double cpu = 0;
    double wall = 0;
    double anchorCpu = 0;
    double anchorWall = 0;
    const bench::AlternatedPairs pairs = bench::alternate(
        3,
        [&] {
            const double before = bench::processCpuSeconds();
            const double seconds = program();
            cpu += bench::processCpuSeconds() - before;
            wall += std::max(0.0, seconds);
            return seconds;
        },
        [&] {
            const double before = bench::childrenCpuSeconds();
            const double seconds = bench::commandSeconds(QStringLiteral("sh"), vipsThreeSizes(list, out));
            anchorCpu += bench::childrenCpuSeconds() - before;
            anchorWall += std::max(0.0, seconds);
            return seconds;
        });
    pairs.print(label, "vipsthumbnail, 50 files a call, under xargs -P", goal);
    std::printf("  it kept %.1f of %d cores busy (goal at least %.1f), vipsthumbnail %.1f\n",
                wall > 0 ? cpu / wall : 0.0,
                QThread::idealThreadCount(),
                0.7 * QThread::idealThreadCount(),
                anchorWall > 0 ? anchorCpu / anchorWall : 0.0);
    std::fflush(stdout);
}

// The rendering of the three sizes, then the whole run at "good" with its requests, each beside
// vipsthumbnail; false when the two sides' pictures differ in size.
bool compareGoodWithVips(ImageProject &project,
                         const QList<std::shared_ptr<ImageData>> &images,
                         const QTemporaryDir &home,
                         const char *load)
{
    const QString list = proxyList(images, home);
    if (list.isNull())
        return false;
    const QString out = home.filePath(QStringLiteral("vips"));
    QDir().mkpath(out);
    compareWithVips(
        list,
        out,
        [&] { return renderSeconds(project, images); },
        qPrintable(QStringLiteral("the three sizes of the proxies rendered at \"good\", ") + load),
        "at most 0.7x");
    if (!sameSizesAsVips(project, images, out))
        return false;
    compareWithVips(
        list,
        out,
        [&] { return run(project, QStringLiteral("good"), QStringLiteral("donotsharpen")); },
        qPrintable(QStringLiteral("the whole run at \"good\" with its requests, ") + load),
        "none: its in-order requests to the service set its pace");
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!bench::startInTemporaryHome(home))
        return 1;
    QGuiApplication application(argc, argv);
    const int proxies
        = argc > 1 && argv[1][0] != '-' ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 500;
    const int originals
        = argc > 2 && argv[2][0] != '-' ? std::max(11, QString::fromLocal8Bit(argv[2]).toInt()) : 50;

    test::FakeWebServer web;
    if (!web.isListening()) {
        std::cerr << "the stand-in service could not start" << std::endl;
        return 1;
    }
    web.serveMakerServices();
    PhotographerAccount::setPhotographerID(QStringLiteral("77"));
    ImagePreferences::setLowResSize(1000);

    const std::unique_ptr<ImageProject> project = ImageProject::createProject(QStringLiteral("Bench"));
    if (!project)
        return 1;
    AppState::setProject(project.get());
    const QString small = home.filePath(QStringLiteral("small.jpg"));
    if (!ImageUtils::saveJPEG(bench::patterned({1500, 1000}), small, 0.9f).ok())
        return 1;
    QList<std::shared_ptr<ImageData>> proxyImages;
    const QStringList proxyNames = addImages(*project, small, QStringLiteral("p"), proxies, &proxyImages);
    if (proxyNames.size() != proxies) {
        std::cerr << "the proxies could not be made" << std::endl;
        return 1;
    }
    serve(web, proxyNames);
    const double good = run(*project, QStringLiteral("good"), QStringLiteral("donotsharpen"));
    const auto uploads = web.requests(QStringLiteral("/upload_image.php")).size();
    std::cout << "good, crop and watermark on: " << proxies << " images from 1000-pixel proxies, " << uploads
              << " sizes sent" << std::endl;
    std::cout << "  " << good * 1000.0 / proxies << " ms per image (bound: 60)" << std::endl;

    const QString large = home.filePath(QStringLiteral("large.jpg"));
    if (!ImageUtils::saveJPEG(bench::patterned({6000, 4000}), large, 0.9f).ok())
        return 1;
    const QStringList first = addImages(*project, large, QStringLiteral("o"), originals);
    if (first.size() != originals) {
        std::cerr << "the originals could not be recorded" << std::endl;
        return 1;
    }
    serve(web, first.mid(0, 10));
    run(*project, QStringLiteral("better"), QStringLiteral("sharpenchosen"));
    const double peakAfterTen = bench::statusMegabytes("VmHWM");
    serve(web, first);
    const double better = run(*project, QStringLiteral("better"), QStringLiteral("sharpenchosen"));
    const double peakAfterAll = bench::statusMegabytes("VmHWM");
    std::cout << "better, crop, watermark and sharpening: " << originals << " originals of 6000 x 4000"
              << std::endl;
    std::cout << "  " << better / originals << " s per image (bound: 1.5 on two cores)" << std::endl;
    std::cout << "  peak resident memory " << peakAfterTen << " MB after 10 images, " << peakAfterAll
              << " MB after " << originals << " (bound: 600, flat)" << std::endl;

    // Last, so that the peaks above are the runs' own.
    serve(web, proxyNames);
    if (!compareGoodWithVips(*project, proxyImages, home, "quiet"))
        return 1;
    if (bench::loadAsked(argc, argv)) {
        const bench::MachineLoad load;
        if (!compareGoodWithVips(*project, proxyImages, home, "every core busy"))
            return 1;
    }
    return 0;
}
