/*
 * Reads the facts of the files in a list on several threads, ahead of the one caller that takes
 * them in order. Readers claim indexes from m_next and fill m_facts, staying within m_window files
 * of the index last taken, so finished results cannot pile up without limit. One mutex guards this
 * shared state; m_windowMoved wakes readers and m_factsRead wakes the caller.
 */
#include "project/ImportReadAhead.h"

#include "base/FileUtils.h"
#include "image/ImageData.h"

#include <QFile>
#include <QThread>

#include <algorithm>

namespace orvella {

namespace {

// Each file is read through exiv2 twice and its header once: small reads that wait on the disk
// more than on a core, so a few more readers than cores keep both busy.
int readerCount()
{
    return std::clamp(QThread::idealThreadCount(), 2, 8);
}

} // namespace

ImportReadAhead::ImportReadAhead(QStringList files, int first, QString thumbsFolder)
    : m_files(std::move(files))
    , m_thumbsFolder(std::move(thumbsFolder))
    , m_window(4 * readerCount())
    , m_facts(std::size_t(m_files.size()))
    , m_next(first)
    , m_taken(first)
{
    // When no files remain from first on, no reader starts and take reads in the calling thread.
    const int readers = std::min(readerCount(), int(m_files.size()) - first);
    for (int i = 0; i < readers; ++i) {
        std::unique_ptr<QThread> &reader = m_readers.emplace_back(QThread::create([this] { read(); }));
        reader->setObjectName(QStringLiteral("ImportReadAhead"));
        reader->start();
    }
}

ImportReadAhead::~ImportReadAhead()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_windowMoved.notify_all();
    // A reader in the middle of a file still stores its facts before it ends, so waiting first
    // lets the loop below remove the thumbnails of every result not taken.
    for (const std::unique_ptr<QThread> &reader : m_readers)
        reader->wait();
    for (const std::optional<ImportedFileFacts> &facts : m_facts) {
        if (facts)
            forget(*facts);
    }
}

void ImportReadAhead::forget(const ImportedFileFacts &facts)
{
    if (!facts.writtenThumbnail.isEmpty())
        QFile::remove(facts.writtenThumbnail);
}

ImportedFileFacts ImportReadAhead::readFile(int index) const
{
    ImportedFileFacts facts = ImportedFileFacts::read(m_files.at(index));
    facts.prepareThumbnail();
    if (m_thumbsFolder.isEmpty() || facts.turnedThumbnailJpeg.isEmpty())
        return facts;
    facts.imageId = ImageData::generateImageID();
    const QString file = m_thumbsFolder + QLatin1Char('/') + facts.imageId;
    // The path is recorded only after a successful write, so forget has nothing to remove
    // otherwise.
    if (FileUtils::writeFileUnsynced(file, facts.turnedThumbnailJpeg))
        facts.writtenThumbnail = file;
    return facts;
}

ImportedFileFacts ImportReadAhead::take(int index)
{
    if (m_readers.empty())
        return readFile(index);
    std::unique_lock lock(m_mutex);
    const int moved = index - m_taken;
    // Moving the window before waiting lets readers reach an index beyond the old one. With a
    // window of 8, going from 0 to 1 opens index 8.
    m_taken = index;
    // Each step of the pass makes room for one more file.
    if (moved == 1)
        m_windowMoved.notify_one();
    else if (moved > 1)
        m_windowMoved.notify_all();
    std::optional<ImportedFileFacts> &slot = m_facts.at(std::size_t(index));
    m_awaited = index;
    m_factsRead.wait(lock, [&slot] { return slot.has_value(); });
    m_awaited = -1;
    ImportedFileFacts facts = std::move(*slot);
    // A moved-from optional still holds a value; the reset keeps the destructor from deleting a
    // thumbnail now in the caller's hands. An index can thus be taken only once.
    slot.reset();
    return facts;
}

void ImportReadAhead::read()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_windowMoved.wait(
            lock, [this] { return m_stopping || m_next >= m_files.size() || m_next < m_taken + m_window; });
        if (m_stopping || m_next >= m_files.size())
            return;
        // Claimed under the lock, so no two readers get the same file; the slow read then runs
        // unlocked.
        const int index = m_next++;
        lock.unlock();
        ImportedFileFacts facts = readFile(index);
        lock.lock();
        m_facts.at(std::size_t(index)) = std::move(facts);
        if (index == m_awaited)
            m_factsRead.notify_one();
    }
}

} // namespace orvella
