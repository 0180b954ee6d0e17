/*
 * Keeps the album's pages in one list whose every access here takes the same lock. Lookups return
 * copies or shared pointers, so a caller can go on using a page after another thread has taken it
 * out. An index found by one call may be stale by the next, as the lock is released in between.
 */
#include "album/AlbumPageList.h"

#include "album/AlbumMatCover.h"

#include <algorithm>

namespace orvella {

AlbumPageList::Pages AlbumPageList::getPages() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_pages;
}

qsizetype AlbumPageList::size() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_pages.size();
}

std::shared_ptr<AlbumMat> AlbumPageList::at(qsizetype index) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return index >= 0 && index < m_pages.size() ? m_pages.at(index) : nullptr;
}

int AlbumPageList::positionOf(const AlbumMat *page) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (qsizetype i = 0; i < m_pages.size(); ++i)
        if (m_pages.at(i).get() == page)
            return static_cast<int>(i);
    return -1;
}

void AlbumPageList::setPages(Pages pages)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_pages = std::move(pages);
}

void AlbumPageList::insert(qsizetype index, std::shared_ptr<AlbumMat> page)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_pages.insert(std::clamp<qsizetype>(index, 0, m_pages.size()), std::move(page));
}

void AlbumPageList::replace(qsizetype index, std::shared_ptr<AlbumMat> page)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // The index must be in the list; unlike insert and at, this does not check it.
    m_pages[index] = std::move(page);
}

void AlbumPageList::move(qsizetype from, qsizetype to)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_pages.move(from, to);
}

void AlbumPageList::removeAt(qsizetype index)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_pages.removeAt(index);
}

void AlbumPageList::moveTogether(const std::shared_ptr<AlbumMat> &first,
                                 const std::shared_ptr<AlbumMat> &second,
                                 qsizetype index)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_pages.removeOne(first);
    m_pages.removeOne(second);
    // The index counts in the list without the two pages, and 1 as the lowest place keeps the
    // cover first. From 6 entries 4 remain, so an index of 9 becomes 4 and the pair lands at 4 and
    // 5. At least one entry must remain.
    const qsizetype at = std::clamp<qsizetype>(index, 1, m_pages.size());
    m_pages.insert(at, first);
    m_pages.insert(at + 1, second);
}

void AlbumPageList::insertCover()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // setCover has to come first, or a null entry goes in. Each call adds another entry.
    m_pages.prepend(m_cover);
}

} // namespace orvella
