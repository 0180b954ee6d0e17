// The light table's grid over a generated project of 10,000 images (125-pixel thumbnails) in a
// 1600 x 1000 window, offscreen: milliseconds from giving the list to the shown window to the first
// painted grid and to a full screen of thumbnails, frames per second and the longest frame while
// scrolling one row per frame and while jumping to the end and back, the notices that carried the
// thumbnails per 1,000 thumbnails, the pixmap cache's peak bytes, and milliseconds of selecting
// all, of re-ordering 1,000 images by a drop and of relinking every image to another folder.
// Everything happens below a temporary home folder.
//
//   orvella_lighttable_bench [images]

#include "base/AppState.h"
#include "image/ImageData.h"
#include "lighttable/ImageArrayTransfer.h"
#include "lighttable/LightTable.h"
#include "lighttable/LightTableDisplay.h"
#include "lighttable/ThumbnailCache.h"
#include "lighttable/ThumbnailLoader.h"
#include "project/ImageProject.h"
#include "project/OriginalsRelink.h"
#include "project/group/ImageGroup.h"

#include "BenchEvents.h"
#include "image/ImageProxies.h"
#include "support/DragEvents.h"
#include "support/LightTableProject.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <iostream>

namespace {

// The grid, telling when a paint that shows its rows has ended: events that come after it in the
// same turn of the event loop (the first thumbnails) are not the first paint.
class LightTableBenchTable final : public orvella::LightTable
{
public:
    using LightTable::LightTable;

    int paints = 0;
    const QElapsedTimer *clock = nullptr; // not owned; none before the list is given
    qint64 firstGridMs = -1;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        LightTable::paintEvent(event);
        ++paints;
        if (clock && firstGridMs < 0 && model()->rowCount() > 0)
            firstGridMs = clock->elapsed();
    }
};

class LightTableBenchHost final : public orvella::LightTableDisplay
{
public:
    virtual ~LightTableBenchHost() = default;
    orvella::ImageGroup *getCurrentGroup() const override { return group; }
    orvella::ImageGroup *group = nullptr;
};

// Every cell the viewport shows has its pixmap.
bool screenFull(const orvella::LightTable &table)
{
    const int columns = table.getColumnCount();
    if (columns <= 0)
        return false;
    const int first = std::max(0, table.rowAt(0));
    int last = table.rowAt(table.viewport()->height() - 1);
    if (last < 0)
        last = table.model()->rowCount() - 1;
    const int size = int(table.getImages().size());
    for (int index = first * columns; index < std::min(size, (last + 1) * columns); ++index) {
        if (!table.thumbnailCache().find(ImageProxies(*table.getImages()[std::size_t(index)]).version()))
            return false;
    }
    return true;
}

struct Frames
{
    int count = 0;
    qint64 totalNs = 0;
    qint64 longestNs = 0;

    void add(qint64 ns)
    {
        ++count;
        totalNs += ns;
        longestNs = std::max(longestNs, ns);
    }
    void print(const char *what) const
    {
        std::cout << what << ": " << count << " frames, "
                  << (totalNs > 0 ? double(count) * 1e9 / double(totalNs) : 0.0)
                  << " frames per second, longest " << double(longestNs) / 1e6 << " ms" << std::endl;
    }
};

