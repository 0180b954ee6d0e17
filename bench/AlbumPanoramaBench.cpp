// Making and undoing a panorama in a 120-side album of a 10,000-image project, in a home of its
// own, with the album open as the album builder opens it: the side at 60, holding two images, is
// given a two-page mat (its blank partner at 61 becomes the second half) and then a one-page mat
// again. Each change lays the strip out and writes all 120 page files: ms per change, the median
// of the runs.
//
//   orvella_album_panorama_bench [runs]

#include "album/AlbumFiling.h"
#include "album/AlbumMatPage.h"
#include "album/AlbumMatPagePanorama.h"
#include "album/AlbumPageFile.h"
#include "album/BuildAlbum.h"
#include "base/settings/DataHome.h"
#include "image/ImageData.h"
#include "shell/ImageMain.h"

#include "BenchAlbum.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <iostream>
#include <vector>

namespace {

using namespace orvella;

constexpr int kProjectImages = 10000;
constexpr int kAlbumSides = 120;
constexpr int kPanoramaAt = 60;
const QString kAlbumId = QStringLiteral("1700000000001");
const QString kOnePage = bench::kAlbumSizeKey + QStringLiteral("_1");
const QString kTwoPages = bench::kAlbumSizeKey + QStringLiteral("_2");

// Mat 1: two 4x6 openings. Mat 2: a two-page mat of a 4x6 opening on each half.
QString catalogueSize()
{
    return QStringLiteral("<AlbumSize ID='S0' MaxPages='130' AlbumWidth='12' AlbumHeight='10'>"
                          "<AlbumMat ID='1' NumImages='2' Pages='1'>"
                          "<MatImage ID='1' Width='4' Height='6' OffsetX='-3' OffsetY='0' Shape='Rectangle'/>"
                          "<MatImage ID='2' Width='4' Height='6' OffsetX='3' OffsetY='0' Shape='Rectangle'/>"
                          "</AlbumMat>"
                          "<AlbumMat ID='2' NumImages='2' Pages='2'>"
                          "<MatImage ID='1' Width='4' Height='6' OffsetX='-4' OffsetY='0' Shape='Rectangle'/>"
                          "<MatImage ID='2' Width='4' Height='6' OffsetX='4' OffsetY='0' Shape='Rectangle'/>"
                          "</AlbumMat>"
                          "<InsertColor ID='Ivory' Color='Ivory'/></AlbumSize>");
}

// Sides of mat 1, the partner of the panorama's side blank.
QList<AlbumPageFile::Content> albumPages()
{
    QList<AlbumPageFile::Content> pages;
    for (int side = 1; side <= kAlbumSides; ++side)
        pages.append({QStringLiteral("bench-%1").arg(side),
                      side == kPanoramaAt + 1 ? QString() : kOnePage,
                      QString(),
                      {}});
    return pages;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!bench::startInTemporaryHome(home))
        return 1;
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 9;

    const std::unique_ptr<ImageProject> project = bench::openAlbumProject(kProjectImages);
    if (!project)
        return 1;
    const QString catalogueFolder = DataHome::getAlbumCompaniesProgramDirectory();
    if (catalogueFolder.isEmpty()
        || !bench::writeOneSizeAlbumCompany(catalogueFolder, catalogueSize(), QStringLiteral("12x10")))
        return 1;
    const QString folder = bench::writeAlbum(*project, bench::albumRecord(kAlbumId), albumPages());
    if (folder.isNull())
        return 1;
    BuildAlbum album(bench::albumRecord(kAlbumId), folder, true);
    if (!album.pageList().isOpened() || album.pageList().getPageCount() < kAlbumSides) {
        std::cerr << "the album did not open" << std::endl;
        return 1;
    }
    for (int opening = 1; opening <= 2; ++opening)
        bench::sideAt(album, kPanoramaAt)
            ->addImage(project->getImageData(bench::imageId(opening)),
                       kOnePage + QStringLiteral("_%1").arg(opening));

    std::vector<qint64> makeMs;
    std::vector<qint64> undoMs;
    QElapsedTimer timer;
    for (int run = 0; run < runs; ++run) {
        timer.restart();
        bench::sideAt(album, kPanoramaAt)->resetMatLayout(album.getMatLayout(kTwoPages), kTwoPages);
        makeMs.push_back(timer.elapsed());
        const auto *first = dynamic_cast<AlbumMatPagePanorama *>(album.getAlbumPage(kPanoramaAt).get());
        if (!first || first->getImageTable().size() != 2) {
            std::cerr << "no panorama of two images was made" << std::endl;
            return 1;
        }
        timer.restart();
        bench::sideAt(album, kPanoramaAt)->resetMatLayout(album.getMatLayout(kOnePage), kOnePage);
        undoMs.push_back(timer.elapsed());
        // The partner is blank again for the next run, outside the timing.
        bench::sideAt(album, kPanoramaAt + 1)->clearMatLayout();
    }
    const int entries = int(album.getMatList().size());
    std::cout << "making a panorama of 2 images in a " << entries - 1 << "-side album of a " << kProjectImages
              << "-image project: " << bench::median(makeMs) << " ms; undoing it: " << bench::median(undoMs)
              << " ms (medians of " << runs << ")" << std::endl;
    AppState::setProject(nullptr);
    return entries == kAlbumSides + 1
                   && bench::sideAt(album, kPanoramaAt)->getImageTable().size() == 2
               ? 0
               : 1;
}
