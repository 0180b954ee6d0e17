#pragma once

#include "image/ImageData.h"
#include "image/ImageProxies.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QThread;

namespace orvella {

class ImageProject;

// The background proxy generator of one open project, the slow second pass of an import: records
// queued with their originals are taken one at a time, in queue order, by one worker thread at
// the lowest priority, which links each to its original, records the original's size, puts in
// the low-resolution and thumbnail proxies, and gives the record its default crop mask. The
// decoding and scaling of the next queued originals is spread over a pool of decoders at the
// same priority (one a core); their results go in in queue order. A small
// progress window near the main window's top right corner counts the images down.
//
// Threads: every call is thread-safe. The generator's mutex guards the queue, the decodes handed
// to the pool, the state and the flags; the decision to wait and the wait happen under it, so no
// wake-up is lost. Originals are decoded and their proxies encoded by the decoders with no lock
// held. load and byPassImporterload write the proxy files and the record's file with no lock
// held and take the record's lock only to take the record out of the queue and to put the
// finished proxies in (so a viewer loading an image and the worker never process it twice); a
// record being put in is marked, and remove waits for the mark to go. renameImageData takes
// the record's lock. The records and proxies are written without being forced to disk; the
// records are made durable in one batch when the queue runs empty. No
// question is asked while either lock is held: questions go to the GUI thread through
// UiUtils::invokeAndWait. The progress window, the please-wait dialog and the repaints are the
// installed ImportViews' and live on the GUI thread; the worker and the callers change them
// through queued calls only. With no views installed nothing is shown.
//
// Ownership: the project owns the generator and must outlive it; the destructor stops the worker
// between two steps and joins it.
class PassiveImageImporter
{
public:
    // Result codes of processing one record.
    static constexpr int LOADED = 0;      // processed, or no longer queued
    static constexpr int NO_ORIGINAL = 1; // the original is unknown or gone
    static constexpr int READ_FAILED = 3; // another input/output failure, or the record file unreadable
    static constexpr int OUT_OF_MEMORY = 4;
    static constexpr int CORRUPT = 5;

    // Not started; start runs the worker and decoders (defaultDecoderCount when 0 or less).
    explicit PassiveImageImporter(ImageProject *project, int decoders = 0);
    ~PassiveImageImporter();
    PassiveImageImporter(const PassiveImageImporter &) = delete;
    PassiveImageImporter &operator=(const PassiveImageImporter &) = delete;

    // Starts the worker thread once, at the lowest priority.
    void start();
    // Runs the task on a thread of its own that the generator joins when it terminates (the
    // project's proxy checks); nothing once terminating.
    void startHelper(std::function<void()> task);

    // Queues the record with its original; nothing when either is missing or the record is
    // queued already. Only a record queued by an import (addedByImport) is ever removed from the
    // project by the generator, and then only for corrupt data or refused memory.
    void
    add(const std::shared_ptr<ImageData> &image, const QString &originalFile, bool addedByImport = false);
    // Processes a queued record now, on the caller's thread; the result code.
    int load(ImageData &image);
    // The same for a record that was never queued.
    int byPassImporterload(const std::shared_ptr<ImageData> &image, const QString &originalFile);
    // Out of the queue, the originals and the failed list; true when it had an original entry.
    bool remove(const std::shared_ptr<ImageData> &image);
    // Follows a renamed original of a queued record.
    void renameImageData(const std::shared_ptr<ImageData> &image);
    bool contains(const ImageData &image) const;
    // The position in the queue, -1 when not queued.
    int indexOf(const ImageData &image) const;
    bool isEmpty() const;
    int size() const;

    void suspendImport();
    void resumeImport();
    // Ends the worker at its next check (waiting at most 20 seconds for the current image) and
    // disposes the windows; queued records stay unprocessed.
    void terminate();
    // terminate, then waits for the worker thread to end; on the GUI thread the events keep
    // running meanwhile, so a question the worker asked can still be answered.
    // warnOfUnfinished: the "Import Not Complete" warning of an old project with images queued.
    void terminateAndJoin(bool warnOfUnfinished = true);
    // Asked by the Add Images dialog on the GUI thread: offers to resume a suspended import.
    // True when the photographer chose not to add more images (the dialog then closes).
    bool attemptResumeImport();
    void showProgressBar();

