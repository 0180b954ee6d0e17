// The compare view over a generated project of 10,000 images, offscreen: milliseconds of opening six
// panes on six selected images (each pane listing All Images, the view built and laid out) and to
// every pane's image painted from its 1,000-pixel proxy, and of choosing another count of panes;
// mean and worst of 10 openings. Everything happens below a temporary home folder.
//
//   orvella_compare_bench [images]

#include "base/AppState.h"
#include "base/settings/DataHome.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "lighttable/ImageCompare.h"
#include "lighttable/ImageCompareComparePanel.h"
#include "lighttable/ImageCompareDisplayPanel.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "widgets/OvComboBox.h"

#include "support/EventWait.h"
#include "support/LightTableProject.h"
#include "support/PaintCount.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <iostream>

namespace {

// Sums the nanoseconds of repeated runs and keeps the slowest; milliseconds appear only in print.
// Adding 2,000,000 and then 4,000,000 prints a mean of 3 ms and a worst of 4 ms over 2 runs.
struct Timing
{
    qint64 totalNs = 0;
    qint64 worstNs = 0;
    int runs = 0;

    void add(qint64 ns)
    {
        totalNs += ns;
        worstNs = std::max(worstNs, ns);
        ++runs;
    }
    void print(const char *what) const
    {
        // The sum becomes a double before it is divided, so fractions of a millisecond survive,
        // and the divisor of at least 1 makes an empty timing print 0.
        std::cout << what << ": mean " << double(totalNs) / std::max(runs, 1) / 1e6 << " ms, worst "
                  << double(worstNs) / 1e6 << " ms over " << runs << " runs" << std::endl;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!orvella::bench::startInTemporaryHome(home))
        return 1;
    QApplication application(argc, argv);
    // Text that is not a number converts to 0 and so ends up at the lower limit of 300.
    const int images = argc > 1 ? std::max(300, QString::fromLocal8Bit(argv[1]).toInt()) : 10000;

    QString message;
    std::unique_ptr<orvella::ImageProject> project = orvella::test::openLightTableProject(images, message);
    if (!project) {
        std::cerr << "the project did not open: " << message.toStdString() << std::endl;
        return 1;
    }
    orvella::AppState::setProject(project.get());
    const std::vector<std::shared_ptr<orvella::ImageData>> all = project->getList();
    std::vector<std::shared_ptr<orvella::ImageData>> chosen;
    const QString lowRes = orvella::DataHome::getLowResDir(project->getProjectDir());
    QDir().mkpath(lowRes);
    for (std::size_t index = 0; index < 6; ++index) {
        // Multiplying before dividing spreads the six picks over the whole list: 10,000 images
        // give indexes 0, 1666, 3333, 5000, 6666 and 8333.
        const std::shared_ptr<orvella::ImageData> &image = all[index * all.size() / 6];
        QImage proxy(1000, 667, QImage::Format_RGB32);
        proxy.fill(QColor::fromHsv(int(index) * 60, 180, 220));
        if (!orvella::ImageUtils::saveJPEG(proxy, lowRes + QLatin1Char('/') + image->getID(), 0.9f)) {
            std::cerr << "the proxy could not be written" << std::endl;
            return 1;
        }
        chosen.push_back(image);
    }

    Timing opening;
    Timing painted;
    Timing relayout;
    for (int run = 0; run < 10; ++run) {
        QElapsedTimer timer;
        timer.start();
        auto *view = new orvella::ImageCompare(chosen, &project->getAllGroup());
        opening.add(timer.nsecsElapsed());
        // One counter per pane, installed before the loop below first waits for events. The array
        // lives until the end of the run, so the filters outlast the frame deleted further down.
        orvella::test::PaintCount paints[orvella::ImageCompare::PANE_COUNT];
        for (int pane = 0; pane < orvella::ImageCompare::PANE_COUNT; ++pane)
            view->getPane(pane)->getSurface()->installEventFilter(&paints[pane]);
        const bool shown = orvella::test::waitUntil(
            [&] {
                return std::all_of(std::begin(paints), std::end(paints), [](const auto &count) { return count.count > 0; });
            },
            60000);
        if (!shown) {
            std::cerr << "the panes were not painted" << std::endl;
            return 1;
        }
        // The timer has run on since before the view was constructed, so this figure contains the
        // opening time recorded above.
        painted.add(timer.nsecsElapsed());

        timer.restart();
        // The selector's index is one less than the number of panes: 3 chooses four panes, 5 goes
        // back to six. Events are processed before the time is taken, so work the two changes
        // leave in the queue counts too.
        view->getCountSelector()->setCurrentIndex(3);
        view->getCountSelector()->setCurrentIndex(5);
        QCoreApplication::processEvents();
        relayout.add(timer.nsecsElapsed());
        // The view was created with a plain new, and deleting its frame is the release that ends
        // each run; view must not be used after this.
        delete view->getFrame();
        QCoreApplication::processEvents();
    }
    std::cout << "six panes over " << all.size() << " images" << std::endl;
    opening.print("opening, built and laid out");
    painted.print("opening until every pane is painted");
    relayout.print("four panes, then six again");
    // The application state holds a plain pointer, so it is cleared while the project still
    // exists.
    orvella::AppState::setProject(nullptr);
    return 0;
}
