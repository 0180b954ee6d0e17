#pragma once

#include "base/IoResult.h"

#include <QString>

#include <atomic>
#include <memory>

namespace orvella {

// A zip archive written entry by entry and kept open, for files that grow while something watches
// their length on disk: each entry reaches the file once it is closed, so the file's size is what
// the archive holds so far. An entry whose bytes would not shrink (JPEG, compressed TIFF) is stored,
// any other is deflated at zlib's default level; each source is read once. Names take "/" as the
// separator; ZIP64 records are written only for what may pass 4 GiB. ZipWriter (libzip) stays the
// writer of archives made in one go.
//
// Threads: one thread at a time.
class ZipPartWriter
{
public:
    static constexpr qint64 BUFFER_SIZE = 64 * 1024;

    // Creates (or truncates) the file. A new part is created readable and writable by its owner
    // alone: every part holds an order, its customers' addresses and the studio's account.
    static IoResult<std::unique_ptr<ZipPartWriter>> create(const QString &zipPath);
    // Closes the archive when still open; a failure then is only logged.
    ~ZipPartWriter();
    ZipPartWriter(const ZipPartWriter &) = delete;
    ZipPartWriter &operator=(const ZipPartWriter &) = delete;

    // A new entry holding the file's bytes, read once through a buffer of BUFFER_SIZE, stored or
    // deflated as worthDeflating judges its first block. The name's "\"
    // become "/"; a name that is absolute or has a ".." step, or longer than 65535 bytes, is
    // refused before anything is written. With a stop flag, the copy ends between blocks once the
    // flag is set, and fails as stopped. A failure leaves the archive unusable.
    IoStatus addFile(const QString &entryName, const QString &sourceFile, const std::atomic<bool> *stop = nullptr);
    // The central directory, then the file itself; later calls do nothing.
    IoStatus close();
    bool isOpen() const { return m_zip != nullptr; }
    const QString &path() const { return m_path; }

    // The entry name a source name becomes, or null when it is refused.
    static QString entryName(const QString &name);
    // Whether an entry of a source that long gets ZIP64 records: when it may pass 4 GiB once
    // deflated (data that does not compress grows a little), since a local header written
    // without them cannot be widened after the data.
    static bool needsZip64(qint64 sourceLength);
    // Whether deflating an entry that starts with these bytes saves enough to be worth its time:
    // not for JPEG data, nor for a first block that a quick deflate shrinks by less than 1/32.
    static bool worthDeflating(const char *head, qint64 size);

private:
    explicit ZipPartWriter(const QString &path);

    QString m_path;
    void *m_zip = nullptr; // the open archive and its file; null once closed
};

} // namespace orvella
