#pragma once

#include <QImage>
#include <QString>

#include <list>
#include <mutex>
#include <utility>

namespace orvella {

class CatalogManager;

// The thumbnails of a portfolio catalogue's template archives, decoded when asked and kept only
// for the few asked last: a catalogue of thousands of templates holds a handful decoded, however
// many it lists. A thumbnail not kept is read again from the lab's archive (opened for the read
// when it is closed, and closed after).
//
// Thread-safe: one lock guards the kept pictures and the reads from the archive.
class FolioPictures
{
public:
    // The pictures kept decoded: the designer shows one template's sheet and cover at a time.
    static constexpr std::size_t kKeptPictures = 8;

    explicit FolioPictures(CatalogManager &manager); // not owned, outlives this

    // The thumb.jpg of the template archive entry (FolioProofCatalog::sheetEntry, coverEntry)
    // decoded; null when the archive has no such entry or its thumbnail does not decode.
    QImage picture(const QString &entryName);
    // Keeps a picture just decoded from the entry, as the catalogue's reading does.
    void keep(const QString &entryName, const QImage &picture);

    // The thumbnail decoded; null, reported on the error output, when it does not decode.
    static QImage decode(const QByteArray &jpeg, const QString &entryName);

private:
    void keepLocked(const QString &entryName, const QImage &picture);

    CatalogManager &m_manager;
    std::mutex m_mutex;
    std::list<std::pair<QString, QImage>> m_kept; // the last asked first
};

} // namespace orvella
