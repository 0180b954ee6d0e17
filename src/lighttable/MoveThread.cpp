/*
 * Keeps one slide in motion on a worker thread. For kinds 0 to 3 it first prepares a scaled copy
 * of the picture, then it advances the shared centre and zoom under the show's lock until the
 * moving flag drops.
 */
#include "lighttable/MoveThread.h"

#include "base/WaitClock.h"
#include "image/ImageUtils.h"
#include "lighttable/SlideShowState.h"

#include <QMutexLocker>

namespace orvella {

MoveThread::MoveThread(std::shared_ptr<SlideShowState> state, int kind)
    : SlideShowTask(std::move(state))
    , m_kind(kind)
{}

void MoveThread::body()
{
    SlideShowState &show = state();
    // A pan draws one pre-scaled picture: the set-up's after a transition, else made here once.
    if (m_kind >= 0 && m_kind <= 3) {
        QImage raster;
        double zoom = 1.0;
        {
            const QMutexLocker guard(&show.lock);
            // A copy already made at this zoom is reused; otherwise the picture is only referenced
            // here, so the slow scaling below runs without the lock.
            if (show.shownScaled.isNull() || show.shownScaledZoom != show.currentZoom) {
                raster = show.currentImage;
                zoom = show.currentZoom;
            }
        }
        if (!raster.isNull()) {
            QImage scaled = ImageUtils::scaleImage(raster, zoom);
            const QMutexLocker guard(&show.lock);
            // Slide or zoom may have changed meanwhile; a result that no longer matches is
            // dropped.
            if (show.currentImage.cacheKey() == raster.cacheKey() && show.currentZoom == zoom) {
                show.shownScaled = std::move(scaled);
                show.shownScaledZoom = zoom;
            }
        }
    }
    const int interval = SlideShowState::stepInterval(m_kind);
    const auto stopped = [&show] {
        return !show.moving.load();
    };
    while (show.moving.load()) {
        {
            const QMutexLocker guard(&show.lock);
            show.currentZoom = SlideShowState::moveCenter(show.currentZoom, show.currentCentre, m_kind);
        }
        show.requestRepaint();
        show.clock->sleep(interval, stopped);
    }
}

} // namespace orvella
