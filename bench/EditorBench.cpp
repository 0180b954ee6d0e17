// The Edit/Order view over a generated project of 10,000 images, offscreen, in a 1600 x 1000 window:
// milliseconds of taking over the 10,000-image list, and milliseconds per step to the next image
// with its proxy painted (the step the Right key makes once the navigation bar has chosen the
// image: the image shown, then the display pane painted), mean and worst of 200 steps.
// Everything happens below a temporary home folder.
//
//   orvella_editor_bench [images]

#include "editor/ImageDisplayPane.h"
#include "editor/ImageEditor.h"
#include "project/ImageProject.h"

#include "support/EventWait.h"
#include "support/LightTableProject.h"
#include "support/PaintCount.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <iostream>

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!orvella::bench::startInTemporaryHome(home))
        return 1;
    QApplication application(argc, argv);
    const int images = argc > 1 ? std::max(300, QString::fromLocal8Bit(argv[1]).toInt()) : 10000;

    QString message;
    std::unique_ptr<orvella::ImageProject> project = orvella::test::openLightTableProject(images, message);
    if (!project) {
        std::cerr << "the project did not open: " << message.toStdString() << std::endl;
        return 1;
    }
    QWidget window;
    window.resize(1600, 1000);
    auto *editor = new orvella::ImageEditor(&window);
    editor->resize(1600, 1000);
    editor->setProject(project.get());
    window.show();
    if (!orvella::test::waitUntil([&] { return window.isVisible(); }, 60000))
        return 1;

    const std::vector<std::shared_ptr<orvella::ImageData>> list = project->getList();
    QElapsedTimer timer;
    timer.start();
    editor->setImageList(list);
    std::cout << "setImageList with " << list.size() << " images: " << double(timer.nsecsElapsed()) / 1e6
              << " ms" << std::endl;

    orvella::ImageDisplayPane *pane = editor->getImagePane();
    orvella::test::PaintCount paints;
    pane->installEventFilter(&paints);
    constexpr int kSteps = 200;
    qint64 totalNs = 0;
    qint64 worstNs = 0;
    const std::size_t start = list.size() / 2;
    for (int step = 1; step <= kSteps; ++step) {
        timer.restart();
        editor->setImageData(list[(start + std::size_t(step)) % list.size()]);
        QCoreApplication::processEvents();
        // Painted at once, as the next screen refresh would.
        pane->repaint();
        const qint64 ns = timer.nsecsElapsed();
        totalNs += ns;
        worstNs = std::max(worstNs, ns);
    }
    std::cout << "a step to the next image, painted: mean " << double(totalNs) / kSteps / 1e6 << " ms, worst "
              << double(worstNs) / 1e6 << " ms over " << kSteps << " steps (" << paints.count
              << " paints of the display pane)" << std::endl;
    editor->setProject(nullptr);
    return 0;
}
