#pragma once

#include "base/IoResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QDir;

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
    // The bytes of one entry, an XML document (a catalogue); a failure when there is none, it
    // cannot be read or it passes the bound of a document.
    IoResult<QByteArray> readEntry(const QString &entryName) const;

    // The entry read as an archive: the bytes of its first inner entry (in archive order) whose
    // base name is the file name; none when none matches, the entry is no archive or the item
    // passes the bound of a document (the items asked for are a template.xml and a thumbnail;
    // the reason then goes to the error output).
    std::optional<QByteArray> grabInternalArchiveItem(const QString &entryName,
                                                      const QString &fileName) const;
    // The same for several files of one entry, read from one opening of it, in their order.
    std::vector<std::optional<QByteArray>> grabInternalArchiveItems(const QString &entryName,
                                                                    const QStringList &fileNames) const;

    // Extracts the entry, itself an archive, into the folder: a folder entry makes that folder
    // below it, a file entry is written under its base name directly into it, replacing a file of
    // that name. An inner entry that is absolute, names a drive, climbs with "..", is a link or
    // would pass through a link stops the extraction, as does a failure to write and inflated data
    // past the budget of template archives (its ratio counted against lab.zip's own size); the
    // reason then goes to the error output, the result is false and nothing the extraction wrote
    // stays.
    bool inflateArchive(const QString &entryName, const QString &destinationFolder) const;

    // The diagnostic listing of the archive, template archives with their inner entries, on the
    // standard output.
    void listSystemArchive() const;

    IoStatus close();

private:
    explicit SystemArchive(std::unique_ptr<ZipReader> archive);

    // The entry, read within lab.zip's budget, opened as an archive of its own; the reason goes to
    // the error output when it is none.
    std::unique_ptr<ZipReader> openInner(const QString &entryName) const;
    // Writes the inner archive's entries; the files written are appended to the list.
    bool inflateInner(const ZipReader &inner,
                      const QString &entryName,
                      const QDir &destination,
                      QStringList &written) const;

    std::unique_ptr<ZipReader> m_archive;
};

} // namespace orvella