    bool isActive() const;
    bool isSuspending() const;
    bool isSuspended() const;
    bool isTerminating() const;
    // From the moment the worker takes up a queued record (it may still wait for the record's
    // lock) until the record is built.
    bool isLoading() const;

    // One a core: at the lowest priority they take only what the program's other threads and
    // other programs leave, and the worker that puts their results in mostly waits for them.
    static int defaultDecoderCount();

    // For tests: told on the decoding thread before and after each decode of an original, on the
    // putting-in thread with no lock held as the record's file is about to be written (after its
    // proxy files were written and the proxies put in), and after a record's proxies went in. It
    // may block to hold a decode or a write open.
    enum class Step { DecodeStarting, DecodeFinished, Writing, PutIn };
    void setStepObserverForTests(std::function<void(const ImageData &, Step)> observer);

    // True from creation until the project adds an image.
    bool isFirstImage() const;
    void clearFirstImageFlag();

private:
    enum class State { Active = 0, Suspending = 1, Suspended = 2 };
    struct Queue;
    struct Gui;
    // What one processing step needs, taken from the queue under the mutex.
    struct Job
    {
        std::shared_ptr<ImageData> image;
        QString original;
        bool addedByImport = false;
    };

    struct Decode;

    void terminate(bool warnOfUnfinished);
    void run();
    void runDecoder();
    // Under the mutex: hands the first queued records to the decoders.
    void startDecodesLocked();
    // The decoded proxies of the job: the pool's when it decoded (or is decoding) the same
    // original, else decoded on the calling thread; none when terminating meanwhile.
    std::optional<ImageResult<ImageProxies::Build>> decodedFor(const Job &job);
    ImageResult<ImageProxies::Build>
    decodeNow(const ImageData &image, const QString &original, int quarterTurns);
    void observe(const ImageData &image, Step step);
    // With no lock held: writes the proxies, puts them in under the record's lock, writes the
    // record.
    int process(const Job &job, bool queued, ImageResult<ImageProxies::Build> built);
    // Under the mutex: waits until the record is no longer being put in.
    void waitUntilPutInLocked(std::unique_lock<std::mutex> &lock, const ImageData &image);
    // Forces the record files the generator wrote since the last time to disk, in one batch; the
    // proxies can be made again and are never forced.
    void makeWritesDurable();
    int reportFailure(const Job &job, int code);
    // Under the mutex: the hiding step; false when it queued records again.
    bool hideProgressBarLocked(std::unique_lock<std::mutex> &lock);
    void addLocked(const std::shared_ptr<ImageData> &image, const QString &originalFile, bool addedByImport);
    void updateProgressLocked();
    void wakeLocked();

    ImageProject *m_project; // not owned
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::unique_ptr<Queue> m_queue;
    std::shared_ptr<Gui> m_gui; // shared with the queued calls on the GUI thread
    std::unique_ptr<QThread> m_thread;
    std::vector<std::unique_ptr<QThread>> m_helpers;
    int m_decoderCount;
    std::vector<std::unique_ptr<QThread>> m_decoders;
    std::condition_variable m_decodeWanted; // decoders wait on it for work
    std::condition_variable m_decodeDone;   // loads wait on it for their decode
    std::unique_ptr<Decode> m_decodes;
    QSet<const ImageData *> m_puttingIn; // out of the queue, their proxies not in yet
    std::condition_variable m_putInDone;
    QStringList m_unsyncedRecords; // the record files written since the last batch made them durable
    std::function<void(const ImageData &, Step)> m_observer;
    // A record whose processing failed for want of a readable original, and the original it had.
    struct Failed
    {
        std::shared_ptr<ImageData> image;
        QString original;
        bool missing = false; // the original did not exist
    };
    std::vector<Failed> m_failed;
    int m_total = 0;
    State m_state = State::Active;
    bool m_terminating = false;
    bool m_loading = false;
    bool m_firstImage = true;
    bool m_busy = false;
    bool m_wakePending = false;
};

} // namespace orvella
