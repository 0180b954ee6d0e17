#pragma once

#include "album/AlbumFolder.h"

#include <QList>

#include <memory>
#include <mutex>

namespace orvella {

class AlbumMat;
class AlbumMatCover;

// The page list of an open album (BuildAlbum): the cover at index 0, then the page sides in
// page-file order, a panorama as its two halves side by side; with it the number of sides the
// album was opened or created with (grown by every added side), the catalogue's page limit,
// whether the album is open and the folder its page files are in (missing when it did not open).
//
// Threads: the list is guarded by its own lock and every walk over it walks a copy (getPages), so
// the default-mats hand-out may read it while the GUI thread changes it. The counts and the
// folder are used by the strip's own thread only.
class AlbumPageList
{
public:
    using Pages = QList<std::shared_ptr<AlbumMat>>;

    // The album's files are in <project>/Albums/<albumId>.
    explicit AlbumPageList(const QString &albumId = QString())
        : m_folder(albumId)
    {}

    // A copy of the list, cover first.
    Pages getPages() const;
    qsizetype size() const;
    // Null for an index out of the list.
    std::shared_ptr<AlbumMat> at(qsizetype index) const;
    // -1 when the page is not in the list.
    int positionOf(const AlbumMat *page) const;

    void setPages(Pages pages);
    // At the index, kept within the list.
    void insert(qsizetype index, std::shared_ptr<AlbumMat> page);
    void replace(qsizetype index, std::shared_ptr<AlbumMat> page);
    void move(qsizetype from, qsizetype to);
    void removeAt(qsizetype index);
    // Takes both out and puts them back side by side at the index (kept within the list).
    void moveTogether(const std::shared_ptr<AlbumMat> &first,
                      const std::shared_ptr<AlbumMat> &second,
                      qsizetype index);

    std::shared_ptr<AlbumMatCover> getCover() const { return m_cover; }
    void setCover(std::shared_ptr<AlbumMatCover> cover) { m_cover = std::move(cover); }
    // Puts the cover in front of the sides.
    void insertCover();

    int getPageCount() const { return m_pageCount; }
    void setPageCount(int count) { m_pageCount = count; }
    int getPageLimit() const { return m_pageLimit; }
    void setPageLimit(int limit) { m_pageLimit = limit; }
    // True once the cover and the sides are in the list.
    bool isOpened() const { return m_opened; }
    void setOpened() { m_opened = true; }
    const AlbumFolder &folder() const { return m_folder; }
    AlbumFolder &folder() { return m_folder; }

private:
    mutable std::mutex m_mutex; // guards m_pages
    Pages m_pages;
    std::shared_ptr<AlbumMatCover> m_cover;
    int m_pageCount = 0;
    int m_pageLimit = 0;
    bool m_opened = false;
    AlbumFolder m_folder;
};

} // namespace orvella
