// The "Select Mat" browser over a catalogue size of 1,000 mats (single-page mats of one to four
// openings and one panorama in twenty), in a home of its own, with the album open in an album
// builder as the main window holds it:
//  - filling "All Mats" for every number of openings: ms per filling (median);
//  - switching to "My Favorites" and back, each switch filling both panels again: ms per switch.
//
//   orvella_album_matbrowser_bench [runs]

#include "album/AlbumFiling.h"
#include "album/AlbumMatPage.h"
#include "album/AlbumPageFile.h"
#include "album/BuildAlbum.h"
#include "album/ui/ShowAllMats.h"
#include "album/ui/ShowAllMatsMatDisplay.h"
#include "albumbuilder/AlbumMain.h"
#include "base/settings/DataHome.h"
#include "shell/ImageMain.h"

#include "BenchAlbum.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <iostream>
#include <vector>

namespace {

using namespace orvella;

// Sets the size of the catalogue and is also the tile count that main requires at the end.
constexpr int kMats = 1000;
const QString kAlbumId = QStringLiteral("1700000000002");

// Mats cycle through the opening counts by number: mat 1 has two openings, mat 3 has four and mat
// 4 has one. Mat 20 is a panorama of one opening 16 wide over two pages, and there are 50 such
// mats in 1,000.
QString catalogueSize()
{
    QString mats;
    for (int mat = 1; mat <= kMats; ++mat) {
        const bool panorama = mat % 20 == 0;
        const int openings = panorama ? 1 : mat % 4 + 1;
        mats += QStringLiteral("<AlbumMat ID='%1' NumImages='%2' Pages='%3'>")
                    .arg(mat)
                    .arg(openings)
                    .arg(panorama ? 2 : 1);
        // Openings of a one-page mat are 2 wide and their offsets step by 2, at -3, -1, 1 and 3,
        // so neighbours meet edge to edge without overlapping. A panorama's only opening sits at
        // 0.
        for (int opening = 1; opening <= openings; ++opening)
            mats += QStringLiteral("<MatImage ID='%1' Width='%2' Height='3' OffsetX='%3' OffsetY='0' "
                                   "Shape='Rectangle'/>")
                        .arg(opening)
                        .arg(panorama ? 16 : 2)
                        .arg(panorama ? 0 : opening * 2 - 5);
        mats += QStringLiteral("</AlbumMat>");
    }
    return QStringLiteral("<AlbumSize ID='S0' MaxPages='30' AlbumWidth='10' AlbumHeight='10'>") + mats
           + QStringLiteral("<InsertColor ID='Ivory' Color='Ivory'/></AlbumSize>");
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!bench::startInTemporaryHome(home))
        return 1;
    QApplication application(argc, argv);
    // At least one run is made whatever the argument says, so the medians always have a sample.
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 9;

    const std::unique_ptr<ImageProject> project = bench::openAlbumProject(10);
    if (!project)
        return 1;
    const QString catalogueFolder = DataHome::getAlbumCompaniesProgramDirectory();
    if (catalogueFolder.isEmpty()
        || !bench::writeOneSizeAlbumCompany(catalogueFolder, catalogueSize(), QStringLiteral("10x10")))
        return 1;
    const QString folder = bench::writeAlbum(
        *project, bench::albumRecord(kAlbumId), {{QStringLiteral("bench-1"), QString(), {}, {}}});
    // A failed album write is carried on as a null file name, so the one test below covers both
    // that and a record file that was not found.
    const QString recordFile = folder.isNull() ? QString() : AlbumFiling::getAlbumRecordFile(folder);
    if (recordFile.isNull())
        return 1;
    QWidget mainWindow;
    // The window is declared before the builder, so on the early returns too the builder is
    // destroyed before the parent it was given.
    auto builder = std::make_unique<AlbumMain>(&mainWindow);
    builder->openAlbumFile(recordFile);
    BuildAlbum *album = builder->getBuildAlbum();
    // The cast gives null for a page of another kind, so a missing album, a missing page and an
    // unsuitable page all end in the same test.
    const auto side = album ? std::dynamic_pointer_cast<AlbumMatPage>(album->getAlbumPage(1)) : nullptr;
    if (!side) {
        std::cerr << "the album did not open" << std::endl;
        return 1;
    }
    // Must come before getBrowser, which is where the browser opened by this call is picked up.
    side->showSelectMat();
    ShowAllMats *browser = ShowAllMats::getBrowser();
    if (!browser) {
        std::cerr << "no browser" << std::endl;
        return 1;
    }
    // Counted once before the timed runs; the printed lines and the exit code rest on this first
    // filling.
    const size_t tiles = browser->getMatDisplay().getAllMatsPanel()->getTiles().size();

    QElapsedTimer timer;
    std::vector<qint64> fillMs;
    for (int run = 0; run < runs; ++run) {
        timer.start();
        browser->addMats(ShowAllMats::ALL_NUMBERS);
        // Handles the events the filling has queued while the clock still runs, so that work
        // posted for later is part of the time.
        QCoreApplication::processEvents();
        fillMs.push_back(timer.elapsed());
    }
    std::cout << "\"All Mats\" of " << tiles << " mats: " << bench::median(fillMs) << " ms (median of "
              << runs << ")" << std::endl;

    std::vector<qint64> switchMs;
    for (int run = 0; run < runs; ++run) {
        timer.start();
        // Alternates between index 1 and index 0, because QTabWidget reports no change when the
        // current index is set again. The first run is a real switch only if the browser starts on
        // index 0. An odd number of runs, such as the default 9, ends on index 1.
        browser->getTabPane()->setCurrentIndex(run % 2 == 0 ? 1 : 0);
        QCoreApplication::processEvents();
        switchMs.push_back(timer.elapsed());
    }
    std::cout << "switching tabs over " << tiles << " mats: " << bench::median(switchMs) << " ms (median of "
              << runs << ")" << std::endl;
    // The builder, and the album with it, goes while the project is still set; then AppState lets
    // go of the project, which is destroyed when main returns.
    builder.reset();
    AppState::setProject(nullptr);
    // A wrong number of tiles fails the bench even though times were printed, as they would not be
    // for the stated catalogue.
    return tiles == size_t(kMats) ? 0 : 1;
}
