/*
 * Serves decoded thumbnails from a short list ordered by last use, going to the template archive
 * on a miss. picture() and keep() both take the lock and store through keepLocked(), which expects
 * it held, since a std::mutex cannot be locked twice by one thread. decode() touches no shared
 * state and needs no lock.
 */
#include "proofing/FolioPictures.h"

#include "base/Console.h"
#include "image/JpegCodec.h"
#include "proofing/CatalogManager.h"
#include "proofing/SystemArchive.h"

namespace orvella {

FolioPictures::FolioPictures(CatalogManager &manager)
    : m_manager(manager)
{}

QImage FolioPictures::picture(const QString &entryName)
{
    std::lock_guard lock(m_mutex);
    for (auto kept = m_kept.begin(); kept != m_kept.end(); ++kept) {
        if (kept->first == entryName) {
            // Relinks the node without copying it, so the back of the list stays the picture
            // unused longest.
            m_kept.splice(m_kept.begin(), m_kept, kept);
            return m_kept.front().second;
        }
    }
    // Asked before systemArchive(), which may open the archive: one that was already open is left
    // open for its user.
    const bool openedHere = !m_manager.isOpen();
    const SystemArchive *archive = m_manager.systemArchive();
    QImage decoded;
    if (archive && archive->hasEntry(entryName)) {
        const std::optional<QByteArray> jpeg = archive->grabInternalArchiveItem(entryName, QStringLiteral("thumb.jpg"));
        if (jpeg)
            decoded = decode(*jpeg, entryName);
    }
    if (openedHere && m_manager.isOpen()) {
        const IoStatus shut = m_manager.closeArchive();
        if (!shut)
            Console::errorLog(shut.errorMessage());
    }
    // A failed read is not kept, so the next request tries the archive again.
    if (!decoded.isNull())
        keepLocked(entryName, decoded);
    return decoded;
}

void FolioPictures::keep(const QString &entryName, const QImage &picture)
{
    std::lock_guard lock(m_mutex);
    keepLocked(entryName, picture);
}

void FolioPictures::keepLocked(const QString &entryName, const QImage &picture)
{
    // Removing the name's earlier picture first keeps names unique; a ninth name then pushes out
    // the last.
    m_kept.remove_if([&entryName](const std::pair<QString, QImage> &kept) { return kept.first == entryName; });
    m_kept.emplace_front(entryName, picture);
    if (m_kept.size() > kKeptPictures)
        m_kept.pop_back();
}

QImage FolioPictures::decode(const QByteArray &jpeg, const QString &entryName)
{
    ImageResult<QImage> decoded = JpegCodec::decode(jpeg);
    if (!decoded) {
        Console::errorLog(entryName + QStringLiteral(": thumb.jpg ") + decoded.errorMessage());
        return QImage();
    }
    return std::move(decoded).value();
}

} // namespace orvella
