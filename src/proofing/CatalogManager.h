#pragma once

#include "base/IoResult.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace orvella {

class ZipReader;

// Access to the lab's catalogue archive (the installation's lab.zip): opened as a zip archive
// for reading and closed again after it. Entry names only select entries here; nothing of the
// archive is written to disk. The caller reports the failures these calls name (the start-up
// writes them into the log).
//
// Not thread-safe: one thread at a time opens, reads and closes.
class CatalogManager
{
public:
    explicit CatalogManager(const QString &archivePath);
    ~CatalogManager();
    CatalogManager(const CatalogManager &) = delete;
    CatalogManager &operator=(const CatalogManager &) = delete;

    // lab.zip in the installation folder (SystemPreferences::getInstallDirectory).
    static QString getSystemArchivePath();

    const QString &getArchivePath() const { return m_archivePath; }
    // Whether the archive file is there; a missing one is not a failure, the lab simply has no
    // catalogue archive.
    bool exists() const;
    bool isOpen() const { return m_archive != nullptr; }

    // Opens the archive (nothing to do when it is open); a failure names the archive and the
    // reason, and leaves it closed.
    IoStatus openArchive();
    // Whether the open archive has an entry of exactly that name ("/" separates folders, letter
    // case counts); false when it is closed.
    bool hasEntry(const QString &entryName) const;
    // The bytes of one entry of the open archive; a failure when it is not open, has no such
    // entry or the entry cannot be read (its data is damaged).
    IoResult<QByteArray> readEntry(const QString &entryName) const;
    // Closes the archive; it is closed afterwards even when closing reported a failure.
    IoStatus closeArchive();

private:
    QString m_archivePath;
    std::unique_ptr<ZipReader> m_archive; // null while closed
};

} // namespace orvella
