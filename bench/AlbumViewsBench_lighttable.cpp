// The album light table over a generated project of 5,000 images (125-pixel thumbnails) in a
// 1600 x 190 window, offscreen: milliseconds to the first painted strip and to a pane full of
// thumbnails, and the longest paint while scrolling one thumbnail per frame across the first
// 1,000 images.

#include "albumdesigner/AlbumLightTable.h"
#include "albumdesigner/AlbumLightTablePanel.h"
#include "base/AppState.h"
#include "image/ImageData.h"
#include "lighttable/ThumbnailCache.h"
#include "project/ImageProject.h"

#include "AlbumViewsBench.h"
#include "BenchEvents.h"
#include "image/ImageProxies.h"
#include "support/LightTableProject.h"
#include "support/PaintCount.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <iostream>

namespace {

// Every cell the pane shows has its pixmap.
bool albumLightTablePaneFull(const orvella::AlbumLightTablePanel &panel)
{
    // Works from the scroll position rather than from the strip as a whole: only the columns
    // between the pane's left and right edges are looked up in the cache.
    const orvella::AlbumLightTable &strip = *panel.getLightTable();
    const QScrollArea &pane = *panel.getScrollPane();
    const int left = pane.horizontalScrollBar()->value();
    // A position that hits no column gives a negative index, clamped here to the first column.
    const int first = std::max(0, strip.columnAt(left));
    int last = strip.columnAt(left + pane.viewport()->width() - 1);
    const int size = int(strip.getImages().size());
    // A strip that ends before the pane's right edge has no column there, so the last image closes
    // the range.
    if (last < 0)
        last = size - 1;
    for (int index = first; index <= last && index < size; ++index) {
        // The cache is asked by the version of the image's proxies, so one visible image without
        // an entry keeps the pane from counting as full.
        if (!strip.thumbnailCache().find(ImageProxies(*strip.getImages()[std::size_t(index)]).version()))
            return false;
    }
    // An empty strip is never full: last becomes -1, the loop does not run, and this test gives
    // false.
    return size > 0;
}

int albumLightTableBench(int, char **)
{
    const int images = 5000;

    QString message;
    std::unique_ptr<orvella::ImageProject> project = orvella::test::openLightTableProject(images, message);
    if (!project) {
        std::cerr << "the project did not open: " << message.toStdString() << std::endl;
        return 1;
    }
    orvella::AppState::setProject(project.get());

    QWidget owner;
    auto *layout = new QVBoxLayout(&owner);
    owner.resize(1600, 190);
    owner.show();
    // The window is visible before the clock starts, so showing it is not part of either figure.
    orvella::bench::runUntil([&] { return owner.isVisible(); });

    QElapsedTimer timer;
    timer.start();
    auto *panel = new orvella::AlbumLightTablePanel(&owner, {}, true, &owner);
    orvella::test::PaintCount counter;
    // The filter is in place before events run again, so the first paint cannot slip past the
    // count.
    panel->getLightTable()->viewport()->installEventFilter(&counter);
    layout->addWidget(panel);
    if (!orvella::bench::runUntil([&] { return counter.count > 0; }))
        return 1;
    std::cout << "album light table of " << panel->getLightTable()->getImages().size()
              << " images, first painted strip: " << timer.elapsed() << " ms" << std::endl;
    if (!orvella::bench::runUntil([&] { return albumLightTablePaneFull(*panel); }))
        return 1;
    // The clock was not restarted after the first strip, so this figure includes that time.
    std::cout << "a pane full of thumbnails: " << timer.elapsed() << " ms" << std::endl;

    QScrollBar *bar = panel->getScrollPane()->horizontalScrollBar();
    const int step = panel->getLightTable()->columnWidth(0);
    qint64 longestNs = 0;
    int frames = 0;
    // Ends early when the bar reaches its maximum; frames then holds the steps really made.
    for (int i = 1; i <= 1000 && bar->value() < bar->maximum(); ++i, ++frames) {
        QElapsedTimer frame;
        frame.start();
        bar->setValue(bar->value() + step);
        QCoreApplication::processEvents();
        // repaint() paints at once instead of queueing, which keeps the painting inside the
        // measured frame.
        panel->getScrollPane()->viewport()->repaint();
        longestNs = std::max(longestNs, frame.nsecsElapsed());
    }
    std::cout << "scrolling a thumbnail per frame: " << frames << " frames, longest paint "
              << double(longestNs) / 1e6 << " ms" << std::endl;
    // Deleted by hand so that the panel goes while its project is still set; the owner would
    // delete it only on return.
    delete panel;
    orvella::AppState::setProject(nullptr);
    return 0;
}

const bool registered = orvella::bench::registerAlbumViewsBench("album light table", albumLightTableBench);

} // namespace
