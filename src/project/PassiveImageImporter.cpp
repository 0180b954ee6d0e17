/*
 * Imports queued image records in the background. add queues a record and wakes the worker in run,
 * which hands the next originals to the decoder threads, waits in load for the front record's
 * decode and has process put the proxies in and write the record file. Other threads may call load
 * to take a record out of turn. m_mutex guards the queue, the decodes and the state; where a
 * record's lock is held with it, the record's lock is taken first. Window work is posted to the
 * GUI thread, and the destructor ends and joins the threads.
 */
#include "project/PassiveImageImporter.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/Question.h"
#include "base/ThreadScheduling.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/XmlUtils.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageProxies.h"
#include "image/ImageRecordFile.h"
#include "project/ImageProject.h"
#include "project/ImportDialogs.h"
#include "project/ImportViews.h"
#include "project/group/TrashGroup.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QThread>
#include <QTimer>

#include <pugixml.hpp>

#include <chrono>
#include <deque>
#include <list>
#include <new>
#include <thread>

namespace orvella {

namespace {

QString importingTitle(int total)
{
    return QStringLiteral("Importing ") + QString::number(total) + QStringLiteral(" images");
}

// Repaints of the light table while the generator works are merged to a few a second.
constexpr int kRepaintIntervalMs = 300;

} // namespace

// The waiting records in import order, with an index from a record's address to its place. Both
// parts change together under m_mutex. The list's shared pointers keep the records alive, so an
// address in the index cannot be reused by another record while it is queued.
struct PassiveImageImporter::Queue
{
    struct Entry
    {
        // List iterators stay valid when other records are erased, so a record can leave the
        // middle of the queue without a search.
        std::list<std::shared_ptr<ImageData>>::iterator position;
        // The file to decode. load compares this text with the one it started from to notice a
        // rename.
        QString original;
        // Decides what follows a too big or corrupt original: with true reportFailure deletes the
        // record, with false it is kept.
        bool addedByImport = false;
    };
    std::list<std::shared_ptr<ImageData>> records;
    QHash<const ImageData *, Entry> entries;
};

// The decodes handed to the pool: those no decoder has taken yet, in queue order, and every one
// not yet put in by its record. Guarded by the generator's mutex.
struct PassiveImageImporter::Decode
{
    struct Pending
    {
        // Keeps the record alive while a decoder works on it, even if remove takes it out of the
        // queue meanwhile.
        std::shared_ptr<ImageData> image;
        QString original;
        // Set under the same hold of the lock that pops the entry from waiting.
        bool started = false;
        bool done = false;
        // Filled just before done is set and empty until then.
        std::optional<ImageResult<ImageProxies::Build>> result;
    };
    std::deque<std::shared_ptr<Pending>> waiting;
    QHash<const ImageData *, std::shared_ptr<Pending>> byRecord;

    // Drops a record's decode at whatever stage it is. One not started leaves the waiting line
    // too; a running one goes on with the decoder's own pointer and its result is discarded with
    // it. For a record without a decode, take gives null and nothing happens.
    void forget(const ImageData *image)
    {
        const std::shared_ptr<Pending> pending = byRecord.take(image);
        if (pending && !pending->started)
            std::erase(waiting, pending);
    }
};

// The GUI side of the generator: the handles of the progress window and the please-wait notice,
// touched on the GUI thread only. The generator and its callers post to it; the posted calls keep
// it alive, and the generator's pointer in it (guarded by ownerMutex) is cleared when the
// generator goes.
struct PassiveImageImporter::Gui : std::enable_shared_from_this<PassiveImageImporter::Gui>
{
    std::mutex ownerMutex;
    PassiveImageImporter *owner = nullptr; // guarded by ownerMutex; null once the generator is gone

    // The latest progress, written by the generator under its own mutex and read here.
    std::mutex progressMutex;
    int maximum = 0;
    int value = 0;
    // True from the posting of an update until applyProgress copies the numbers, so a burst of
    // changes costs one posted call.
    bool updatePosted = false;
    std::atomic<bool> repaintPosted = false;

    // Null while no window is built, also when ImportViews::get gives nothing, so it is checked
    // before use.
    std::unique_ptr<ImportViews::ProgressWindow> window;
    std::unique_ptr<ImportViews::Window> pleaseWait;

    static void post(const std::shared_ptr<Gui> &gui, std::function<void(Gui &)> task)
    {
        UiUtils::invokeLater([gui, task = std::move(task)] { task(*gui); });
    }

    // GUI thread.
    void disposeWindow() { window.reset(); }
    void buildWindow()
    {
        disposeWindow();
        ImportViews *views = ImportViews::get();
        if (!views)
            return;
        // The window belongs to this object, so its callback holds a weak pointer; a shared one
        // would make a cycle that keeps both alive.
        window = views->createProgressWindow([weak = weak_from_this()] {
            if (const std::shared_ptr<Gui> gui = weak.lock())
                gui->closeRequested();
        });
        applyProgress();
    }
    void showWindow()
    {
        buildWindow();
        if (window)
            window->show();
    }
    // The hiding step's window part: parked while the main window is minimised, else disposed.
    void hideWindow()
    {
        if (window && window->parkWhileMinimized()) {
            window.reset();
            return;
        }
        disposeWindow();
    }
    void applyProgress()
    {
        int max = 0;
        int done = 0;
        {
            std::lock_guard lock(progressMutex);
            // Cleared in the same hold of the lock that copies the numbers: a change made before
            // the copy is already in it, and one made after posts a new update.
            updatePosted = false;
            max = maximum;
            done = value;
        }
        // The window is updated with the lock released, so threads that report progress do not
        // wait for it.
        if (window)
            window->setProgress(importingTitle(max), max, done);
    }
    void disposePleaseWait() { pleaseWait.reset(); }
    void showPleaseWait()
    {
        disposePleaseWait();
        if (ImportViews *views = ImportViews::get())
            pleaseWait = views->showPleaseWait(window.get());
    }
    static void repaintLightTable()
    {
        if (ImportViews *views = ImportViews::get())
            views->repaintLightTable();
    }
    static void showInEditor(const std::shared_ptr<ImageData> &image)
    {
        if (ImportViews *views = ImportViews::get())
            views->showInEditor(image);
    }

