// The slide show at 1920 x 1080 from 1000-pixel proxies, offscreen: milliseconds of setting up the
// fifteen half-size frames of one cross-fade (the set-up thread's whole run, its sleeps at zero),
// and of one paint of the show's frame while a transition frame is on screen (mean of 50 paints,
// rendered into a picture of the screen's size).
// Everything happens below a temporary home folder.
//
//   orvella_slideshow_bench [runs]

#include "base/WaitClock.h"
#include "base/settings/DataHome.h"
#include "base/settings/PreferencesFile.h"
#include "image/ImageData.h"
#include "lighttable/SlideShow.h"
#include "lighttable/SlideShowState.h"
#include "lighttable/TransitionSetupThread.h"
#include "shell/ImageMainSession.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutexLocker>
#include <QPointer>
#include <QTemporaryDir>

#include <iostream>
#include <memory>
#include <vector>

namespace {

using orvella::ImageData;
using orvella::SlideShowState;

std::vector<std::shared_ptr<ImageData>> benchImages(const QString &folder, int count)
{
    QDir().mkpath(folder + QStringLiteral("/lowres"));
    std::vector<std::shared_ptr<ImageData>> images;
    for (int at = 0; at < count; ++at) {
        const QString name = QStringLiteral("IMG_%1.JPG").arg(at, 4, 10, QLatin1Char('0'));
        auto image = std::make_shared<ImageData>(folder, name, folder + QLatin1Char('/') + name, 0, nullptr);
        image->setImageID(QString::number(5000 + at));
        QImage proxy(1000, 667, QImage::Format_RGB32);
        proxy.fill(QColor::fromHsv((at * 47) % 360, 160, 200));
        proxy.save(
            orvella::DataHome::getLowResDir(folder) + QLatin1Char('/') + image->getID(), "JPG", 90);
        images.push_back(std::move(image));
    }
    return images;
}

// One set-up of the frames from slide `index` to the next, on a real clock with no sleeps.
double setUpOnce(const std::shared_ptr<SlideShowState> &show, int index)
{
    {
        const QMutexLocker guard(&show->lock);
        show->index = index;
        show->currentImage = show->loadImage(show->images[std::size_t(index)]);
        show->currentZoom = show->defaultZoomOf(show->currentImage);
        show->currentCentre = show->screenCentre();
    }
    show->fading = true;
    QElapsedTimer timer;
    timer.start();
    const auto setup = std::make_shared<orvella::TransitionSetupThread>(show, -1, -1);
    setup->launch();
    show->clock->waitFor([&setup] { return setup->hasEnded(); });
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString screens = home.filePath(QStringLiteral("screens.json"));
    QFile config(screens);
    if (!config.open(QIODevice::WriteOnly))
        return 1;
    config.write(R"({"screens": [{"name": "Show", "x": 0, "y": 0, "width": 1920, "height": 1080,
        "logicalDpi": 96, "logicalBpi": 96, "dpr": 1}]})");
    config.close();
    qputenv("QT_QPA_PLATFORM", QFile::encodeName(QStringLiteral("offscreen:configfile=") + screens));
    QApplication application(argc, argv);
    // The show holds the open project through the program's session, as the program's start sets it.
    orvella::ImageMainSession::install();

    const auto images = benchImages(home.filePath(QStringLiteral("project")), runs + 1);
    orvella::SlideShowSettings settings;
    settings.slideTimeMs = 100;
    settings.fade = QStringLiteral("fade-next-image");
    const auto show = std::make_shared<SlideShowState>(
        images, settings, QSize(1920, 1080), nullptr, std::make_shared<orvella::WaitClock>(), 1);
    show->setupAlphas();
    setUpOnce(show, 0); // the frames are allocated on first use
    double total = 0.0;
    for (int run = 0; run < runs; ++run)
        total += setUpOnce(show, run);
    std::cout << "slide show: 15 frames set up at 1920 x 1080 from 1000-pixel proxies: " << total / runs
              << " ms (mean of " << runs << ")" << std::endl;

    orvella::PreferencesFile::putPreference(QStringLiteral("slide-show-fade"), QStringLiteral("no-fade"));
    orvella::PreferencesFile::putPreference(QStringLiteral("slide-show-time"), QStringLiteral("1000"));
    QPointer<orvella::SlideShow> frame = orvella::SlideShow::startShow(images, nullptr);
    if (!frame)
        return 1;
    const std::shared_ptr<SlideShowState> shown = frame->getState();
    {
        const QMutexLocker from(&show->lock);
        const QMutexLocker to(&shown->lock);
        shown->transImages = show->transImages;
        shown->frameCentre = shown->screenCentre();
        shown->shownFrame = 7;
    }
    // The paint event itself, into a picture of the screen's size as the backing store would be.
    const QDeadlineTimer painted(20000);
    while (!painted.hasExpired() && !shown->firstPaintDone.load())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QImage target(frame->size(), QImage::Format_RGB32);
    frame->render(&target);
    constexpr int paints = 50;
    QElapsedTimer timer;
    timer.start();
    for (int paint = 0; paint < paints; ++paint)
        frame->render(&target);
    std::cout << "slide show: one transition frame painted at 1920 x 1080: "
              << double(timer.nsecsElapsed()) / 1e6 / paints << " ms (mean of " << paints << ")" << std::endl;

    frame->stopSlideShow();
    const QDeadlineTimer deadline(20000);
    while (frame && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return frame ? 1 : 0;
}
