/*
 * Makes an area's picture in a background job and swaps it in under the area's lock. Starting a
 * job first stops the previous one and, unless that one belongs to the same batch, waits for it.
 * The job makes its picture without the lock and takes it only to install the result, so readers
 * are held up briefly. Stopping and waiting are separate steps, and stop has to come first to
 * spare the work.
 */
#include "canvas/ImageAreaPicture.h"

#include "base/BackgroundWorker.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/ScaleJobBatch.h"
#include "canvas/TemplateDesigner.h"

#include <QMutex>

#include <atomic>
#include <new>
#include <utility>

namespace orvella {

class ImageAreaPicture::Job : public BackgroundWorker
{
public:
    Job(ImageArea &area,
        QMutex &lock,
        std::function<QImage()> make,
        std::function<void(const QImage &)> install,
        ScaleJobBatch *batch)
        : m_area(area)
        , m_lock(lock)
        , m_make(std::move(make))
        , m_install(std::move(install))
        , m_batch(batch)
    {}

    // Atomic because the job also reads it without the lock, before and after making the picture.
    std::atomic<bool> stopRequest{false};

    bool runsIn(const ScaleJobBatch *batch) const { return m_batch == batch; }

protected:
    QVariant construct() override
    {
        if (stopRequest.load())
            return {};
        try {
            const QImage picture = m_make();
            // A null picture leaves the shown one in place.
            if (picture.isNull() || stopRequest.load())
                return {};
            {
                QMutexLocker lock(&m_lock);
                // This check decides: stop() sets the flag under the same lock, so no install can
                // begin once stop() has returned.
                if (stopRequest.load())
                    return {};
                m_install(picture);
            }
            // Asked for after the lock is released, since getShownPicture takes the same lock.
            m_area.getLayer()->getCanvas()->repaint();
        } catch (const std::bad_alloc &) {
            if (TemplateDesigner *designer = m_area.getLayer()->getCanvas()->getTemplateDesigner())
                designer->showOutOfMemoryError();
        }
        return {};
    }

    // The started job holds itself until its run ends, so the batch may hold it by its address.
    void launch() override
    {
        if (!m_batch) {
            BackgroundWorker::launch();
            return;
        }
        m_batch->add([this] { run(); });
    }

private:
    ImageArea &m_area; // outlives the job
    QMutex &m_lock;    // the area's
    std::function<QImage()> m_make;
    std::function<void(const QImage &)> m_install;
    ScaleJobBatch *m_batch; // not owned; null for a thread of the job's own
};

ImageAreaPicture::ImageAreaPicture(ImageArea &area, QMutex &lock)
    : m_area(area)
    , m_lock(lock)
{}

ImageAreaPicture::~ImageAreaPicture() = default;

void ImageAreaPicture::start(std::function<QImage()> make,
                             std::function<void(const QImage &)> install,
                             int priority)
{
    m_area.killScaleThread();
    ScaleJobBatch *batch = m_batch;
    bool queuedInBatch = false;
    {
        QMutexLocker lock(&m_lock);
        queuedInBatch = batch && m_job && m_job->runsIn(batch);
    }
    // A stopped job still queued in this render's batch runs only after this call: it is skipped
    // there, never waited for here.
    if (!queuedInBatch)
        m_area.joinScaleThread();
    auto job = std::make_shared<Job>(m_area, m_lock, std::move(make), std::move(install), batch);
    // The priority applies only to a job with its own thread; a batch runs its jobs on its own
    // threads.
    if (!batch)
        job->setPriority(priority);
    {
        QMutexLocker lock(&m_lock);
        // Set before the start, so that stop() and join() already find the job when it begins to
        // run.
        m_job = job;
    }
    job->start();
}

QImage ImageAreaPicture::getShownPicture() const
{
    QMutexLocker lock(&m_lock);
    return m_shown;
}

void ImageAreaPicture::stop()
{
    QMutexLocker lock(&m_lock);
    if (m_job)
        m_job->stopRequest.store(true);
}

void ImageAreaPicture::join()
{
    std::shared_ptr<Job> job;
    {
        QMutexLocker lock(&m_lock);
        job = m_job;
    }
    // Waits without the lock, which the job needs to install its picture; holding it here would
    // deadlock. The copied pointer keeps the job alive meanwhile.
    if (job)
        job->getAtCallersClass();
}

// Drops the reference only; it neither stops the job nor waits for it.
void ImageAreaPicture::forget()
{
    m_job.reset();
}

} // namespace orvella