    // GUI thread: the close box of the progress window. The questions run events, in which the
    // generator may go and the window with it: the lock is not held while they are open, and the
    // generator is looked at again before it is suspended.
    void closeRequested()
    {
        // With nothing queued or loading there is nothing to suspend, so the window closes without
        // a question.
        if (!hasImportsLeft()) {
            disposeWindow();
            return;
        }
        QWidget *over = window ? window->dialogParent() : nullptr;
        const int choice = ImportDialogs::askOption(
            over,
            QStringLiteral("Closing this window will suspend the\nimage imports that you have started.\n"
                           "Any images that haven't been imported\nyet will slow the program if you try\n"
                           "to use them."),
            QStringLiteral("Suspend import?"),
            UserDialogs::WARNING_MESSAGE,
            {QStringLiteral("Suspend Import"), QStringLiteral("Continue Import")},
            1);
        // Index 0 is Suspend Import; with any other answer the import goes on.
        if (choice != 0)
            return;
        // The parent is looked up anew, as the window may have been disposed while the first
        // question was open.
        const Question info
            = Question(window ? window->dialogParent() : nullptr,
                       QStringLiteral("Message"),
                       QStringLiteral("If you wish to resume this import,\nyou may do so at any time through "
                                      "the \n     Project->Add Images \nmenu option."))
                  .kind(UserDialogs::INFORMATION_MESSAGE);
        ImportDialogs::ask(info);
        // The destructor clears owner under this lock, so the generator cannot finish going away
        // between this check and the end of suspendImport.
        std::lock_guard lock(ownerMutex);
        if (owner)
            owner->suspendImport();
    }
    // A record leaves the queue before its files are written, so an empty queue alone does not end
    // the import. While the last record is put in, isEmpty and isLoading are both true and the
    // answer here is true.
    bool hasImportsLeft()
    {
        std::lock_guard lock(ownerMutex);
        return owner && !(owner->isEmpty() && !owner->isLoading());
    }
};

// ---- Construction ----------------------------------------------------------------------------

PassiveImageImporter::PassiveImageImporter(ImageProject *project, int decoders)
    : m_project(project)
    , m_queue(std::make_unique<Queue>())
    , m_gui(std::make_shared<Gui>())
    , m_decoderCount(decoders > 0 ? decoders : defaultDecoderCount())
    , m_decodes(std::make_unique<Decode>())
{
    m_gui->owner = this;
}

// The worker and the decoders use the members, so they are joined before anything is cleared.
// Taking ownerMutex then waits for a closeRequested that is just inside suspendImport.
PassiveImageImporter::~PassiveImageImporter()
{
    terminateAndJoin(false);
    std::lock_guard lock(m_gui->ownerMutex);
    m_gui->owner = nullptr;
}

// Creates the worker and the decoders once; a later call finds m_thread set and returns. run and
// runDecoder begin by locking m_mutex, so the new threads get no further than that until all of
// them are created.
void PassiveImageImporter::start()
{
    std::lock_guard lock(m_mutex);
    if (m_thread)
        return;
    m_thread.reset(QThread::create([this] {
        ThreadScheduling::applyToCurrentThread(ThreadScheduling::SLOWEST);
        run();
    }));
    m_thread->setObjectName(QStringLiteral("PassiveImageImporter"));
    m_thread->start();
    for (int i = 0; i < m_decoderCount; ++i) {
        std::unique_ptr<QThread> &decoder = m_decoders.emplace_back(QThread::create([this] {
            ThreadScheduling::applyToCurrentThread(ThreadScheduling::SLOWEST);
            runDecoder();
        }));
        decoder->setObjectName(QStringLiteral("ProxyDecoder"));
        decoder->start();
    }
}

// At least 1 whatever Qt reports: without a decoder the worker would wait in decodedFor for a
// decode that nobody takes.
int PassiveImageImporter::defaultDecoderCount()
{
    return std::max(1, QThread::idealThreadCount());
}

void PassiveImageImporter::setStepObserverForTests(std::function<void(const ImageData &, Step)> observer)
{
    std::lock_guard lock(m_mutex);
    m_observer = std::move(observer);
}

// Copies the observer under the lock and calls it without, so an observer may call the generator's
// own locking methods without a deadlock.
void PassiveImageImporter::observe(const ImageData &image, Step step)
{
    std::function<void(const ImageData &, Step)> observer;
    {
        std::lock_guard lock(m_mutex);
        observer = m_observer;
    }
    if (observer)
        observer(image, step);
}

// Runs a task on a thread the generator owns. The thread object stays in m_helpers, where
// terminate finds it to interrupt and terminateAndJoin to wait for. Nothing is started once
// termination has begun, because the join collects the helpers only once.
void PassiveImageImporter::startHelper(std::function<void()> task)
{
    std::lock_guard lock(m_mutex);
    if (m_terminating || !task)
        return;
    std::unique_ptr<QThread> &helper = m_helpers.emplace_back(QThread::create(std::move(task)));
    helper->start();
}

// ---- Queue -----------------------------------------------------------------------------------

void PassiveImageImporter::add(const std::shared_ptr<ImageData> &image,
                               const QString &originalFile,
                               bool addedByImport)
{
    if (!image || originalFile.isEmpty())
        return;
    std::lock_guard lock(m_mutex);
    addLocked(image, originalFile, addedByImport);
}

// The caller holds m_mutex. A record already queued keeps its place, its original and its
// addedByImport, whatever the new call passes. m_total is not lowered when a record is loaded or
// removed, since it is the maximum of the progress bar.
void PassiveImageImporter::addLocked(const std::shared_ptr<ImageData> &image,
                                     const QString &originalFile,
                                     bool addedByImport)
{
    if (m_queue->entries.contains(image.get()))
        return;
    m_queue->records.push_back(image);
    m_queue->entries.insert(image.get(), {std::prev(m_queue->records.end()), originalFile, addedByImport});
    ++m_total;
    // A composite image counts in the total at once but posts no update of its own; the next
    // update shows it.
    if (!image->isCompositeImage())
        updateProgressLocked();
    // In the other states the record just waits in the queue; resumeImport wakes the worker later.
    if (m_state == State::Active)
        wakeLocked();
}

// Takes a record out of the queue together with its decode, and returns true only if it was still
// queued. A record whose decode is running may be removed: load finds the entry gone and drops the
// result.
bool PassiveImageImporter::remove(const std::shared_ptr<ImageData> &image)
{
    if (!image)
        return false;
    QMutexLocker recordLock(&image->getLock());
    std::unique_lock lock(m_mutex);
    // A record being put in is taken out only once its files are written; the put-in needs the
    // record's lock meanwhile.
    while (m_puttingIn.contains(image.get())) {
        // process needs the record's lock to finish, so it is released for the wait. Afterwards
        // m_mutex is released too, because the record's lock has to be taken first; the loop then
        // checks again, as things may have changed between the locks.
        recordLock.unlock();
        waitUntilPutInLocked(lock, *image);
        lock.unlock();
        recordLock.relock();
        lock.lock();
    }
    // Comes before the queue check because a failed record is no longer queued, yet would still be
    // searched for when the queue empties.
    std::erase_if(m_failed, [&image](const Failed &failed) { return failed.image == image; });
    const auto entry = m_queue->entries.constFind(image.get());
    if (entry == m_queue->entries.cend())
        return false;
    m_decodes->forget(image.get());
    m_queue->records.erase(entry->position);
    m_queue->entries.erase(entry);
    return true;
}

// Brings the queued path in line with the record's after a rename. Two spellings of the same
// absolute path leave the stored text alone: decodedFor and load compare texts, so a new spelling
// would throw away a good decode of the same file.
void PassiveImageImporter::renameImageData(const std::shared_ptr<ImageData> &image)
{
    if (!image)
        return;
    QMutexLocker recordLock(&image->getLock());
    std::lock_guard lock(m_mutex);
    const auto entry = m_queue->entries.find(image.get());
    if (entry == m_queue->entries.end())
        return;
    const QString current = image->getOriginalFile();
    if (QFileInfo(current).absoluteFilePath() != QFileInfo(entry->original).absoluteFilePath())
        entry->original = current;
}

bool PassiveImageImporter::contains(const ImageData &image) const
{
    std::lock_guard lock(m_mutex);
    return m_queue->entries.contains(&image);
}

// Position 0 is the record the worker takes next. The result is -1 for a record not queued, which
// includes one being put in. The list is walked from the front, so the cost grows with the
// position.
int PassiveImageImporter::indexOf(const ImageData &image) const
{
    std::lock_guard lock(m_mutex);
    int index = 0;
    for (const auto &record : m_queue->records) {
        if (record.get() == &image)
            return index;
        ++index;
    }
    return -1;
}

bool PassiveImageImporter::isEmpty() const
{
    std::lock_guard lock(m_mutex);
    return m_queue->records.empty();
}

int PassiveImageImporter::size() const
{
    std::lock_guard lock(m_mutex);
    return int(m_queue->records.size());
}

// ---- Processing ------------------------------------------------------------------------------

int PassiveImageImporter::load(ImageData &image)
{
    // Loads one queued record on the calling thread. LOADED also stands for nothing to do: the
    // record is not queued, it left the queue during the decode, or the generator is ending, in
    // which case it may stay queued. The decode is fetched with no lock held and checked against
    // the queue under both locks before the put-in begins.
    Job job;
    {
        std::lock_guard lock(m_mutex);
        const auto entry = m_queue->entries.constFind(&image);
        if (entry == m_queue->entries.cend()) {
            m_loading = false;
            return LOADED;
        }
        // The job's shared pointer keeps the record alive after its queue entry is erased.
        job = {*entry->position, entry->original, entry->addedByImport};
        m_loading = true;
    }
    int code = LOADED;
    bool processed = false;
    for (;;) {
        std::optional<ImageResult<ImageProxies::Build>> built = decodedFor(job);
        {
            QMutexLocker recordLock(&image.getLock());
            std::unique_lock lock(m_mutex);
            const auto entry = m_queue->entries.constFind(&image);
            // built is empty only when the generator ended during the wait. A missing entry means
            // that another caller loaded or removed the record while it was decoded.
            if (!built || m_terminating || entry == m_queue->entries.cend()) {
                m_loading = false;
                return LOADED;
            }
            if (entry->original != job.original) {
                // Renamed while it was decoded: the new original is decoded again.
                job.original = entry->original;
                continue;
            }
            m_decodes->forget(&image);
            m_queue->records.erase(entry->position);
            m_queue->entries.erase(entry);
            // Marked in the same hold of the lock that erases the entry, so remove finds the
            // record either queued or being put in, with no gap between.
            m_puttingIn.insert(&image);
        }
        code = process(job, true, std::move(built).value());
        processed = code == LOADED;
        std::lock_guard lock(m_mutex);
        // Cleared after success and failure alike; a mark left behind would keep remove waiting
        // for this record.
        m_puttingIn.remove(&image);
        m_loading = false;
        m_putInDone.notify_all();
        break;
    }
    if (processed)
        observe(image, Step::PutIn);
    // These two codes are put to the user at once. NO_ORIGINAL and READ_FAILED just go back to the
    // caller, and run collects them for the search at the end of the queue.
    if (code == OUT_OF_MEMORY || code == CORRUPT)
        return reportFailure(job, code);
    return code;
}

// The wait gives up the lock while it blocks and holds it again on return. It is woken after each
// queued put-in but returns only when this record's mark is gone.
void PassiveImageImporter::waitUntilPutInLocked(std::unique_lock<std::mutex> &lock, const ImageData &image)
{
    m_putInDone.wait(lock, [&] { return !m_puttingIn.contains(&image); });
}

// Imports a record around the queue, decoding and putting it in on the calling thread. m_loading
// is set meanwhile so that isLoading reports the work. The job counts as added by the import, so a
// too big or corrupt original gets the record deleted again.
int PassiveImageImporter::byPassImporterload(const std::shared_ptr<ImageData> &image,
                                             const QString &originalFile)
{
    if (!image)
        return NO_ORIGINAL;
    const Job job{image, originalFile, true};
    {
        std::lock_guard lock(m_mutex);
        m_loading = true;
    }
    ImageResult<ImageProxies::Build> built
        = decodeNow(*image, originalFile, ImageProxies(*image).quarterTurns());
    const int code = process(job, false, std::move(built));
    {
        std::lock_guard lock(m_mutex);
        m_loading = false;
    }
    if (code == LOADED)
        observe(*image, Step::PutIn);
    if (code == OUT_OF_MEMORY || code == CORRUPT)
        return reportFailure(job, code);
    return code;
}

// Gives the decode of the job's original: the pool's where it fits, else one made on the calling
// thread. The result is empty only if the generator ended before the pool's decode was done. A
// missing file comes back as a failure instead, which process turns into NO_ORIGINAL.
std::optional<ImageResult<ImageProxies::Build>> PassiveImageImporter::decodedFor(const Job &job)
{
    if (job.original.isEmpty() || !QFileInfo(job.original).isFile())
        return ImageResult<ImageProxies::Build>(ImageFailure::inputOutput(job.original));
    std::unique_lock lock(m_mutex);
    std::shared_ptr<Decode::Pending> pending = m_decodes->byRecord.value(job.image.get());
    // The worker leaves every decode to the pool; another caller decodes one no decoder took yet.
    const bool byWorker = QThread::currentThread() == m_thread.get();
    if (pending && (pending->started || byWorker) && pending->original == job.original) {
        // The wait gives up m_mutex, which the decoder needs to store its result.
        m_decodeDone.wait(lock, [&] { return pending->done || m_terminating; });
        // The entry may have been forgotten or replaced during the wait, so it is removed only if
        // it is still this decode.
        if (m_decodes->byRecord.value(job.image.get()) == pending)
            m_decodes->byRecord.remove(job.image.get());
        if (!pending->done)
            return std::nullopt;
        return std::move(*pending->result);
    }
    // Not taken by a decoder yet, or of another original: decoded here instead.
    m_decodes->forget(job.image.get());
    // Decoding without the lock leaves the queue usable for other threads.
    lock.unlock();
    return decodeNow(*job.image, job.original, ImageProxies(*job.image).quarterTurns());
}

// Used by the decoders and by callers that decode for themselves, with no lock held. Exceptions
// become failures, since one escaping a thread's function would end the program. bad_alloc is
// caught first because it is itself a std::exception and would otherwise be told as a read
// failure.
ImageResult<ImageProxies::Build>
PassiveImageImporter::decodeNow(const ImageData &image, const QString &original, int quarterTurns)
{
    observe(image, Step::DecodeStarting);
    ImageResult<ImageProxies::Build> built = [&]() -> ImageResult<ImageProxies::Build> {
        try {
            return ImageProxies::build(original, quarterTurns);
        } catch (const std::bad_alloc &) {
            return ImageFailure::outOfMemory(QStringLiteral("no memory to decode ") + original);
        } catch (const std::exception &failure) {
            return ImageFailure::inputOutput(QString::fromLocal8Bit(failure.what()));
        }
    }();
    observe(image, Step::DecodeFinished);
    return built;
}

// Tops up the decodes from the front of the queue; the caller holds m_mutex. Finished decodes not
// yet put in count towards the limit. With 4 decoders the limit is 8, so if 3 are finished, 2 are
// running and 1 is waiting, at most 2 more are handed out.
void PassiveImageImporter::startDecodesLocked()
{
    // Enough to keep every decoder busy while the first one is put in; bounded so that the
    // finished proxies waiting their turn stay few.
    const qsizetype ahead = 2 * qsizetype(m_decoderCount);
    bool started = false;
    for (auto record = m_queue->records.begin();
         record != m_queue->records.end() && m_decodes->byRecord.size() < ahead;
         ++record) {
        if (m_decodes->byRecord.contains(record->get()))
            continue;
        auto pending = std::make_shared<Decode::Pending>();
        pending->image = *record;
        pending->original = m_queue->entries.value(record->get()).original;
        m_decodes->byRecord.insert(record->get(), pending);
        m_decodes->waiting.push_back(std::move(pending));
        started = true;
    }
    if (started)
        m_decodeWanted.notify_all();
}

// Each decoder takes the foremost waiting decode and works on it unlocked. On termination a
// running decode is still finished and stored before the loop ends, so joining can take as long as
// one decode.
void PassiveImageImporter::runDecoder()
{
    std::unique_lock lock(m_mutex);
    while (!m_terminating) {
        if (m_decodes->waiting.empty()) {
            m_decodeWanted.wait(lock, [this] { return m_terminating || !m_decodes->waiting.empty(); });
            continue;
        }
        const std::shared_ptr<Decode::Pending> pending = m_decodes->waiting.front();
        m_decodes->waiting.pop_front();
        pending->started = true;
        lock.unlock();
        // image and original are set before the entry reaches waiting and are not changed
        // afterwards, so they are read without the lock.
        ImageResult<ImageProxies::Build> built
            = decodeNow(*pending->image, pending->original, ImageProxies(*pending->image).quarterTurns());
        lock.lock();
        pending->result = std::move(built);
        pending->done = true;
        // All waiters are woken, as each one waits for the decode of its own record.
        m_decodeDone.notify_all();
    }
}

namespace {

// The result code of a failed build or put-in.
int failureCode(const ImageFailure &failure)
{
    // An original above the decode budget is told as one that does not fit in memory.
    if (failure.kind() == ImageFailure::Kind::OutOfMemory || failure.kind() == ImageFailure::Kind::TooBig)
        return PassiveImageImporter::OUT_OF_MEMORY;
    // The message has to match this word exactly; any other wording gives READ_FAILED, and the
    // record is searched for later instead of being reported as corrupt.
    if (failure.message() == QLatin1String("corrupt"))
        return PassiveImageImporter::CORRUPT;
    return PassiveImageImporter::READ_FAILED;
}

} // namespace

// Asks nothing. The record's lock is held only while the proxies go in and the record's file is
// taken; every file is written outside it.
int PassiveImageImporter::process(const Job &job, bool queued, ImageResult<ImageProxies::Build> built)
{
    // Puts a decode in: the proxies are written first, then swapped in under the record's lock
    // together with the sizes and the crop set, and the record file is written last from a
    // snapshot. The file is checked again here because it may have vanished since the decode.
    ImageData &image = *job.image;
    if (job.original.isEmpty() || !QFileInfo(job.original).isFile())
        return NO_ORIGINAL;
    // For a project of an older file version no record file is written or read back here.
    const bool legacy = m_project->getProjectFileVersion() < ImageData::RECORD_FILE_VERSION;
    try {
        ImageProxies proxies(image);
        ImageRecordFile recordFile(image);
        // A failed decode passes its own status on, so the swap below is skipped and the failure
        // is logged in one place.
        const ImageStatus written = built ? proxies.write(built.value()) : built.status();
        ImageRecordFile::Snapshot record;
        ImageStatus putIn = written;
        {
            QMutexLocker recordLock(&image.getLock());
            // Set even when the build failed, so the record names the original that was tried.
            image.setOriginalImage(job.original);
            // A queued record takes its original size from the size it holds before the swap, a
            // bypassing one from the size it holds after it.
            if (queued)
                image.setHighResOriginalSize(image.getHighResSize());
            if (putIn)
                putIn = proxies.swapIn(std::move(built).value());
            if (putIn) {
                if (!queued)
                    image.setHighResOriginalSize(image.getHighResSize());
                if (legacy)
                    image.loadHighResSize();
                // A project's records are written below, once; an old project's crop masks go
                // to their side file here.
                image.addCropSet(image.createDefaultCropSet(m_project->getCurrentOrderNumber()), legacy);
                // Copied under the record's lock, so the file can be written after the lock is
                // released.
                if (!legacy)
                    record = recordFile.snapshot(image.isTrash());
            }
        }
        if (!putIn) {
            Console::log(QStringLiteral(" COULD NOT BUILD THE PROXIES OF ") + image.getName()
                         + QLatin1Char(' ') + putIn.errorMessage());
            return failureCode(putIn.failure());
        }
        if (!legacy) {
            observe(image, Step::Writing);
            if (!recordFile.write(record, false))
                return READ_FAILED;
            {
                std::lock_guard lock(m_mutex);
                // Only noted here: makeWritesDurable syncs the files as a batch once the queue is
                // empty, instead of one sync for each image.
                m_unsyncedRecords << record.file;
            }
            // The record file just written must read back.
            const IoResult<std::unique_ptr<pugi::xml_document>> document
                = XmlUtils::getDocument(image.getDataFile());
            if (!document) {
                Console::log(QStringLiteral(" COULD NOT READ THE RECORD FILE OF ") + image.getName()
                             + QLatin1Char(' ') + document.errorMessage());
                return READ_FAILED;
            }
        }
    } catch (const std::bad_alloc &) {
        Console::log(QStringLiteral(" OUT OF MEMORY BUILDING THE PROXIES OF ") + image.getName());
        return OUT_OF_MEMORY;
    } catch (const std::exception &failure) {
        Console::log(QStringLiteral(" COULD NOT BUILD THE PROXIES OF ") + image.getName() + QLatin1Char(' ')
                     + QString::fromLocal8Bit(failure.what()));
        return READ_FAILED;
    }

    // exchange returns the old value, so only the first put-in posts and those that follow before
    // the timer fires share its repaint. Twenty records finished within 300 ms cause one repaint.
    if (!m_gui->repaintPosted.exchange(true)) {
        Gui::post(m_gui, [](Gui &gui) {
            QTimer::singleShot(
                kRepaintIntervalMs, QCoreApplication::instance(), [&gui, keep = gui.shared_from_this()] {
                    // Cleared before the repaint, so a record finished during it asks for another.
                    gui.repaintPosted = false;
                    Gui::repaintLightTable();
                });
        });
    }
    bool first = false;
    {
        std::lock_guard lock(m_mutex);
        // Read and cleared in one hold of the lock, so two put-ins at the same time cannot both
        // open their image in the editor.
        first = m_firstImage;
        m_firstImage = false;
    }
    if (first)
        Gui::post(m_gui, [image = job.image](Gui &) { Gui::showInEditor(image); });
    return LOADED;
}

// The list is swapped out under the lock and synced without it, so put-ins on other threads can go
// on noting records. A failed sync is logged and the import continues.
void PassiveImageImporter::makeWritesDurable()
{
    QStringList records;
    {
        std::lock_guard lock(m_mutex);
        records.swap(m_unsyncedRecords);
    }
    if (records.isEmpty())
        return;
    // A record written twice is synced once.
    records.removeDuplicates();
    const IoStatus synced = FileUtils::syncFiles(records);
    if (!synced)
        Console::log(QStringLiteral(" COULD NOT FORCE THE RECORDS TO DISK ") + synced.errorMessage());
}

// Asks with no lock held. A record this import added leaves the project; any other is kept
// unprocessed, so the next opening's proxy check queues it again.
int PassiveImageImporter::reportFailure(const Job &job, int code)
{
    // Both callers pass only OUT_OF_MEMORY or CORRUPT, so whatever is not CORRUPT gets the text
    // for too big images.
    const QString path = QFileInfo(job.original).absoluteFilePath();
    QString title;
    QString text;
    if (code == CORRUPT) {
        title = QStringLiteral("Image Is Corrupted!");
        text = ImportDialogs::badImageText(path);
    } else {
        title = QStringLiteral("Image Too Big!");
        text = ImportDialogs::imageTooBigText(path);
    }
    Console::log(QStringLiteral(" THE IMAGE COULD NOT BE IMPORTED ") + job.image->getName() + QLatin1Char(' ')
                 + path);
    // A suspended import has nothing to stop, so it offers only OK. The value is read once, before
    // the question, and used again after it, so that index 1 is taken as Stop Adding Images only
    // if that button was there.
    const bool suspended = isSuspended();
    const QStringList buttons
        = suspended ? QStringList{QStringLiteral("OK")}
                    : QStringList{QStringLiteral("Continue"), QStringLiteral("Stop Adding Images")};
    bool waited = false;
    const int choice
        = ImportDialogs::askOption(nullptr, text, title, UserDialogs::WARNING_MESSAGE, buttons, 0, &waited);
    if (!suspended && choice == 1)
        suspendImport();
    if (job.addedByImport) {
        m_project->getTrash().deleteImages({job.image}, false);
    } else {
        Console::log(QStringLiteral(" KEPT WITHOUT PROXIES: ") + job.image->getName());
    }
    return code;
}

// ---- The worker --------------------------------------------------------------------------------

void PassiveImageImporter::wakeLocked()
{
    // The flag outlasts the notification: a worker that is busy now finds it set before its next
    // wait. The caller holds m_mutex.
    m_wakePending = true;
    m_wake.notify_all();
}

// With 10 records added and 4 still queued the window gets 6 of 10; a removed record counts as
// done. The caller holds m_mutex, and progressMutex is taken inside it, so the GUI thread can read
// the numbers without waiting for m_mutex.
void PassiveImageImporter::updateProgressLocked()
{
    bool post = false;
    {
        std::lock_guard lock(m_gui->progressMutex);
        m_gui->maximum = m_total;
        m_gui->value = std::max(0, m_total - int(m_queue->records.size()));
        post = !m_gui->updatePosted;
        m_gui->updatePosted = true;
    }
    if (post)
        Gui::post(m_gui, [](Gui &gui) { gui.applyProgress(); });
}

// Returns true once the hiding is posted, and false if the search put records back in the queue
// and the worker should go on. The lock is held on entry and on return but released during the
// search, so the caller has to look at the queue and the state again.
bool PassiveImageImporter::hideProgressBarLocked(std::unique_lock<std::mutex> &lock)
{
    if (!m_failed.empty()) {
        std::vector<Failed> failed;
        // Emptied before the search, so a failure is asked about once and not at each later idle
        // round.
        failed.swap(m_failed);
        std::vector<std::shared_ptr<ImageData>> records;
        for (const Failed &entry : failed)
            records.push_back(entry.image);
        // The search asks the photographer: the generator's lock is not held meanwhile.
        lock.unlock();
        const std::vector<std::shared_ptr<ImageData>> found
            = m_project->attemptFindLostImages(records);
        lock.lock();
        bool queued = false;
        for (const auto &image : found) {
            // After a read failure of a.jpg, a record still naming a.jpg is skipped and one now
            // naming b.jpg is queued. If a.jpg was missing, the same path is accepted too, since
            // the file may be back.
            const auto entry = std::find_if(
                failed.begin(), failed.end(), [&image](const Failed &f) { return f.image == image; });
            // An original that was there and could not be read is not tried again until the
            // next opening: only a found or a different file is queued.
            if (!image || entry == failed.end() || m_queue->entries.contains(image.get())
                || (!entry->missing && image->getOriginalFile() == entry->original))
                continue;
            // Queued with addedByImport false, so a too big or corrupt result on this second try
            // leaves the record in the project.
            addLocked(image, image->getOriginalFile(), false);
            queued = true;
        }
        if (queued)
            return false;
    }
    Gui::post(m_gui, [](Gui &gui) { gui.hideWindow(); });
    return true;
}

// Each round decides under the lock what comes next: sync the written records, close an emptied or
// suspended import, load the front record, or wait. One record is loaded in a round, so suspension
// and termination are looked at between records.
void PassiveImageImporter::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_terminating) {
        m_busy = true;
        bool work = false;
        if (m_queue->records.empty() && !m_unsyncedRecords.isEmpty()) {
            // The records the queue wrote become durable in one batch, with no lock held.
            lock.unlock();
            makeWritesDurable();
            lock.lock();
            // Records may have been added while the lock was released, so the round starts again.
            continue;
        }
        if (m_queue->records.empty()) {
            m_total = 0;
            // The queue ran empty before the suspension took hold. The import becomes active
            // again, so that records added later start without a resume.
            if (m_state == State::Suspending) {
                m_state = State::Active;
                Gui::post(m_gui, [](Gui &gui) { gui.disposePleaseWait(); });
            }
            work = !hideProgressBarLocked(lock);
        } else if (m_state == State::Suspending) {
            // A suspension asked for by suspendImport takes effect here, after the record that was
            // in hand.
            m_state = State::Suspended;
            Gui::post(m_gui, [](Gui &gui) { gui.disposePleaseWait(); });
            hideProgressBarLocked(lock);
        } else if (m_state == State::Active) {
            work = true;
        }
        // hideProgressBarLocked may have released the lock, and termination may have been asked
        // for meanwhile.
        if (m_terminating)
            break;

        if (work) {
            if (m_queue->records.empty())
                continue;
            const std::shared_ptr<ImageData> image = m_queue->records.front();
            // Read now because load erases the entry, and m_failed needs the path that was tried.
            const QString original = m_queue->entries.value(image.get()).original;
            // Called before each load, so the places of decodes already put in are filled again.
            startDecodesLocked();
            // Taken up from here, while its decode or the record's lock may keep the worker waiting.
            m_loading = true;
            lock.unlock();
            const int code = load(*image);
            lock.lock();
            const bool listed = std::any_of(m_failed.begin(), m_failed.end(), [&image](const Failed &failed) {
                return failed.image == image;
            });
            // Too big and corrupt originals were already reported inside load. The last field
            // records whether the file was missing or merely unreadable, which decides later
            // whether the same path may be tried again.
            if ((code == NO_ORIGINAL || code == READ_FAILED) && !listed)
                m_failed.push_back({image, original, code == NO_ORIGINAL});
        } else {
            // The queue and the state were decided under this same hold of the lock, so a wake-up
            // given since is the pending flag, not lost.
            if (!m_wakePending) {
                // Tells terminate that the worker is idle. Both sides wait on m_wake, so
                // notify_all is needed to reach the right one.
                m_busy = false;
                m_wake.notify_all();
                m_wake.wait(lock, [this] { return m_wakePending || m_terminating; });
                m_busy = true;
            }
            m_wakePending = false;
            if (m_terminating)
                break;
            // The total stays the count of this import's records, also those the editor or a
            // viewer loaded out of the queue first: it went back to 0 when the queue last emptied.
            if (m_state == State::Active) {
                // Only built at this point; showing it is left to showProgressBar.
                Gui::post(m_gui, [](Gui &gui) {
                    if (!gui.window)
                        gui.buildWindow();
                });
            }
        }
        if (!m_terminating)
            updateProgressLocked();
    }
    // Reached only on termination; it ends the wait in terminate.
    m_busy = false;
    m_wake.notify_all();
}

