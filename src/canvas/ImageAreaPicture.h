#pragma once

#include <QImage>

#include <functional>
#include <memory>

class QMutex;

namespace orvella {

class ImageArea;
class ScaleJobBatch;

// What an image area shows on screen: the picture painted there (the preview at once, then the
// copy a scale job makes for the canvas's size), the job that makes it, and the highlight an
// image dragged over the area sets. At most one job runs at a time: it makes a picture from the
// snapshot its maker holds and, unless stopped, installs it under the area's lock and asks the
// canvas for a repaint; started during a render, it runs in the render's batch (ScaleJobBatch)
// instead of on a thread of its own. It serves the area, the kinds that make pictures of their
// own (shadows, frames) and whoever waits for a picture.
//
// Threads: start, stop, join and the highlight on the area's thread; a job runs on its own thread
// or the batch's. The area's lock guards the picture and the held job; the area outlives every
// job (it joins them before it goes).
class ImageAreaPicture
{
public:
    ImageAreaPicture(ImageArea &area, QMutex &lock);
    ~ImageAreaPicture();
    ImageAreaPicture(const ImageAreaPicture &) = delete;
    ImageAreaPicture &operator=(const ImageAreaPicture &) = delete;

    // The picture painted on screen; null before a load and after a release. Takes the area's
    // lock.
    QImage getShownPicture() const;
    // The same for a caller that holds the area's lock.
    const QImage &shownWhileLocked() const { return m_shown; }
    void setShownWhileLocked(const QImage &picture) { m_shown = picture; }

    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { m_highlighted = highlighted; }
    // The render's batch that the jobs started meanwhile join; null outside a render.
    void setBatch(ScaleJobBatch *batch) { m_batch = batch; }

    // Stops and waits for the running job, then starts one that makes a picture on its own thread
    // and, unless stopped, installs it with the area's lock held. make gets a snapshot, never the
    // area.
    void start(std::function<QImage()> make, std::function<void(const QImage &)> install, int priority);
    // Asks the running job to stop; it then never installs its picture.
    void stop();
    // Waits for the job last started, at the calling thread's scheduling class at least.
    void join();
    // Lets go of the job last started; the caller holds the area's lock.
    void forget();

private:
    class Job;

    ImageArea &m_area;
    QMutex &m_lock;
    QImage m_shown;
    bool m_highlighted = false;
    ScaleJobBatch *m_batch = nullptr; // not owned: the running render's
    std::shared_ptr<Job> m_job;
};

} // namespace orvella
