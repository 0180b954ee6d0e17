// The album slide show at 1920 x 1080: a 21-side album whose sides each hold
// two images of a 200-image project is shown paused and stepped forward spread by spread. Each step
// makes the sides' clones and paints the 1915 x 960 spread on the show thread; the time runs from
// the step until the panel holds the new spread: ms per spread, the median and the longest.

#include "album/AlbumMatPage.h"
#include "album/BuildAlbum.h"
#include "albumbuilder/AlbumSlideShow.h"
#include "base/settings/ViewerPreferences.h"
#include "image/ImageData.h"
#include "shell/ImageMain.h"

#include "AlbumViewsBench.h"
#include "BenchAlbum.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <iostream>
#include <vector>

namespace {

using namespace orvella;

constexpr int kProjectImages = 200;
constexpr int kAlbumSides = 21;
const QString kAlbumId = QStringLiteral("1700000000033");
const QString kMat = bench::kAlbumSizeKey + QStringLiteral("_1");

// Runs the GUI thread's events until the show holds that spread or is gone.
bool waitForSpread(const QPointer<AlbumSlideShow> &show, int index)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (!show || show->getShownIndex() == index)
            loop.quit();
    });
    check.start(0);
    loop.exec();
    return show && show->getShownIndex() == index;
}

int slideShowSpreadBench(int, char **)
{
    const std::unique_ptr<ImageProject> project = bench::openAlbumProject(kProjectImages);
    if (!project)
        return 1;
    const QString folder = bench::writeEmptyTwoOpeningAlbum(*project, kAlbumId, kAlbumSides, 12, 12);
    if (folder.isNull())
        return 1;
    BuildAlbum album(bench::albumRecord(kAlbumId), folder, true);
    if (!album.pageList().isOpened() || album.pageList().getPageCount() < kAlbumSides) {
        std::cerr << "the album did not open" << std::endl;
        return 1;
    }
    for (int side = 1; side <= kAlbumSides; ++side)
        for (int opening = 1; opening <= 2; ++opening)
            bench::sideAt(album, side)
                ->addImage(project->getImageData(bench::imageId(side * 2 + opening)),
                           kMat + QStringLiteral("_%1").arg(opening));

    ViewerPreferences::setSlideShowTime(1000);
    AlbumSlideShow::setScreenSizeForTesting(QSize(1920, 1080));
    QPointer<AlbumSlideShow> show = AlbumSlideShow::start(album.getMatList(), album.getAlbumDimension());
    show->togglePause();
    if (!waitForSpread(show, 0)) {
        std::cerr << "the first spread did not show" << std::endl;
        return 1;
    }
    const QSize spread = show->getSpreadImage().size();
    const int spreads = int(show->getSpreads().size());
    std::vector<qint64> stepMs;
    QElapsedTimer timer;
    for (int index = 1; index < spreads; ++index) {
        timer.restart();
        show->ff();
        if (!waitForSpread(show, index)) {
            std::cerr << "spread " << index << " did not show" << std::endl;
            return 1;
        }
        stepMs.push_back(timer.elapsed());
    }
    show->stop();
    QEventLoop closing;
    QTimer::singleShot(0, &closing, &QEventLoop::quit);
    closing.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    std::cout << "a " << spread.width() << " x " << spread.height() << " spread of two " << kMat.toStdString()
              << " sides at 1920 x 1080: " << bench::median(stepMs) << " ms (median of " << stepMs.size()
              << " steps, longest " << *std::max_element(stepMs.begin(), stepMs.end()) << " ms)" << std::endl;
    AppState::setProject(nullptr);
    return spread == QSize(1915, 960) ? 0 : 1;
}

const bool registered = orvella::bench::registerAlbumViewsBench("slide-show spread", slideShowSpreadBench);

} // namespace