// ---- State -----------------------------------------------------------------------------------

void PassiveImageImporter::suspendImport()
{
    // Returns without waiting for the worker. With records queued the state goes to Suspending,
    // and the worker makes it Suspended after the record it has in hand and closes the notice.
    // With an empty queue there is nothing to wait for, so it is Suspended at once.
    std::lock_guard lock(m_mutex);
    if (m_state != State::Active)
        return;
    if (m_queue->records.empty()) {
        m_state = State::Suspended;
        Gui::post(m_gui, [](Gui &gui) { gui.hideWindow(); });
        return;
    }
    m_state = State::Suspending;
    Gui::post(m_gui, [](Gui &gui) { gui.showPleaseWait(); });
}

// The state has to be Active before showProgressBar, which returns at once while suspended.
// m_mutex is released in between because showProgressBar locks it itself. The worker is woken
// last, after the window has been posted.
void PassiveImageImporter::resumeImport()
{
    {
        std::lock_guard lock(m_mutex);
        m_state = State::Active;
    }
    showProgressBar();
    {
        std::lock_guard lock(m_mutex);
        wakeLocked();
    }
    // Gives the worker its start before the caller goes on; never on the GUI thread.
    if (!UiUtils::isGuiThread())
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
}

void PassiveImageImporter::showProgressBar()
{
    std::lock_guard lock(m_mutex);
    if (m_state == State::Suspended || m_terminating)
        return;
    updateProgressLocked();
    Gui::post(m_gui, [](Gui &gui) { gui.showWindow(); });
}

