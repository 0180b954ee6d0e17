// Placing images on album page sides, in a home of its own, with the album open as the album
// builder opens it:
//  - 200 drops from the light table into the openings of a 120-side album of a 10,000-image
//    project: ms per drop, each writing the side's page file and either the order file (a 4x6
//    opening) or UnorderedImages (a 3x3 opening, which the lab does not order);
//  - the re-lay of a side's 12 images into another 12-opening mat: ms per re-lay.
//
//   orvella_album_placing_bench [re-lays]

#include "album/AlbumFiling.h"
#include "album/AlbumMatPage.h"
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
constexpr int kDrops = 200;
constexpr int kRelayOpenings = 12;
const QString kAlbumId = QStringLiteral("1700000000001");

// Mat 1: two 4x6 openings above two 3x3 ones. Mats 2 and 3: twelve 4x6 openings (they overlap; a
// re-lay places by location, not by point).
QString catalogueSize()
{
    QString mats
        = QStringLiteral("<AlbumMat ID='1' NumImages='4' Pages='1'>"
                         "<MatImage ID='1' Width='4' Height='6' OffsetX='-3' OffsetY='-2' Shape='Rectangle'/>"
                         "<MatImage ID='2' Width='4' Height='6' OffsetX='3' OffsetY='-2' Shape='Rectangle'/>"
                         "<MatImage ID='3' Width='3' Height='3' OffsetX='-3' OffsetY='3' Shape='Rectangle'/>"
                         "<MatImage ID='4' Width='3' Height='3' OffsetX='3' OffsetY='3' Shape='Rectangle'/>"
                         "</AlbumMat>");
    for (int mat = 2; mat <= 3; ++mat) {
        mats += QStringLiteral("<AlbumMat ID='%1' NumImages='%2' Pages='1'>").arg(mat).arg(kRelayOpenings);
        for (int opening = 1; opening <= kRelayOpenings; ++opening)
            mats += QStringLiteral("<MatImage ID='%1' Width='4' Height='6' OffsetX='%2' OffsetY='%3' "
                                   "Shape='Rectangle'/>")
                        .arg(opening)
                        .arg((opening - 1) % 4 * 2 - 3)
                        .arg((opening - 1) / 4 * 2 - 2);
        mats += QStringLiteral("</AlbumMat>");
    }
    return QStringLiteral("<AlbumSize ID='S0' MaxPages='130' AlbumWidth='12' AlbumHeight='10'>") + mats
           + QStringLiteral("<InsertColor ID='Ivory' Color='Ivory'/></AlbumSize>");
}

// Empty sides of mat 1, the last one of mat 2.
QList<AlbumPageFile::Content> albumPages()
{
    QList<AlbumPageFile::Content> pages;
    for (int side = 1; side <= kAlbumSides; ++side) {
        const QString mat = side == kAlbumSides ? QStringLiteral("_2") : QStringLiteral("_1");
        pages.append({QStringLiteral("bench-%1").arg(side), bench::kAlbumSizeKey + mat, QString(), {}});
    }
    return pages;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!bench::startInTemporaryHome(home))
        return 1;
    QApplication application(argc, argv);
    const int relays = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 9;

    const std::unique_ptr<ImageProject> project = bench::openAlbumProject(kProjectImages);
    if (!project)
        return 1;
    const QString catalogueFolder = DataHome::getAlbumCompaniesProgramDirectory();
    if (catalogueFolder.isEmpty()
        || !bench::writeOneSizeAlbumCompany(catalogueFolder, catalogueSize(), QStringLiteral("12x10"))
        || !bench::writeBytes(DataHome::getLabAlbumDoNotOrderSizeFile(), "3x3\n"))
        return 1;
    const QString folder = bench::writeAlbum(*project, bench::albumRecord(kAlbumId), albumPages());
    if (folder.isNull())
        return 1;
    BuildAlbum album(bench::albumRecord(kAlbumId), folder, true);
    if (!album.pageList().isOpened() || album.pageList().getPageCount() < kAlbumSides) {
        std::cerr << "the album did not open" << std::endl;
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    for (int drop = 0; drop < kDrops; ++drop) {
        const std::shared_ptr<AlbumMatPage> side = bench::sideAt(album, 1 + drop / 4);
        const QString location = bench::kAlbumSizeKey + QStringLiteral("_1_%1").arg(drop % 4 + 1);
        const QPointF point = side->getOpeningShapes().value(location).boundingRect().center();
        side->setImageList({project->getImageData(bench::imageId(drop))}, point);
    }
    const qint64 dropsMs = timer.elapsed();
    const int placed = int(album.orders().getImagesInAlbum().size());
    std::cout << kDrops << " drops into a " << album.pageList().getPageCount() << "-side album of a "
              << kProjectImages << "-image project (" << placed << " placed, "
              << album.getUnOrderedImages().size() << " unordered): " << dropsMs << " ms in all, "
              << double(dropsMs) / kDrops << " ms per drop" << std::endl;
    if (placed != kDrops)
        return 1;

    const std::shared_ptr<AlbumMatPage> side = bench::sideAt(album, kAlbumSides);
    for (int opening = 1; opening <= kRelayOpenings; ++opening)
        side->addImage(project->getImageData(bench::imageId(kDrops + opening)),
                       bench::kAlbumSizeKey + QStringLiteral("_2_%1").arg(opening));
    std::vector<qint64> relayMs;
    for (int run = 0; run < relays; ++run) {
        const QString mat = bench::kAlbumSizeKey + (run % 2 ? QStringLiteral("_2") : QStringLiteral("_3"));
        timer.restart();
        side->resetMatLayout(album.getMatLayout(mat), mat);
        relayMs.push_back(timer.elapsed());
    }
    std::cout << "re-lay of " << side->getImageTable().size() << " images into another "
              << kRelayOpenings << "-opening mat: " << bench::median(relayMs) << " ms (median of " << relays
              << ")" << std::endl;
    AppState::setProject(nullptr);
    return side->getImageTable().size() == size_t(kRelayOpenings) ? 0 : 1;
}
