#pragma once

#include <QImage>
#include <QMutex>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace orvella {

class ImageData;
class ImageProject;
class Order;
class WaitClock;

// The settings a slide show reads once at its start.
struct SlideShowSettings
{
    int slideTimeMs = 3000;
    bool fitImage = false;
    bool cropImage = false;
    QString fade;
    bool hideControls = false;

    bool fadeMode() const;
    bool moveMode() const;

    static SlideShowSettings read();
    // Seconds per image to milliseconds: 0 gives 100 ms.
    static int slideTimeOf(int seconds);
};

// What the slide show's threads share with the frame that paints it: the slides, where and how
// large the current one is drawn, the transition frames and the effect flags. It holds no widget,
// so every show thread may use it.
//
// Threads: `lock` guards every field below it that is not atomic; hold it only to read or change
// them, never across a wait. The effect flags are atomics, written by one thread and read by the
// others as stop signals; after changing one, call clock->wake() so that sleepers look again.
// requestRepaint may be called from any thread; it queues at most one repaint at a time.
class SlideShowState
{
public:
    static constexpr int FRAME_COUNT = 15;
    static constexpr double FADE_SETUP_SCALE = 2.0;
    static constexpr int FRAME_INTERVAL_MS = 40;

    using ImagePtr = std::shared_ptr<ImageData>;
    using Task = std::function<void()>;
    // Queues a task to the frame's thread, in the frame's context.
    using Poster = std::function<void(Task)>;

    SlideShowState(std::vector<ImagePtr> images,
                   const SlideShowSettings &settings,
                   QSize screen,
                   Order *order,
                   std::shared_ptr<WaitClock> clock,
                   unsigned randomSeed);
    ~SlideShowState();

    // ---- Fixed for the show -----------------------------------------------------------------
    const std::vector<ImagePtr> images;
    const SlideShowSettings settings;
    const QSize screen;
    Order *const order; // not owned; the open project's current order, or none
    // Keeps the project of that order alive while any show thread may still read it, also when
    // the project is closed during the show; set before the threads start.
    std::shared_ptr<ImageProject> projectHold;
    const std::shared_ptr<WaitClock> clock;

    // The raster the show draws for the record: its default crop mask's colour treatment, cut to
    // that mask when the show crops. Takes the record's lock; any thread.
    QImage loadImage(const ImagePtr &image) const;
    QPoint screenCentre() const;
    // For no image 1.0; with fit, the scale that fits the screen; else 1.0 when it fits already.
    static double getDefaultZoom(QSize image, QSize screen, bool fit);
    double defaultZoomOf(const QImage &image) const;

    // ---- Movement ---------------------------------------------------------------------------
    // A movement kind 0 to 5, uniformly; -1 outside move mode.
    int getNextMove();
    // One step of the kind: the centre moves in place, the new zoom is returned.
    static double moveCenter(double zoom, QPoint &centre, int kind);
    // 60 ms for the zoom kinds 4 and 5, else 40 ms.
    static int stepInterval(int kind);
    // The steps a moving image takes before its fade starts: 0.65 of the slide time, rounded.
    static int predictedSteps(int slideTimeMs, int kind);
    // Sleep between the set-up's drawing steps: a fifteenth of an eighth of the slide time.
    static int frameDelay(int slideTimeMs);
    static QPoint scaleCenter(QPoint point, double factor);
    // Where the doubled frames are centred, given the prepared next slide's size and the current
    // centre: the screen centre, moved so that odd pixel positions line up with the final slide.
    static QPoint transitionCentre(QPoint screenCentre, QSize next, QPoint currentCentre);
    // The top-left at which a picture of the size is centred on the point (halves rounded down).
    static QPoint topLeftAround(QPoint centre, QSize size);
    // round(size x zoom), halves up.
    static QSize scaledSize(QSize size, double zoom);

    // ---- Transition tables --------------------------------------------------------------------
    static std::array<float, FRAME_COUNT> fadeInTable();
    static std::array<float, FRAME_COUNT> fadeOutTable();
    // Builds both tables; once per show.
    void setupAlphas();

    // ---- Repainting ---------------------------------------------------------------------------
    // How work reaches the frame: its poster and its repaint (run on the GUI thread). Set by the
    // frame, and cleared (both null) before it goes, after which nothing more is posted.
    void setFrame(Poster poster, Task repaint);
    // False when the frame has gone.
    bool postToFrame(Task task);
    // Queues one repaint of the frame unless one is pending already.
    void requestRepaint();

    // Releases the frames and both slide rasters; after the show's threads have ended.
    void releaseRasters();
    bool rastersReleased() const;
    // How many of the show's threads still ran when the rasters were released.
    int threadsAtRelease() const;

    // ---- Effect and control flags (atomics) ---------------------------------------------------
    std::atomic<bool> moving{false};
    std::atomic<bool> fading{false};
    std::atomic<bool> transitioning{false};
    std::atomic<bool> manualStep{false};
    std::atomic<bool> paused{false};
    std::atomic<bool> stopped{false};
    std::atomic<bool> controlsHidden{false};
    std::atomic<bool> firstPaintDone{false};

    // ---- Guarded by lock ----------------------------------------------------------------------
    mutable QMutex lock;
    int index = 0;
    QString currentName;
    QImage currentImage; // the current slide's raster
    QImage shownScaled;  // the current slide pre-scaled to shownScaledZoom, or none
    double shownScaledZoom = 0.0;
    QImage nextImage; // the next slide scaled to nextZoom, left by the set-up
    double currentZoom = 1.0;
    double nextZoom = 1.0;
    QPoint currentCentre;
    QPoint nextCentre;
    std::array<float, FRAME_COUNT> fadeInAlphas{};
    std::array<float, FRAME_COUNT> fadeOutAlphas{};
    bool alphasBuilt = false;
    std::vector<QImage> transImages; // FRAME_COUNT frames of half the screen, made on first use
    int framesForIndex = -1;         // the slide index the finished frames lead to
    int shownFrame = -1;             // the frame on screen, -1 for the slide itself
    QPoint frameCentre;
    QRect nameBox; // where the last name was drawn

private:
    std::mt19937 m_random;
    std::atomic<bool> m_repaintPending{false};
    Poster m_poster; // guarded by m_frameLock
    Task m_repaint;  // GUI thread only
    mutable QMutex m_frameLock;
    bool m_released = false;     // guarded by lock
    int m_threadsAtRelease = -1; // guarded by lock
};

} // namespace orvella