// One frame: the scroll, the thumbnails that came meanwhile, and the paint.
qint64 frame(orvella::LightTable &table, int value)
{
    QElapsedTimer timer;
    timer.start();
    table.verticalScrollBar()->setValue(value);
    QCoreApplication::processEvents();
    table.viewport()->repaint();
    return timer.nsecsElapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!orvella::bench::startInTemporaryHome(home))
        return 1;
    QApplication application(argc, argv);
    const int images = argc > 1 ? std::max(100, QString::fromLocal8Bit(argv[1]).toInt()) : 10000;

    QString message;
    std::unique_ptr<orvella::ImageProject> project = orvella::test::openLightTableProject(images, message);
    if (!project) {
        std::cerr << "the project did not open: " << message.toStdString() << std::endl;
        return 1;
    }
    LightTableBenchHost host;
    host.group = &project->getAllGroup();
    LightTableBenchTable table(&host);
    table.resize(1600, 1000);
    table.show();
    // The window is shown and painted empty before the clock starts, as the main window is when a
    // project opens: its own first exposure is not the grid's paint.
    if (!orvella::bench::runUntil([&] { return table.isVisible() && table.paints > 0; }))
        return 1;

    QElapsedTimer timer;
    timer.start();
    table.clock = &timer;
    table.setGroup(host.group);
    table.setImages(host.group->getImageDataList());
    if (!orvella::bench::runUntil([&] { return table.firstGridMs >= 0; }))
        return 1;
    std::cout << "first painted grid of " << images << " images: " << table.firstGridMs << " ms" << std::endl;
    if (!orvella::bench::runUntil([&] { return screenFull(table); }))
        return 1;
    std::cout << "a full screen of thumbnails (" << table.getColumnCount() << " columns): " << timer.elapsed()
              << " ms" << std::endl;

    QScrollBar *bar = table.verticalScrollBar();
    const int rowStep = std::max(1, bar->singleStep());
    const int rows = std::min(300, table.model()->rowCount());
    Frames scrolling;
    for (int row = 1; row < rows && bar->value() < bar->maximum(); ++row)
        scrolling.add(frame(table, bar->value() + rowStep));
    scrolling.print("scrolling a row per frame");

    Frames jumps;
    for (int i = 0; i < 5; ++i) {
        jumps.add(frame(table, bar->maximum()));
        orvella::bench::runUntil([&] { return screenFull(table); });
        jumps.add(frame(table, bar->minimum()));
        orvella::bench::runUntil([&] { return screenFull(table); });
    }
    jumps.print("jumping to the end and back");

    const int decoded = table.thumbnailLoader().decodedCount();
    std::cout << "notices: " << table.thumbnailLoader().noticeCount() << " for " << decoded << " thumbnails, "
              << (decoded > 0 ? double(table.thumbnailLoader().noticeCount()) * 1000.0 / decoded : 0.0)
              << " per 1,000" << std::endl;
    std::cout << "peak pixmap cache: " << table.thumbnailCache().peakBytes() << " bytes" << std::endl;

    timer.restart();
    table.selectAllFromPanel();
    table.viewport()->repaint();
    std::cout << "select all " << table.getSelectedImages().size() << " images: " << timer.elapsed() << " ms"
              << std::endl;

    // 1,000 images from the middle of the list dropped on the right half of the first visible image.
    orvella::AppState::setProject(project.get());
    const orvella::LightTable::ImageList &shown = table.getImages();
    const std::size_t from = shown.size() / 2;
    const orvella::LightTable::ImageList moved(shown.begin() + std::ptrdiff_t(from),
                                               shown.begin()
                                                   + std::ptrdiff_t(std::min(shown.size(), from + 1000)));
    bar->setValue(bar->minimum());
    table.setGroup(host.group);
    const orvella::ImageArrayTransfer transfer(moved);
    const QPoint rightHalf(table.look().getCellSize() * 3 / 4, table.look().getCellSize() / 2);
    timer.restart();
    orvella::test::dragMoveTo(table.viewport(), rightHalf, &transfer);
    const bool dropped = orvella::test::dropAt(table.viewport(), rightHalf, &transfer);
    std::cout << "re-ordering " << moved.size() << " images by a drop: " << timer.elapsed() << " ms"
              << (dropped && host.group->getImageDataList().at(1) == moved.front() ? "" : " (not moved)")
              << std::endl;
    orvella::AppState::setProject(nullptr);

    // Every original found again, under the same name, in another folder.
    const QString moves = home.path() + QStringLiteral("/moved originals");
    if (!QDir().mkpath(moves))
        return 1;
    const orvella::LightTable::ImageList all = host.group->getImageDataList();
    for (const orvella::LightTable::ImagePtr &image : all) {
        QFile file(moves + QLatin1Char('/') + image->getOriginalFileName());
        if (!file.open(QIODevice::WriteOnly))
            return 1;
    }
    timer.restart();
    const orvella::OriginalsRelink::Result relinked = orvella::OriginalsRelink::relink(moves, all);
    std::cout << "relinking " << relinked.relinked << " of " << all.size() << " images: " << timer.elapsed()
              << " ms" << std::endl;
    return 0;
}