void PassiveImageImporter::terminate()
{
    terminate(true);
}

// Asks the threads to end and waits only for the worker, not for the decoders or helpers. A second
// call returns at once, even if the first is still waiting. Records still queued are not loaded.
void PassiveImageImporter::terminate(bool warnOfUnfinished)
{
    {
        std::unique_lock lock(m_mutex);
        if (m_terminating)
            return;
        m_terminating = true;
        // Only a project of an older file version with records still queued gets this warning; the
        // destructor passes false and never shows it.
        if (warnOfUnfinished && m_project->getProjectFileVersion() < ImageData::RECORD_FILE_VERSION
            && !m_queue->records.empty())
            UiUtils::showMessageLater(nullptr,
                                      QStringLiteral("Please note that you still have images waiting\nto be "
                                                     "completely imported into the program. If \n"
                                                     "you try to open this project in an older--pre "
                                                     "\nv4.0--version, abnormalities regarding those \n"
                                                     "incomplete pictures will occur. To avoid "
                                                     "this\ncomplication, either reopen this project and \n"
                                                     "allow the import to complete, or avoid opening\nthis "
                                                     "project in any version prior to v4.0."),
                                      QStringLiteral("Import Not Complete"),
                                      UserDialogs::WARNING_MESSAGE);
        wakeLocked();
        m_decodeWanted.notify_all();
        m_decodeDone.notify_all();
        // A question the worker or a helper waits for gives up waiting.
        if (m_thread)
            m_thread->requestInterruption();
        for (const auto &helper : m_helpers)
            helper->requestInterruption();
        // Up to 20 waits of one second each, ending early once the worker is idle or out of its
        // loop. The wait gives up m_mutex, which the worker needs to get there.
        for (int i = 0; i < 20 && m_busy; ++i)
            m_wake.wait_for(lock, std::chrono::milliseconds(1000), [this] { return !m_busy; });
    }
    Gui::post(m_gui, [](Gui &gui) {
        gui.disposePleaseWait();
        gui.disposeWindow();
    });
}

