#include "project/ImportReadAhead.h"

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

ImportReadAhead::ImportReadAhead(QStringList files, int first)
    : m_files(std::move(files))
    , m_window(4 * readerCount())
    , m_facts(std::size_t(m_files.size()))
    , m_next(first)
    , m_taken(first)
{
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
    m_changed.notify_all();
    for (const std::unique_ptr<QThread> &reader : m_readers)
        reader->wait();
}

ImportedFileFacts ImportReadAhead::take(int index)
{
    if (m_readers.empty())
        return ImportedFileFacts::read(m_files.at(index));
    std::unique_lock lock(m_mutex);
    m_taken = index;
    // Readers that waited for the window go on.
    m_changed.notify_all();
    std::optional<ImportedFileFacts> &slot = m_facts.at(std::size_t(index));
    m_changed.wait(lock, [&slot] { return slot.has_value(); });
    ImportedFileFacts facts = std::move(*slot);
    slot.reset();
    return facts;
}

void ImportReadAhead::read()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(
            lock, [this] { return m_stopping || m_next >= m_files.size() || m_next < m_taken + m_window; });
        if (m_stopping || m_next >= m_files.size())
            return;
        const int index = m_next++;
        lock.unlock();
        ImportedFileFacts facts = ImportedFileFacts::read(m_files.at(index));
        lock.lock();
        m_facts.at(std::size_t(index)) = std::move(facts);
        m_changed.notify_all();
    }
}

} // namespace orvella
