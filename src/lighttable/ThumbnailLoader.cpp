/*
 * Turns requests into images on worker threads: a request goes to the front of the queue, a worker
 * decodes it and appends the result, and takeResults hands over the whole batch. A version stays
 * in the asked set until its result is taken or keepOnly drops it, which keeps duplicates out. The
 * first result after a take sends the signal, and the pending flag holds back others until the
 * next take.
 */
#include "lighttable/ThumbnailLoader.h"

#include "image/ImageData.h"
#include "image/ImageUtils.h"

#include <QMutexLocker>
#include <QThread>

#include <algorithm>

namespace orvella {

namespace {

QImage thumbnailLoaderRead(const QString &file)
{
    ImageResult<QImage> read = ImageUtils::getImage(file);
    return read ? std::move(read).value() : QImage();
}

} // namespace

ThumbnailLoader::ThumbnailLoader(Decoder decoder, QObject *parent)
    : QObject(parent)
    , m_decoder(decoder ? std::move(decoder) : Decoder(&thumbnailLoaderRead))
{}

ThumbnailLoader::~ThumbnailLoader()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    // The flag was set under the mutex, so no worker can miss it between its check and its wait. A
    // decode already running is waited for, and its picture is then discarded.
    m_wake.notify_all();
    for (const std::unique_ptr<QThread> &worker : m_workers)
        worker->wait();
}

void ThumbnailLoader::startWorkers()
{
    for (int i = 0; i < WORKERS; ++i) {
        m_workers.emplace_back(QThread::create([this] { work(); }));
        m_workers.back()->start(QThread::LowPriority);
    }
}

void ThumbnailLoader::request(const std::shared_ptr<ImageData> &record, quint64 version, int tag)
{
    if (record)
        enqueue(Request{record, QString(), version, tag});
}

void ThumbnailLoader::request(const QString &file, quint64 version, int tag)
{
    enqueue(Request{nullptr, file, version, tag});
}

void ThumbnailLoader::enqueue(Request request)
{
    {
        const std::lock_guard lock(m_mutex);
        // The version alone decides: a repeated request with another tag keeps the first tag and
        // its place in the queue.
        if (!m_asked.insert(request.version).second)
            return;
        m_queue.push_front(std::move(request));
    }
    if (m_workers.empty())
        startWorkers();
    m_wake.notify_one();
}

void ThumbnailLoader::keepOnly(int firstTag, int lastTag)
{
    const std::lock_guard lock(m_mutex);
    const auto outside = [firstTag, lastTag](const Request &request) {
        return request.tag < firstTag || request.tag > lastTag;
    };
    // The versions must be forgotten before the erase below moves the requests about; one left in
    // the set could not be asked for again.
    for (const Request &request : m_queue) {
        if (outside(request))
            m_asked.erase(request.version);
    }
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(), outside), m_queue.end());
}

std::vector<ThumbnailLoader::Result> ThumbnailLoader::takeResults()
{
    std::vector<Result> taken;
    const std::lock_guard lock(m_mutex);
    taken.swap(m_results);
    for (const Result &result : taken)
        m_asked.erase(result.version);
    // Cleared under the same lock as the swap, so a picture handed in just afterwards sends a
    // fresh notice.
    m_noticePending = false;
    return taken;
}

int ThumbnailLoader::queuedCount() const
{
    const std::lock_guard lock(m_mutex);
    return int(m_queue.size());
}

int ThumbnailLoader::noticeCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_notices;
}

int ThumbnailLoader::decodedCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_decoded;
}

void ThumbnailLoader::work()
{
    for (;;) {
        Request request;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
            request = std::move(m_queue.front());
            m_queue.pop_front();
        }
        QString file = request.file;
        if (request.record) {
            const QMutexLocker recordLock(&request.record->getLock());
            file = request.record->getThumbFile();
        }
        // Let go before decoding, so a slow read does not keep the record alive.
        request.record.reset();
        Result result{request.version, request.tag, file.isNull() ? QImage() : m_decoder(file)};
        bool notify = false;
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            m_results.push_back(std::move(result));
            ++m_decoded;
            notify = !m_noticePending;
            if (notify) {
                m_noticePending = true;
                ++m_notices;
            }
        }
        // Sent outside the mutex and queued, so the signal is emitted on the loader's own thread.
        if (notify)
            QMetaObject::invokeMethod(this, &ThumbnailLoader::resultsAvailable, Qt::QueuedConnection);
    }
}

} // namespace orvella
