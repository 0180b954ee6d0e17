#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

class QThread;

namespace orvella {

class ImageData;

// Decodes thumbnails of a grid on two worker threads: each request is the record's thumbnail
// file (ImageData::getThumbFile) read into a QImage, never kept in the record. The newest request
// is decoded first, and the grid drops those of rows scrolled away. Finished pictures collect
// under the loader's mutex; while one "results available" notice is pending no other is sent, so
// thousands of thumbnails cross to the GUI thread in a handful of notices, where the grid takes
// the batch and makes its pixmaps.
//
// Threads: request, keepOnly and takeResults are for the thread that owns the loader (the GUI
// thread), resultsAvailable is delivered there. The queue, the set of versions asked for and the
// results are guarded by one mutex; the workers hold it only to take a request and to hand in its
// picture. The decoder runs with no lock held; the record's lock is taken only to read the file's
// path. The destructor stops and joins the workers.
class ThumbnailLoader : public QObject
{
    Q_OBJECT

public:
    // Reads one thumbnail file; a null image for a file that cannot be read. Called on the workers.
    using Decoder = std::function<QImage(const QString &file)>;

    struct Result
    {
        quint64 version = 0; // the record's proxy version the request was made for
        int tag = -1;        // the caller's tag of the request
        QImage image;        // null when the file could not be read
    };

    static constexpr int WORKERS = 2;

    // Without a decoder the program's image reader is used.
    explicit ThumbnailLoader(Decoder decoder = {}, QObject *parent = nullptr);
    ~ThumbnailLoader() override;

    // Queues the record's thumbnail ahead of the earlier requests; nothing when that version is
    // already queued, being decoded or waiting to be taken. The tag travels with the request (the
    // grid's cell index); the workers start at the first request.
    void request(const std::shared_ptr<ImageData> &record, quint64 version, int tag);
    // The same for a picture file of its own (a template's thumb.jpg); the version names it.
    void request(const QString &file, quint64 version, int tag);
    // Drops the queued requests whose tag lies outside [firstTag, lastTag].
    void keepOnly(int firstTag, int lastTag);
    // The pictures finished since the last call; the next one sends a new notice.
    std::vector<Result> takeResults();

    int queuedCount() const;
    // How many notices were sent, and how many pictures were handed in, since the loader was made.
    int noticeCount() const;
    int decodedCount() const;

Q_SIGNALS:
    // Some results wait to be taken.
    void resultsAvailable();

private:
    struct Request
    {
        std::shared_ptr<ImageData> record; // null for a file of its own
        QString file;
        quint64 version = 0;
        int tag = -1;
    };

    void enqueue(Request request);
    void startWorkers();
    void work();

    Decoder m_decoder;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Request> m_queue;         // newest first
    std::unordered_set<quint64> m_asked; // queued, being decoded or in m_results
    std::vector<Result> m_results;
    bool m_noticePending = false;
    bool m_stopping = false;
    int m_notices = 0;
    int m_decoded = 0;
    std::vector<std::unique_ptr<QThread>> m_workers; // GUI thread only
};

} // namespace orvella
