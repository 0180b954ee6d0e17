#pragma once

#include "base/IoResult.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace orvella {

class ZipReader;

// The lab's catalogue archive opened read-only, whose ".ovt" entries are zip archives of their
// own (a sheet or cover template), read from memory. Extracting one writes each file flat into
// the destination; its names pass the containment check first.
//
// Not thread-safe: one thread at a time uses an archive.
class SystemArchive
{
public:
    // Fails for a missing file and for one that is not a zip archive.
    static IoResult<std::unique_ptr<SystemArchive>> open(const QString &path);
    ~SystemArchive();
    SystemArchive(const SystemArchive &) = delete;
    SystemArchive &operator=(const SystemArchive &) = delete;

    const QString &getPath() const;
    // Whether there is an entry of exactly that name ("/" separates folders, letter case counts).
    bool hasEntry(const QString &entryName) const;
    // The bytes of one entry; a failure when there is none or it cannot be read.
    IoResult<QByteArray> readEntry(const QString &entryName) const;

    // The entry read as an archive: the bytes of its first inner entry (in archive order) whose
    // base name is the file name; none when none matches or the entry is no archive (the reason
    // then goes to the error output).
    std::optional<QByteArray> grabInternalArchiveItem(const QString &entryName,
                                                      const QString &fileName) const;

    // Extracts the entry, itself an archive, into the folder: a folder entry makes that folder
    // below it, a file entry is written under its base name directly into it, replacing a file of
    // that name. An inner entry that is absolute, names a drive, climbs with "..", is a link or
    // would pass through a link stops the extraction, as does a failure to write; the reason then
    // goes to the error output and the result is false.
    bool inflateArchive(const QString &entryName, const QString &destinationFolder) const;

    // The diagnostic listing of the archive, template archives with their inner entries, on the
    // standard output.
    void listSystemArchive() const;

    IoStatus close();

private:
    explicit SystemArchive(std::unique_ptr<ZipReader> archive);

    // The entry opened as an archive of its own, and its size; the reason goes to the error output
    // when it is none.
    std::unique_ptr<ZipReader> openInner(const QString &entryName, qint64 *archiveBytes = nullptr) const;

    std::unique_ptr<ZipReader> m_archive;
};

} // namespace orvella
