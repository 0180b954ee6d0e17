/*
 * Holds what a running show knows about its slides, along with the arithmetic for zoom, movement
 * and cross-fade tables. The show's threads change the slide fields under lock and then call
 * requestRepaint, which passes through postToFrame to the frame's thread. Repaints reach the frame
 * only between the setFrame call that installs its poster and the one that clears it. Loading a
 * raster takes the record's own lock instead, so it can run while the frame paints.
 */
#include "lighttable/SlideShowState.h"

#include "base/WaitClock.h"
#include "base/settings/ViewerPreferences.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>

namespace orvella {

namespace {

// Halves go up for negative values too: -2.5 gives -2, where std::round would give -3. Positions
// left of or above the screen therefore round in the same direction as those on it.
int slideShowRoundHalfUp(double value)
{
    return int(std::floor(value + 0.5));
}

} // namespace

bool SlideShowSettings::fadeMode() const
{
    // Any value but "no-fade" counts as fading, so move mode implies fade mode.
    // SlideShowThread::nextImage relies on that: its fade branch is the one that ends a movement
    // before a timed change.
    return fade != QLatin1String("no-fade");
}

bool SlideShowSettings::moveMode() const
{
    return fade == QLatin1String("move-and-fade");
}

SlideShowSettings SlideShowSettings::read()
{
    SlideShowSettings settings;
    settings.slideTimeMs = slideTimeOf(ViewerPreferences::getSlideShowTime());
    settings.fitImage = ViewerPreferences::getSlideShowFitImage();
    settings.cropImage = ViewerPreferences::getSlideShowCropImage();
    settings.fade = ViewerPreferences::getSlideShowFade();
    settings.hideControls = ViewerPreferences::getAreControlsHidden();
    return settings;
}

int SlideShowSettings::slideTimeOf(int seconds)
{
    // No time at all would leave no moment to see a slide.
    return seconds <= 0 ? 100 : seconds * 1000;
}

SlideShowState::SlideShowState(std::vector<ImagePtr> images_,
                               const SlideShowSettings &settings_,
                               QSize screen_,
                               Order *order_,
                               std::shared_ptr<WaitClock> clock_,
                               unsigned randomSeed)
    : images(std::move(images_))
    , settings(settings_)
    , screen(screen_)
    , order(order_)
    , clock(std::move(clock_))
    , m_random(randomSeed)
{
    controlsHidden = settings.hideControls;
    currentCentre = screenCentre();
    nextCentre = currentCentre;
}

SlideShowState::~SlideShowState() = default;

QImage SlideShowState::loadImage(const ImagePtr &image) const
{
    if (!image)
        return {};
    // The record stays locked from the crop lookup until the raster is made, so both come from the
    // same state of the record. Without an order there is no crop set, and the whole image is
    // drawn.
    QMutexLocker recordLock(&image->getLock());
    const std::shared_ptr<CropSet> crop = order ? image->getDefaultCropSet(*order) : nullptr;
    if (crop && settings.cropImage)
        return image->getCroppedLowResImageColorized(*crop);
    return image->getLowResImageColorized(crop.get());
}

QPoint SlideShowState::screenCentre() const
{
    return {slideShowRoundHalfUp(screen.width() / 2.0), slideShowRoundHalfUp(screen.height() / 2.0)};
}

double SlideShowState::getDefaultZoom(QSize image, QSize screen, bool fit)
{
    if (image.isEmpty())
        return 1.0;
    // The smaller ratio keeps both sides on the screen: 4000x3000 on 1920x1080 gives min(0.48,
    // 0.36) = 0.36. An 800x600 image gives 1.8, used only with fit; otherwise it stays at 1.0.
    const double fitting
        = std::min(double(screen.width()) / image.width(), double(screen.height()) / image.height());
    if (fit)
        return fitting;
    if (image.width() <= screen.width() && image.height() <= screen.height())
        return 1.0;
    return fitting;
}

double SlideShowState::defaultZoomOf(const QImage &image) const
{
    return getDefaultZoom(image.size(), screen, settings.fitImage);
}

int SlideShowState::getNextMove()
{
    if (!settings.moveMode())
        return -1;
    // The generator has no lock, so draws must come from one thread at a time; the show thread's
    // loop makes them.
    return std::uniform_int_distribution<int>(0, 5)(m_random);
}

double SlideShowState::moveCenter(double zoom, QPoint &centre, int kind)
{
    switch (kind) {
    case 0:
        centre.rx() -= 1;
        break;
    case 1:
        centre.rx() += 1;
        break;
    case 2:
        centre.ry() -= 1;
        break;
    case 3:
        centre.ry() += 1;
        break;
    case 4:
        return zoom + 0.0015;
    case 5:
        return zoom - 0.0015;
    default:
        break;
    }
    return zoom;
}

int SlideShowState::stepInterval(int kind)
{
    return kind == 4 || kind == 5 ? 60 : 40;
}

int SlideShowState::predictedSteps(int slideTimeMs, int kind)
{
    // For a 3000 ms slide, a sideways move gives 1950 / 40 = 48.75, so 49 steps; a zoom gives 1950
    // / 60 = 32.5, so 33.
    return slideShowRoundHalfUp(0.65 * slideTimeMs / stepInterval(kind));
}

int SlideShowState::frameDelay(int slideTimeMs)
{
    // Both divisions drop the remainder: 3000 ms gives 200, then 25 ms. A slide time below 120 ms
    // gives 0, as the 100 ms minimum does.
    return slideTimeMs / FRAME_COUNT / 8;
}

QPoint SlideShowState::scaleCenter(QPoint point, double factor)
{
    return {slideShowRoundHalfUp(point.x() / factor), slideShowRoundHalfUp(point.y() / factor)};
}

QPoint SlideShowState::topLeftAround(QPoint centre, QSize size)
{
    return {centre.x() - size.width() / 2, centre.y() - size.height() / 2};
}

QSize SlideShowState::scaledSize(QSize size, double zoom)
{
    return {slideShowRoundHalfUp(size.width() * zoom), slideShowRoundHalfUp(size.height() * zoom)};
}

QPoint SlideShowState::transitionCentre(QPoint screenCentre, QSize next, QPoint currentCentre)
{
    // With the centre at x 960, a next slide 1003 wide starts at 960 - 501 = 459, which is odd, so
    // the frames move by 2 - 1 = 1 pixel to the right. At width 1002 the start is also 459, but
    // the shift is 0 - 1 = -1. The remainder keeps the sign of a negative origin, which reverses
    // its part of the shift.
    const QPoint origin = topLeftAround(currentCentre, next);
    const int xOdd = origin.x() % 2;
    const int yOdd = origin.y() % 2;
    if (xOdd == 0 && yOdd == 0)
        return screenCentre;
    return screenCentre + QPoint(2 * (next.width() % 2) - xOdd, 2 * (next.height() % 2) - yOdd);
}

std::array<float, SlideShowState::FRAME_COUNT> SlideShowState::fadeInTable()
{
    std::array<float, FRAME_COUNT> table{};
    float alpha = 0.25f;
    for (float &entry : table) {
        entry = alpha;
        alpha += 0.05f;
    }
    // The steps alone would end at 0.95; the last frame must show the new slide at full strength.
    table[FRAME_COUNT - 1] = 1.0f;
    return table;
}

std::array<float, SlideShowState::FRAME_COUNT> SlideShowState::fadeOutTable()
{
    std::array<float, FRAME_COUNT> table{};
    float alpha = 1.0f;
    for (int entry = 0; entry < 13; ++entry) {
        table[entry] = alpha;
        alpha -= 0.05f;
    }
    // The loop ends at 0.40 in entry 12; the last two entries drop faster, so that nothing of the
    // old slide is left in the final frame.
    table[13] = 0.15f;
    table[14] = 0.0f;
    return table;
}

void SlideShowState::setupAlphas()
{
    const QMutexLocker guard(&lock);
    fadeInAlphas = fadeInTable();
    fadeOutAlphas = fadeOutTable();
    alphasBuilt = true;
}

void SlideShowState::setFrame(Poster poster, Task repaint)
{
    const QMutexLocker guard(&m_frameLock);
    m_poster = std::move(poster);
    m_repaint = std::move(repaint);
}

bool SlideShowState::postToFrame(Task task)
{
    // The lock is held while posting, so a setFrame call that clears the poster waits for a post
    // under way. The poster must only queue the task: running it here would deadlock if the task
    // posted again.
    const QMutexLocker guard(&m_frameLock);
    if (!m_poster)
        return false;
    m_poster(std::move(task));
    return true;
}

void SlideShowState::requestRepaint()
{
    if (m_repaintPending.exchange(true))
        return;
    // The task runs in the frame's context, so it never outlives the frame nor this state.
    const bool posted = postToFrame([this] {
        // Cleared before painting, so a change made during the repaint can queue another one
        // instead of being lost.
        m_repaintPending = false;
        if (m_repaint)
            m_repaint();
    });
    // Without a frame no task will clear the flag, and a flag left up would block all later
    // requests.
    if (!posted)
        m_repaintPending = false;
}

void SlideShowState::releaseRasters()
{
    const QMutexLocker guard(&lock);
    transImages.clear();
    // Clearing alone keeps the vector's capacity; this asks for that memory back as well.
    transImages.shrink_to_fit();
    currentImage = QImage();
    shownScaled = QImage();
    nextImage = QImage();
    alphasBuilt = false;
    shownFrame = -1;
    m_released = true;
    m_threadsAtRelease = clock->threadCount();
}

bool SlideShowState::rastersReleased() const
{
    const QMutexLocker guard(&lock);
    return m_released;
}

int SlideShowState::threadsAtRelease() const
{
    const QMutexLocker guard(&lock);
    return m_threadsAtRelease;
}

} // namespace orvella
