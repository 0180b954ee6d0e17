#pragma once

#include "base/IoResult.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace orvella {

class SystemArchive;

// Access to the lab's catalogue archive (the installation's lab.zip): opened as a zip archive
// for reading and closed again after it. Entry names only select entries here; what is written to
// disk is only what inflateArchive extracts, flat, into the folder its caller names. The caller
// reports the failures these calls name (the start-up writes them into the log).
//
// Not thread-safe: one thread at a time opens, reads and closes.
class CatalogManager
{
public:
    explicit CatalogManager(const QString &archivePath);
    ~CatalogManager();
    CatalogManager(const CatalogManager &) = delete;
    CatalogManager &operator=(const CatalogManager &) = delete;

    // lab.zip in the installation folder (getSystemPath).
    static QString getSystemArchivePath();
    // The folder the launcher announces, else a network launcher's cache folder, else the working
    // folder.
    static QString getSystemPath();

    const QString &getArchivePath() const { return m_archivePath; }
    // Whether the archive file is there; a missing one is not a failure, the lab simply has no
    // catalogue archive.
    bool exists() const;
    bool isOpen() const { return m_archive != nullptr; }

    // Opens the archive (nothing to do when it is open); a failure names the archive and the
    // reason, and leaves it closed.
    IoStatus openArchive();
    // The open archive, opened first when it is closed; null when it cannot be opened.
    SystemArchive *systemArchive();
    // Whether the open archive has an entry of exactly that name ("/" separates folders, letter
    // case counts); false when it is closed.
    bool hasEntry(const QString &entryName) const;
    // The bytes of one entry of the open archive; a failure when it is not open, has no such
    // entry or the entry cannot be read (its data is damaged).
    IoResult<QByteArray> readEntry(const QString &entryName) const;
    // Extracts a template entry of the archive (opened first when closed) flat into the folder
    // (SystemArchive::inflateArchive); false when it cannot.
    bool inflateArchive(const QString &entryName, const QString &destinationFolder);
    // The archive's diagnostic listing on the standard output; nothing when it cannot be opened.
    void listSystemArchive();
    // Closes the archive; it is closed afterwards even when closing reported a failure.
    IoStatus closeArchive();

    // Deletes the file, or the folder with everything in it, never following a link (a link is
    // removed itself). True when every deletion succeeded or there was nothing to delete.
    static bool wipeSystemFile(const QString &path);
    // Deletes everything inside the folder and keeps the folder, never following a link. True
    // when every deletion succeeded or the folder does not exist; false for a link.
    static bool wipeSystemPath(const QString &folder);

private:
    QString m_archivePath;
    std::unique_ptr<SystemArchive> m_archive; // null while closed
};

} // namespace orvella
