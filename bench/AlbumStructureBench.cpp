// The page structure of an open album, in a home of its own, with the album open as the album
// builder opens it (120 sides, each side's page file rewritten by every change):
//  - inserting a blank side before side 2: ms per insertion, with the 121 page files it writes;
//  - moving side 2 to index 100: ms per move.
// Each timed change is undone untimed before the next run.
//
//   orvella_album_structure_bench [runs]

#include "album/AlbumFiling.h"
#include "album/AlbumMatPage.h"
#include "album/AlbumPageFile.h"
#include "album/BuildAlbum.h"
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

constexpr int kAlbumSides = 120;
constexpr int kMoveTarget = 100;
const QString kAlbumId = QStringLiteral("1700000000001");

int pageFiles(const QString &folder)
{
    return int(QDir(folder).entryList({QStringLiteral("*.ap")}, QDir::Files).size());
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!bench::startInTemporaryHome(home))
        return 1;
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 9;

    const std::unique_ptr<ImageProject> project = bench::openAlbumProject(200);
    if (!project)
        return 1;
    const QString folder = bench::writeEmptyTwoOpeningAlbum(*project, kAlbumId, kAlbumSides, 12, 10);
    if (folder.isNull())
        return 1;
    BuildAlbum album(bench::albumRecord(kAlbumId), folder, true);
    if (!album.pageList().isOpened() || album.getMatList().size() != kAlbumSides + 1) {
        std::cerr << "the album did not open" << std::endl;
        return 1;
    }

    QElapsedTimer timer;
    std::vector<qint64> insertMs;
    int filesAfterInsert = 0;
    for (int run = 0; run < runs; ++run) {
        const std::shared_ptr<AlbumMatPage> second = bench::sideAt(album, 2);
        timer.start();
        album.insertMat(*second);
        insertMs.push_back(timer.elapsed());
        filesAfterInsert = pageFiles(folder);
        album.removeMat(*bench::sideAt(album, 2));
    }
    std::cout << "insert a side into a " << kAlbumSides << "-side album (" << filesAfterInsert
              << " page files written): " << bench::median(insertMs) << " ms (median of " << runs << ")"
              << std::endl;

    std::vector<qint64> moveMs;
    bool moved = true;
    for (int run = 0; run < runs; ++run) {
        const std::shared_ptr<AlbumMatPage> side = bench::sideAt(album, 2);
        album.display().setPopUpMat(side);
        timer.start();
        album.moveMat(kMoveTarget);
        moveMs.push_back(timer.elapsed());
        moved = moved && album.getPagePosition(side.get()) == kMoveTarget;
        album.moveMat(2);
    }
    std::cout << "move side 2 to " << kMoveTarget << ": " << bench::median(moveMs) << " ms (median of "
              << runs << ")" << std::endl;
    AppState::setProject(nullptr);
    return moved && filesAfterInsert == kAlbumSides + 1 ? 0 : 1;
}
