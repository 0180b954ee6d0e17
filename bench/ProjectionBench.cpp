// The projection sales screen, offscreen, for a 1920 x 1080 projector: milliseconds of opening it on
// a 6000 x 4000 image until the print shows its proxy, of 30 size steps with the Up and Down keys
// (mean and longest step), and of loading a 12-layer frame (the photo, ten frame layers and a text
// layer) until its low-resolution pictures show. Everything happens below a temporary home folder.
//
//   orvella_projection_bench

#include "base/AppState.h"
#include "base/settings/DataHome.h"
#include "base/settings/ProjectionPreferences.h"
#include "canvas/ImageArea.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "projection/ProjectionCanvas.h"
#include "projection/ui/FullScreenProjection.h"
#include "projection/ui/ProjectionSalesDesigner.h"

#include "support/EventWait.h"
#include "support/OrderTestProject.h"
#include "support/ProjectionFrames.h"

#include "BenchProject.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QKeyEvent>

#include <algorithm>
#include <iostream>

// Drives a real projection window through three timed stages, each ending when the pictures are on
// screen and not when the call returns. The projector settings, the global lab and project, and
// the image with its proxy file are all in place before the window is made. One clock is restarted
// for each stage, and the waits poll the window's image areas. The same window serves all stages
// and is disposed of before the global state is reset.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!orvella::bench::startInTemporaryHome(home))
        return 1;
    QApplication application(argc, argv);
    using namespace orvella;

    const QString folder = QDir(home.path()).filePath(QStringLiteral("Orvella/Projects/Wall"));
    test::OrderTestProject kit(folder);
    AppState::setLab(kit.lab, kit.lab->getLabID(), QStringLiteral("Test Lab"));
    AppState::setProject(kit.project.get());
    // The area has the shape of the resolution: 1920 / 80 and 1080 / 45 both give 24 pixels a
    // unit, so neither direction is stretched.
    ProjectionPreferences::setArea(80, 45);
    ProjectionPreferences::setResolution(1920, 1080);

    auto image = std::make_shared<ImageData>(folder, QStringLiteral("Sofa.jpg"), QString(), 1, kit.project.get());
    image->setImageID(QStringLiteral("sofa"));
    image->setHighResSize(QSize(6000, 4000));
    // 6000 x 4000 is only a size set on the record; the picture written is this proxy of the same
    // 3:2 shape, 1000 x 2 / 3 rounded to 667.
    QImage proxy(1000, 667, QImage::Format_RGB32);
    proxy.fill(QColor(200, 60, 40));
    const QString lowRes = DataHome::getLowResDir(folder);
    QDir().mkpath(lowRes);
    // The file is named by the image ID, so the ID has to be set before this.
    if (!ImageUtils::saveJPEG(proxy, QDir(lowRes).filePath(image->getImageID()), 0.9f)) {
        std::cerr << "the proxy could not be written" << std::endl;
        return 1;
    }
    kit.project->addImage(image, false);

    // A missing area or a null picture means not shown yet, so this can be polled while the window
    // is still loading.
    const auto printShown = [](FullScreenProjection *window) {
        ImageArea *area = window->getProjectionArea();
        return area && !area->picture().getShownPicture().isNull();
    };
    QElapsedTimer clock;
    clock.start();
    // The QPointer turns null when the window is destroyed, which the waits here and at the end
    // test for.
    QPointer<FullScreenProjection> window = new FullScreenProjection(nullptr, *kit.project, image, [] {});
    if (!test::waitUntil([&] { return window && printShown(window); }, 60000)) {
        std::cerr << "the print did not show" << std::endl;
        return 1;
    }
    std::cout << "opening on a 6000 x 4000 image: " << double(clock.nsecsElapsed()) / 1e6 << " ms" << std::endl;

    const int sizes = window->sizeList()->count();
    qint64 total = 0;
    qint64 longest = 0;
    for (int step = 0; step < 30; ++step) {
        // Turns round after every sizes - 1 presses, the distance between the ends of the list.
        // With 4 sizes, steps 0 to 2 press Up, 3 to 5 Down, 6 to 8 Up again. The max keeps a list
        // of one size from dividing by zero.
        const int key = step / std::max(sizes - 1, 1) % 2 == 0 ? Qt::Key_Up : Qt::Key_Down;
        clock.restart();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack and its handling falls inside the timed step.
        QApplication::sendEvent(window.data(), &press);
        if (!test::waitUntil([&] { return printShown(window); }, 60000)) {
            std::cerr << "a size step did not show its print" << std::endl;
            return 1;
        }
        const qint64 spent = clock.nsecsElapsed();
        total += spent;
        longest = std::max(longest, spent);
    }
    std::cout << "30 size steps: mean " << double(total) / 30 / 1e6 << " ms, longest " << double(longest) / 1e6
              << " ms" << std::endl;

    using Layer = test::ProjectionFrameLayer;
    std::vector<Layer> layers{Layer::Photo};
    layers.insert(layers.end(), 10, Layer::Frame);
    layers.push_back(Layer::Text);
    const QString frame = test::writeProjectionFrame(*kit.project, QStringLiteral("Twelve"), 10, 8, layers);
    if (frame.isEmpty()) {
        std::cerr << "the frame could not be written" << std::endl;
        return 1;
    }
    const auto framePicturesShown = [&window] {
        const ProjectionCanvas *canvas = window->salesDesigner().getProjectionCanvas();
        if (!canvas || !canvas->hasFrame())
            return false;
        // One area without a picture is enough to keep waiting, so the time runs to the slowest
        // layer.
        for (const ImageArea *area : canvas->canvas().getImageAreasList()) {
            if (area->picture().getShownPicture().isNull())
                return false;
        }
        return true;
    };
    clock.restart();
    // A refused swap fails at once, without waiting out the timeout.
    if (!window->salesDesigner().swapCanvas(frame) || !test::waitUntil(framePicturesShown, 60000)) {
        std::cerr << "the frame's pictures did not show" << std::endl;
        return 1;
    }
    std::cout << "loading a 12-layer frame: " << double(clock.nsecsElapsed()) / 1e6 << " ms" << std::endl;
    window->dispose();
    // The window was given the kit's project, so its destruction is awaited before the state is
    // reset and the kit goes.
    test::waitUntil([&] { return window.isNull(); }, 60000);
    AppState::resetForTests();
    return 0;
}
