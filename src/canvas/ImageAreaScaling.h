#pragma once

#include <QImage>

#include <functional>
#include <memory>

class QMutex;

namespace orvella {

class ImageArea;

// The scale jobs of one image area: at most one runs at a time. A job makes a picture from the
// snapshot its maker holds and, unless stopped, installs it under the area's lock and asks the
// canvas for a repaint. Started during a render, it runs in the render's batch (ScaleJobBatch)
// instead of on a thread of its own. It serves the area and the kinds that make their own
// pictures (shadows).
//
// Threads: start, stop and join on the area's thread; a job runs on its own thread or the batch's.
// The area's lock guards the held job against a stop, and the install against a stop; the area
// outlives every job (it joins them before it goes).
class ImageAreaScaling
{
public:
    ImageAreaScaling(ImageArea &area, QMutex &lock);
    ~ImageAreaScaling();
    ImageAreaScaling(const ImageAreaScaling &) = delete;
    ImageAreaScaling &operator=(const ImageAreaScaling &) = delete;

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
    std::shared_ptr<Job> m_job;
};

} // namespace orvella