// Joins even if terminate was already called earlier and returns at once here. It must not be
// called with m_mutex held, since the threads need that lock to end.
void PassiveImageImporter::terminateAndJoin(bool warnOfUnfinished)
{
    terminate(warnOfUnfinished);
    std::vector<QThread *> threads;
    {
        // The pointers are copied so that the waiting is done without the lock. No helper can be
        // added any more, as startHelper refuses once m_terminating is set.
        std::lock_guard lock(m_mutex);
        for (const auto &helper : m_helpers)
            threads.push_back(helper.get());
        for (const auto &decoder : m_decoders)
            threads.push_back(decoder.get());
        if (m_thread)
            threads.push_back(m_thread.get());
    }
    for (QThread *thread : threads) {
        // Waits in slices of 50 ms. On the GUI thread events are run in between, so a thread that
        // needs something done there can still come to its end.
        while (!thread->wait(50)) {
            if (UiUtils::isGuiThread())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }
}

// Offers to go on with a suspended import. The result is true only if the import was resumed and
// the user then declined to add more images; otherwise, also when nothing was suspended or the
// resume was declined, it is false.
bool PassiveImageImporter::attemptResumeImport()
{
    int waiting = 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_state != State::Suspended)
            return false;
        // Nothing is left to resume. The state goes back to Active without a question, because
        // addLocked wakes the worker only in that state.
        if (m_queue->records.empty() && !m_loading) {
            m_state = State::Active;
            return false;
        }
        waiting = int(m_queue->records.size());
    }
    const QStringList yesNo{QStringLiteral("Yes"), QStringLiteral("No")};
    // Gives "1 image" for one waiting record and "3 images" for three.
    const QString text = QStringLiteral("You currently have ") + QString::number(waiting)
                         + QStringLiteral(" image") + (waiting == 1 ? QString() : QStringLiteral("s"))
                         + QStringLiteral("\n") + QStringLiteral("waiting to be imported. Would you\n")
                         + QStringLiteral("like to continue importing these \n") + QStringLiteral("images?");
    if (ImportDialogs::askOption(
            nullptr, text, QStringLiteral("Resume import?"), UserDialogs::QUESTION_MESSAGE, yesNo, 0)
        != 0)
        return false;
    resumeImport();
    const int more
        = ImportDialogs::askOption(nullptr,
                                   QStringLiteral("The import has been resumed. Would you\nnow like to "
                                                  "continue on and add more \nimages to the project?"),
                                   QStringLiteral("Add more images?"),
                                   UserDialogs::QUESTION_MESSAGE,
                                   yesNo,
                                   0);
    // Index 1 is No.
    return more == 1;
}

bool PassiveImageImporter::isActive() const
{
    std::lock_guard lock(m_mutex);
    return m_state == State::Active;
}

bool PassiveImageImporter::isSuspending() const
{
    std::lock_guard lock(m_mutex);
    return m_state == State::Suspending;
}

bool PassiveImageImporter::isSuspended() const
{
    std::lock_guard lock(m_mutex);
    return m_state == State::Suspended;
}

bool PassiveImageImporter::isTerminating() const
{
    std::lock_guard lock(m_mutex);
    return m_terminating;
}

// True from the moment the worker picks a record, so also while that record is still queued and
// waiting for its decode.
bool PassiveImageImporter::isLoading() const
{
    std::lock_guard lock(m_mutex);
    return m_loading;
}

bool PassiveImageImporter::isFirstImage() const
{
    std::lock_guard lock(m_mutex);
    return m_firstImage;
}

// Keeps the next put-in from opening its image in the editor; process clears the same flag after
// its first success.
void PassiveImageImporter::clearFirstImageFlag()
{
    std::lock_guard lock(m_mutex);
    m_firstImage = false;
}

} // namespace orvella
