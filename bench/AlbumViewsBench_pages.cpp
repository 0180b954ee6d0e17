// The album views' benchmarks, in a home of their own with a 200-image project; this file also
// holds the program. The full-screen pages of an album open in the album builder (12 x 8 inches,
// 20 sides of two openings, each holding a project image), in a designer of 1282 x 820:
//  - opening the view of a spread: ms from an empty view to the two large pages painted;
//  - its rebuild after a resize: ms to make and paint both pages again at the new size.
//
//   album_views [runs]

#include "album/AlbumFiling.h"
#include "album/AlbumPageFile.h"
#include "album/BuildAlbum.h"
#include "albumbuilder/AlbumMain.h"
#include "albumdesigner/AlbumFullScreen.h"
#include "albumdesigner/BuildAlbumFullScreen.h"
#include "albumdesigner/FullScreenAlbumDesigner.h"
#include "base/settings/DataHome.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "shell/ImageMain.h"

#include "AlbumViewsBench.h"
#include "BenchAlbum.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <QMainWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <iostream>
#include <utility>
#include <vector>

namespace orvella::bench {

namespace {

// The list is a function-local static, built on the first call. Registrations run while the source
// files' constants are initialised, in an order C++ does not fix between files, and a plain global
// list might not exist yet when another file adds to it.
std::vector<std::pair<const char *, std::function<int(int, char **)>>> &albumViewsBenches()
{
    static std::vector<std::pair<const char *, std::function<int(int, char **)>>> benches;
    return benches;
}

} // namespace

// The result carries no information: it gives a namespace-scope constant something to be
// initialised with, which is what makes the call run before main.
bool registerAlbumViewsBench(const char *name, std::function<int(int argc, char **argv)> bench)
{
    albumViewsBenches().emplace_back(name, std::move(bench));
    return true;
}

} // namespace orvella::bench

namespace {

using namespace orvella;

constexpr int kSides = 20;
const QString kAlbumId = QStringLiteral("1700000000003");

// Spreads consecutive project images over the openings: side 1 takes indexes 3 and 4, side 20
// takes 41 and 42. The remainder wraps the index round when the project has fewer images.
QList<AlbumPageFile::Content> albumPages(const ImageProject &project)
{
    const auto images = project.getList();
    QList<AlbumPageFile::Content> pages;
    for (int side = 1; side <= kSides; ++side) {
        AlbumPageFile::Content page{
            QStringLiteral("bench-%1").arg(side), bench::kAlbumSizeKey + QStringLiteral("_1"), QString(), {}};
        for (int opening = 1; opening <= 2; ++opening) {
            const std::shared_ptr<ImageData> &image = images.at(size_t(2 * side + opening) % images.size());
            // first() needs a list that is not empty, so an image without crop sets leaves its
            // opening empty.
            if (!image->getCropSets().isEmpty())
                page.images.append({image->getID(),
                                    bench::kAlbumSizeKey + QStringLiteral("_1_%1").arg(opening),
                                    image->getCropSets().first()->getId(),
                                    {}});
        }
        pages.append(page);
    }
    return pages;
}

// Paints every page of the view now.
void paintPages(AlbumFullScreen &view)
{
    // Activating the layout first gives the pages their final geometry; repaint() then paints
    // synchronously, and the event loop handles what these two have queued.
    view.layout()->activate();
    view.repaint();
    QCoreApplication::processEvents();
}

int fullScreenPagesBench(int argc, char **argv)
{
    // Text that is no number converts to 0 and is raised to 1, so at least one run is timed and
    // the medians have a value.
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 9;
    const std::unique_ptr<ImageProject> project = bench::openAlbumProject(200);
    if (!project)
        return 1;
    const QString catalogueFolder = DataHome::getAlbumCompaniesProgramDirectory();
    // The catalogue must be on disk before the album is opened, since the album's record and pages
    // name its size and mat by key.
    if (catalogueFolder.isEmpty() || !bench::writeTwoOpeningAlbumCompany(catalogueFolder, 12, 8))
        return 1;
    const QString folder = bench::writeAlbum(*project, bench::albumRecord(kAlbumId), albumPages(*project));
    if (folder.isNull())
        return 1;

    QMainWindow mainWindow;
    AlbumMain albumMain(&mainWindow);
    albumMain.openAlbumFile(AlbumFiling::getAlbumRecordFile(folder));
    BuildAlbum *album = albumMain.getBuildAlbum();
    // An opened album of 20 sides lists 21 mats; any other count means that pages are missing or
    // were not read.
    if (!album || album->getMatList().size() != kSides + 1) {
        std::cerr << "the album did not open" << std::endl;
        return 1;
    }
    FullScreenAlbumDesigner designer(&mainWindow, albumMain);
    // The allowance is added to the wanted page area, so the designer's size follows from the 1000
    // x 600 left for the pages.
    const QSize large = QSize(1000, 600) + designer.getPageAreaAllowance();
    designer.resize(large);
    designer.show();
    albumMain.setInFullScreenAlbumDesigner(true);
    BuildAlbumFullScreen &pages = albumMain.getFullScreenPages();

    QElapsedTimer timer;
    std::vector<qint64> openMs;
    std::vector<qint64> rebuildMs;
    for (int run = 0; run < runs; ++run) {
        // Takes even sides only: runs 0 to 8 show sides 2, 4 ... 18, and run 9 starts again at 2.
        // Side 20 is never reached.
        const std::shared_ptr<AlbumMat> side = album->getAlbumPage(2 + 2 * (run % (kSides / 2 - 1)));
        timer.start();
        pages.newAlbumFullScreenSetup(true);
        pages.showMatFullScreen(*side, true);
        // A spread is two mats; the check also guards the view pointer used below.
        if (!pages.getView() || pages.getView()->getMats().size() != 2) {
            std::cerr << "the spread did not show" << std::endl;
            return 1;
        }
        paintPages(*pages.getView());
        openMs.push_back(timer.elapsed());

        // Even runs shrink the designer by 200 x 100 and odd runs restore it, so each rebuild
        // meets a size that differs from the one before. The resize comes before the clock starts
        // and is not counted.
        designer.resize(run % 2 ? large : large - QSize(200, 100));
        timer.start();
        pages.rebuildMatFullScreen();
        paintPages(*pages.getView());
        rebuildMs.push_back(timer.elapsed());
    }
    albumMain.setInFullScreenAlbumDesigner(false);
    std::cout << "open the full-screen view of a spread (12 x 8 in., 1000 x 600 page area): "
              << bench::median(openMs) << " ms (median of " << runs << ")" << std::endl;
    std::cout << "rebuild the spread after a resize: " << bench::median(rebuildMs) << " ms (median of "
              << runs << ")" << std::endl;
    // The view and the album are released while the project is still set; the project itself is
    // destroyed only on return, after the windows.
    pages.newAlbumFullScreenSetup(false);
    albumMain.closeAlbumFile();
    AppState::setProject(nullptr);
    return 0;
}

const bool registered = bench::registerAlbumViewsBench("full-screen pages", fullScreenPagesBench);

} // namespace

// Runs the registered benchmarks one after another in one process and one temporary home, so each
// finds the files the earlier ones left. All get the same arguments.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!bench::startInTemporaryHome(home))
        return 1;
    QApplication application(argc, argv);
    int status = 0;
    for (const auto &[name, bench] : bench::albumViewsBenches())
        if (const int result = bench(argc, argv); result != 0) {
            std::cerr << name << " failed" << std::endl;
            // A failure does not stop the remaining benchmarks; the status of the last one that
            // failed becomes the program's.
            status = result;
        }
    return status;
}
